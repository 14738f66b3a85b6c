/*
 * Lets the user pick an integer from a range by moving a head along a slot, with the mouse, a held
 * button or the arrow keys. pos holds the value and headpos the pixel where the head is drawn;
 * placeHead() turns value into pixel and valueAt() turns pixel into value. Programmatic changes go
 * through setValue(), which tells the target nothing, while user steps go through change(), which
 * sends SEL_CHANGED. A drag lets the two drift apart until release() puts the head back on its
 * exact place and reports the final value with SEL_COMMAND. Painting offers the look to the theme
 * first.
 */
#include "toolkit/FXSlider.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmessages.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>

FXDEFMAP(FXSlider)
FXSliderMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXSlider::onMotion),
    FXMAPFUNC(SEL_ENTER, 0, FXSlider::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXSlider::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXSlider::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXSlider::onFocusOut),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXSlider::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXSlider::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXSlider::onMiddleBtnPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXSlider::onMiddleBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXSlider::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXSlider::onKeyRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXSlider::onUngrabbed),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_TIP, FXSlider::onQueryTip),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXSlider::onQueryHelp),
    FXMAPFUNC(SEL_TIMEOUT, FXSlider::ID_AUTOINC, FXSlider::onAutoInc),
    FXMAPFUNC(SEL_TIMEOUT, FXSlider::ID_AUTODEC, FXSlider::onAutoDec),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXSlider::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_SETINTVALUE, FXSlider::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_SETREALVALUE, FXSlider::onCmdSetRealValue),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_GETINTVALUE, FXSlider::onCmdGetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_GETREALVALUE, FXSlider::onCmdGetRealValue),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_SETINTRANGE, FXSlider::onCmdSetIntRange),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_GETINTRANGE, FXSlider::onCmdGetIntRange),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_SETREALRANGE, FXSlider::onCmdSetRealRange),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_GETREALRANGE, FXSlider::onCmdGetRealRange),
};

FXIMPLEMENT(FXSlider, FXFrame, FXSliderMap, ARRAYNUMBER(FXSliderMap))

namespace {

constexpr FXint kHeadSize = 11;
constexpr FXint kInsideBarHeadSize = 20;
constexpr FXColor kTickColor = 0xFF000000;
// Both the length of a mark and the depth of the band kept free for it, in the default sizes and
// in paint(), so that the two stay in step.
constexpr FXint kTickLength = 4;

FXint defaultHeadSize(FXuint opts) { return (opts & SLIDER_INSIDE_BAR) ? kInsideBarHeadSize : kHeadSize; }

// A double truncated toward zero, held to the integer range (NaN gives 0),
// so that no value message converts out of range.
FXint truncated(FXdouble d) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it. The same holds for values past the ends, so they are replaced before
    // any conversion.
    if (std::isnan(d)) return 0;
    if (d <= FXdouble(INT_MIN)) return INT_MIN;
    if (d >= FXdouble(INT_MAX)) return INT_MAX;
    return FXint(d);
}

// 32-bit arithmetic that wraps as the machine does, without the undefined
// behaviour of signed overflow.
FXint wrapped_sub(FXint a, FXint b) { return FXint(FXuint(a) - FXuint(b)); }
FXint wrapped_mul(FXint a, FXint b) { return FXint(FXuint(a) * FXuint(b)); }
// Dividing INT_MIN by -1 overflows, so that divisor becomes an unsigned negation. It does occur:
// the range INT_MIN to INT_MAX has a wrapped span of -1.
FXint wrapped_div(FXint a, FXint b) { return b == -1 ? FXint(0u - FXuint(a)) : a / b; }

}  // namespace

// An empty range of 0 to 0 puts the head at lowPixel() without a division. load() replaces the
// range, the value, the sizes and the slot colour set here.
FXSlider::FXSlider()
    : pos(0),
      incr(1),
      delta(0),
      headpos(0),
      headsize(kHeadSize),
      slotsize(5),
      slotColor(0),
      timer(NULL),
      dragpoint(0) {
    range[0] = 0;
    range[1] = 0;
    flags |= FLAG_SHOWN | FLAG_ENABLED;
}

// Starts at 50 in a range of 0 to 100. headpos is 0 for now; the first layout() computes it, since
// it depends on the final size of the window.
FXSlider::FXSlider(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                   FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb),
      pos(50),
      incr(1),
      delta(0),
      headpos(0),
      headsize(defaultHeadSize(opts)),
      slotsize(5),
      slotColor(getApp()->getBackColor()),
      timer(NULL),
      dragpoint(0) {
    range[0] = 0;
    range[1] = 100;
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    target = tgt;
    message = sel;
}

