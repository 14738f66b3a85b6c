#pragma once
// The shell every menu, window menu and drop-down list lives in: placed on
// the root window next to a point and kept on the screen, shown above
// everything, and taken down by the menu machinery. While it is up the
// owner's shell knows a menu is up, the pointer grab goes back and forth
// between the window that posted it and nobody, and the keyboard moves an
// active entry with SEL_ACTIVATE and SEL_DEACTIVATE instead of the focus.
#include "toolkit/FXPacker.h"
#include "toolkit/FXShell.h"

struct FXEvent;

constexpr FXuint POPUP_VERTICAL = 0;
constexpr FXuint POPUP_HORIZONTAL = 0x00020000;
constexpr FXuint POPUP_SHRINKWRAP = 0x00040000;

// The identifiers of the entries of a choice list.
enum : FXuint {
    ID_CHOICE = 56,
    ID_CHOICE_LAST = ID_CHOICE + 999,
};

class FXPopup : public FXShell {
    FXDECLARE(FXPopup)
protected:
    FXWindow* grabowner;
    FXColor baseColor;
    FXColor hiliteColor;
    FXColor shadowColor;
    FXColor borderColor;
    FXint border;

    FXPopup();
    void drawFrame(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h);
    // The first child with FLAG_ACTIVE.
    FXWindow* activeChild() const;

public:
    FXPopup(FXWindow* owner, FXuint opts = POPUP_VERTICAL | FRAME_RAISED | FRAME_THICK, FXint x = 0, FXint y = 0,
            FXint w = 0, FXint h = 0);

    FXbool doesOverrideRedirect() const override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    FXbool canFocus() const override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    FXbool doesSaveUnder() const override;
    // Posts at (x, y); a width or height of 0 or 1 takes the default size.
    virtual void popup(FXWindow* grabto, FXint x, FXint y, FXint w = 0, FXint h = 0);
    virtual void popdown();

    // The window that holds the pointer grab for the popup.
    FXWindow* getGrabOwner() const { return grabowner ? grabowner : const_cast<FXPopup*>(this); }
    void setBaseColor(FXColor clr);
    FXColor getBaseColor() const { return baseColor; }
    void setHiliteColor(FXColor clr);
    FXColor getHiliteColor() const { return hiliteColor; }
    void setShadowColor(FXColor clr);
    FXColor getShadowColor() const { return shadowColor; }
    void setBorderColor(FXColor clr);
    FXColor getBorderColor() const { return borderColor; }
    void setFrameStyle(FXuint style);
    FXuint getFrameStyle() const { return options & 0x7000; }
    FXint getBorderWidth() const { return border; }
    void setOrientation(FXuint orient);
    FXuint getOrientation() const { return options & POPUP_HORIZONTAL; }
    void setShrinkWrap(FXbool sw);
    FXbool getShrinkWrap() const { return (options & POPUP_SHRINKWRAP) != 0; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onMap(FXObject*, FXSelector, void*);
    FXint onFocusNext(FXObject*, FXSelector, void*);
    FXint onFocusPrev(FXObject*, FXSelector, void*);
    FXint onButtonPress(FXObject*, FXSelector, void*);
    FXint onButtonRelease(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onUngrabbed(FXObject*, FXSelector, void*);
    FXint onCmdUnpost(FXObject*, FXSelector, void*);
    FXint onCmdChoice(FXObject*, FXSelector, void*);

    ~FXPopup() override;

private:
    FXint moveActive(FXbool forward, void* ptr);
    // Hands a key to the accelerator table, a plain character as if typed
    // with Alt.
    FXint keyToTable(FXObject* sender, FXSelector sel, FXEvent* event, FXbool press);
};

// Delivers the press that closed a menu to the window under the pointer,
// as ordinary dispatch would: SEL_ENTER, then a left press (when the left
// button is down in the event's state) or a right press, at the event's
// root position translated into that window. A window that a modal loop
// shuts out gets nothing and the application beeps. menu itself is never
// the receiver. Answers what the window answered, else 1.
FXint fxpassoutsidepress(FXWindow* menu, FXEvent* event);
