#pragma once
// Arcs and pie slices of the ellipse inscribed in a box, written once for
// every member over its surface's pixel routines. The angular range and
// the clip become one region per call; outline points are tested against
// it, fill rows are cut by it, and the pie's triangles are painted against
// the clip outside it, so no pixel of the rows is painted twice.
#include <algorithm>
#include <cstdint>

#include "graphics/contexts/arc_scan.h"
#include "graphics/contexts/context_state.h"
#include "graphics/contexts/draw_bracket.h"
#include "graphics/contexts/draw_primitives.h"

namespace gr_draw {

template <class Ctx>
int32_t rowStrideOf(Ctx& c) {
    return int32_t(c.rowAddress(1) - c.rowAddress(0));
}

// The outline of the ellipse inscribed in the (width + 1) × (height + 1)
// box at (x, y), from start through extent. Each pixel is written once.
template <class Ctx>
void drawArc(Ctx& c, int32_t x, int32_t y, int32_t width, int32_t height, int32_t start, int32_t extent) {
    int64_t a = int64_t(width) + 1, b = int64_t(height) + 1;
    if (a < 1 || b < 1 || a > GrArcScan::max_side || b > GrArcScan::max_side) return;
    GrArcScan s(gr_add(x, c.originX), gr_add(y, c.originY), int32_t(a), int32_t(b), start, extent,
                c.rowAddress(0), rowStrideOf(c), c.clip);
    if (!s.mask.notEmpty()) return;
    GrDrawBracket<Ctx> bracket(s.mask);
    auto plot = [&](uint8_t* row, int32_t px, int32_t py) {
        if (s.mask.contains(px, py))
            c.plotPixel(row, px, c.stipple[py & 7], c.transparent, c.function, c.foreground, c.background);
    };
    do {
        plot(s.upperRow, s.right, s.upper);
        if (s.left != s.right) plot(s.upperRow, s.left, s.upper);
        if (s.upper != s.lower) {
            plot(s.lowerRow, s.left, s.lower);
            if (s.left != s.right) plot(s.lowerRow, s.right, s.lower);
        }
    } while (s.step());
}

// The rows of one pie triangle, each edge at x0 + ceil(k × dx / dy) on its
// k-th row, painted against t.
template <class Ctx>
void fillWedge(Ctx& c, const GrArcWedge& w, const GrRegion& t) {
    const GrArcEdge& l = w.left;
    const GrArcEdge& r = w.right;
    GrPolygonEdge le, re;
    le.setUp(0, l.xTop, l.yTop, l.xBottom, l.yBottom);
    re.setUp(0, r.xTop, r.yTop, r.xBottom, r.yBottom);
    int32_t first = std::min(l.yTop, r.yTop), last = std::max(l.yBottom, r.yBottom);
    for (int32_t row = first; row <= last; ++row) {
        bool hasLeft = row >= l.yTop && row <= l.yBottom;
        bool hasRight = row >= r.yTop && row <= r.yBottom;
        int64_t x1, x2;
        if (hasLeft && hasRight) {
            x1 = le.x;
            x2 = re.x + 1;
        } else if (hasRight) {
            x1 = row < l.yTop ? r.xTop : r.xBottom;
            x2 = re.x + 1;
        } else if (hasLeft) {
            x1 = le.x;
            x2 = (row < r.yTop ? l.xTop : l.xBottom) + 1;
        } else {
            continue;
        }
        if (x1 < x2) c.fillRegionRow(c.rowAddress(row), t, GrRect{int32_t(x1), row, int32_t(x2), row + 1});
        if (hasLeft) le.step();
        if (hasRight) re.step();
    }
}

// The pie slice of the ellipse inscribed in the (width − 1) × (height − 1)
// box one pixel inside (x, y), from start through extent.
template <class Ctx>
void fillArc(Ctx& c, int32_t x, int32_t y, int32_t width, int32_t height, int32_t start, int32_t extent) {
    int64_t a = int64_t(width) - 1, b = int64_t(height) - 1;
    if (a < 1 || b < 1 || a > GrArcScan::max_side || b > GrArcScan::max_side) return;
    GrArcScan s(gr_add(gr_add(x, c.originX), 1), gr_add(gr_add(y, c.originY), 1), int32_t(a), int32_t(b),
                start, extent, c.rowAddress(0), rowStrideOf(c), c.clip);
    if (s.mask.notEmpty()) {
        GrDrawBracket<Ctx> bracket(s.mask);
        for (;;) {
            c.fillRegionRow(s.upperRow, s.mask, GrRect{s.left, s.upper, s.right + 1, s.upper + 1});
            if (s.lower != s.upper)
                c.fillRegionRow(s.lowerRow, s.mask, GrRect{s.left, s.lower, s.right + 1, s.lower + 1});
            if (s.upper <= s.boxTop || !s.rowStep()) break;
        }
    }
    if (s.wedgeCount == 0) return;
    GrRegion outside;
    outside.assign(c.clip);
    outside.subtract(s.mask);
    for (int32_t i = 0; i < s.wedgeCount; ++i) {
        const GrArcWedge& w = s.wedges[i];
        GrRect box{std::min(w.left.xTop, w.left.xBottom), std::min(w.left.yTop, w.right.yTop),
                   std::max(w.right.xTop, w.right.xBottom) + 1,
                   std::max(w.left.yBottom, w.right.yBottom) + 1};
        GrRegion t;
        t.assign(outside);
        t.intersectRect(box);
        GrDrawBracket<Ctx> bracket(t);
        fillWedge(c, w, t);
    }
}

}  // namespace gr_draw
