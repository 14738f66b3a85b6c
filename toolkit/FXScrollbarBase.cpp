/*
 * Turns mouse input, timeouts and value commands into one clamped position, and keeps a thumb in
 * the trough that matches it. A press on an arrow or in the trough steps once and arms a timer
 * whose timeouts repeat the step; a press on the thumb starts a drag that the motion handler
 * follows until the release. The wheel runs on the same single timer and shares dragpoint with the
 * drag, so each new interaction drops the pending timer first. setPosition changes position and
 * thumb silently; the interaction handlers report to the target themselves.
 */
#include "toolkit/FXScrollbarBase.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

#include <algorithm>

namespace {

// Modifiers that turn a thumb drag into a fine drag.
constexpr FXuint kFineMask = SHIFTMASK | CONTROLMASK | ALTMASK;
// A wheel turn with one of these held starts no glide, because glide and drag both keep their
// state in dragpoint.
constexpr FXuint kButtonMask = LEFTBUTTONMASK | MIDDLEBUTTONMASK | RIGHTBUTTONMASK;

}  // namespace

// The size is written here and in the header, because the files that register a bar apply
// ARRAYNUMBER to the declaration alone. A new handler needs both numbers raised.
template <class T>
const FXMapEntry FXScrollbarBase<T>::messageMap[23] = {
    FXMAPFUNC(SEL_ENTER, 0, FXScrollbarBase<T>::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXScrollbarBase<T>::onLeave),
    FXMAPFUNC(SEL_MOTION, 0, FXScrollbarBase<T>::onMotion),
    FXMAPFUNC(SEL_MOUSEWHEEL, 0, FXScrollbarBase<T>::onMouseWheel),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXScrollbarBase<T>::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXScrollbarBase<T>::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXScrollbarBase<T>::onMiddleBtnPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXScrollbarBase<T>::onMiddleBtnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXScrollbarBase<T>::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXScrollbarBase<T>::onRightBtnRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXScrollbarBase<T>::onUngrabbed),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbarBase<T>::ID_TIMEWHEEL, FXScrollbarBase<T>::onTimeWheel),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbarBase<T>::ID_AUTOINC_PIX, FXScrollbarBase<T>::onAutoIncPix),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbarBase<T>::ID_AUTOINC_LINE, FXScrollbarBase<T>::onAutoIncLine),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbarBase<T>::ID_AUTOINC_PAGE, FXScrollbarBase<T>::onAutoIncPage),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbarBase<T>::ID_AUTODEC_PIX, FXScrollbarBase<T>::onAutoDecPix),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbarBase<T>::ID_AUTODEC_LINE, FXScrollbarBase<T>::onAutoDecLine),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollbarBase<T>::ID_AUTODEC_PAGE, FXScrollbarBase<T>::onAutoDecPage),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXScrollbarBase<T>::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXScrollbarBase<T>::ID_SETINTVALUE, FXScrollbarBase<T>::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXScrollbarBase<T>::ID_GETINTVALUE, FXScrollbarBase<T>::onCmdGetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXScrollbarBase<T>::ID_SETINTRANGE, FXScrollbarBase<T>::onCmdSetIntRange),
    FXMAPFUNC(SEL_COMMAND, FXScrollbarBase<T>::ID_GETINTRANGE, FXScrollbarBase<T>::onCmdGetIntRange),
};

template <class T>
FXScrollbarBase<T>::FXScrollbarBase() {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
}

// The range starts at 100 rather than the field's 0, so setPosition can divide by it from the
// first layout on.
template <class T>
FXScrollbarBase<T>::FXScrollbarBase(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                                    FXint w, FXint h)
    : FXWindow(p, opts, x, y, w, h), range(100), page(1), line(1) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    backColor = getApp()->getBaseColor();
    hiliteColor = getApp()->getHiliteColor();
    shadowColor = getApp()->getShadowColor();
    borderColor = getApp()->getBorderColor();
    target = tgt;
    message = sel;
}

template <class T>
FXScrollbarBase<T>::~FXScrollbarBase() {
    // A pending timeout names this bar as its receiver, so it has to be removed before the object
    // goes.
    dropTimer();
    timer = reinterpret_cast<FXTimer*>(-1L);
}

