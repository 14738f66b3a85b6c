#pragma once
// What every scroll bar and scroll area has in common whatever the width of
// its positions: the classic bevelled look of a bar, the part of a bar a
// press falls on, the thumb's place and the value a dragged thumb stands
// for, the wheel's glide, the repeat of a held button, and the layout and
// auto-scroll band of a scroll area. The 32-bit bar and area of the toolkit
// and the 64-bit ones of the sector editor are built on these.
#include "toolkit/fxdefs.h"

#include <algorithm>

class FXDCWindow;
class FXWindow;

// The smallest thumb, in pixels.
constexpr FXint FXSCROLL_MIN_THUMB = 8;
// The bar's thickness when no theme says otherwise.
constexpr FXint FXSCROLL_BAR_WIDTH = 15;
// Period of the wheel's glide, in milliseconds.
constexpr FXuint FXSCROLL_WHEEL_TICK = 5;

// The colours of the classic look.
struct FXScrollbarColors {
    FXColor back;
    FXColor hilite;
    FXColor shadow;
    FXColor border;
};

// Scroll styles of a scroll area.
enum : FXuint {
    SCROLLERS_NORMAL = 0,
    HSCROLLER_ALWAYS = 0x00008000,
    HSCROLLER_NEVER = 0x00010000,
    VSCROLLER_ALWAYS = 0x00020000,
    VSCROLLER_NEVER = 0x00040000,
    HSCROLLING_ON = 0,
    HSCROLLING_OFF = HSCROLLER_ALWAYS | HSCROLLER_NEVER,
    VSCROLLING_ON = 0,
    VSCROLLING_OFF = VSCROLLER_ALWAYS | VSCROLLER_NEVER,
    SCROLLERS_TRACK = 0,
    SCROLLERS_DONT_TRACK = 0x00080000,
};
// The options that make up a scroll style.
constexpr FXuint FXSCROLLSTYLE_MASK = 0xF8000;

// A raised or pressed bevelled button over (x, y, w, h).
void fxDrawScrollButton(FXDCWindow& dc, const FXScrollbarColors& colors, FXint x, FXint y, FXint w, FXint h,
                        FXbool down);

enum class FXScrollArrow { Up, Down, Left, Right };
// The filled triangle of an arrow button; one pixel right and down when the
// button is pressed.
void fxDrawScrollArrow(FXDCWindow& dc, FXColor color, FXScrollArrow arrow, FXint x, FXint y, FXint w, FXint h,
                       FXbool down);

// The whole bar in the classic look: the thumb as a raised button, the
// trough stippled (pressed parts darker), the two arrow buttons. thickness
// is the arrow buttons' size, length the bar's extent along its axis.
void fxPaintScrollbar(FXDCWindow& dc, const FXScrollbarColors& colors, FXbool vertical, FXint length,
                      FXint thickness, FXint thumbsize, FXint thumbpos, FXuchar mode);

// The default thickness, after the application's theme had its say.
FXint fxScrollbarThickness(FXWindow* bar);

// What a left or right press does where it falls: the mode bit it holds,
// its step (a signed count of units, lines or pages) and the identifier of
// the repeat timer. A press on the thumb steps nothing and arms no timer.
struct FXScrollPress {
    enum Unit : FXuchar { NONE, PIXEL, LINE, PAGE };
    FXuchar mode;
    Unit unit;
    FXint sign;
    FXuint timer;
    FXbool onThumb() const { return unit == NONE; }
};
// q is the pointer's coordinate along the bar; left tells the left button
// (steps of a line at the arrows and a page in the trough) from the right
// one (a unit and a line); fine asks for a fine drag on the thumb.
FXScrollPress fxScrollPressAt(FXlong q, FXint thickness, FXint length, FXlong thumbpos, FXint thumbsize,
                              FXbool left, FXbool fine);

// The thumb's start for a position: thickness + pos × travel ÷ (range −
// page), or thickness when the page covers the range.
constexpr FXlong fxScrollThumbStart(FXint thickness, FXint travel, FXlong pos, FXlong range, FXlong page) {
    return range > page ? thickness + pos * travel / (range - page) : thickness;
}

// The position a thumb start stands for, given the travel the thumb has:
// 0 when it has none; rounded to the nearest when round is set.
constexpr FXlong fxScrollThumbValue(FXlong thumbpos, FXint thickness, FXlong span, FXint travel, FXbool round) {
    if (travel < 1) return 0;
    return ((thumbpos - thickness) * span + (round ? travel / 2 : 0)) / travel;
}

