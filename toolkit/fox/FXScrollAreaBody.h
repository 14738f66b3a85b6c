/*
 * Keeps a content offset and two scroll bars in step. Changes arrive by three routes: setPosition
 * moves the bars first and lets followBars move the content, the bars' own messages move the
 * content directly, and the auto-scroll timer goes through setPosition. All of them end in the
 * virtual moveContents, which records the offset and shifts the pixels. layout measures the
 * content, sets up the bars and then takes the offsets back from them, so the bars have the last
 * word on where the content stands.
 */
#pragma once
// The members of FXScrollAreaBase, for the one file that instantiates the
// area for each kind of bar.
#include "toolkit/FXApp.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/fox/FXScrollAreaBase.h"
#include "toolkit/fxmessages.h"

#include <algorithm>
#include <limits>

// Commands from a bar report a finished move and changes a drag in progress; the IDs tell the two
// bars apart. The array length is fixed in the class declaration and must match the entries here.
template <class Bar>
const FXMapEntry FXScrollAreaBase<Bar>::messageMap[6] = {
    FXMAPFUNC(SEL_MOUSEWHEEL, 0, FXScrollAreaBase<Bar>::onVMouseWheel),
    FXMAPFUNC(SEL_COMMAND, FXScrollAreaBase<Bar>::ID_HSCROLLED, FXScrollAreaBase<Bar>::onHScrollerChanged),
    FXMAPFUNC(SEL_COMMAND, FXScrollAreaBase<Bar>::ID_VSCROLLED, FXScrollAreaBase<Bar>::onVScrollerChanged),
    FXMAPFUNC(SEL_CHANGED, FXScrollAreaBase<Bar>::ID_HSCROLLED, FXScrollAreaBase<Bar>::onHScrollerDragged),
    FXMAPFUNC(SEL_CHANGED, FXScrollAreaBase<Bar>::ID_VSCROLLED, FXScrollAreaBase<Bar>::onVScrollerDragged),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollAreaBase<Bar>::ID_AUTOSCROLL, FXScrollAreaBase<Bar>::onAutoScroll),
};

// The bars and the corner stay NULL here, so layout and the size queries must not run on an object
// in this state.
template <class Bar>
FXScrollAreaBase<Bar>::FXScrollAreaBase() {
    flags |= FLAG_SHOWN;
}

