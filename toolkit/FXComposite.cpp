/*
 * Passes the operations of a container window on to its child list: creation, showing, layout,
 * painting, key events and focus moves. Windowless children have no window of their own, so their
 * composite hit-tests and paints them through its own drawing context, optionally by way of a
 * cached back image. Keys go to the focused child first and come back up when nobody wants them,
 * at which point they can turn into focus moves. Sizes are worked out from the shown children, and
 * layoutAlong leaves its results in each child's layoutPos and layoutSize.
 */
#include "toolkit/FXComposite.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXImage.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmessages.h"


// Down and Right share the handler of Next, Up and Left that of Prev, so here the arrows walk the
// children in list order, whatever their places on the screen.
FXDEFMAP(FXComposite) FXCompositeMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, FXComposite::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXComposite::onKeyRelease),
    FXMAPFUNC(SEL_FOCUS_NEXT, 0, FXComposite::onFocusNext),
    FXMAPFUNC(SEL_FOCUS_PREV, 0, FXComposite::onFocusPrev),
    FXMAPFUNC(SEL_FOCUS_DOWN, 0, FXComposite::onFocusNext),
    FXMAPFUNC(SEL_FOCUS_UP, 0, FXComposite::onFocusPrev),
    FXMAPFUNC(SEL_FOCUS_RIGHT, 0, FXComposite::onFocusNext),
    FXMAPFUNC(SEL_FOCUS_LEFT, 0, FXComposite::onFocusPrev),
    FXMAPFUNC(SEL_COMMAND, ID_UPDATE, FXComposite::onCmdUpdate),
    FXMAPFUNC(SEL_COMMAND, ID_PARENTSHOWN, FXComposite::onCmdParentShown),
    FXMAPFUNC(SEL_COMMAND, ID_QUERY_MENU, FXComposite::onCmdQueryMenu),
};

FXIMPLEMENT(FXComposite, FXWindow, FXCompositeMap, ARRAYNUMBER(FXCompositeMap))

FXComposite::FXComposite(FXApp* a, FXVisual* vis) : FXWindow(a, vis) {}

FXComposite::FXComposite(FXApp* a, FXWindow* own, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXWindow(a, own, opts, x, y, w, h) {}

FXComposite::FXComposite(FXWindow* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXWindow(p, opts, x, y, w, h) {}

// The composite's own window comes first, since the children's windows are made inside it.
void FXComposite::create() {
    FXWindow::create();
    // Every descendant of a windowless window, or of one that asks for
    // windowless children, is windowless itself.
    const FXbool windowless = (flags & (FLAG_WINDOWLESS | FLAG_WINDOWLESS_CHILDREN)) != 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        // The mark must be set before create, because a child composite tests its own flags there
        // to decide about its children.
        if (windowless) c->setWindowless();
        c->create();
    }
}

// Children go before their parent, the reverse of create.
void FXComposite::detach() {
    for (FXWindow* c = first; c; c = c->getNext()) c->detach();
    FXWindow::detach();
}

void FXComposite::destroy() {
    for (FXWindow* c = first; c; c = c->getNext()) c->destroy();
    FXWindow::destroy();
}

// Returning early when already shown keeps the children from being told twice. A non-null pointer
// in the message means shown, a null one hidden.
void FXComposite::show() {
    if (flags & FLAG_SHOWN) return;
    FXWindow::show();
    for (FXWindow* c = first; c; c = c->getNext())
        c->handle(this, FXSEL(SEL_COMMAND, ID_PARENTSHOWN), reinterpret_cast<void*>(std::uintptr_t(1)));
}

void FXComposite::hide() {
    if (!(flags & FLAG_SHOWN)) return;
    FXWindow::hide();
    for (FXWindow* c = first; c; c = c->getNext())
        c->handle(this, FXSEL(SEL_COMMAND, ID_PARENTSHOWN), NULL);
}

// True only while shown and not blocked by a hidden ancestor. offerFocus relies on this to keep
// the focus out of subtrees that cannot be seen.
FXbool FXComposite::isComposite() const { return (flags & (FLAG_SHOWN | FLAG_BLOCKED)) == FLAG_SHOWN; }

// The rightmost edge of the shown children where they stand now: children at x 10 with width 50
// and at x 40 with width 30 give 70. No shown child gives 0.
FXint FXComposite::getDefaultWidth() {
    FXint w = 0;
    for (FXWindow* c = first; c; c = c->getNext())
        if (c->shown()) w = std::max(w, c->getX() + c->getWidth());
    return w;
}

FXint FXComposite::getDefaultHeight(FXint) {
    FXint h = 0;
    for (FXWindow* c = first; c; c = c->getNext())
        if (c->shown()) h = std::max(h, c->getY() + c->getHeight());
    return h;
}

// A child with a fixed width counts with its present width, since its default would be ignored in
// the layout. Hidden children do not count.
FXint FXComposite::maxChildWidth() {
    FXint m = 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXint w = (c->getLayoutHints() & LAYOUT_FIX_WIDTH) ? c->getWidth() : c->getDefaultWidth();
        m = std::max(m, w);
    }
    return m;
}

