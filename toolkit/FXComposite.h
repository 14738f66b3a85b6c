#pragma once
// A window with children: it creates, shows and lays them out, paints and
// hit-tests its windowless children itself, blocks its children while it is
// hidden, passes change bits down and routes keys through the focus child,
// the default button, the target, the accelerators and focus traversal.
#include "toolkit/FXWindow.h"

struct FXEvent;

// Packing hints of composites that line their children up.
constexpr FXuint PACK_NORMAL = 0;
constexpr FXuint PACK_UNIFORM_HEIGHT = 0x00008000;
constexpr FXuint PACK_UNIFORM_WIDTH = 0x00010000;

class FXComposite : public FXWindow {
    FXDECLARE(FXComposite)
protected:
    FXComposite() {}
    // The root window.
    FXComposite(FXApp* a, FXVisual* vis);
    // A shell.
    FXComposite(FXApp* a, FXWindow* own, FXuint opts, FXint x, FXint y, FXint w, FXint h);

public:
    explicit FXComposite(FXWindow* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    void create() override;
    void detach() override;
    void destroy() override;
    void layout() override;
    FXint expose(FXRectangle& rect, FXDCWindow* dc) override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void propagateChanges(FXuint bits) override;
    void show() override;
    void hide() override;
    FXbool isComposite() const override;
    FXWindow* childAtPoint(FXint x, FXint y) override;

    // The widest shown child (its fixed width, else its default width).
    FXint maxChildWidth();
    // The tallest shown child for the given width.
    FXint maxChildHeight(FXint width = 0);
    // Paints the shown windowless children that meet rect, each at its place
    // and clipped to its part, in list order.
    FXint paintWindowlessChildren(FXDCWindow& dc, const FXRectangle& rect);
    // Spreads the shown children along x between lead and total - trail,
    // writing their layoutPos and layoutSize without moving them.
    void layoutAlong(FXint total, FXint lead, FXint trail, FXint spacing);

    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onFocusNext(FXObject*, FXSelector, void*);
    FXint onFocusPrev(FXObject*, FXSelector, void*);
    FXint onCmdUpdate(FXObject*, FXSelector, void*);
    FXint onCmdParentShown(FXObject*, FXSelector, void*);
    FXint onCmdQueryMenu(FXObject*, FXSelector, void*);

    ~FXComposite() override;

protected:
    // The focus message a navigation key stands for, 0 for other keys.
    static FXuint focusMessageOf(const FXEvent& event);
    // Offers the focus to the shown children from `from` on, forwards or
    // backwards: the first that can take it gets SEL_FOCUS_SELF, a
    // composite is asked with the focus message; 1 when one took it.
    FXint focusAlong(FXWindow* from, FXbool forward, FXSelector sel, void* ptr);
    // The same for one child.
    FXbool offerFocus(FXWindow* child, FXSelector sel, void* ptr);
};
