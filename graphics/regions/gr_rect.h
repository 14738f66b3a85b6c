#pragma once
#include <cstdint>

// A rectangle of pixels: x2 and y2 are exclusive, so (x1, y1, x2, y2) covers
// x1 <= x < x2 and y1 <= y < y2. Empty unless x1 < x2 and y1 < y2.
struct GrRect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;

    constexpr bool empty() const { return !(x1 < x2 && y1 < y2); }
    friend constexpr bool operator==(const GrRect&, const GrRect&) = default;
};