FXint FXComposite::maxChildHeight(FXint width) {
    FXint m = 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXint h = (c->getLayoutHints() & LAYOUT_FIX_HEIGHT) ? c->getHeight() : c->getDefaultHeight(width);
        m = std::max(m, h);
    }
    return m;
}

// Leaves each child at its present place and size; the call lets the child lay itself out in turn.
// Clearing the flag records that this composite is done.
void FXComposite::layout() {
    for (FXWindow* c = first; c; c = c->getNext())
        if (c->shown()) c->position(c->getX(), c->getY(), c->getWidth(), c->getHeight());
    flags &= ~FLAG_DIRTY;
}

// Depth first: a child passes the bits to its own children before its own are cleared. This
// composite's bits are left to the caller.
void FXComposite::propagateChanges(FXuint bits) {
    for (FXWindow* c = first; c; c = c->getNext()) {
        c->propagateChanges(bits);
        c->clearChanges(bits);
    }
}

// The point is in this window's coordinates and is shifted into the child's at each level down.
// The first match in list order wins, and the composite itself is the answer when no windowless
// child contains the point.
FXWindow* FXComposite::childAtPoint(FXint x, FXint y) {
    for (FXWindow* c = first; c; c = c->getNext())
        if (c->isWindowless() && c->shown() && c->contains(x, y))
            return c->childAtPoint(x - c->getX(), y - c->getY());
    return this;
}

FXint FXComposite::paintWindowlessChildren(FXDCWindow& dc, const FXRectangle& rect) {
    FXint ox, oy;
    dc.getOrigin(ox, oy);
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->isWindowless() || !c->shown()) continue;
        // Clips the child against the exposed area, then moves the result into the child's
        // coordinates. A child at 20,10 sized 50 by 30 and an exposed area of 40 by 25 from 0,0
        // overlap from 20,10 to 40,25, so the child paints the part 0,0 sized 20 by 15.
        const FXint cx = FXshort(c->getX()), cy = FXshort(c->getY());
        const FXint l = std::max(cx, FXint(rect.x)), t = std::max(cy, FXint(rect.y));
        const FXint r = std::min(cx + FXshort(c->getWidth()), rect.x + rect.w);
        const FXint b = std::min(cy + FXshort(c->getHeight()), rect.y + rect.h);
        if (r <= l || b <= t) continue;
        FXRectangle part(FXshort(l - cx), FXshort(t - cy), FXshort(r - l), FXshort(b - t));
        dc.setOrigin(ox + cx, oy + cy);
        dc.setClipRectangle(part);
        c->expose(part, &dc);
    }
    // Each child's origin was set from the saved ox and oy, so nested composites add up; the
    // caller gets back the origin it passed in.
    dc.setOrigin(ox, oy);
    return 1;
}

// A passed dc belongs to the caller and is used as it stands; one made here is deleted here. With
// neither a dc nor a window there is nothing to draw on, and 0 is returned.
FXint FXComposite::expose(FXRectangle& rect, FXDCWindow* dc) {
    if (!(flags & FLAG_WINDOWLESS_CHILDREN)) return FXWindow::expose(rect, dc);
    if (!dc && !xid) return 0;
    if (flags & FLAG_DOUBLEBUFFERED) {
        if (!backImage) {
            // The composite and its windowless children go into the back
            // image once after every change; exposures only copy.
            backImage = new FXImage(app, NULL, 0, width, height);
            backImage->create();
            backDC = new FXDCWindow(backImage);
            FXRectangle all(0, 0, FXshort(width), FXshort(height));
            (this->*fxPaintMethod)(*backDC, all);
            paintWindowlessChildren(*backDC, all);
        }
        FXDCWindow* d = dc ? dc : new FXDCWindow(this);
        d->drawImage(rect, backImage, rect.x, rect.y);
        if (!dc) delete d;
        return 1;
    }
    FXDCWindow* d = dc ? dc : new FXDCWindow(this);
    d->setClipRectangle(rect);
    (this->*fxPaintMethod)(*d, rect);
    const FXint result = paintWindowlessChildren(*d, rect);
    if (!dc) delete d;
    return result;
}

