#pragma once
// Points, one-pixel lines, convex polygons and region fills, written once
// for every member over its surface's pixel routines. Coordinates are
// relative to the origin; every pixel is clipped and follows the pixel rule
// (stipple on absolute coordinates, transparent flag, raster function).
#include <algorithm>
#include <cstdint>

#include "graphics/contexts/context_state.h"
#include "graphics/contexts/draw_bracket.h"
#include "graphics/contexts/gr_context.h"
#include "graphics/regions/gr_region.h"

namespace gr_draw {

// One pixel at absolute (x, y) by the pixel rule.
template <class Ctx>
void rulePixel(Ctx& c, int32_t x, int32_t y) {
    c.plotPixel(c.rowAddress(y), x, c.stipple[y & 7], c.transparent, c.function, c.foreground, c.background);
}

template <class Ctx>
void drawPoint(Ctx& c, int32_t x, int32_t y) {
    int32_t ax = gr_add(c.originX, x), ay = gr_add(c.originY, y);
    if (!c.clip.contains(ax, ay)) return;
    GrRegion point;
    point.setRect(GrRect{ax, ay, ax + 1, ay + 1});
    GrDrawBracket<Ctx> bracket(point);
    rulePixel(c, ax, ay);
}

// A vertical line over the rows of R's bands. The planar screen writes it
// as columns; under an inverting function each band runs under XOR with
// colour 15, which inverts exactly what the rule inverts.
template <class Ctx>
void verticalLine(Ctx& c, const GrRegion& r, int32_t x) {
    for (int32_t b = 0; b < r.bandCount(); ++b) {
        const GrRegionBand& band = r.bands()[b];
        if (band.spanCount == 0) continue;
        if constexpr (Ctx::is_planar) {
            if (c.function == gr_function_copy) {
                c.fillColumn(x, band.y1, band.y2 - band.y1, c.foreground, c.background);
            } else {
                Ctx::selectXor();
                c.fillColumn(x, band.y1, band.y2 - band.y1, 0xFF, 0xFF);
                Ctx::selectReplace();
            }
        } else {
            for (int32_t y = band.y1; y < band.y2; ++y) rulePixel(c, x, y);
        }
    }
}

// Both end points belong to the line; the same pixels are drawn in either
// order. Pixel i along the major axis lies floor(i * M / N) from the upper
// end along the minor one (N and M count the end points).
template <class Ctx>
void drawLine(Ctx& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t sx = gr_add(c.originX, x1), sy = gr_add(c.originY, y1);
    int32_t ex = gr_add(c.originX, x2), ey = gr_add(c.originY, y2);
    if (sy > ey) {
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    GrRect box{std::min(sx, ex), sy, gr_add(std::max(sx, ex), 1), gr_add(ey, 1)};
    int32_t step = sx > ex ? -1 : 1;
    int64_t w = int64_t(box.x2) - box.x1, h = int64_t(box.y2) - box.y1;
    GrRegion r;
    r.assign(c.clip);
    r.intersectRect(box);
    if (!r.notEmpty()) return;
    GrDrawBracket<Ctx> bracket(r);
    if (w == 1) {
        verticalLine(c, r, sx);
    } else if (h == 1) {
        if (const GrRegionBand* band = r.bandAt(sy)) {
            uint8_t* row = c.rowAddress(sy);
            for (int32_t i = 0; i < band->spanCount; ++i)
                c.fillSpan(row, band->spans[i].x1, band->spans[i].x2 - band->spans[i].x1, c.stipple[sy & 7],
                           c.transparent, c.function);
        }
    } else if (w < h) {
        int64_t e = 0;
        for (int32_t x = sx, y = sy;;) {
            if (r.contains(x, y)) rulePixel(c, x, y);
            if (++y == box.y2) break;
            e += w;
            if (e >= h) {
                e -= h;
                x += step;
            }
        }
    } else {
        int64_t e = 0;
        for (int32_t x = sx, y = sy;;) {
            if (r.contains(x, y)) rulePixel(c, x, y);
            if (x == ex) break;
            x += step;
            e += h;
            if (e >= w) {
                e -= w;
                ++y;
            }
        }
    }
}

// One boundary of the polygon walking down a row at a time: after k rows
// its x is exactly x0 + ceil(k * dx / dy).
struct GrPolygonEdge {
    int32_t vertex = 0;  // index of the vertex it runs to
    int64_t vx = 0, vy = 0;
    int64_t x = 0, q = 0, r = 0, e = 0, dy = 0;

    void setUp(int32_t index, int64_t x0, int64_t row, int64_t toX, int64_t toY) {
        vertex = index;
        vx = toX;
        vy = toY;
        x = x0;
        dy = toY - row;
        int64_t dx = toX - x0;
        if (dy != 0) {
            q = dx >= 0 ? (dx + dy - 1) / dy : dx / dy;
            r = dx - q * dy;
            e = dy - 1;
        } else {
            q = 0;
            r = dx;
            e = -1;
        }
    }
    void step() {
        x += q;
        e += r;
        if (e < 0) {
            --x;
            e += dy;
        }
    }
};

// Two chains from the top vertex (the first with the least y), one
// backwards and one forwards through the list. On each row the pixels from
// the left boundary's x rounded up to the right one's (excluded) are
// filled: left and top edges inside, right and bottom ones outside. Exact
// for polygons whose boundary meets every row at most twice.
template <class Ctx>
void fillPolygon(Ctx& c, const GrPoint16* points, uint32_t count) {
    if (count <= 2) return;
    int32_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    uint32_t top = 0;
    for (uint32_t i = 1; i < count; ++i) {
        minX = std::min<int32_t>(minX, points[i].x);
        maxX = std::max<int32_t>(maxX, points[i].x);
        maxY = std::max<int32_t>(maxY, points[i].y);
        if (points[i].y < minY) {
            minY = points[i].y;
            top = i;
        }
    }
    auto absX = [&](uint32_t i) { return int64_t(c.originX) + points[i].x; };
    auto absY = [&](uint32_t i) { return int64_t(c.originY) + points[i].y; };
    GrRegion r;
    r.assign(c.clip);
    r.intersectRect(GrRect{gr_add(c.originX, minX), gr_add(c.originY, minY), gr_add(c.originX, maxX),
                           gr_add(c.originY, maxY)});
    GrDrawBracket<Ctx> bracket(r);

    auto previous = [count](uint32_t i) { return i == 0 ? count - 1 : i - 1; };
    auto next = [count](uint32_t i) { return i + 1 == count ? 0 : i + 1; };
    int64_t y = absY(top);
    GrPolygonEdge back, forth;
    back.setUp(int32_t(previous(top)), absX(top), y, absX(previous(top)), absY(previous(top)));
    forth.setUp(int32_t(next(top)), absX(top), y, absX(next(top)), absY(next(top)));
    for (;;) {
        while (back.vy <= y) {
            if (back.vertex == forth.vertex) return;
            uint32_t v = previous(uint32_t(back.vertex));
            back.setUp(int32_t(v), back.vx, y, absX(v), absY(v));
        }
        while (forth.vy <= y) {
            uint32_t v = next(uint32_t(forth.vertex));
            forth.setUp(int32_t(v), forth.vx, y, absX(v), absY(v));
        }
        int64_t left = std::min(back.x, forth.x), right = std::max(back.x, forth.x);
        if (left < right) {
            int32_t row = int32_t(y);
            c.fillRegionRow(c.rowAddress(row), r, GrRect{int32_t(left), row, int32_t(right), row + 1});
        }
        ++y;
        back.step();
        forth.step();
    }
}

// Every pixel of the region (relative to the origin) inside the clip, once,
// by the run rule of fillSpan.
template <class Ctx>
void fillRegion(Ctx& c, const GrRegion& region) {
    GrRegion f;
    f.assign(region);
    f.offset(c.originX, c.originY);
    f.intersect(c.clip);
    GrDrawBracket<Ctx> bracket(f);
    for (int32_t b = 0; b < f.bandCount(); ++b) {
        const GrRegionBand& band = f.bands()[b];
        for (int32_t s = 0; s < band.spanCount; ++s) {
            for (int32_t y = band.y1; y < band.y2; ++y)
                c.fillSpan(c.rowAddress(y), band.spans[s].x1, band.spans[s].x2 - band.spans[s].x1,
                           c.stipple[y & 7], c.transparent, c.function);
        }
    }
}

}  // namespace gr_draw
