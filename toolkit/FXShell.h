#pragma once
// The base of every window that stands on the root: top windows, dialog
// boxes, popups and toolbar shells. A shell sizes itself from its contents
// when made without a size, carries a drop shadow, stops layout requests,
// wraps Tab traversal, triggers its default button on Return and Enter, and
// hides, shows, destroys, raises or selects the shells it owns when its
// frame asks.
#include "toolkit/FXComposite.h"

// Asks a shell to act on the shells it owns (value 0 hide, 1 show again,
// 2 destroy, 3 raise, 4 select, 5 deselect).
enum : FXuint {
    ID_OWNERSTATE = 53,
};

class FXShell : public FXComposite {
    FXDECLARE(FXShell)
protected:
    FXWindow* defaultButton;

    FXShell();

public:
    FXShell(FXApp* a, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    FXShell(FXWindow* own, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    void create() override;
    void setFocus() override;
    void killFocus() override;
    // Lays out at the next GUI-update step; does not climb to the parent.
    void recalc() override;
    FXWindow* getDefaultButton() override;
    // The end of the focus chain when it holds the keyboard focus.
    FXWindow* getFocusWindow() const override;
    void setDefaultButton(FXWindow* button) { defaultButton = button; }
    // The frame buttons of top windows; nothing here.
    virtual void updateFrameButtons();

    FXint onConfigure(FXObject*, FXSelector, void*);
    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onFocusNext(FXObject*, FXSelector, void*);
    FXint onFocusPrev(FXObject*, FXSelector, void*);
    FXint onOwnerState(FXObject*, FXSelector, void*);

    ~FXShell() override;

private:
    FXint wrapFocus(FXSelector sel, void* ptr, FXbool forward);
};