// Works in two passes: the first measures the children and finds the room left, the second shares
// it out and sets positions. With total 100, lead and trail 5, spacing 4, a plain child of 30 and
// two filling ones of 10 and 20, 90 - 30 - 8 = 52 remain. The filling ones get 17 and 35, and the
// last ends at 95.
void FXComposite::layoutAlong(FXint total, FXint lead, FXint trail, FXint spacing) {
    FXint right = total - trail;
    const FXint avail = right - lead;
    FXint remaining = avail;
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    FXint numc = 0, numsc = 0, sumsc = 0;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        // Both bits of the mask set means a fixed x: such a child takes no room and no spacing.
        // One bit alone means centred or right-aligned.
        if ((hints & LAYOUT_FIX_X) == LAYOUT_FIX_X) continue;
        FXint w;
        if (hints & LAYOUT_FIX_WIDTH)
            w = c->getWidth();
        else if (options & PACK_UNIFORM_WIDTH)
            w = mw;
        else
            w = std::min(c->getDefaultWidth(), avail);
        c->layoutSize = FXshort(w);
        const FXbool centred = (hints & LAYOUT_FIX_X) == LAYOUT_CENTER_X;
        if (centred || ((hints & LAYOUT_FILL_X) && !(hints & LAYOUT_FIX_WIDTH))) {
            ++numsc;
            sumsc += w;
        } else {
            remaining -= w;
        }
        ++numc;
    }
    // Spacing lies only between children, so three of them have two gaps.
    if (numc > 1) remaining -= spacing * (numc - 1);

    FXint e = 0, pos = lead;
    for (FXWindow* c = first; c; c = c->getNext()) {
        if (!c->shown()) {
            c->layoutPos = 0;
            c->layoutSize = 0;
            continue;
        }
        const FXuint hints = c->getLayoutHints();
        if ((hints & LAYOUT_FIX_X) == LAYOUT_FIX_X) {
            c->layoutPos = FXshort(c->getX());
            continue;
        }
        FXint w = c->layoutSize;
        FXint extra = 0, offset = 0;
        const FXbool fill = (hints & LAYOUT_FILL_X) && !(hints & LAYOUT_FIX_WIDTH);
        const FXbool centred = (hints & LAYOUT_FIX_X) == LAYOUT_CENTER_X;
        if (fill || centred) {
            // The share of the spare room: evenly when the stretchable
            // children have no width, else in proportion to their widths;
            // the remainders carry on and add a pixel when they fill one.
            FXint share, divisor;
            // numsc cannot be 0 here, as this child was counted in the first pass. Ten pixels over
            // three children give 3, 3 and 4: e grows by 1 each time and pays out a pixel on
            // reaching 3.
            if (sumsc < 1) {
                share = remaining / numsc;
                e += remaining % numsc;
                divisor = numsc;
            } else {
                // The product is taken in FXlong because room times width can exceed an FXint.
                const FXlong t = FXlong(remaining) * w;
                share = FXint(t / sumsc);
                e += FXint(t % sumsc);
                divisor = sumsc;
            }
            if (e >= divisor) {
                e -= divisor;
                share += 1;
            }
            if (fill && !centred) {
                w = share;
            } else {
                // A centred child keeps its width and has its share around it: a share of 50 for a
                // width of 20 gives extra 30 and offset 15. Centring wins when fill is set as
                // well.
                extra = share - w;
                offset = extra / 2;
            }
        }
        c->layoutSize = FXshort(w);
        // Left-hand children advance pos from the left and right-hand ones pull right inwards, so
        // the first right-aligned child in the list ends up outermost.
        if (!(hints & LAYOUT_RIGHT)) {
            c->layoutPos = FXshort(pos + offset);
            pos += w + spacing + extra;
        } else {
            c->layoutPos = FXshort(right - w - offset);
            right -= w + spacing + extra;
        }
    }
}

// Returns 0 for a key that moves no focus. Shift matters only for Tab; the page keys act as Next
// and Prev.
FXuint FXComposite::focusMessageOf(const FXEvent& event) {
    switch (event.code) {
        case KEY_Tab:
            return (event.state & SHIFTMASK) ? SEL_FOCUS_PREV : SEL_FOCUS_NEXT;
        case KEY_ISO_Left_Tab:
            return SEL_FOCUS_PREV;
        case KEY_Right:
        case KEY_KP_Right:
            return SEL_FOCUS_RIGHT;
        case KEY_Left:
        case KEY_KP_Left:
            return SEL_FOCUS_LEFT;
        case KEY_Down:
        case KEY_KP_Down:
            return SEL_FOCUS_DOWN;
        case KEY_Up:
        case KEY_KP_Up:
            return SEL_FOCUS_UP;
        case KEY_Home:
        case KEY_KP_Home:
            return SEL_FOCUS_HOME;
        case KEY_End:
        case KEY_KP_End:
            return SEL_FOCUS_END;
        case KEY_Next:
            return SEL_FOCUS_NEXT;
        case KEY_Prior:
            return SEL_FOCUS_PREV;
        default:
            return 0;
    }
}