template <class T>
void FXScrollbarBase<T>::dropTimer() {
    if (timer) {
        getApp()->removeTimeout(timer);
        timer = NULL;
    }
}

// Overwrites the handle without removing an older timer. Callers therefore call dropTimer first
// or, inside a timeout, set the field to NULL.
template <class T>
void FXScrollbarBase<T>::armTimer(FXuint ms, FXuint id) {
    timer = getApp()->addTimeout(FXint(ms), this, id);
}

// With 32-bit positions the datum is the value itself; with 64-bit ones it is the address of pos,
// so the target reads the live field and must copy it to keep it.
template <class T>
void FXScrollbarBase<T>::tell(FXuint type) {
    if (target) target->handle(this, FXSEL(type, message), T::datum(pos));
}

// Along the bar the default leaves room for two square arrows and the smallest thumb; across it,
// one thickness.
template <class T>
FXint FXScrollbarBase<T>::getDefaultWidth() {
    const FXint t = fxScrollbarThickness(this);
    return vertical() ? t : 2 * t + FXSCROLL_MIN_THUMB;
}

template <class T>
FXint FXScrollbarBase<T>::getDefaultHeight(FXint) {
    const FXint t = fxScrollbarThickness(this);
    return vertical() ? 2 * t + FXSCROLL_MIN_THUMB : t;
}

template <class T>
void FXScrollbarBase<T>::layout() {
    // The trough's length may have changed, so applying the same position again recomputes the
    // thumb's size and place.
    setPosition(pos);
    flags &= ~FLAG_DIRTY;
}

template <class T>
FXint FXScrollbarBase<T>::along(const FXEvent* ev) const {
    return vertical() ? ev->win_y : ev->win_x;
}

template <class T>
void FXScrollbarBase<T>::repaintStrip(Pos from, Pos to) {
    if (to <= from) return;
    if (vertical())
        update(0, FXint(from), width, FXint(to - from));
    else
        update(FXint(from), 0, FXint(to - from), height);
}

// The thumb to a new start, damaging the strip it crossed.
template <class T>
void FXScrollbarBase<T>::moveThumb(Pos t) {
    if (t == thumbpos) return;
    // Damages the old and the new thumb together, so it must run before thumbpos changes: a thumb
    // of length 20 going from 30 to 50 repaints 30 to 70.
    repaintStrip(std::min(t, thumbpos), std::max(t, thumbpos) + thumbsize);
    thumbpos = t;
}

// A range below 1 becomes 1, since setPosition divides by it. The page is fitted to the new range
// before the position is applied: going from 100 to 40 with a page of 50 cuts the page to 40.
template <class T>
void FXScrollbarBase<T>::setRange(Pos r) {
    if (r < 1) r = 1;
    if (range == r) return;
    range = r;
    setPage(page);
    if (T::rangeMovesPosition) setPosition(pos);
}

template <class T>
void FXScrollbarBase<T>::setPage(FXint p) {
    if (p < 1) p = 1;
    // The narrowing loses nothing: the range is below a 32-bit page here, so it fits in 32 bits
    // too.
    if (p > range) p = FXint(range);
    if (page != p) {
        page = p;
        setPosition(pos);
    }
}

template <class T>
void FXScrollbarBase<T>::setLine(FXint l) {
    // A line of 0 would make the arrows and their repeats do nothing.
    line = std::max(l, 1);
}

