/*
 * Keeps a bar that covers begin..end in step with a track of pixels, in both directions. setBegin,
 * setEnd and setRange change the values and ask for a layout; layout measures the track, and
 * placeBar turns the values into barX and barWidth, which paint and hitPart read. A drag runs the
 * other way: hovering in onMotion picks the part, onLeftBtnPress stores the pointer's offset, and
 * later motions turn positions back into values through valueAt and report changes to the target.
 * Presses and drags rely on measurements made by an earlier layout.
 */
#include "framework/FXQFollowBox.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/fxmoveart.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr FXint GRIP_WIDTH = 6;
constexpr FXint DEFAULT_HEIGHT = 40;
// Added to the scaled length of a bar, not a lower bound for it: a length that scales to 88 pixels
// is drawn 98 wide.
constexpr FXint MIN_BAR_WIDTH = 10;
// The application's default cursors the box shows.
constexpr FXint SPLIT_CURSOR = 3;
constexpr FXint MOVE_CURSOR = 7;
// The move cursor's stand-in stock shape (four-way arrow) and hot spot.
constexpr FXuchar MOVE_SHAPE = 9;
constexpr FXint MOVE_HOT = 10;
// The window flag that marks a value changed by a drag.
constexpr FXuint FLAG_DRAGCHANGED = FLAG_CARET;

// Maps a value of 0..range to 0..pixels, rounding down; the 64-bit product keeps large values from
// overflowing. The range must not be 0, which placeBar checks. With 354 pixels, 10000 of 20000
// gives 177.
FXint scaled(FXuint value, FXint pixels, FXuint range) {
    return FXint(FXlong(value) * pixels / FXlong(range));
}

}  // namespace

FXDEFMAP(FXQFollowBox) FXQFollowBoxMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXQFollowBox::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXQFollowBox::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXQFollowBox::onLeftBtnRelease),
    FXMAPFUNC(SEL_COMMAND, FXQFollowBox::ID_SETINTVALUE, FXQFollowBox::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXQFollowBox::ID_GETINTVALUE, FXQFollowBox::onCmdGetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXQFollowBox::ID_SETINTRANGE, FXQFollowBox::onCmdSetIntRange),
    FXMAPFUNC(SEL_COMMAND, FXQFollowBox::ID_GETINTRANGE, FXQFollowBox::onCmdGetIntRange),
};

FXIMPLEMENT(FXQFollowBox, FXFrame, FXQFollowBoxMap, ARRAYNUMBER(FXQFollowBoxMap))

FXQFollowBox::FXQFollowBox() {}

// The options given here fix the grips: an edge that cannot be dragged gets a grip of width 0,
// which takes no room in the layout, is not painted and is never hit.
FXQFollowBox::FXQFollowBox(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                           FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb),
      leftGrip((opts & FOLLOWBOX_BEGIN) ? GRIP_WIDTH : 0),
      rightGrip((opts & FOLLOWBOX_END) ? GRIP_WIDTH : 0),
      trackColor(getApp()->getBackColor()),
      faceColor(getApp()->getBaseColor()),
      lightColor(getApp()->getHiliteColor()),
      darkColor(getApp()->getShadowColor()),
      moveCursor(new FXPNGCursor(getApp(), fxMoveCursorPNG, fxMoveCursorPNGSize, MOVE_SHAPE, MOVE_HOT, MOVE_HOT)),
      font(getApp()->getNormalFont()) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    target = tgt;
    message = sel;
}

FXQFollowBox::~FXQFollowBox() { delete moveCursor; }

void FXQFollowBox::create() {
    FXFrame::create();
    moveCursor->create();
}

void FXQFollowBox::destroy() {
    moveCursor->destroy();
    FXFrame::destroy();
}

// Defined here because the header only forward-declares FXPNGCursor, and the conversion to
// FXCursor needs the complete class.
FXCursor* FXQFollowBox::getMoveCursor() const { return moveCursor; }

FXint FXQFollowBox::getDefaultHeight(FXint) { return DEFAULT_HEIGHT; }

// layout, placeBar and onLeftBtnPress each ask for this, so an override has to give the same
// answer between layouts, or the drag offset no longer matches the drawn bar.
FXint FXQFollowBox::getMinBarWidth() { return MIN_BAR_WIDTH; }

void FXQFollowBox::setLength(FXuint) {}

FXbool FXQFollowBox::finishDrag() { return TRUE; }