// A thumb start cut back into the trough.
constexpr FXlong fxScrollThumbClamp(FXlong t, FXint thickness, FXint length, FXint thumbsize) {
    return std::max<FXlong>(thickness, std::min<FXlong>(t, length - thickness - thumbsize));
}

// A position cut back to 0 … range − page.
template <class P>
constexpr P fxScrollClamp(P p, P range, P page) {
    return std::clamp<P>(p, 0, std::max<P>(range - page, 0));
}

// One repeat of a held button: the next position, and whether the timer
// goes on (the end not reached yet).
template <class P>
constexpr P fxScrollRepeat(P pos, FXint step, P range, P page, FXbool& again) {
    P p = pos + step;
    if (step > 0) {
        again = p < range - page;
        if (!again) p = range - page;
    } else {
        again = p > 0;
        if (!again) p = 0;
    }
    return p;
}

// The glide's step toward its target: the whole way when it is 16 units or
// less, else a sixteenth of it.
constexpr FXint fxScrollGlideStep(FXint distance) {
    return (distance > 16 || distance < -16) ? distance / 16 : distance;
}

// Whether a glide step from pos falls short of the target, so that another
// follows.
template <class P>
constexpr FXbool fxScrollGlideShort(P target, P pos, P next) {
    return target >= pos ? next < target : next > target;
}

// Which bars a scroll area shows: sh the height of the horizontal bar and
// sv the width of the vertical one (0: hidden). The viewport loses the
// bars' room; the content is taken as the viewport along an axis whose
// scrolling is off, and is at least the viewport.
struct FXScrollAreaFit {
    FXint sh;
    FXint sv;
};
template <class H>
FXScrollAreaFit fxScrollAreaFit(FXuint options, FXint barHeight, FXint barWidth, FXint& viewportW, FXint& viewportH,
                                FXint& contentW, H& contentH);

// A scroll area's default extent along one axis: the content's when
// scrolling along that axis is off (content is then asked for), plus the
// two bars' default extents unless they are never shown; at least 1.
FXint fxScrollAreaDefaultExtent(FXint content, FXbool firstNever, FXint first, FXbool secondNever, FXint second);

// Places the bars and the corner of a scroll area of size w × h.
void fxScrollAreaPlaceBars(FXWindow* horizontal, FXWindow* vertical, FXWindow* corner, FXint w, FXint h,
                           FXScrollAreaFit fit);

// Whether a pointer at p (along one axis of a viewport of the given extent)
// lies in the band where a bar at pos can still scroll.
template <class P>
constexpr FXbool fxAutoScrollWanted(FXint p, FXint extent, P pos, P range, P page) {
    if (page >= range) return FALSE;
    return (p < 10 && pos > 0) || (p >= extent - 10 && pos < range - page);
}

// The distance one auto-scroll step moves along one axis: positive toward
// the start; accelerated by the pointer's depth in the band when the scroll
// runs only while the pointer is inside.
FXint fxAutoScrollStep(FXint p, FXint extent, FXbool accelerate);

template <class H>
FXScrollAreaFit fxScrollAreaFit(FXuint options, FXint barHeight, FXint barWidth, FXint& viewportW, FXint& viewportH,
                                FXint& contentW, H& contentH) {
    FXint sh = (options & HSCROLLER_NEVER) ? 0 : barHeight;
    FXint sv = (options & VSCROLLER_NEVER) ? 0 : barWidth;
    if (!(options & (HSCROLLER_ALWAYS | VSCROLLER_ALWAYS)) && contentW <= viewportW && contentH <= H(viewportH))
        sh = sv = 0;
    if (!(options & HSCROLLER_ALWAYS) && contentW <= viewportW - sv) sh = 0;
    if (!(options & VSCROLLER_ALWAYS) && contentH <= H(viewportH - sh)) sv = 0;
    // Again: the vertical bar may just have gone.
    if (!(options & HSCROLLER_ALWAYS) && contentW <= viewportW - sv) sh = 0;
    viewportW -= sv;
    viewportH -= sh;
    if ((options & HSCROLLING_OFF) == HSCROLLING_OFF) contentW = viewportW;
    if ((options & VSCROLLING_OFF) == VSCROLLING_OFF) contentH = viewportH;
    if (contentW < viewportW) contentW = viewportW;
    if (contentH < H(viewportH)) contentH = viewportH;
    return {sh, sv};
}