// Clamps and places the thumb on every call, so that a change of range,
// page or size since the last one shows.
template <class T>
void FXScrollbarBase<T>::setPosition(Pos p) {
    const FXint a = arrowSize();
    const FXint total = length() - 2 * a;
    // The old extent of the thumb, kept so that the strip repainted below covers both the old and
    // the new place.
    const Pos lo = thumbpos, hi = thumbpos + thumbsize;
    pos = fxScrollClamp<Pos>(p, range, page);
    // The thumb takes the share of the trough that the page has of the range: a trough of 200, a
    // page of 25 and a range of 100 give 50, if that is not below the minimum. The narrow form
    // multiplies as unsigned because signed overflow is undefined; should the wrapped product come
    // out negative, the minimum length applies.
    const FXlong product = T::wideThumbProduct ? FXlong(total) * page : FXlong(FXint(FXuint(total) * FXuint(page)));
    thumbsize = std::max(FXint(product / range), FXSCROLL_MIN_THUMB);
    thumbpos = Pos(fxScrollThumbStart(a, total - thumbsize, pos, range, page));
    if (thumbpos != lo || thumbpos + thumbsize != hi)
        repaintStrip(std::min(lo, thumbpos), std::max<Pos>(hi, thumbpos + thumbsize));
}

template <class T>
void FXScrollbarBase<T>::setHiliteColor(FXColor clr) {
    hiliteColor = clr;
    update();
}

template <class T>
void FXScrollbarBase<T>::setShadowColor(FXColor clr) {
    shadowColor = clr;
    update();
}

template <class T>
void FXScrollbarBase<T>::setBorderColor(FXColor clr) {
    borderColor = clr;
    update();
}

template <class T>
void FXScrollbarBase<T>::setScrollbarStyle(FXuint style) {
    // Takes just the orientation bit from the argument; the other options stay as they are.
    const FXuint opts = (options & ~SCROLLBAR_HORIZONTAL) | (style & SCROLLBAR_HORIZONTAL);
    if (options == opts) return;
    options = opts;
    recalc();
    update();
}

// A left or right press: a step at the arrows and in the trough with its
// repeat armed, or the start of a drag on the thumb.
template <class T>
FXint FXScrollbarBase<T>::press(FXuint button, const FXEvent* ev) {
    if (!isEnabled()) return 0;
    grab();
    dropTimer();
    const FXbool left = button == 1;
    const FXuint type = left ? SEL_LEFTBUTTONPRESS : SEL_RIGHTBUTTONPRESS;
    // The target sees the raw press first, and a nonzero answer ends the handling here, before any
    // step or drag begins.
    if (target && target->handle(this, FXSEL(type, message), const_cast<FXEvent*>(ev))) return 1;
    // Keeps GUI updating from changing the bar while the user holds it; the release or a lost grab
    // sets the flag again.
    flags &= ~FLAG_UPDATE;
    const FXint q = along(ev);
    const FXScrollPress part =
        fxScrollPressAt(q, arrowSize(), length(), thumbpos, thumbsize, left, vertical() && (ev->state & kFineMask));
    mode = part.mode;
    Pos p = pos;
    if (part.onThumb()) {
        flags |= FLAG_PRESSED;
        // Remembers where the thumb was gripped: a press at 60 on a thumb starting at 50 stores
        // 10, which onMotion subtracts from the pointer, so the thumb does not jump.
        if (left) dragpoint = q - thumbpos;
    } else {
        const FXint unit = part.unit == FXScrollPress::PAGE ? page : part.unit == FXScrollPress::LINE ? line : 1;
        p += part.sign * unit;
        // The first repeat waits for the scroll delay; autoStep arms the later ones at the scroll
        // speed.
        armTimer(getApp()->getScrollDelay(), part.timer);
    }
    update();
    p = fxScrollClamp<Pos>(p, range, page);
    if (p == pos) return 1;
    setPosition(p);
    tell(SEL_CHANGED);
    // Tells release that the position moved, so that it sends SEL_COMMAND.
    flags |= FLAG_SCROLLCHANGED;
    return 1;
}

