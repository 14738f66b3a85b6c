#pragma once
// Subitems around texts: a text field bound to a text, the description of
// the chosen value, a fixed label and a marked-up text.
#include "framework/FXQWizardItem.h"
#include "toolkit/fxdefs.h"

class FXIcon;

// The value is an FXWString.
class FXQWizardTextField : public FXQWizardBaseSubitem {
public:
    FXint columns;
    FXQWizardTextField(FXWString* value, FXint columns, const FXWString& label, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    FXbool readValue(void* value) override;
    void showValue() override;
};

// Shows, in a group box, the description of the subitem whose id equals
// the value, looked for in the items from the first one given.
class FXQWizardDescription : public FXQWizardBaseSubitem {
public:
    FXQWizardBaseItem* firstItem;
    FXQWizardDescription(FXQWizardBaseItem* firstItem, void* value, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    void showValue() override;
};

// No colour given to a static label.
constexpr FXColor WIZARD_NO_COLOR = 0x0EFFFFFF;

class FXQWizardStatic : public FXQWizardBaseSubitem {
public:
    FXWString text;
    FXIcon* icon;
    FXColor textColor;
    FXColor backColor;
    FXQWizardStatic(const FXWString& text, FXIcon* icon, FXuint options, FXColor textColor = WIZARD_NO_COLOR,
                    FXColor backColor = WIZARD_NO_COLOR);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};

// Options that put a marked-up view into a frame of its own.
constexpr FXuint WIZARD_VIEW_FRAMED = 0x3000;

class FXQWizardTextView : public FXQWizardBaseSubitem {
public:
    FXWString text;
    FXQWizardTextView(const FXWString& text, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    void setText(const FXWString& text);
};

// The parent a marked-up view goes into: with any of the framed options, a
// vertical frame made in the parent, else the parent.
FXComposite* wizardViewFrame(FXComposite* parent, FXuint options);