// A timeout still pending would be delivered to a destroyed slider, so it is removed first.
FXSlider::~FXSlider() {
    dropTimer();
    timer = reinterpret_cast<FXTimer*>(-1L);
}

FXbool FXSlider::canFocus() const { return TRUE; }

// The early return spares a repaint when nothing changes. When the state does change, the whole
// slider is repainted, because the classic look draws the head only on an enabled slider.
void FXSlider::enable() {
    if (flags & FLAG_ENABLED) return;
    FXFrame::enable();
    update();
}

void FXSlider::disable() {
    if (!(flags & FLAG_ENABLED)) return;
    FXFrame::disable();
    update();
}

// Geometry.

FXint FXSlider::getDefaultWidth() {
    // Along the slider the default leaves room for the head and the 2-pixel slot edges, which
    // makes travel() 0; a usable length has to come from the layout or the caller. Across a
    // vertical slider with head size 11 and slot size 5, an arrow head needs 5 + 5 + 6 = 16 pixels
    // and a plain one 5 + 6 = 11, before ticks, padding and border.
    FXint w;
    if (!vertical()) {
        w = headsize + 4;
    } else {
        if (options & SLIDER_INSIDE_BAR)
            w = headsize / 2 + 4;
        else if (options & (SLIDER_ARROW_UP | SLIDER_ARROW_DOWN))
            w = headsize / 2 + slotsize + 6;
        else
            w = slotsize + 6;
        if (options & SLIDER_TICKS_TOP) w += kTickLength;
        if (options & SLIDER_TICKS_BOTTOM) w += kTickLength;
    }
    return w + padleft + padright + (border << 1);
}

// An arrow head adds its whole length to the height, not half of it as it
// does to a vertical slider's width.
FXint FXSlider::getDefaultHeight(FXint) {
    FXint h;
    if (vertical()) {
        h = headsize + 4;
    } else {
        if (options & SLIDER_INSIDE_BAR)
            h = headsize / 2 + 4;
        else if (options & (SLIDER_ARROW_UP | SLIDER_ARROW_DOWN))
            h = headsize + slotsize + 6;
        else
            h = slotsize + 6;
        if (options & SLIDER_TICKS_TOP) h += kTickLength;
        if (options & SLIDER_TICKS_BOTTOM) h += kTickLength;
    }
    return h + padtop + padbottom + (border << 1);
}

// headpos depends on the window size, so it is computed afresh from the unchanged value after each
// resize.
void FXSlider::layout() {
    setValue(pos);
    flags &= ~FLAG_DIRTY;
}

// The first pixel the head may take: past border and padding, plus 2 for the sunken edge of the
// slot.
FXint FXSlider::lowPixel() const { return vertical() ? padtop + border + 2 : padleft + border + 2; }

// The number of pixels the head can move, which is the inner length less the head and the 2-pixel
// edge at both ends. A window 115 wide without border or padding, with a head of 11, gives 115 -
// 11 - 4 = 100. A window that is too small gives zero or less, so callers must allow for that.
FXint FXSlider::travel() const {
    if (vertical()) return height - (border << 1) - padtop - padbottom - headsize - 4;
    return width - (border << 1) - padleft - padright - headsize - 4;
}

// Scales the value's distance from the low-pixel end to the travel. With a travel of 100, a low
// pixel of 2 and a range of 0 to 100, the value 25 lands at 27 on a horizontal slider. On a
// vertical one the distance is counted from the maximum, which sits at the top, so 25 lands at 2 +
// 75 = 77. The 64-bit product keeps wide ranges from overflowing.
FXint FXSlider::placeHead(FXint value) const {
    if (range[0] >= range[1]) return lowPixel();
    const FXlong span = FXlong(range[1]) - range[0];
    const FXlong offset = vertical() ? FXlong(range[1]) - value : FXlong(value) - range[0];
    return lowPixel() + FXint(FXlong(travel()) * offset / span);
}

// The placement used for tick marks, in wrapping 32-bit arithmetic. While the product of travel
// and offset fits in 32 bits, it agrees with placeHead(). The test above the division also keeps
// the divisor from being 0, because two different 32-bit ends cannot have a wrapped difference of
// 0.
FXint FXSlider::headPos(FXint value) const {
    if (range[0] >= range[1]) return lowPixel();
    const FXint span = wrapped_sub(range[1], range[0]);
    const FXint offset = vertical() ? wrapped_sub(range[1], value) : wrapped_sub(value, range[0]);
    return lowPixel() + wrapped_div(wrapped_mul(travel(), offset), span);
}

