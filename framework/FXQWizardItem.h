#pragma once
// What a wizard page is made of. A page is a list of items; an item is a
// group with an optional title and a container window, holding a list of
// subitems, each of which makes one control and binds it to a value in the
// wizard's data block. Items and subitems are plain objects made by the
// wizard before its pages are shown; the windows they make live only while
// the page's container lives and are made anew each time the page is shown.
#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

class FXComposite;
class FXLabel;
class FXObject;
class FXQTextView;
class FXWindow;

class FXQWizardBaseSubitem {
public:
    FXint id;                // -1: the page gives it the next free id
    FXWString label;         // empty: the control stands alone
    FXWString description;   // shown by a description subitem for this value
    FXWindow* control;       // made by createControl, forgotten when the page is left
    FXuint options;          // the control's options
    void* value;             // where the value lives; 0: the item's value
    FXuint labelFrameLayout; // options of the frame that holds label and control
    FXbool initial;          // the control is its shell's initial-focus window
    FXQWizardBaseSubitem* next;

    FXQWizardBaseSubitem(FXint id, const FXWString& label, const FXWString& description, FXuint options,
                         void* value);
    FXQWizardBaseSubitem(const FXQWizardBaseSubitem&) = delete;
    FXQWizardBaseSubitem& operator=(const FXQWizardBaseSubitem&) = delete;
    virtual ~FXQWizardBaseSubitem();

    // The parent of the control: with a label, a horizontal frame holding
    // the label first; else the parent itself.
    virtual FXComposite* createFrame(FXComposite* parent);
    virtual void createControl(FXComposite* parent, FXObject* target, FXuint selector);
    virtual void beforeDestroy();
    // Reads the control into the value; answers whether the value changed.
    virtual FXbool readValue(void* value);
    // Puts the value into the control.
    virtual void showValue();
    virtual void refresh();
    virtual void enable();
    virtual void disable();
    virtual FXWString getDescription() const;

    void setDefault(FXbool on = TRUE) { initial = on; }
};

class FXQWizardBaseItem {
public:
    void* value;  // shared by the subitems that have no value of their own
    FXint padLeft, padRight, padTop, padBottom;
    FXint vSpacing, hSpacing;
    FXuint layoutHints;
    FXint nestingKind;  // 0 but for the items packer
    FXint index;        // position on the page, set by the page
    FXQWizardBaseItem* next;
    FXWString title;
    FXLabel* titleLabel;     // a title with a hot key
    FXQTextView* titleView;  // a title without one
    FXQWizardBaseSubitem* firstSubitem;
    FXQWizardBaseSubitem* lastSubitem;
    FXWindow* container;  // stored by the page

    // With a previous item, this one follows it in the page's list.
    FXQWizardBaseItem(FXQWizardBaseItem* previous, void* value, const FXWString& title);
    FXQWizardBaseItem(const FXQWizardBaseItem&) = delete;
    FXQWizardBaseItem& operator=(const FXQWizardBaseItem&) = delete;
    // Deletes the subitems, in list order.
    virtual ~FXQWizardBaseItem();

    virtual void createTitle(FXComposite* parent);
    virtual FXWindow* createContainer(FXComposite* parent) = 0;
    virtual void afterControls(FXWindow* container);
    // Each subitem: refresh, then show its value.
    virtual void refreshAll();
    virtual void forgetControls();
    virtual void enable();
    virtual void disable();
    // The subitem with the id reads its control; false when none has it.
    virtual FXbool readValue(FXint id);
    // A control of the subitem with the id reported a selection or a
    // deselection, with its data; as readValue unless the item knows better.
    virtual FXbool handleSelected(FXint id, void* data);
    virtual FXbool handleDeselected(FXint id, void* data);
    virtual void showAll();

    void addItem(FXQWizardBaseSubitem* subitem);
    FXQWizardBaseSubitem* findItem(FXint id) const;
    FXint subitemCount() const;
    void setPadding(FXint left, FXint right, FXint top, FXint bottom);
    void setSpacing(FXint vertical, FXint horizontal);
    void setLayoutHints(FXuint options) { layoutHints = options; }
};