FXbool FXQFollowBox::setBegin(FXuint v) {
    // The differences are taken in 64 bits, so a v beyond end turns negative and falls under the
    // minimum instead of wrapping round. With end 15000 and a minimum of 4000, v 13000 becomes
    // 11000.
    if (FXlong(end) - FXlong(v) < FXlong(minLength)) v = end - minLength;
    if (FXlong(end) - FXlong(v) > FXlong(maxLength)) v = end - maxLength;
    if (v == begin) return FALSE;
    begin = v;
    recalc();
    return TRUE;
}

FXbool FXQFollowBox::setEnd(FXuint v) {
    v = std::min(v, range);
    // The length limits come after the range and so win over it: with begin 18000, a range of
    // 20000 and a minimum of 4000, end becomes 22000.
    if (FXlong(v) - FXlong(begin) < FXlong(minLength)) v = begin + minLength;
    if (FXlong(v) - FXlong(begin) > FXlong(maxLength)) v = begin + maxLength;
    if (v == end) return FALSE;
    end = v;
    recalc();
    return TRUE;
}

void FXQFollowBox::setValue(FXuint v) {
    const FXuint edges = options & (FOLLOWBOX_BEGIN | FOLLOWBOX_MOVE | FOLLOWBOX_END);
    // With both edges draggable neither branch applies and the call changes nothing.
    if ((edges & (FOLLOWBOX_BEGIN | FOLLOWBOX_MOVE)) && !(edges & FOLLOWBOX_END)) {
        // Taken before setBegin, which alters the difference.
        const FXuint length = end - begin;
        setBegin(v);
        if (edges & FOLLOWBOX_MOVE) setEnd(begin + length);
    } else if (edges == FOLLOWBOX_END) {
        setEnd(v);
    }
}

void FXQFollowBox::setRange(FXuint r) {
    range = r;
    recalc();
}

FXuint FXQFollowBox::getValue() const {
    return (options & (FOLLOWBOX_BEGIN | FOLLOWBOX_MOVE)) ? begin : end;
}

void FXQFollowBox::setLengthRange(FXuint minimum, FXuint maximum) {
    if (minimum == minLength && maximum == maxLength) return;
    minLength = minimum;
    maxLength = maximum;
    if (FXlong(range) < FXlong(maximum) - FXlong(minimum)) range = maximum - minimum;
    // Setting each edge to its present value applies the new limits, begin giving way first: for
    // 10000..15000 and a new minimum of 6000, begin moves to 9000 and end stays.
    setBegin(begin);
    setEnd(end);
}

void FXQFollowBox::layout() {
    FXFrame::layout();
    trackX = border + leftButtonWidth + leftGrip;
    // The bar's fixed extra width and both grips are taken off, so that a bar at the far right
    // just leaves room for its grip. With width 400, border 2 and two grips, trackX is 18,
    // trackWidth 366 and movable 354; end at the range puts the bar's right edge at 382 and the
    // grip's at 388, where the right button starts.
    trackWidth = width - 2 * border - leftButtonWidth - rightButtonWidth - getMinBarWidth();
    movable = trackWidth - leftGrip - rightGrip;
    placeBar();
    flags &= ~FLAG_DIRTY;
}

void FXQFollowBox::placeBar() {
    // scaled divides by the range; with a range of 0 the bar keeps its last place.
    if (range == 0) return;
    const FXint oldX = barX, oldRight = barX + barWidth;
    barX = scaled(begin, movable, range) + trackX;
    barWidth = scaled(end, movable, range) + trackX + getMinBarWidth() - barX;
    const FXint y = border, h = height - border;
    if (barX != oldX) {
        // Repaints the strip between the old and the new left edge with the grip beside it, then
        // the bar itself, rather than the whole box.
        update(std::min(oldX, barX) - leftGrip, y, std::abs(barX - oldX) + leftGrip + 1, h);
        update(barX, y, barWidth, h);
    }
    const FXint right = barX + barWidth;
    // The strip starts one grip width early and is two wider than the move, so it covers the grip
    // at its old and at its new place.
    if (right != oldRight) update(std::min(oldRight, right) - rightGrip, y, std::abs(right - oldRight) + 2 * rightGrip + 1, h);
}