// The inverse of the head placement, rounded to the nearest value.
FXint FXSlider::valueAt(FXint head) const {
    const FXint t = travel();
    // With no room to move, every pixel means the same value, and the division below would be by
    // zero or a negative number.
    if (t < 1) return range[0];
    const FXlong span = FXlong(range[1]) - range[0];
    const FXlong from = vertical() ? FXlong(lowPixel()) + t - head : FXlong(head) - lowPixel();
    // Adding t / 2 before dividing rounds to the nearest value. With a travel of 100 and a range
    // of 0 to 10, 47 pixels give (470 + 50) / 100 = 5, and 44 pixels give 490 / 100 = 4. The clamp
    // takes care of pixels outside the travel.
    const FXlong v = range[0] + (span * from + t / 2) / t;
    return FXint(std::clamp<FXlong>(v, range[0], range[1]));
}

// The pointer's window coordinate on the slider's own axis, comparable with headpos.
FXint FXSlider::along(const void* ptr) const {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    return vertical() ? ev->win_y : ev->win_x;
}

// The strip between two head positions, both heads included.
void FXSlider::repaintStrip(FXint a, FXint b) {
    // One pixel is added on either side. A head of 11 moving from 10 to 30 repaints 33 pixels from
    // 9 on, up to pixel 41, while the head at its new place ends at 40.
    const FXint lo = std::min(a, b), hi = std::max(a, b);
    if (vertical())
        update(border, lo - 1, width - (border << 1), hi - lo + headsize + 2);
    else
        update(lo - 1, border, hi - lo + headsize + 2, height - (border << 1));
}

void FXSlider::repaintHead() {
    if (vertical())
        update(border, headpos, width - (border << 1), headsize);
    else
        update(headpos, border, headsize, height - (border << 1));
}

void FXSlider::moveHead(FXint h) {
    if (h == headpos) return;
    // The strip needs the old and the new position, so the repaint is requested before headpos is
    // overwritten.
    repaintStrip(headpos, h);
    headpos = h;
}

// Moves value and head together and sends no message, so a target may call it from its own handler
// without starting a loop. Values outside the range are held to the nearer end.
void FXSlider::setValue(FXint value) {
    value = std::clamp(value, range[0], range[1]);
    moveHead(placeHead(value));
    pos = value;
}

void FXSlider::setRange(FXint lo, FXint hi) {
    // std::clamp in setValue() and change() needs the low end not to exceed the high one, and this
    // test keeps that rule. Equal ends are allowed.
    if (hi < lo) fxerror("%s::setRange: trying to set negative range.\n", getClassName());
    if (range[0] == lo && range[1] == hi) return;
    range[0] = lo;
    range[1] = hi;
    // Brings the value into the new range and moves the head even if the value stays: 50 sits in
    // the middle of 0 to 100 but a quarter along 0 to 200. The target is not told if the value is
    // cut.
    setValue(pos);
    // Every tick mark moves with the range, not only the head.
    if (options & (SLIDER_TICKS_TOP | SLIDER_TICKS_BOTTOM)) update();
}

// Without a tick spacing the marks stand one increment apart.
void FXSlider::setIncrement(FXint inc) {
    if (inc == incr) return;
    incr = inc;
    if (delta == 0 && (options & (SLIDER_TICKS_TOP | SLIDER_TICKS_BOTTOM))) update();
}

// Setters.

void FXSlider::setSliderStyle(FXuint style) {
    const FXuint opts = (options & ~SLIDER_MASK) | (style & SLIDER_MASK);
    if (opts == options) return;
    options = opts;
    // The head size goes back to the default of the new style, so a caller that wants its own size
    // must call setHeadSize() after this.
    headsize = defaultHeadSize(opts);
    recalc();
    update();
}

void FXSlider::setHeadSize(FXint hs) {
    if (hs == headsize) return;
    headsize = hs;
    recalc();
    update();
}

void FXSlider::setSlotSize(FXint bs) {
    if (bs == slotsize) return;
    slotsize = bs;
    recalc();
    update();
}

void FXSlider::setSlotColor(FXColor clr) {
    if (clr == slotColor) return;
    slotColor = clr;
    update();
}

// A new spacing moves the marks already shown, so they are repainted as
// well as laid out.
void FXSlider::setTickDelta(FXint dist) {
    // A negative spacing becomes 0, which stands for one mark per increment.
    if (dist < 0) dist = 0;
    if (dist == delta) return;
    delta = dist;
    if (options & (SLIDER_TICKS_TOP | SLIDER_TICKS_BOTTOM)) {
        recalc();
        update();
    }
}

// Interaction.

void FXSlider::dropTimer() {
    // Clearing the pointer makes a second call harmless and shows that no repeat is pending.
    if (timer) {
        getApp()->removeTimeout(timer);
        timer = NULL;
    }
}

