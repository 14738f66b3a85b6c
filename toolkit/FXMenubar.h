#pragma once
// The bar of menu titles at the top of a window. It ties its titles
// together: pointing at a title highlights it, pointing at another title
// while a pane is open moves the open menu there, Alt or F10 and the arrow
// keys walk the titles, and a press outside the bar and its panes closes
// everything and reaches the window under the pointer. While a pane is
// open the window's shell knows a menu is up.
#include "toolkit/fox/FXToolbar.h"

class FXMenubar : public FXToolbar {
    FXDECLARE(FXMenubar)
protected:
    FXWindow* currentTitle;

    FXMenubar();

public:
    // p: the dock site; q: the shell the bar floats in.
    FXMenubar(FXComposite* p, FXComposite* q, FXuint opts = LAYOUT_TOP | LAYOUT_LEFT | LAYOUT_FILL_X, FXint x = 0,
              FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 3, FXint pr = 3, FXint pt = 2, FXint pb = 2,
              FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);
    explicit FXMenubar(FXComposite* p, FXuint opts = LAYOUT_TOP | LAYOUT_LEFT | LAYOUT_FILL_X, FXint x = 0,
                       FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 3, FXint pr = 3, FXint pt = 2, FXint pb = 2,
                       FXint hs = DEFAULT_SPACING, FXint vs = DEFAULT_SPACING);

    // Creates the bar and registers Alt, Alt with the Alt modifier and F10
    // as hot keys of the bar in the nearest accelerator table.
    void create() override;
    // The bar, or the current title with its open panes.
    FXbool contains(FXint parentx, FXint parenty) const override;

    FXWindow* getCurrentTitle() const { return currentTitle; }

    FXint onEnter(FXObject*, FXSelector, void*);
    FXint onLeave(FXObject*, FXSelector, void*);
    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onButtonPress(FXObject*, FXSelector, void*);
    FXint onButtonRelease(FXObject*, FXSelector, void*);
    FXint onFocusNext(FXObject*, FXSelector, void*);
    FXint onFocusPrev(FXObject*, FXSelector, void*);
    FXint onHotKeyPress(FXObject*, FXSelector, void*);
    FXint onHotKeyRelease(FXObject*, FXSelector, void*);
    FXint onCmdPost(FXObject*, FXSelector, void*);
    FXint onCmdUnpost(FXObject*, FXSelector, void*);

    // Takes the bar's hot keys out of the table they were put in.
    ~FXMenubar() override;

private:
    // Takes the pointer grab while the pointer is outside the bar and its
    // panes, gives it back inside.
    void updateGrab();
    FXbool currentActive() const;
    // Makes the first title after (before) the current one that accepts
    // the role the current title; answers whether one did.
    FXint walk(FXbool forward);
    FXAccelTable* hotKeyTable() const;
};