FXint FXQFollowBox::paint(FXDCWindow& dc, FXRectangle&) {
    drawFrame(dc, 0, 0, width, height);
    const FXint y = border, h = height - 2 * border;
    drawLeftButton(dc, border, y, leftButtonWidth, h);
    // The track stops where the left grip begins: it starts leftGrip before trackX and is barX -
    // trackX wide.
    if (begin != 0) drawTrack(dc, trackX - leftGrip, y, barX - trackX, h);
    if (leftGrip != 0) drawGrip(dc, barX - leftGrip, y, leftGrip, h);
    drawBar(dc, barX, y, barWidth, h);
    if (rightGrip != 0) drawGrip(dc, barX + barWidth, y, rightGrip, h);
    const FXint rightButtonX = width - border - rightButtonWidth;
    if (end != range) {
        const FXint x = barX + barWidth + rightGrip;
        drawTrack(dc, x, y, rightButtonX - x, h);
    }
    drawRightButton(dc, rightButtonX, y, rightButtonWidth, h);
    return 1;
}

void FXQFollowBox::drawBar(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    drawFrame(dc, x, y, w, h);
    dc.setForeground(faceColor);
    dc.fillRectangle(x + 1, y + 1, w - 2, h - 2);
    dc.setForeground(FXRGB(0, 0, 0));
}

void FXQFollowBox::drawLeftButton(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    drawFrame(dc, x, y, w, h);
    dc.setForeground(faceColor);
    dc.fillRectangle(x + 1, y + 1, w - 2, h - 2);
}

void FXQFollowBox::drawRightButton(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    drawLeftButton(dc, x, y, w, h);
}

void FXQFollowBox::drawGrip(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    drawFrame(dc, x, y, w, h);
    dc.setForeground(faceColor);
    dc.fillRectangle(x + 1, y + 1, w - 2, h - 2);
    // In a 6-pixel grip the dark line stands at x + 2 and the light one right beside it at x + 3.
    const FXint mid = x + w / 2;
    dc.setForeground(darkColor);
    dc.drawLine(mid - 1, y + 3, mid - 1, h - 4);
    dc.setForeground(lightColor);
    dc.drawLine(mid, y + 3, mid, h - 4);
}

void FXQFollowBox::drawTrack(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    // The pattern is anchored to the track and not to the piece being filled, so it stays still
    // while the bar moves.
    dc.setStipple(STIPPLE_GRAY, trackX, y);
    dc.setForeground(trackColor);
    dc.setBackground(darkColor);
    dc.setFillStyle(FILL_OPAQUESTIPPLED);
    dc.fillRectangle(x, y, w, h);
    // The grips, the bar and the right button are filled with the same dc afterwards and need the
    // solid style back.
    dc.setFillStyle(FILL_SOLID);
}

FXint FXQFollowBox::hitPart(FXint x, FXint y) {
    if (x <= border || x > width - border || y <= border) return PART_NONE;
    const FXint xi = x - border;
    if (xi <= leftButtonWidth) return PART_LEFTBUTTON;
    if (xi >= width - 2 * border - rightButtonWidth) return PART_RIGHTBUTTON;
    if (barX - leftGrip <= xi && xi < barX) return PART_LEFTGRIP;
    const FXint right = barX + barWidth;
    if (right <= xi && xi < right + rightGrip) return PART_RIGHTGRIP;
    if (barX <= xi && xi < right) return PART_BAR;
    return PART_NONE;
}

FXuint FXQFollowBox::valueAt(FXint x) const {
    // Undoes scaled for a drag and needs movable to be at least 1. Positions left of the zero
    // point count as 0. With trackX 18 and barX 195, a press on the bar at 200 gives the offset
    // 23, and 177 * 20000 / 354 is 10000 again, the value of begin.
    const FXlong d = std::max<FXlong>(FXlong(x) - dragOffset, 0);
    const FXulong v = FXulong(d) * range / FXulong(movable);
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : FXuint(v);
}