template <class Bar>
FXScrollAreaBase<Bar>::FXScrollAreaBase(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXComposite(p, opts, x, y, w, h) {
    flags |= FLAG_SHOWN;
    // The area is both parent and target of its bars. The creation order matters: FXScrollWindow
    // takes the child that follows the corner as its content, so the corner must be the last one
    // made here.
    horizontal = new Bar(this, this, ID_HSCROLLED, SCROLLBAR_HORIZONTAL);
    vertical = new Bar(this, this, ID_VSCROLLED, SCROLLBAR_VERTICAL);
    corner = new FXScrollCorner(this);
    backColor = getApp()->getBackColor();
}

template <class Bar>
FXScrollAreaBase<Bar>::~FXScrollAreaBase() {
    // A pending timeout names this object as its target and would otherwise fire after it is gone.
    if (scrollTimer) getApp()->removeTimeout(scrollTimer);
    scrollTimer = NULL;
}

template <class Bar>
FXint FXScrollAreaBase<Bar>::getViewportWidth() {
    return width;
}
template <class Bar>
FXint FXScrollAreaBase<Bar>::getViewportHeight() {
    return height;
}
template <class Bar>
FXint FXScrollAreaBase<Bar>::getContentWidth() {
    return 1;
}
template <class Bar>
typename FXScrollAreaBase<Bar>::Pos FXScrollAreaBase<Bar>::getContentHeight() {
    return 1;
}

template <class Bar>
FXint FXScrollAreaBase<Bar>::getDefaultWidth() {
    // The content's width counts only when horizontal scrolling is off, since a scrollable content
    // can be any size. Comparing with the whole mask means that having just some of its bits does
    // not count as off.
    const FXint content = (options & HSCROLLING_OFF) == HSCROLLING_OFF ? getContentWidth() : 0;
    return fxScrollAreaDefaultExtent(content, (options & VSCROLLER_NEVER) != 0, vertical->getDefaultWidth(),
                                     (options & HSCROLLER_NEVER) != 0, horizontal->getDefaultWidth());
}

// With vertical scrolling off the content's height counts, cut to its low
// 32 bits.
template <class Bar>
FXint FXScrollAreaBase<Bar>::getDefaultHeight(FXint) {
    const FXint content = (options & VSCROLLING_OFF) == VSCROLLING_OFF ? FXint(getContentHeight()) : 0;
    return fxScrollAreaDefaultExtent(content, (options & HSCROLLER_NEVER) != 0, horizontal->getDefaultHeight(),
                                     (options & VSCROLLER_NEVER) != 0, vertical->getDefaultHeight());
}

template <class Bar>
void FXScrollAreaBase<Bar>::followBars() {
    // The horizontal offset is the low 32 bits of the bar's position.
    const FXint nx = -FXint(horizontal->getPosition());
    const Pos ny = -vertical->getPosition();
    // A bar at 120 means an offset of -120. Nothing moves when both offsets already agree, which
    // avoids a needless repaint.
    if (nx != pos_x || ny != pos_y) moveContents(nx, ny);
}

template <class Bar>
void FXScrollAreaBase<Bar>::layout() {
    viewport_w = getViewportWidth();
    viewport_h = getViewportHeight();
    content_w = getContentWidth();
    content_h = getContentHeight();
    const FXScrollAreaFit fit = fxScrollAreaFit(options, horizontal->getDefaultHeight(), vertical->getDefaultWidth(),
                                                viewport_w, viewport_h, content_w, content_h);
    // Range and page are set before the position, so that the position is judged against the new
    // sizes and not those of the previous layout.
    horizontal->setRange(content_w);
    vertical->setRange(content_h);
    horizontal->setPage(viewport_w);
    vertical->setPage(viewport_h);
    horizontal->setPosition(-pos_x);
    vertical->setPosition(-pos_y);
    // If a bar came to rest elsewhere than asked, for instance because the content shrank, the
    // content moves there.
    followBars();
    // Read back from the bars, so the offsets agree with them even if an override of moveContents
    // did not record them.
    pos_x = -FXint(horizontal->getPosition());
    pos_y = -vertical->getPosition();
    fxScrollAreaPlaceBars(horizontal, vertical, corner, width, height, fit);
    flags &= ~FLAG_DIRTY;
}

// Any move, however far, damages the viewport once.
template <class Bar>
void FXScrollAreaBase<Bar>::moveContents(FXint x, Pos y) {
    // The differences must be taken before the new offsets are stored. Going from offset -30 to
    // -50 gives -20, which shifts the content 20 pixels up.
    const FXint dx = x - pos_x;
    const Pos dy = y - pos_y;
    pos_x = x;
    pos_y = y;
    // A vertical move wider than 32 bits is passed on cut to the nearest
    // 32-bit value, never to 0.
    const FXint sy = FXint(std::clamp<Pos>(dy, std::numeric_limits<FXint>::min(), std::numeric_limits<FXint>::max()));
    if (dx || dy) scroll(0, 0, viewport_w, viewport_h, dx, sy);
}

template <class Bar>
void FXScrollAreaBase<Bar>::setPosition(FXint x, Pos y) {
    // Takes offsets, 0 or negative, and hands the bars their negation. The content then goes where
    // the bars ended up, not necessarily where the caller asked.
    horizontal->setPosition(-x);
    vertical->setPosition(-y);
    followBars();
}

// Starts, keeps or cancels the scroll timer for a pointer at x, y in the area's coordinates, and
// returns whether auto-scroll is now wanted. One axis that can scroll is enough.
template <class Bar>
FXbool FXScrollAreaBase<Bar>::startAutoScroll(FXint x, FXint y, FXbool onlywheninside) {
    flags &= ~FLAG_SCROLLINSIDE_ONLY;
    if (onlywheninside) flags |= FLAG_SCROLLINSIDE_ONLY;
    FXbool result = fxAutoScrollWanted<typename Bar::Pos>(x, viewport_w, horizontal->getPosition(),
                                                          horizontal->getRange(), horizontal->getPage()) ||
                    fxAutoScrollWanted<typename Bar::Pos>(y, viewport_h, vertical->getPosition(),
                                                          vertical->getRange(), vertical->getPage());
    // In this mode a pointer outside the viewport cancels scrolling, even if an axis still asked
    // for it.
    if (onlywheninside && (x < 0 || y < 0 || x >= viewport_w || y >= viewport_h)) result = FALSE;
    if (result) {
        // A running timer is left alone, so repeated calls while the pointer moves do not keep
        // putting off the next step.
        if (!scrollTimer) scrollTimer = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, ID_AUTOSCROLL);
    } else if (scrollTimer) {
        getApp()->removeTimeout(scrollTimer);
        scrollTimer = NULL;
    }
    return result;
}

