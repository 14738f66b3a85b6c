/*
 * Draws scroll bars and works out the geometry of scrolling. A bar is painted as a button at each
 * end with a trough between them, and a thumb when it fits. The press function divides a position
 * by the same layout, and its flags for the arrows and the trough are the mode bits the painter
 * shows as pressed. The other functions choose the thickness, place the bars, and compute default
 * extents and auto-scroll steps. Nothing is remembered between calls, but the drawing context
 * keeps the colours and fill style last set.
 */
#include "toolkit/fxscrolling.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXWindow.h"

void fxDrawScrollButton(FXDCWindow& dc, const FXScrollbarColors& c, FXint x, FXint y, FXint w, FXint h,
                        FXbool down) {
    // Two one-pixel edges in one colour.
    struct Rect {
        FXint x, y, w, h;
    };
    auto edges = [&](FXColor color, const Rect& a, const Rect& b) {
        dc.setForeground(color);
        dc.fillRectangle(a.x, a.y, a.w, a.h);
        dc.fillRectangle(b.x, b.y, b.w, b.h);
    };
    dc.setForeground(c.back);
    dc.fillRectangle(x + 2, y + 2, w - 4, h - 4);
    // The order of the edges matters, since they overlap at the corners and the later one wins. On
    // a raised button the border comes last and takes the whole bottom row and right column.
    if (!down) {
        edges(c.back, {x, y, w - 1, 1}, {x, y, 1, h - 1});
        edges(c.hilite, {x + 1, y + 1, w - 2, 1}, {x + 1, y + 1, 1, h - 2});
        edges(c.shadow, {x + 1, y + h - 2, w - 2, 1}, {x + w - 2, y + 1, 1, h - 2});
        edges(c.border, {x, y + h - 1, w, 1}, {x + w - 1, y, 1, h});
    } else {
        // Pressed, the dark edges move to the top and left, and the light ones to the bottom and
        // right.
        edges(c.border, {x, y, w - 2, 1}, {x, y, 1, h - 2});
        edges(c.shadow, {x + 1, y + 1, w - 3, 1}, {x + 1, y + 1, 1, h - 3});
        edges(c.hilite, {x, y + h - 1, w - 1, 1}, {x + w - 1, y + 1, 1, h - 1});
        edges(c.back, {x + 1, y + h - 2, w - 1, 1}, {x + w - 2, y + 2, 1, h - 2});
    }
}

void fxDrawScrollArrow(FXDCWindow& dc, FXColor color, FXScrollArrow arrow, FXint x, FXint y, FXint w, FXint h,
                       FXbool down) {
    const FXbool upright = arrow == FXScrollArrow::Up || arrow == FXScrollArrow::Down;
    // The arrow's size is odd; h2 is its half.
    const FXint s = ((upright ? w : h) - 7) | 1, h2 = s >> 1;
    FXint ax, ay;
    if (upright) {
        ax = x + ((w - s) >> 1);
        ay = y + ((h - h2) >> 1);
    } else {
        ax = x + ((w - h2) >> 1);
        ay = y + ((h - s) >> 1);
    }
    // The arrow moves one pixel right and down with the pressed button.
    if (down) ++ax, ++ay;
    FXint p[6];
    switch (arrow) {
    case FXScrollArrow::Up:
        // In a 15-pixel button at 0, 0, ax is 3 and ay is 5: the tip is at 7, 4 and the base runs
        // from 3, 9 to 12, 9.
        p[0] = ax + h2, p[1] = ay - 1, p[2] = ax, p[3] = ay + h2, p[4] = ax + s, p[5] = ay + h2;
        break;
    case FXScrollArrow::Down:
        p[0] = ax + 1, p[1] = ay, p[2] = ax + s - 1, p[3] = ay, p[4] = ax + h2, p[5] = ay + h2;
        break;
    case FXScrollArrow::Left:
        p[0] = ax + h2, p[1] = ay, p[2] = ax + h2, p[3] = ay + s - 1, p[4] = ax, p[5] = ay + h2;
        break;
    case FXScrollArrow::Right:
    // Sharing the last case leaves no arrow value with unset points.
    default:
        p[0] = ax, p[1] = ay, p[2] = ax, p[3] = ay + s - 1, p[4] = ax + h2, p[5] = ay + h2;
        break;
    }
    const FXPoint points[3] = {{FXshort(p[0]), FXshort(p[1])}, {FXshort(p[2]), FXshort(p[3])},
                               {FXshort(p[4]), FXshort(p[5])}};
    dc.setForeground(color);
    dc.fillPolygon(points, 3);
}