// The single step path for presses, repeats and keys. The value comes in as 64 bits, so that pos
// plus or minus the increment cannot overflow before it is clamped. An unchanged value sends
// nothing and gives FALSE, which tells key and timer handlers that the end was reached. The flag
// set here tells release() that a SEL_COMMAND is due.
FXbool FXSlider::change(FXlong value) {
    const FXint v = FXint(std::clamp<FXlong>(value, range[0], range[1]));
    if (v == pos) return FALSE;
    setValue(v);
    if (target)
        target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(pos)));
    flags |= FLAG_SLIDERCHANGED;
    return TRUE;
}

FXint FXSlider::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    flags &= ~FLAG_TIP;
    // The focus is asked for before the enabled test, so a click on a disabled slider still sends
    // this request.
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    dropTimer();
    // The target sees the press before the slider acts on it; a nonzero answer takes it over, and
    // no step, drag or repeat begins.
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    const FXint q = along(ptr);
    // Beside the head the value steps toward the pointer: down at the left
    // of a horizontal slider, up above a vertical one.
    FXint step = 0;
    if (q < headpos)
        step = vertical() ? 1 : -1;
    else if (q <= headpos + headsize) {
        flags |= FLAG_PRESSED;
        // Remembers where inside the head it was gripped. Gripped 4 pixels in, the head stays 4
        // pixels behind the pointer during the drag instead of jumping its edge to it.
        dragpoint = q - headpos;
    } else
        step = vertical() ? -1 : 1;
    if (step) {
        // The first repeat waits for the longer-lived scroll delay setting, the later ones for the
        // scroll speed set in onAutoInc() and onAutoDec(). The timer is started before change()
        // calls out to the target. With value 50 and increment 5, a press left of a horizontal
        // head gives 45 at once.
        timer =
            getApp()->addTimeout(FXint(getApp()->getScrollDelay()), this, step > 0 ? ID_AUTOINC : ID_AUTODEC);
        change(FXlong(pos) + FXlong(step) * incr);
    }
    // Held down for the length of the interaction; release() and onUngrabbed() set it again.
    flags &= ~FLAG_UPDATE;
    return 1;
}

FXint FXSlider::onMiddleBtnPress(FXObject*, FXSelector, void* ptr) {
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    grab();
    if (target && target->handle(this, FXSEL(SEL_MIDDLEBUTTONPRESS, message), ptr)) return 1;
    // The head is centred on the pointer wherever the press falls, and dragging goes on from
    // there. With a head of 11, a low pixel of 2, a travel of 100 and a range of 0 to 100, a press
    // at 60 puts the head at 55, which is value 53.
    dragpoint = headsize / 2;
    const FXint lo = lowPixel(), hi = lo + travel();
    // min and max in this order, not std::clamp: with a negative travel hi lies below lo, which
    // std::clamp does not allow, and here the result is lo.
    moveHead(std::max(std::min(along(ptr) - dragpoint, hi), lo));
    change(valueAt(headpos));
    flags &= ~FLAG_UPDATE;
    flags |= FLAG_PRESSED;
    return 1;
}

FXint FXSlider::onMotion(FXObject*, FXSelector, void* ptr) {
    // FLAG_PRESSED is set when the head is gripped or by a middle press. A held press beside the
    // head leaves it clear, so pointer motion does not disturb the repeat.
    if (!isEnabled() || !(flags & FLAG_PRESSED)) return 0;
    const FXint lo = lowPixel(), hi = lo + travel();
    moveHead(std::max(std::min(along(ptr) - dragpoint, hi), lo));
    // The head stays where the pointer put it; the release places it
    // exactly for the value.
    const FXint v = valueAt(headpos);
    if (v != pos) {
        // Set directly and not through change(), whose setValue() would snap the head to the exact
        // place of the value. Over a range of 0 to 10 on 100 pixels, the head would then jump 10
        // pixels at a time instead of following the pointer.
        pos = v;
        if (target)
            target->handle(this, FXSEL(SEL_CHANGED, message), reinterpret_cast<void*>(std::intptr_t(pos)));
        flags |= FLAG_SLIDERCHANGED;
    }
    return 1;
}

FXint FXSlider::release(FXuint type, void* ptr) {
    if (!isEnabled()) return 0;
    // Read before anything below, or onUngrabbed(), clears the flag.
    const FXbool changed = (flags & FLAG_SLIDERCHANGED) != 0;
    ungrab();
    dropTimer();
    // Snaps the head from where the drag left it to the exact place of the value.
    setValue(pos);
    flags &= ~(FLAG_PRESSED | FLAG_SLIDERCHANGED);
    flags |= FLAG_UPDATE;
    // A target that handles the button release itself gets no SEL_COMMAND. Otherwise the command
    // is sent once, with the final value, and only if the value changed.
    if (target && target->handle(this, FXSEL(type, message), ptr)) return 1;
    if (changed && target)
        target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(std::intptr_t(pos)));
    return 1;
}

