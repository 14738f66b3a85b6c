#pragma once
// The drawing state that screen and image contexts share: clip and visible
// regions, origins and the stipple. Regions are absolute; the origin is the
// base origin plus the offset last given to setOrigin.
#include <algorithm>
#include <cstdint>

#include "graphics/regions/gr_region.h"

// Coordinates are added as 32-bit values that wrap, never as undefined
// signed overflow.
constexpr int32_t gr_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
constexpr int32_t gr_sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

struct GrContextState {
    GrRegion clip;
    GrRegion visible;
    // Row (Y & 7) of the stipple, bit (X & 7) for absolute (X, Y); bit 0 is
    // the leftmost pixel of each eight.
    uint8_t stipple[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Set: the 0-bits of the stipple leave the destination alone.
    uint8_t transparent = 0;
    int32_t baseX = 0, baseY = 0;
    int32_t originX = 0, originY = 0;

    void moveOrigin(int32_t x, int32_t y) {
        originX = gr_add(baseX, x);
        originY = gr_add(baseY, y);
    }
    void originOffset(int32_t& x, int32_t& y) const {
        x = gr_sub(originX, baseX);
        y = gr_sub(originY, baseY);
    }
    void clipTo(const GrRegion& region);
    void clipOut(GrRegion& out) const;
    void clipBounds(GrRect& out) const;
    // Stores the pattern so that its bit (i, j) lands on the pixels
    // congruent to (ax + i, ay + j) modulo 8.
    void anchorStipple(const uint8_t pattern[8], int32_t ax, int32_t ay, uint8_t transparent);
};

// Calls paint(x1, x2, stipple row byte) for each span of the region on the
// row of rowRect, cut to rowRect: the region's part of one row.
template <class Paint>
void gr_for_region_row(const GrRegion& region, const GrRect& rowRect, const uint8_t (&stipple)[8],
                       Paint&& paint) {
    if (rowRect.empty()) return;
    const GrRegionBand* band = region.bandAt(rowRect.y1);
    if (!band) return;
    uint8_t rowByte = stipple[rowRect.y1 & 7];
    for (int32_t i = 0; i < band->spanCount; ++i) {
        int32_t x1 = std::max(band->spans[i].x1, rowRect.x1);
        int32_t x2 = std::min(band->spans[i].x2, rowRect.x2);
        if (x1 < x2) paint(x1, x2, rowByte);
    }
}