// A middle press: the thumb jumps to centre on the pointer and is dragged
// from there.
template <class T>
FXint FXScrollbarBase<T>::jump(const FXEvent* ev) {
    if (!isEnabled()) return 0;
    grab();
    dropTimer();
    if (target && target->handle(this, FXSEL(SEL_MIDDLEBUTTONPRESS, message), const_cast<FXEvent*>(ev))) return 1;
    flags &= ~FLAG_UPDATE;
    mode = SCROLL_DRAG;
    flags |= FLAG_PRESSED;
    // Half the thumb's length puts its middle under the pointer: with a length of 40 and the
    // pointer at 100, the thumb starts at 80, unless the trough's ends limit it.
    dragpoint = thumbsize / 2;
    const FXint a = arrowSize(), l = length();
    moveThumb(Pos(fxScrollThumbClamp(along(ev) - dragpoint, a, l, thumbsize)));
    const Pos p =
        fxScrollClamp<Pos>(Pos(fxScrollThumbValue(thumbpos, a, range - page, l - 2 * a - thumbsize, FALSE)), range, page);
    if (p != pos) {
        // Set directly, not through setPosition, which would move the thumb from the pointer to
        // the exact place of the unit.
        pos = p;
        tell(SEL_CHANGED);
        flags |= FLAG_SCROLLCHANGED;
    }
    return 1;
}

template <class T>
FXint FXScrollbarBase<T>::release(FXuint type, const FXEvent* ev) {
    if (!isEnabled()) return 0;
    // Read before the flags are cleared below. The bar is back at rest before the target hears of
    // the release, and SEL_COMMAND follows if the position moved and the target did not take the
    // raw release.
    const FXbool changed = (flags & FLAG_SCROLLCHANGED) != 0;
    ungrab();
    dragpoint = 0;
    mode = SCROLL_NONE;
    flags &= ~(FLAG_PRESSED | FLAG_SCROLLCHANGED);
    flags |= FLAG_UPDATE;
    // A drag leaves the thumb where the pointer put it; this moves it to the exact place of the
    // position.
    setPosition(pos);
    update();
    dropTimer();
    if (target && target->handle(this, FXSEL(type, message), const_cast<FXEvent*>(ev))) return 1;
    if (changed) tell(SEL_COMMAND);
    return 1;
}

template <class T>
FXint FXScrollbarBase<T>::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    return press(1, static_cast<FXEvent*>(ptr));
}
template <class T>
FXint FXScrollbarBase<T>::onMiddleBtnPress(FXObject*, FXSelector, void* ptr) {
    return jump(static_cast<FXEvent*>(ptr));
}
template <class T>
FXint FXScrollbarBase<T>::onRightBtnPress(FXObject*, FXSelector, void* ptr) {
    return press(3, static_cast<FXEvent*>(ptr));
}
template <class T>
FXint FXScrollbarBase<T>::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    return release(SEL_LEFTBUTTONRELEASE, static_cast<FXEvent*>(ptr));
}
template <class T>
FXint FXScrollbarBase<T>::onMiddleBtnRelease(FXObject*, FXSelector, void* ptr) {
    return release(SEL_MIDDLEBUTTONRELEASE, static_cast<FXEvent*>(ptr));
}
template <class T>
FXint FXScrollbarBase<T>::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    return release(SEL_RIGHTBUTTONRELEASE, static_cast<FXEvent*>(ptr));
}

// Losing the grab ends the interaction without reporting its end.
template <class T>
FXint FXScrollbarBase<T>::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onUngrabbed(sender, sel, ptr);
    dropTimer();
    dragpoint = 0;
    mode = SCROLL_NONE;
    // With the change flag gone, a release that still arrives sends no SEL_COMMAND.
    flags &= ~(FLAG_PRESSED | FLAG_SCROLLCHANGED);
    flags |= FLAG_UPDATE;
    return 1;
}