FXint FXSlider::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    return release(SEL_LEFTBUTTONRELEASE, ptr);
}

FXint FXSlider::onMiddleBtnRelease(FXObject*, FXSelector, void* ptr) {
    return release(SEL_MIDDLEBUTTONRELEASE, ptr);
}

// Losing the grab ends the interaction without reporting its end.
FXint FXSlider::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onUngrabbed(sender, sel, ptr);
    dropTimer();
    // With the changed flag gone, a release that arrives later has no SEL_COMMAND left to send.
    flags &= ~(FLAG_PRESSED | FLAG_SLIDERCHANGED);
    flags |= FLAG_UPDATE;
    return 1;
}

// A held press steps on at the scroll speed until the end of the range,
// also once the head has passed the pointer.
FXint FXSlider::onAutoInc(FXObject*, FXSelector, void*) {
    // The timeout has fired, so its pointer must be forgotten before dropTimer() could remove it
    // again.
    timer = NULL;
    FXlong p = FXlong(pos) + incr;
    // A new timeout is set only while the step stays short of the end. At 95 with an increment of
    // 10 and a maximum of 100, the value becomes 100 and the repeat stops.
    if (p < range[1])
        timer = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, ID_AUTOINC);
    else
        p = range[1];
    return change(p) ? 1 : 0;
}

// The mirror of onAutoInc(): at 5 with an increment of 10 and a minimum of 0, the step is cut to 0
// and no new timeout is set.
FXint FXSlider::onAutoDec(FXObject*, FXSelector, void*) {
    timer = NULL;
    FXlong p = FXlong(pos) - incr;
    if (p > range[0])
        timer = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, ID_AUTODEC);
    else
        p = range[0];
    return change(p) ? 1 : 0;
}

// The arrows of the slider's direction step it; Up raises a vertical
// slider's value, as its head then moves up. At the end of the range the
// key is left to the focus navigation.
FXint FXSlider::onKeyPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    FXint step = 0;
    if (!vertical()) {
        if (ev->code == KEY_Left || ev->code == KEY_KP_Left) step = -1;
        if (ev->code == KEY_Right || ev->code == KEY_KP_Right) step = 1;
    } else {
        if (ev->code == KEY_Up || ev->code == KEY_KP_Up) step = 1;
        if (ev->code == KEY_Down || ev->code == KEY_KP_Down) step = -1;
    }
    // Other keys leave step at 0, so change() sees the same value and answers FALSE, and the key
    // counts as not handled.
    return change(FXlong(pos) + FXlong(step) * incr) ? 1 : 0;
}

FXint FXSlider::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    const FXint c = ev->code;
    // The release is claimed for the arrows of the slider's direction whether or not the press
    // moved the value.
    if (!vertical()) return c == KEY_Left || c == KEY_KP_Left || c == KEY_Right || c == KEY_KP_Right;
    return c == KEY_Up || c == KEY_KP_Up || c == KEY_Down || c == KEY_KP_Down;
}

// Crossing and focus repaint the head, whose look may follow them.
FXint FXSlider::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    repaintHead();
    return FXFrame::onEnter(sender, sel, ptr);
}

FXint FXSlider::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    repaintHead();
    return FXFrame::onLeave(sender, sel, ptr);
}

FXint FXSlider::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    repaintHead();
    return FXFrame::onFocusIn(sender, sel, ptr);
}

FXint FXSlider::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    repaintHead();
    return FXFrame::onFocusOut(sender, sel, ptr);
}

FXint FXSlider::onQueryTip(FXObject* sender, FXSelector, void*) {
    // Answers only when there is a text and the flag is up; presses and keys lower FLAG_TIP. The
    // sender gets the address of the string, not a plain character pointer.
    if (tip.isEmpty() || !(flags & FLAG_TIP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

FXint FXSlider::onQueryHelp(FXObject* sender, FXSelector, void*) {
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}

// Value messages.

FXint FXSlider::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    // The value travels in the pointer itself here, while the integer and real messages below pass
    // the address of a variable, which must not be null. None of the three reports back to the
    // target.
    const FXint v = FXint(reinterpret_cast<std::intptr_t>(ptr));
    if (v != pos) setValue(v);
    return 1;
}

FXint FXSlider::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    const FXint v = *static_cast<const FXint*>(ptr);
    if (v != pos) setValue(v);
    return 1;
}

FXint FXSlider::onCmdSetRealValue(FXObject*, FXSelector, void* ptr) {
    // The fraction is dropped toward zero: 3.9 sets 3 and -3.9 sets -3.
    const FXint v = truncated(*static_cast<const FXdouble*>(ptr));
    if (v != pos) setValue(v);
    return 1;
}

FXint FXSlider::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = pos;
    return 1;
}

