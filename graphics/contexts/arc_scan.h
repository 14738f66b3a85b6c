#pragma once
// The geometry under arcs and pie slices of an ellipse inscribed in a box:
// the angular range as a region of at most five rectangles (whole quadrants
// and the quadrants holding an end point, cut there) merged with the clip,
// up to two triangles between an end point and the centre that the
// rectangles cannot cover, and an integer walk over the ellipse.
//
// Angles are 64ths of a degree counterclockwise from 3 o'clock; y grows
// downwards, so 5760 points straight up. Quadrants: 0 upper right,
// 1 upper left, 2 lower left, 3 lower right; numbers 4-7 repeat them.
#include <cstdint>

#include "graphics/regions/gr_rect.h"
#include "graphics/regions/gr_region.h"

struct GrArcEdge {
    int32_t xTop = 0, yTop = 0, xBottom = 0, yBottom = 0;
    friend constexpr bool operator==(const GrArcEdge&, const GrArcEdge&) = default;
};

struct GrArcWedge {
    GrArcEdge left, right;
};

struct GrArcScan {
    static constexpr int32_t full_turn = 23040;
    static constexpr int32_t quarter_turn = 5760;
    // Larger boxes paint nothing; below this every walk term is exact.
    static constexpr int64_t max_side = int64_t(1) << 20;

    // The current walk position: its four mirrored points.
    int32_t left = 0, upper = 0, right = 0, lower = 0;
    uint8_t* upperRow = nullptr;
    uint8_t* lowerRow = nullptr;
    GrRegion mask;  // absolute coordinates, already cut to the clip
    GrArcWedge wedges[2];
    int32_t wedgeCount = 0;
    int32_t rowStride = 0;
    int32_t boxTop = 0;
    int64_t rowIncrement = 0, columnDecrement = 0, columnTerm = 0, rowTerm = 0, decision = 0;

    // (x, y) is the box's absolute top-left pixel, a × b its size. A box
    // smaller than 1 × 1 (or larger than max_side, or reaching past the
    // coordinate range) gives an empty mask and no wedge.
    GrArcScan(int32_t x, int32_t y, int32_t a, int32_t b, int32_t start, int32_t extent, uint8_t* rowBase,
              int32_t stride, const GrRegion& clip);
    GrArcScan(const GrArcScan&) = delete;
    GrArcScan& operator=(const GrArcScan&) = delete;

    static GrRect quadrantRect(int32_t quadrant, int32_t x, int32_t y, int32_t a, int32_t b);
    // The pixel where the ray at angle t (not a multiple of 5760) leaves
    // the ellipse.
    static void endPoint(int32_t t, int32_t x, int32_t y, int32_t a, int32_t b, int32_t& px, int32_t& py);

    // Outline step: one row outward, one column inward, or both. False when
    // the columns have met and the outline is over.
    bool step();
    // Fill step: inward until the next pair of rows is inside, then both
    // rows outward. False when the columns meet first.
    bool rowStep();

private:
    void rowsOutward();
};