template <class T>
FXint FXScrollbarBase<T>::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    // The pressed flag is set for a grip on the thumb and for a middle press, so motion during a
    // held arrow or trough press is ignored.
    if (!isEnabled() || !(flags & FLAG_PRESSED)) return 0;
    // Once a modifier is seen, the drag stays fine until it ends, even if the key is let go.
    if (ev->state & kFineMask) mode = SCROLL_FINE_DRAG;
    const FXint a = arrowSize(), l = length();
    const FXint travel = l - 2 * a - thumbsize;
    const Pos span = range - page;
    FXlong p;
    FXbool between = FALSE;  // the drag stands between two units
    if (mode & SCROLL_FINE_DRAG) {
        // One unit per pixel; the thumb follows the position held until now
        // and the release places it exactly.
        const FXint last = vertical() ? ev->last_y : ev->last_x;
        // Adds the pointer's movement since the last event: from 200 to 203 takes position 1000 to
        // 1003. The sum is 64-bit, so it cannot overflow near the end of a 32-bit range before it
        // is clamped.
        p = FXlong(pos) + (FXlong(along(ev)) - last);
        moveThumb(Pos(fxScrollThumbStart(a, travel, pos, range, page)));
    } else {
        moveThumb(Pos(fxScrollThumbClamp(along(ev) - dragpoint, a, l, thumbsize)));
        p = fxScrollThumbValue(thumbpos, a, span, travel, TRUE);
        between = T::dragReportsFractions && travel >= 1 && p < span &&
                  ((thumbpos - a) * FXlong(span) + travel / 2) % travel != 0;
    }
    p = fxScrollClamp<FXlong>(p, range, page);
    if (p == pos && !between) return 0;
    pos = Pos(p);
    tell(SEL_CHANGED);
    flags |= FLAG_SCROLLCHANGED;
    return 1;
}

// The wheel sets a target and glides toward it in 5 ms steps; turning on
// during a glide moves the target on from where it was.
template <class T>
FXint FXScrollbarBase<T>::onMouseWheel(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    dropTimer();
    if (ev->state & kButtonMask) return 0;
    FXint amount;
    if (ev->state & ALTMASK)
        amount = T::altWheelByLine ? line : 1;
    else if (ev->state & CONTROLMASK)
        amount = page;
    else
        amount = std::min(page, FXint(FXuint(line) * FXuint(getApp()->getWheelLines())));
    // Without a glide under way the target starts at the current position; during one, dragpoint
    // still holds the earlier target and the new turn adds to it.
    if (dragpoint == 0) dragpoint = pos;
    // A wheel notch is 120, and a positive code moves toward the start. A line of 10 and three
    // wheel lines give an amount of 30, so a code of -120 raises the target by 30.
    dragpoint -= FXint(FXuint(amount) * FXuint(ev->code)) / 120;
    dragpoint = fxScrollClamp<Pos>(dragpoint, range, page);
    if (dragpoint == pos) return 1;
    wheelStep = fxScrollGlideStep(FXint(dragpoint - pos));
    armTimer(FXSCROLL_WHEEL_TICK, ID_TIMEWHEEL);
    return 1;
}

// Moves by the fixed wheelStep while that stays short of the target, then lands on the target
// itself: from 0 to 30 in steps of 7, the positions are 7, 14, 21, 28 and 30. Only the landing
// sends SEL_COMMAND.
template <class T>
FXint FXScrollbarBase<T>::onTimeWheel(FXObject*, FXSelector, void*) {
    // This timer has fired, so its handle must not reach dropTimer any more.
    timer = NULL;
    const Pos next = pos + wheelStep;
    if (fxScrollGlideShort(dragpoint, pos, next)) {
        setPosition(next);
        tell(SEL_CHANGED);
        armTimer(FXSCROLL_WHEEL_TICK, ID_TIMEWHEEL);
    } else {
        setPosition(dragpoint);
        tell(SEL_COMMAND);
        dragpoint = 0;
    }
    return 1;
}

// One repeat of a held button, armed again at the scroll speed until the
// end is reached.
template <class T>
FXint FXScrollbarBase<T>::autoStep(FXint step, FXuint id) {
    timer = NULL;
    FXbool again = FALSE;
    const Pos p = fxScrollRepeat<Pos>(pos, step, range, page, again);
    // Armed before the target is told, so that a handler which ends the interaction can still drop
    // the timer.
    if (again) armTimer(getApp()->getScrollSpeed(), id);
    if (p == pos) return 0;
    setPosition(p);
    tell(SEL_CHANGED);
    flags |= FLAG_SCROLLCHANGED;
    return 1;
}