FXint FXQFollowBox::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Without a press the motion only chooses the part and the cursors. onLeftBtnPress does no hit
    // test of its own and starts a drag from the part left here.
    if (!(flags & FLAG_PRESSED)) {
        part = PART_NONE;
        const FXint hit = hitPart(event->win_x, event->win_y);
        if ((hit == PART_RIGHTGRIP && (options & FOLLOWBOX_END)) ||
            (hit == PART_LEFTGRIP && (options & FOLLOWBOX_BEGIN))) {
            setDefaultCursor(getApp()->getDefaultCursor(SPLIT_CURSOR));
            setDragCursor(getApp()->getDefaultCursor(SPLIT_CURSOR));
            part = hit;
        } else if (hit == PART_BAR && (options & FOLLOWBOX_MOVE)) {
            setDefaultCursor(moveCursor);
            setDragCursor(getApp()->getDefaultCursor(MOVE_CURSOR));
            part = PART_BAR;
        } else if (hit != PART_LEFTGRIP && hit != PART_RIGHTGRIP && hit != PART_BAR) {
            setDefaultCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
            setDragCursor(getApp()->getDefaultCursor(DEF_ARROW_CURSOR));
        }
        flags &= ~FLAG_UPDATE;
        return 0;
    }
    // A box too narrow to spread the range over any pixel follows no drag.
    if (movable < 1) return 0;
    FXuint v = valueAt(event->win_x);
    FXbool changed = FALSE;
    const FXuint length = end - begin;
    switch (part) {
        case PART_RIGHTGRIP:
            v = std::min(v, range);
            if (v != end) changed = setEnd(v);
            break;
        case PART_LEFTGRIP: {
            const FXuint oldEnd = end;
            // Stops the edge at the shortest length: with end 15000 and a minimum of 4000, v goes
            // no higher than 11000.
            if (FXlong(v) > FXlong(end) - FXlong(minLength)) v = end - minLength;
            if (FXlong(length) + FXlong(v) > FXlong(range)) setLength(range - v);
            if (v != begin) {
                changed = setBegin(v);
                // setBegin is virtual and an override may move end as well; a drag of the left
                // edge puts it back.
                if (changed) setEnd(oldEnd);
            }
            break;
        }
        case PART_BAR:
            // Keeps the bar's far end inside the range: a length of 5000 in 20000 allows at most
            // 15000.
            if (FXlong(length) + FXlong(v) > FXlong(range)) v = range - length;
            if (v != begin) changed = setBegin(v);
            break;
        default:
            break;
    }
    if (!changed) return 0;
    flags |= FLAG_DRAGCHANGED;
    // The message carries no value; the target has to ask the box for it.
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), NULL);
    return 1;
}

FXint FXQFollowBox::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    // The target is asked first; when it handles the press, no drag starts.
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    switch (part) {
        case PART_RIGHTGRIP:
            // Measured from the bar's right end without the minimum width
            // every bar has, so that the pointer maps to the end where it
            // stands.
            dragOffset = trackX + event->win_x - barWidth - barX + getMinBarWidth();
            break;
        case PART_LEFTGRIP:
        case PART_BAR:
            // Chosen so that valueAt gives about the present begin at the press position, which
            // keeps the bar from jumping to the pointer.
            dragOffset = trackX + event->win_x - barX;
            break;
        default:
            return 0;
    }
    grab();
    flags &= ~FLAG_UPDATE;
    flags |= FLAG_PRESSED;
    return 0;
}

FXint FXQFollowBox::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    // When finishDrag refuses, the grab and FLAG_PRESSED both stay and the drag goes on.
    if (!isEnabled() || !finishDrag()) return 0;
    ungrab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    flags &= ~FLAG_PRESSED;
    part = PART_NONE;
    // Finds the part and cursor now under the pointer. FLAG_PRESSED must be cleared before this,
    // or onMotion would take it for another drag step.
    onMotion(this, FXSEL(SEL_MOTION, 0), ptr);
    return 0;
}

// Goes through setValue, so the length limits apply; the target gets no SEL_CHANGED for it.
FXint FXQFollowBox::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setValue(FXuint(*static_cast<FXint*>(ptr)));
    return 1;
}

FXint FXQFollowBox::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = FXint(getValue());
    return 1;
}

// The pair holds the limits of the covered length, minimum first, and not the range of values,
// which setRange sets.
FXint FXQFollowBox::onCmdSetIntRange(FXObject*, FXSelector, void* ptr) {
    const FXint* pair = static_cast<const FXint*>(ptr);
    setLengthRange(FXuint(pair[0]), FXuint(pair[1]));
    return 1;
}

FXint FXQFollowBox::onCmdGetIntRange(FXObject*, FXSelector, void* ptr) {
    FXint* pair = static_cast<FXint*>(ptr);
    pair[0] = FXint(minLength);
    pair[1] = FXint(maxLength);
    return 1;
}