// The order decides who gets the key: focused child, default button, target, accelerators, then
// focus movement. As nested composites run this same method first, the innermost one tries to move
// the focus before its parents do.
FXint FXComposite::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    FXWindow* defaultButton = getDefaultButton();
    const FXbool isReturn = event->code == KEY_Return;
    if (focus && focus->handle(sender, sel, ptr)) {
        if (isReturn && (flags & FLAG_SHELL) && defaultButton) {
            // The focused widget that wants Return keeps it to itself.
            FXWindow* focused = getFocusWindow();
            if (!focused || !(focused->getFlags() & FLAG_WANTRETURN)) defaultButton->handle(sender, sel, ptr);
        }
        return 1;
    }
    if (isReturn && defaultButton && defaultButton->handle(sender, sel, ptr)) return 1;
    if (isEnabled() && target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    if (accelTable && accelTable->handle(this, sel, ptr)) return 1;
    const FXuint focusMessage = focusMessageOf(*event);
    if (!focusMessage) return 0;
    // Sent through handle rather than called directly, so a derived class's message map can take
    // over the move.
    return handle(this, FXSEL(focusMessage, 0), ptr);
}

// The same order as for a press, but without the focus step, so that one keystroke moves the focus
// once.
FXint FXComposite::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    FXWindow* defaultButton = getDefaultButton();
    const FXbool isReturn = event->code == KEY_Return;
    if (focus && focus->handle(sender, sel, ptr)) {
        if (isReturn && defaultButton) {
            FXWindow* focused = getFocusWindow();
            if (!focused || !(focused->getFlags() & FLAG_WANTRETURN)) defaultButton->handle(sender, sel, ptr);
        }
        return 1;
    }
    if (isReturn && defaultButton && defaultButton->handle(sender, sel, ptr)) return 1;
    if (isEnabled() && target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    if (accelTable && accelTable->handle(this, sel, ptr)) return 1;
    return 0;
}

// A child that can take the focus counts as having taken it, whatever its handler returns.
// Otherwise the same message goes down into a visible composite, which tries its own children.
FXbool FXComposite::offerFocus(FXWindow* child, FXSelector sel, void* ptr) {
    if (!child->shown()) return FALSE;
    if (child->isEnabled() && child->canFocus()) {
        child->handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
        return TRUE;
    }
    return child->isComposite() && child->handle(this, sel, ptr);
}

// Does not wrap around: 0 at the end of the list lets the enclosing composite carry on with its
// next child.
FXint FXComposite::focusAlong(FXWindow* from, FXbool forward, FXSelector sel, void* ptr) {
    for (FXWindow* c = from; c; c = forward ? c->getNext() : c->getPrev())
        if (offerFocus(c, sel, ptr)) return 1;
    return 0;
}

// Without a focused child the walk starts at the first, which is how focus enters a composite from
// outside; onFocusPrev enters at the last.
FXint FXComposite::onFocusNext(FXObject*, FXSelector sel, void* ptr) {
    return focusAlong(focus ? focus->getNext() : first, TRUE, sel, ptr);
}

FXint FXComposite::onFocusPrev(FXObject*, FXSelector sel, void* ptr) {
    return focusAlong(focus ? focus->getPrev() : last, FALSE, sel, ptr);
}

FXint FXComposite::onCmdUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    update();
    for (FXWindow* c = first; c; c = c->getNext())
        if (c->shown()) c->handle(sender, sel, ptr);
    return 1;
}

// A composite that is itself hidden stops the message, so its subtree is not told of an ancestor's
// change.
FXint FXComposite::onCmdParentShown(FXObject* sender, FXSelector sel, void* ptr) {
    if (!shown()) return 0;
    if (ptr)
        flags &= ~FLAG_BLOCKED;
    else
        flags |= FLAG_BLOCKED;
    for (FXWindow* c = first; c; c = c->getNext()) c->handle(sender, sel, ptr);
    return 1;
}

// Follows the chain of focused children down, so the innermost one answers; 0 when nothing has the
// focus.
FXint FXComposite::onCmdQueryMenu(FXObject* sender, FXSelector sel, void* ptr) {
    return focus ? focus->handle(sender, sel, ptr) : 0;
}

// The composite owns its children, and each child composite deletes its own in turn, so the whole
// subtree goes.
FXComposite::~FXComposite() {
    // A child's destructor unlinks it.
    while (first) delete first;
}
