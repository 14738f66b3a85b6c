#pragma once
// Checks shared by the region tests: the invariants every region keeps, its
// area compared with a list of rectangles, and text pictures of areas.
#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/regions/gr_region.h"

namespace region_check {

// Empty when the region keeps its invariants: every band in use has
// y1 < y2 and starts where the previous one ends; spans are sorted, not
// empty and do not overlap; no count exceeds its capacity.
inline std::string invariantFault(const GrRegion& r) {
    std::ostringstream out;
    if (r.bandCount() < 0 || r.bandCount() > r.bandCapacity())
        out << "band count " << r.bandCount() << " of capacity " << r.bandCapacity() << "; ";
    for (int32_t i = 0; i < r.bandCount(); ++i) {
        const GrRegionBand& b = r.bands()[i];
        if (!(b.y1 < b.y2)) out << "band " << i << " rows " << b.y1 << "-" << b.y2 << "; ";
        if (i > 0 && b.y1 != r.bands()[i - 1].y2)
            out << "band " << i << " starts at " << b.y1 << " after " << r.bands()[i - 1].y2 << "; ";
        if (b.spanCount < 0 || b.spanCount > b.spanCapacity)
            out << "band " << i << " span count " << b.spanCount << " of capacity " << b.spanCapacity << "; ";
        for (int32_t s = 0; s < b.spanCount; ++s) {
            if (!(b.spans[s].x1 < b.spans[s].x2))
                out << "band " << i << " span " << s << " [" << b.spans[s].x1 << "," << b.spans[s].x2
                    << "); ";
            if (s > 0 && b.spans[s].x1 < b.spans[s - 1].x2)
                out << "band " << i << " span " << s << " overlaps the one before; ";
        }
    }
    return out.str();
}

// Sorted span capacities of all band slots. Slots trade span arrays as bands
// move, so storage that never shrinks shows as this list never losing ground.
inline std::vector<int32_t> spanCapacities(const GrRegion& r) {
    std::vector<int32_t> c;
    for (int32_t i = 0; i < r.bandCapacity(); ++i) c.push_back(r.bands()[i].spanCapacity);
    std::sort(c.rbegin(), c.rend());
    return c;
}

inline bool noneShrunk(const std::vector<int32_t>& before, const std::vector<int32_t>& after) {
    if (after.size() < before.size()) return false;
    for (size_t i = 0; i < before.size(); ++i)
        if (after[i] < before[i]) return false;
    return true;
}

inline bool inRects(const std::vector<GrRect>& rects, int64_t x, int64_t y) {
    for (const GrRect& r : rects)
        if (r.x1 <= x && x < r.x2 && r.y1 <= y && y < r.y2) return true;
    return false;
}

// Empty when the region covers exactly the union of the rectangles. Every
// edge of the region and of the rectangles cuts the plane into cells on which
// both are constant, so one point per cell decides, whatever the coordinates.
inline std::string areaFault(const GrRegion& r, const std::vector<GrRect>& rects) {
    std::set<int64_t> xs{INT32_MIN}, ys{INT32_MIN};
    for (int32_t i = 0; i < r.bandCount(); ++i) {
        const GrRegionBand& b = r.bands()[i];
        ys.insert({b.y1, b.y2});
        for (int32_t s = 0; s < b.spanCount; ++s) xs.insert({b.spans[s].x1, b.spans[s].x2});
    }
    for (const GrRect& q : rects) {
        xs.insert({q.x1, q.x2});
        ys.insert({q.y1, q.y2});
    }
    std::ostringstream out;
    int faults = 0;
    for (int64_t y : ys)
        for (int64_t x : xs) {
            if (x > INT32_MAX || y > INT32_MAX) continue;
            bool want = inRects(rects, x, y);
            if (r.contains(int32_t(x), int32_t(y)) != want && ++faults <= 8)
                out << "(" << x << "," << y << ") " << (want ? "missing" : "extra") << "; ";
        }
    if (faults > 8) out << "and " << faults - 8 << " more cells";
    return out.str();
}

// A picture of rows y0..y1 and columns x0..x1: '#' inside, '.' outside.
template <class Inside>
std::string picture(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Inside inside) {
    std::string s;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) s += inside(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

}  // namespace region_check