FXint FXSlider::onCmdGetRealValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXdouble*>(ptr) = FXdouble(pos);
    return 1;
}

FXint FXSlider::onCmdSetIntRange(FXObject*, FXSelector, void* ptr) {
    // Two integers in a row, the low end first.
    const FXint* r = static_cast<const FXint*>(ptr);
    setRange(r[0], r[1]);
    return 1;
}

FXint FXSlider::onCmdGetIntRange(FXObject*, FXSelector, void* ptr) {
    FXint* r = static_cast<FXint*>(ptr);
    r[0] = range[0];
    r[1] = range[1];
    return 1;
}

FXint FXSlider::onCmdSetRealRange(FXObject*, FXSelector, void* ptr) {
    const FXdouble* r = static_cast<const FXdouble*>(ptr);
    // The ends are truncated separately, so -0.5 to 10.7 becomes 0 to 10.
    setRange(truncated(r[0]), truncated(r[1]));
    return 1;
}

FXint FXSlider::onCmdGetRealRange(FXObject*, FXSelector, void* ptr) {
    FXdouble* r = static_cast<FXdouble*>(ptr);
    r[0] = FXdouble(range[0]);
    r[1] = FXdouble(range[1]);
    return 1;
}

// Painting: the classic look, unless the theme draws the whole slider.