void fxPaintScrollbar(FXDCWindow& dc, const FXScrollbarColors& c, FXbool vert, FXint l, FXint a, FXint thumbsize,
                      FXint thumbpos, FXuchar mode) {
    const FXint t = a;
    // A strip along the bar from s to e over its full thickness.
    auto strip = [&](FXint s, FXint e) {
        // A thumb that touches an end button leaves an empty range, which draws nothing.
        if (e <= s) return;
        if (vert)
            dc.fillRectangle(0, s, t, e - s);
        else
            dc.fillRectangle(s, 0, e - s, t);
    };
    auto trough = [&](FXint s, FXint e, FXbool pressed) {
        dc.setForeground(pressed ? c.back : c.hilite);
        dc.setBackground(pressed ? c.shadow : c.back);
        strip(s, e);
    };
    // The thumb must be shorter than the trough: with l = 100 and a = 15, a size of 70 or more
    // shows the trough alone.
    if (thumbsize < l - 2 * a) {
        if (vert)
            fxDrawScrollButton(dc, c, 0, thumbpos, t, thumbsize, FALSE);
        else
            fxDrawScrollButton(dc, c, thumbpos, 0, thumbsize, t, FALSE);
        // The pattern is set after the thumb is drawn, because the thumb needs a solid fill.
        dc.setStipple(STIPPLE_GRAY);
        dc.setFillStyle(FILL_OPAQUESTIPPLED);
        trough(a, thumbpos, (mode & 0x08) != 0);
        trough(thumbpos + thumbsize, l - a, (mode & 0x04) != 0);
    } else {
        dc.setStipple(STIPPLE_GRAY);
        dc.setFillStyle(FILL_OPAQUESTIPPLED);
        trough(a, l - a, FALSE);
    }
    // Back to solid before the buttons and arrows, which would otherwise come out patterned; the
    // caller also gets the context back this way.
    dc.setFillStyle(FILL_SOLID);
    const FXbool incDown = (mode & 0x01) != 0, decDown = (mode & 0x02) != 0;
    const FXint ix = vert ? 0 : l - a, iy = vert ? l - a : 0;
    fxDrawScrollButton(dc, c, ix, iy, a, a, incDown);
    fxDrawScrollArrow(dc, c.border, vert ? FXScrollArrow::Down : FXScrollArrow::Right, ix, iy, a, a, incDown);
    fxDrawScrollButton(dc, c, 0, 0, a, a, decDown);
    fxDrawScrollArrow(dc, c.border, vert ? FXScrollArrow::Up : FXScrollArrow::Left, 0, 0, a, a, decDown);
}

FXint fxScrollbarThickness(FXWindow* bar) {
    FXint t = FXSCROLL_BAR_WIDTH;
    // The theme may replace the default through the reference; without a theme the default stands.
    if (FXTheme* theme = bar->getApp()->getTheme()) theme->getScrollbarWidth(t);
    return t;
}

FXScrollPress fxScrollPressAt(FXlong q, FXint a, FXint l, FXlong thumbpos, FXint thumbsize, FXbool left,
                              FXbool fine) {
    // Timer identifiers of the repeats.
    enum : FXuint { INC_LINE = 57, DEC_LINE = 58, INC_PAGE = 59, DEC_PAGE = 60, INC_PIX = 61, DEC_PIX = 62 };
    using U = FXScrollPress;
    // The tests run from the ends inward, and each relies on those before it. With a = 15, l = 100
    // and a thumb of 20 at 40, position 10 is the first arrow, 90 the second, 30 and 70 the trough
    // before and after the thumb, and 50 the thumb. The left button moves by lines and pages, the
    // others by pixels and lines.
    if (q < a) return left ? U{0x02, U::LINE, -1, DEC_LINE} : U{0x02, U::PIXEL, -1, DEC_PIX};
    if (q >= l - a) return left ? U{0x01, U::LINE, 1, INC_LINE} : U{0x01, U::PIXEL, 1, INC_PIX};
    if (q < thumbpos) return left ? U{0x08, U::PAGE, -1, DEC_PAGE} : U{0x08, U::LINE, -1, DEC_LINE};
    if (q >= thumbpos + thumbsize) return left ? U{0x04, U::PAGE, 1, INC_PAGE} : U{0x04, U::LINE, 1, INC_LINE};
    // A press on the thumb starts no repeat, so it has no unit, direction or timer.
    return U{FXuchar((!left || fine) ? 0x20 : 0x10), U::NONE, 0, 0};
}

void fxScrollAreaPlaceBars(FXWindow* horizontal, FXWindow* vertical, FXWindow* corner, FXint w, FXint h,
                           FXScrollAreaFit fit) {
    const FXint sh = fit.sh, sv = fit.sv;
    // The fit holds thicknesses, and 0 means no bar. With 200 x 100 and both bars 15, the
    // horizontal one is 185 wide at y = 85, the vertical one 85 high at x = 185, and the corner
    // fills the 15 x 15 left over.
    if (sh) {
        horizontal->position(0, h - sh, w - sv, sh);
        horizontal->show();
        horizontal->raise();
    } else {
        horizontal->hide();
    }
    if (sv) {
        vertical->position(w - sv, 0, sv, h - sh);
        vertical->show();
        vertical->raise();
    } else {
        vertical->hide();
    }
    if (sh && sv) {
        corner->position(w - sv, h - sh, sv, sh);
        corner->show();
        corner->raise();
    } else {
        corner->hide();
    }
}

FXint fxScrollAreaDefaultExtent(FXint content, FXbool firstNever, FXint first, FXbool secondNever, FXint second) {
    FXint e = content;
    if (!firstNever) e += first;
    if (!secondNever) e += second;
    // The extent is at least 1, even for empty content.
    return e < 1 ? 1 : e;
}

FXint fxAutoScrollStep(FXint p, FXint extent, FXbool accelerate) {
    // Width of the band along each edge where a held pointer scrolls.
    constexpr FXint zone = 10;
    // Speed-up by the pointer's depth in the band.
    static constexpr FXint acceleration[11] = {1, 1, 1, 2, 3, 4, 6, 7, 8, 16, 32};
    // Positive near the low edge, negative near the far one, 0 between: with extent 100, p = 3
    // gives 7 and p = 95 gives -5.
    FXint d = 0;
    if (p < zone)
        d = zone - p;
    else if (p >= extent - zone)
        d = (extent - zone) - p;
    if (accelerate) {
        const FXint m = d < 0 ? -d : d;
        // A pointer outside the window can be deeper than 10, so the index stops at the last
        // entry: p = -5 gives 15 x 32 = 480. The factors are positive and keep the direction.
        d *= acceleration[m > 10 ? 10 : m];
    }
    return d;
}