// Each of these six handlers passes its own id back, so the repeat returns to the same one. Line
// and page are read at every tick, so a change during the hold counts from the next step.
template <class T>
FXint FXScrollbarBase<T>::onAutoIncPix(FXObject*, FXSelector, void*) {
    return autoStep(1, ID_AUTOINC_PIX);
}
template <class T>
FXint FXScrollbarBase<T>::onAutoIncLine(FXObject*, FXSelector, void*) {
    return autoStep(line, ID_AUTOINC_LINE);
}
template <class T>
FXint FXScrollbarBase<T>::onAutoIncPage(FXObject*, FXSelector, void*) {
    return autoStep(page, ID_AUTOINC_PAGE);
}
template <class T>
FXint FXScrollbarBase<T>::onAutoDecPix(FXObject*, FXSelector, void*) {
    return autoStep(-1, ID_AUTODEC_PIX);
}
template <class T>
FXint FXScrollbarBase<T>::onAutoDecLine(FXObject*, FXSelector, void*) {
    return autoStep(-line, ID_AUTODEC_LINE);
}
template <class T>
FXint FXScrollbarBase<T>::onAutoDecPage(FXObject*, FXSelector, void*) {
    return autoStep(-page, ID_AUTODEC_PAGE);
}

template <class T>
FXint FXScrollbarBase<T>::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onEnter(sender, sel, ptr);
    FXTheme* theme = getApp()->getTheme();
    // Only a theme that highlights what is under the pointer needs the repaint.
    if (isEnabled() && theme && theme->hotTracking(0)) update();
    return 1;
}

template <class T>
FXint FXScrollbarBase<T>::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onLeave(sender, sel, ptr);
    FXTheme* theme = getApp()->getTheme();
    if (isEnabled() && theme && theme->hotTracking(0)) update();
    return 1;
}

// The position as the datum carries it: in it (32-bit) or behind it.
template <class T>
FXint FXScrollbarBase<T>::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setPosition(T::fromDatum(ptr));
    return 1;
}

// The datum points to the value in both widths, unlike that of ID_SETVALUE, and must point to an
// integer as wide as Pos.
template <class T>
FXint FXScrollbarBase<T>::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setPosition(*static_cast<Pos*>(ptr));
    return 1;
}

template <class T>
FXint FXScrollbarBase<T>::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<Pos*>(ptr) = pos;
    return 1;
}

// The data are two positions, low and high. The bar starts at 0, so the low one is ignored here
// and returned as 0 by the getter.
template <class T>
FXint FXScrollbarBase<T>::onCmdSetIntRange(FXObject*, FXSelector, void* ptr) {
    setRange(static_cast<Pos*>(ptr)[1]);
    return 1;
}

template <class T>
FXint FXScrollbarBase<T>::onCmdGetIntRange(FXObject*, FXSelector, void* ptr) {
    static_cast<Pos*>(ptr)[0] = 0;
    static_cast<Pos*>(ptr)[1] = range;
    return 1;
}

template <class T>
FXint FXScrollbarBase<T>::paint(FXDCWindow& dc, FXRectangle&) {
    FXTheme* theme = getApp()->getTheme();
    // The theme draws first, and the plain drawing follows if there is no theme or it declines.
    // The thumb's start is a pixel coordinate, so it fits in 32 bits even for a 64-bit bar.
    if (theme && theme->drawScrollbar(dc, this, mode, thumbsize, FXint(thumbpos))) return 1;
    fxPaintScrollbar(dc, {backColor, hiliteColor, shadowColor, borderColor}, vertical(), length(), arrowSize(),
                     thumbsize, FXint(thumbpos), mode);
    return 1;
}

template <class T>
void FXScrollbarBase<T>::save(FXStream& store) const {
    FXWindow::save(store);
    // load must read these in the same order. The thumb is not stored, since setPosition derives
    // it again at the next layout.
    store << hiliteColor << shadowColor << borderColor << range << page << line << pos;
}

template <class T>
void FXScrollbarBase<T>::load(FXStream& store) {
    FXWindow::load(store);
    store >> hiliteColor >> shadowColor >> borderColor >> range >> page >> line >> pos;
}

// The member bodies exist in this file alone and the header declares both instances extern, so
// another set of traits needs a line in each.
template class FXScrollbarBase<FXScrollPositions32>;
template class FXScrollbarBase<FXScrollPositions64>;