FXint FXSlider::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->drawSlider(dc, rect, this)) return 1;
    const FXint b = border, W = width, H = height;
    drawFrame(dc, 0, 0, W, H);
    // The area inside border and padding. The tick bands are cut from it below, and what is left
    // holds the slot and the head.
    FXint ax = padleft + b, ay = padtop + b;
    FXint aw = W - (b << 1) - padleft - padright, ah = H - (b << 1) - padtop - padbottom;
    const FXbool enabled = isEnabled();
    dc.setForeground(backColor);
    if (options & SLIDER_INSIDE_BAR) {
        if (!vertical()) {
            if (options & SLIDER_TICKS_TOP) {
                ay += kTickLength;
                ah -= kTickLength;
            }
            if (options & SLIDER_TICKS_BOTTOM) ah -= kTickLength;
        } else {
            if (options & SLIDER_TICKS_TOP) {
                ax += kTickLength;
                aw -= kTickLength;
            }
            if (options & SLIDER_TICKS_BOTTOM) aw -= kTickLength;
        }
        dc.fillRectangle(b, b, W - (b << 1), padtop);
        dc.fillRectangle(b, H - b - padbottom, W - (b << 1), padbottom);
        dc.fillRectangle(b, padtop + b, padleft, ah);
        dc.fillRectangle(W - b - padright, padtop + b, padright, ah);
        // The bar shows no tick marks, but the bands the tick options
        // reserve would otherwise be left unpainted.
        if (!vertical()) {
            if (options & SLIDER_TICKS_TOP) dc.fillRectangle(b, padtop + b, W - (b << 1), kTickLength);
            if (options & SLIDER_TICKS_BOTTOM)
                dc.fillRectangle(b, H - b - padbottom - kTickLength, W - (b << 1), kTickLength);
        } else {
            if (options & SLIDER_TICKS_TOP) dc.fillRectangle(padleft + b, b, kTickLength, H - (b << 1));
            if (options & SLIDER_TICKS_BOTTOM)
                dc.fillRectangle(W - b - padright - kTickLength, b, kTickLength, H - (b << 1));
        }
        // The sunken edge is 2 pixels thick, which is why the fill and the head start 2 pixels in
        // and are 4 pixels smaller, and why lowPixel() adds 2.
        drawDoubleSunkenRectangle(dc, ax, ay, aw, ah);
        dc.setStipple(STIPPLE_GRAY);
        dc.setForeground(slotColor);
        dc.setBackground(baseColor);
        dc.setFillStyle(FILL_OPAQUESTIPPLED);
        dc.fillRectangle(ax + 2, ay + 2, aw - 4, ah - 4);
        // Back to solid before the head is drawn, or its surface would come out stippled.
        dc.setFillStyle(FILL_SOLID);
        if (enabled) {
            if (vertical())
                drawSliderHead(dc, ax + 2, headpos, aw - 4, headsize);
            else
                drawSliderHead(dc, headpos, ay + 2, headsize, ah - 4);
        }
        return 1;
    }
    const FXint half = headsize / 2;
    if (!vertical()) {
        if (options & SLIDER_TICKS_TOP) {
            ay += kTickLength;
            ah -= kTickLength;
        }
        if (options & SLIDER_TICKS_BOTTOM) ah -= kTickLength;
        // An arrow head spends half its size on the point, so the slot is centred in the remaining
        // part. With a head of 11, a slot of 5 and an inner height of 22, the slot starts 5 + 12 /
        // 2 = 11 below ay for an arrow up, 12 / 2 = 6 for an arrow down and 17 / 2 = 8 for a plain
        // head.
        FXint sy;
        if (options & SLIDER_ARROW_UP)
            sy = ay + half + (ah - slotsize - half) / 2;
        else if (options & SLIDER_ARROW_DOWN)
            sy = ay + (ah - slotsize - half) / 2;
        else
            sy = ay + (ah - slotsize) / 2;
        // The background goes around the slot, not under it: above, below, and in the padding at
        // its two ends. The head is drawn later, over the slot.
        dc.fillRectangle(b, b, W - (b << 1), sy - b);
        dc.fillRectangle(b, sy + slotsize, W - (b << 1), H - b - sy - slotsize);
        dc.fillRectangle(b, padtop + b, padleft, ah);
        dc.fillRectangle(W - b - padright, padtop + b, padright, ah);
        drawDoubleSunkenRectangle(dc, ax, sy, aw, slotsize);
        dc.setForeground(slotColor);
        dc.fillRectangle(ax + 2, sy + 2, aw - 4, slotsize - 4);
        if (enabled) drawSliderHead(dc, headpos, ay, headsize, ah);
        if (options & SLIDER_TICKS_TOP) drawHorzTicks(dc, ax, padtop + b, aw, ah);
        if (options & SLIDER_TICKS_BOTTOM) drawHorzTicks(dc, ax, H - b - padbottom - kTickLength, aw, ah);
        return 1;
    }
    // The tick bands of a vertical slider keep their room but show no marks.
    if (options & SLIDER_TICKS_TOP) {
        ax += kTickLength;
        aw -= kTickLength;
    }
    if (options & SLIDER_TICKS_BOTTOM) aw -= kTickLength;
    FXint sx;
    // The same centring as for the horizontal slot, turned by a quarter: the up style points left
    // and shifts the slot right, the down style points right.
    if (options & SLIDER_ARROW_UP)
        sx = ax + half + (aw - slotsize - half) / 2;
    else if (options & SLIDER_ARROW_DOWN)
        sx = ax + (aw - slotsize - half) / 2;
    else
        sx = ax + (aw - slotsize) / 2;
    dc.fillRectangle(b, b, W - (b << 1), padtop);
    dc.fillRectangle(b, H - b - padbottom, W - (b << 1), padbottom);
    dc.fillRectangle(b, padtop + b, sx - b, ah);
    dc.fillRectangle(sx + slotsize, padtop + b, W - b - sx - slotsize, ah);
    drawDoubleSunkenRectangle(dc, sx, ay, slotsize, ah);
    dc.setForeground(slotColor);
    dc.fillRectangle(sx + 2, ay + 2, slotsize - 4, ah - 4);
    if (enabled) drawSliderHead(dc, ax, headpos, aw, headsize);
    return 1;
}

// The step is the tick spacing, or the increment without one; a step
// below 1 would never reach the end, so it draws nothing. The value runs in
// 64 bits so that a range ending near the top of the integers ends too.
void FXSlider::drawHorzTicks(FXDCWindow& dc, FXint, FXint y, FXint, FXint) {
    if (range[0] >= range[1]) return;
    const FXint step = delta ? delta : incr;
    if (step < 1) return;
    dc.setForeground(kTickColor);
    // A range of 0 to 100 with a spacing of 25 gives five marks, at 2, 27, 52, 77 and 102 for a
    // low pixel of 2 and a travel of 100. The last mark falls on the maximum only if the step
    // divides the span.
    for (FXlong v = range[0]; v <= range[1]; v += step)
        dc.fillRectangle(headPos(FXint(v)), y, 1, kTickLength);
}