template <class Bar>
void FXScrollAreaBase<Bar>::stopAutoScroll() {
    if (scrollTimer) getApp()->removeTimeout(scrollTimer);
    scrollTimer = NULL;
    flags &= ~FLAG_SCROLLINSIDE_ONLY;
}

template <class Bar>
void FXScrollAreaBase<Bar>::setScrollStyle(FXuint style) {
    // Only the scroll style bits are taken from the argument; the other options keep their values.
    const FXuint opts = (options & ~SCROLLSTYLE_MASK) | (style & SCROLLSTYLE_MASK);
    if (options != opts) {
        options = opts;
        recalc();
    }
}

template <class Bar>
FXint FXScrollAreaBase<Bar>::onVMouseWheel(FXObject* sender, FXSelector sel, void* ptr) {
    vertical->handle(sender, sel, ptr);
    return 1;
}

// The bars' messages carry their positions as the bars pass them.
template <class Bar>
FXint FXScrollAreaBase<Bar>::onHScrollerChanged(FXObject*, FXSelector, void* ptr) {
    const FXint nx = -FXint(Bar::Positions::fromDatum(ptr));
    if (nx != pos_x) moveContents(nx, pos_y);
    flags &= ~FLAG_TIP;
    return 1;
}

template <class Bar>
FXint FXScrollAreaBase<Bar>::onVScrollerChanged(FXObject*, FXSelector, void* ptr) {
    const Pos ny = -Bar::Positions::fromDatum(ptr);
    if (ny != pos_y) moveContents(pos_x, ny);
    flags &= ~FLAG_TIP;
    return 1;
}

template <class Bar>
FXint FXScrollAreaBase<Bar>::onHScrollerDragged(FXObject* sender, FXSelector sel, void* ptr) {
    // With SCROLLERS_DONT_TRACK the content stays put during the drag and moves once, on the
    // command that ends it.
    if (!(options & SCROLLERS_DONT_TRACK)) return onHScrollerChanged(sender, sel, ptr);
    flags &= ~FLAG_TIP;
    return 1;
}

template <class Bar>
FXint FXScrollAreaBase<Bar>::onVScrollerDragged(FXObject* sender, FXSelector sel, void* ptr) {
    if (!(options & SCROLLERS_DONT_TRACK)) return onVScrollerChanged(sender, sel, ptr);
    flags &= ~FLAG_TIP;
    return 1;
}

// Makes one step of auto-scroll and arms the timer for the next. The chain ends when the pointer
// leaves in inside-only mode, when neither axis wants a step, or when the position no longer
// changes.
template <class Bar>
FXint FXScrollAreaBase<Bar>::onAutoScroll(FXObject*, FXSelector sel, void*) {
    // This timeout has been used up. Clearing the pointer first keeps stopAutoScroll and the
    // destructor from removing it again, and lets startAutoScroll add a new one.
    scrollTimer = NULL;
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    getCursorPosition(x, y, buttons);
    const FXbool inside = x >= 0 && y >= 0 && x < viewport_w && y < viewport_h;
    if ((flags & FLAG_SCROLLINSIDE_ONLY) && !inside) return 0;
    const FXbool accelerate = (flags & FLAG_SCROLLINSIDE_ONLY) != 0;
    const FXint dx = fxAutoScrollStep(x, viewport_w, accelerate), dy = fxAutoScrollStep(y, viewport_h, accelerate);
    if (!dx && !dy) {
        flags &= ~FLAG_TIP;
        return 0;
    }
    const FXint ox = pos_x;
    const Pos oy = pos_y;
    setPosition(pos_x + dx, pos_y + dy);
    // Compared with the offsets before the step: at the end of the range the bars hold still, and
    // no further timeout is set.
    if (pos_x != ox || pos_y != oy)
        scrollTimer = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, FXSELID(sel));
    flags &= ~FLAG_TIP;
    return 0;
}
