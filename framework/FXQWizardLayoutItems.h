#pragma once
// The items that only arrange their subitems: frames, a switcher, a
// scrolled column, a matrix, the spaced column of choices, and the packer
// that nests the items after it in a container of its own.
#include "framework/FXQWizardItem.h"

class FXScrollWindow;

class FXQWizardHorizontalItem : public FXQWizardBaseItem {
public:
    FXQWizardHorizontalItem(FXQWizardBaseItem* previous, void* value, const FXWString& title);
    FXWindow* createContainer(FXComposite* parent) override;
};

class FXQWizardVerticalItem : public FXQWizardBaseItem {
public:
    FXQWizardVerticalItem(FXQWizardBaseItem* previous, void* value, const FXWString& title);
    FXWindow* createContainer(FXComposite* parent) override;
};

class FXQWizardSwitcher : public FXQWizardBaseItem {
public:
    FXQWizardSwitcher(FXQWizardBaseItem* previous, void* value, const FXWString& title);
    FXWindow* createContainer(FXComposite* parent) override;
};

// A column in a scroll window that steps by one line of the normal font.
class FXQWizardScrollItem : public FXQWizardBaseItem {
public:
    FXQWizardScrollItem(FXQWizardBaseItem* previous, void* value, const FXWString& title);
    FXWindow* createContainer(FXComposite* parent) override;
};

class FXQWizardMatrixItem : public FXQWizardBaseItem {
public:
    FXint columns;
    FXQWizardMatrixItem(FXQWizardBaseItem* previous, void* value, const FXWString& title, FXint columns);
    FXWindow* createContainer(FXComposite* parent) override;
};

// A column of choices, spaced out less the more choices it holds.
class FXQWizardChooseItem : public FXQWizardBaseItem {
public:
    FXQWizardChooseItem(FXQWizardBaseItem* previous, void* value, const FXWString& title);
    FXWindow* createContainer(FXComposite* parent) override;
    void afterControls(FXWindow* container) override;
};

// Nesting kinds of the items packer.
enum : FXint {
    WIZARD_NEST_HORIZONTAL = 1,
    WIZARD_NEST_VERTICAL = 2,
    WIZARD_NEST_MATRIX = 3,
    WIZARD_NEST_SCROLL = 4,
    WIZARD_NEST_END = 5,  // back to the page frame
};

// Not an item with controls: a marker that makes the items after it go into
// a container of its own, until a packer of kind WIZARD_NEST_END.
class FXQWizardItemsPacker : public FXQWizardBaseItem {
public:
    FXint x, y, w, h;  // pads and spacings are the item's own
    FXint columns;
    FXWindow* packContainer;
    FXScrollWindow* scrollWindow;

    FXQWizardItemsPacker(FXQWizardBaseItem* previous, FXint kind, FXuint layoutHints, FXint columns = 1,
                         FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0, FXint padLeft = 0, FXint padRight = 0,
                         FXint padTop = 0, FXint padBottom = 0, FXint hSpacing = 4, FXint vSpacing = 4);
    FXWindow* createContainer(FXComposite* parent) override;
    // A scroll window steps by the smallest of the container's children.
    void afterControls(FXWindow* container) override;
};