// Fills the head's rectangle with the background colour, then draws the outline over it. Where
// strokes of different colours share a pixel, the later list wins, so the order of the draw()
// calls is part of the look.
void FXSlider::drawSliderHead(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    dc.setForeground(backColor);
    dc.fillRectangle(x, y, w, h);
    struct line {
        FXint x1, y1, x2, y2;
    };
    // The outline in three colours, each list drawn in its order.
    auto draw = [&](FXColor c, std::initializer_list<line> lines) {
        dc.setForeground(c);
        for (const line& l : lines) dc.drawLine(l.x1, l.y1, l.x2, l.y2);
    };
    if (!vertical()) {
        // Half the width is also the height of the arrow's slopes, which makes them run at 45
        // degrees. With a width of 11, m is 5 and both slopes of an upward arrow meet at x + 5.
        const FXint m = w >> 1;
        if (options & SLIDER_ARROW_UP) {
            draw(hiliteColor, {{x, y + m, x + m, y}, {x, y + m, x, y + h - 1}});
            draw(shadowColor, {{x + w - 1, y + m + 1, x + w - m - 1, y + 1},
                               {x + w - 2, y + m + 1, x + w - 2, y + h - 2},
                               {x + 1, y + h - 2, x + w - 2, y + h - 2}});
            draw(borderColor, {{x + w - 1, y + m, x + w - m - 1, y},
                               {x + w - 1, y + m, x + w - 1, y + h - 1},
                               {x, y + h - 1, x + w - 1, y + h - 1}});
        } else if (options & SLIDER_ARROW_DOWN) {
            draw(hiliteColor,
                 {{x, y, x + w - 1, y}, {x, y + 1, x, y + h - m - 1}, {x, y + h - m - 1, x + m, y + h - 1}});
            draw(shadowColor, {{x + w - 2, y + 1, x + w - 2, y + h - m - 2},
                               {x + w - 1, y + h - m - 2, x + w - m - 1, y + h - 2}});
            draw(borderColor, {{x + w - 1, y, x + w - 1, y + h - m - 1},
                               {x + w - 1, y + h - m - 1, x + w - m - 1, y + h - 1}});
        } else if (options & SLIDER_INSIDE_BAR) {
            drawDoubleRaisedRectangle(dc, x, y, w, h);
            // A dark line next to a light one looks like a notch across the middle of the head;
            // with a width of 20 they stand at x + 9 and x + 10.
            draw(shadowColor, {{x + m - 1, y + 1, x + m - 1, y + h - 2}});
            draw(hiliteColor, {{x + m, y + 1, x + m, y + h - 1}});
        } else {
            drawDoubleRaisedRectangle(dc, x, y, w, h);
        }
        return;
    }
    // For a vertical slider the height gives the slope, and the point lies halfway down the left
    // edge (up style) or the right edge (down style).
    const FXint m = h >> 1;
    if (options & SLIDER_ARROW_UP) {
        draw(hiliteColor, {{x + m, y, x + w - 1, y}, {x, y + m, x + m, y}});
        draw(shadowColor, {{x + 1, y + h - m - 1, x + m + 1, y + h - 1},
                           {x + m, y + h - 2, x + w - 2, y + h - 2},
                           {x + w - 2, y + 1, x + w - 2, y + h - 2}});
        draw(borderColor, {{x, y + h - m - 1, x + m, y + h - 1},
                           {x + w - 1, y, x + w - 1, y + h - 1},
                           {x + m, y + h - 1, x + w - 1, y + h - 1}});
    } else if (options & SLIDER_ARROW_DOWN) {
        draw(hiliteColor,
             {{x, y, x + w - m - 2, y}, {x, y + 1, x, y + h - 1}, {x + w - m - 1, y, x + w - 1, y + m}});
        draw(shadowColor, {{x + w - m - 2, y + h - 1, x + w - 2, y + h - m - 1},
                           {x + 1, y + h - 2, x + w - m - 2, y + h - 2}});
        draw(borderColor, {{x + w - m - 1, y + h - 1, x + w - 1, y + h - m - 1},
                           {x, y + h - 1, x + w - m - 2, y + h - 1}});
    } else if (options & SLIDER_INSIDE_BAR) {
        drawDoubleRaisedRectangle(dc, x, y, w, h);
        draw(shadowColor, {{x + 1, y + m - 1, x + w - 2, y + m - 1}});
        draw(hiliteColor, {{x + 1, y + m, x + w - 2, y + m}});
    } else {
        drawDoubleRaisedRectangle(dc, x, y, w, h);
    }
}

// Stream form.

void FXSlider::save(FXStream& store) const {
    FXFrame::save(store);
    store << range[0] << range[1] << pos << incr << delta << slotColor << headsize << slotsize;
    store << help << tip;
}

// Reads the fields in the order save() wrote them. headpos is not among them, so the head stands
// right only after the next layout().
void FXSlider::load(FXStream& store) {
    FXFrame::load(store);
    store >> range[0] >> range[1] >> pos >> incr >> delta >> slotColor >> headsize >> slotsize;
    store >> help >> tip;
}
