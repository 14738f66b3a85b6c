// Fixed cases of the region algebra. The band structure is checked where the
// behaviour fixes it (gaps filled by empty bands, bands appended by a union
// kept apart, touching spans kept apart, the bands a difference cuts);
// elsewhere only the area counts.
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/regions/gr_region.h"
#include "graphics/tests/region_check.h"

namespace {

// A band held by value, so that a case can write down the bands it expects and a region's bands
// can be copied out for comparison.
struct Band {
    int32_t y1, y2;
    std::vector<GrRegionSpan> spans;
};

std::vector<Band> bandsOf(const GrRegion& r) {
    std::vector<Band> out;
    for (int32_t i = 0; i < r.bandCount(); ++i) {
        // Only spanCount spans are in use; the slots behind them, up to spanCapacity, are not part
        // of the band.
        const GrRegionBand& b = r.bands()[i];
        out.push_back({b.y1, b.y2, std::vector<GrRegionSpan>(b.spans, b.spans + b.spanCount)});
    }
    return out;
}

// Bands are compared as text, so a failure shows both structures in readable form. The middle band
// of the frame reads "3-6: [0,3) [6,10)", and a band without spans reads "10-20:".
std::string text(const std::vector<Band>& bands) {
    std::string s;
    for (const Band& b : bands) {
        s += std::to_string(b.y1) + "-" + std::to_string(b.y2) + ":";
        for (const GrRegionSpan& sp : b.spans)
            s += " [" + std::to_string(sp.x1) + "," + std::to_string(sp.x2) + ")";
        s += "\n";
    }
    return s;
}

GrRect rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { return GrRect{x1, y1, x2, y2}; }

// (0,0)-(10,10) with (3,3)-(6,6) cut out: three bands.
void frame(GrRegion& r) {
    r.setRect(rect(0, 0, 10, 10));
    r.subtractRect(rect(3, 3, 6, 6));
}
// These two constants must stay above cases, which copies them while it is being initialised;
// within one source file that happens in order of definition.
const std::vector<Band> frameBands = {{0, 3, {{0, 10}}}, {3, 6, {{0, 3}, {6, 10}}}, {6, 10, {{0, 10}}}};
const std::vector<GrRect> frameArea = {rect(0, 0, 10, 3), rect(0, 3, 3, 6), rect(6, 3, 10, 6),
                                       rect(0, 6, 10, 10)};

// A grid of 30 by 30 two-pixel squares, spaced by 3: many bands of many spans.
void grid(GrRegion& r) {
    // Square i covers columns 3i and 3i + 1 and leaves column 3i + 2 free. The last one ends at 3
    // * 29 + 2 = 89.
    for (int32_t j = 0; j < 30; ++j)
        for (int32_t i = 0; i < 30; ++i) r.uniteRect(rect(3 * i, 3 * j, 3 * i + 2, 3 * j + 2));
}
// The grid's squares clipped to a window. With x1 = 4 the square of columns 3 to 5 shrinks to 4 to
// 5, while the one of columns 0 to 2 turns into 4 to 2 and has to be dropped.
std::vector<GrRect> gridArea(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::vector<GrRect> out;
    for (int32_t j = 0; j < 30; ++j)
        for (int32_t i = 0; i < 30; ++i)
            out.push_back(rect(std::max(3 * i, x1), std::max(3 * j, y1), std::min(3 * i + 2, x2),
                               std::min(3 * j + 2, y2)));
    std::erase_if(out, [](const GrRect& q) { return q.empty(); });
    return out;
}

// What (0,0)-(89,89) keeps of itself outside the grid: lines of one pixel.
std::vector<GrRect> lattice() {
    std::vector<GrRect> out;
    // Thirty squares leave 29 gaps, at 3k + 2 for k from 0 to 28. The horizontal and vertical
    // lines cross, so the rectangles of an area may overlap.
    for (int32_t k = 0; k < 29; ++k) {
        out.push_back(rect(0, 3 * k + 2, 89, 3 * k + 3));
        out.push_back(rect(3 * k + 2, 0, 3 * k + 3, 89));
    }
    return out;
}

// One scenario and what it must leave behind. The build function gets a fresh, empty region.
// Without bands the structure is not compared. An empty area goes with bounds and a first point of
// all zeros.
struct Case {
    const char* name;
    std::function<void(GrRegion&)> build;
    std::vector<GrRect> area;
    std::optional<std::vector<Band>> bands;  // where the structure is fixed
    GrRect bounds;
    int32_t firstX, firstY;
};

const Case cases[] = {
    {"union across a gap fills it with an empty band",
     [](GrRegion& r) {
         r.setRect(rect(0, 0, 10, 10));
         r.uniteRect(rect(0, 20, 10, 30));
     },
     {rect(0, 0, 10, 10), rect(0, 20, 10, 30)},
     std::vector<Band>{{0, 10, {{0, 10}}}, {10, 20, {}}, {20, 30, {{0, 10}}}},
     rect(0, 0, 10, 30),
     0,
     0},
    {"union below is appended, not merged",
     [](GrRegion& r) {
         r.setRect(rect(0, 0, 10, 10));
         r.uniteRect(rect(0, 10, 10, 20));
     },
     {rect(0, 0, 10, 20)},
     std::vector<Band>{{0, 10, {{0, 10}}}, {10, 20, {{0, 10}}}},
     rect(0, 0, 10, 20),
     0,
     0},
    {"union beside keeps touching spans apart",
     [](GrRegion& r) {
         r.setRect(rect(0, 0, 10, 10));
         r.uniteRect(rect(10, 0, 20, 10));
     },
     {rect(0, 0, 20, 10)},
     std::vector<Band>{{0, 10, {{0, 10}, {10, 20}}}},
     rect(0, 0, 20, 10),
     0,
     0},
    {"difference cuts a hole", frame, frameArea, frameBands, rect(0, 0, 10, 10), 0, 0},
    {"union above and overlapping another region",
     [](GrRegion& r) {
         // The second rectangle lies above the first, so other has a gap from row -12 to -8, and
         // its lower part overlaps the frame's top left corner. The first point comes from the
         // topmost rectangle, at (8,-20), although others reach further left.
         frame(r);
         GrRegion other;
         other.setRect(rect(-5, -8, 4, 2));
         other.uniteRect(rect(8, -20, 12, -12));
         r.unite(other);
     },
     {rect(0, 0, 10, 3), rect(0, 3, 3, 6), rect(6, 3, 10, 6), rect(0, 6, 10, 10), rect(-5, -8, 4, 2),
      rect(8, -20, 12, -12)},
     std::nullopt,
     rect(-5, -20, 12, 10),
     8,
     -20},
    {"a region minus itself is empty",
     [](GrRegion& r) {
         // The region is both target and argument, so the operation must not read spans it has
         // already changed.
         frame(r);
         r.subtract(r);
     },
     {},
     std::nullopt,
     rect(0, 0, 0, 0),
     0,
     0},
    {"intersection with an empty rectangle",
     [](GrRegion& r) {
         frame(r);
         r.intersectRect(rect(5, 5, 5, 9));
     },
     {},
     std::nullopt,
     rect(0, 0, 0, 0),
     0,
     0},
    {"an empty region intersected",
     [](GrRegion& r) {
         // Here r has never held anything, so both forms of intersection have to cope with a
         // region without bands.
         GrRegion other;
         frame(other);
         r.intersect(other);
         r.intersectRect(rect(0, 0, 10, 10));
     },
     {},
     std::nullopt,
     rect(0, 0, 0, 0),
     0,
     0},
    {"union with itself",
     [](GrRegion& r) {
         frame(r);
         r.unite(r);
     },
     frameArea, frameBands, rect(0, 0, 10, 10), 0, 0},
    {"intersection with itself",
     [](GrRegion& r) {
         frame(r);
         r.intersect(r);
     },
     frameArea, frameBands, rect(0, 0, 10, 10), 0, 0},
    {"offset by nothing",
     [](GrRegion& r) {
         frame(r);
         r.offset(0, 0);
     },
     frameArea, frameBands, rect(0, 0, 10, 10), 0, 0},
    {"offset moves bands and spans",
     [](GrRegion& r) {
         frame(r);
         // Columns move by -7 and rows by 100: the hole at columns 3 to 6 ends up at -4 to -1.
         r.offset(-7, 100);
     },
     {rect(-7, 100, 3, 103), rect(-7, 103, -4, 106), rect(-1, 103, 3, 106), rect(-7, 106, 3, 110)},
     std::nullopt,
     rect(-7, 100, 3, 110),
     -7,
     100},
    {"only empty bands, then a rectangle",
     [](GrRegion& r) {
         r.setRect(rect(0, 0, 10, 10));
         r.uniteRect(rect(0, 20, 10, 30));
         GrRegion all;
         // The rectangle reaches one past the area on each side. The difference takes away every
         // span but keeps bands, so bandCount is above 0 while notEmpty is false. The union that
         // follows must drop those bands rather than fill the gap from them down to row 50.
         all.setRect(rect(-1, -1, 11, 31));
         r.subtract(all);
         EXPECT_GT(r.bandCount(), 0);
         EXPECT_FALSE(r.notEmpty());
         r.uniteRect(rect(40, 50, 45, 52));
     },
     {rect(40, 50, 45, 52)},
     std::vector<Band>{{50, 52, {{40, 45}}}},
     rect(40, 50, 45, 52),
     40,
     50},
    {"rectangles reaching the largest column",
     [](GrRegion& r) {
         // 0x7FFFFFFF is the largest int32_t, so no value lies beyond this right edge and adding 1
         // to it would overflow.
         r.setRect(rect(0, 0, 0x7FFFFFFF, 10));
         r.subtractRect(rect(5, 0, 0x7FFFFFFF, 10));
     },
     {rect(0, 0, 5, 10)},
     std::nullopt,
     rect(0, 0, 5, 10),
     0,
     0},
    {"union at the largest column",
     [](GrRegion& r) {
         r.setRect(rect(0x7FFFFFF0, 0, 0x7FFFFFFF, 10));
         r.uniteRect(rect(0x7FFFFFFE, 5, 0x7FFFFFFF, 20));
         // The distance from this left edge to the right edge of the others is 0xFFFFFFFE, more
         // than an int32_t holds, so columns have to be compared rather than subtracted.
         r.uniteRect(rect(-0x7FFFFFFF, 0, -0x7FFFFFF0, 4));
     },
     {rect(0x7FFFFFF0, 0, 0x7FFFFFFF, 10), rect(0x7FFFFFFE, 5, 0x7FFFFFFF, 20),
      rect(-0x7FFFFFFF, 0, -0x7FFFFFF0, 4)},
     std::nullopt,
     rect(-0x7FFFFFFF, 0, 0x7FFFFFFF, 20),
     -0x7FFFFFFF,
     0},
    {"a grid cut out of one rectangle by intersection",
     [](GrRegion& r) {
         GrRegion g;
         grid(g);
         // Each side of this rectangle runs through a square or along its edge, for example column
         // 4 in the square of columns 3 to 5, so the result keeps the rectangle's bounds.
         r.setRect(rect(4, 1, 80, 70));
         r.intersect(g);
     },
     gridArea(4, 1, 80, 70), std::nullopt, rect(4, 1, 80, 70), 4, 1},
    {"every span of a full band cut in two",
     [](GrRegion& r) {
         GrRegion cuts;
         for (int32_t i = 0; i < 10; ++i) {
             r.uniteRect(rect(10 * i, 0, 10 * i + 8, 10));
             // Each cut falls inside one span and turns it into two: [0,8) becomes [0,3) and
             // [5,8). Ten spans grow to twenty within the band while it is being read. The cuts
             // start above the band and end below it, so all its rows are affected.
             cuts.uniteRect(rect(10 * i + 3, -5, 10 * i + 5, 15));
         }
         r.subtract(cuts);
     },
     [] {
         std::vector<GrRect> out;
         for (int32_t i = 0; i < 10; ++i) {
             out.push_back(rect(10 * i, 0, 10 * i + 3, 10));
             out.push_back(rect(10 * i + 5, 0, 10 * i + 8, 10));
         }
         return out;
     }(),
     std::nullopt, rect(0, 0, 98, 10), 0, 0},
    {"a grid subtracted from one rectangle, twice",
     [](GrRegion& r) {
         GrRegion g;
         grid(g);
         r.setRect(rect(0, 0, 89, 89));
         r.subtract(g);
         // Filling the square again and cutting it a second time works on the storage left by the
         // first round and must give the same lattice. Row 0 begins with a grid square, so the
         // first point is column 2.
         r.uniteRect(rect(0, 0, 89, 89));
         r.subtract(g);
     },
     lattice(), std::nullopt, rect(0, 0, 89, 89), 2, 0},
};

class RegionCase : public ::testing::TestWithParam<Case> {};

TEST_P(RegionCase, AreaBandsBoundsAndFirstPoint) {
    const Case& c = GetParam();
    GrRegion r;
    c.build(r);
    EXPECT_EQ(region_check::invariantFault(r), "");
    EXPECT_EQ(region_check::areaFault(r, c.area), "");
    if (c.bands) {
        EXPECT_EQ(text(bandsOf(r)), text(*c.bands));
    }
    EXPECT_EQ(r.notEmpty(), !c.area.empty());
    // Values that no case expects, so that a call which leaves its arguments untouched fails, also
    // for an empty region.
    GrRect b{1, 2, 3, 4};
    r.bounds(b);
    EXPECT_EQ(b, c.bounds);
    int32_t x = 1, y = 2;
    r.firstPoint(x, y);
    EXPECT_EQ(x, c.firstX);
    EXPECT_EQ(y, c.firstY);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegionCase, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string n;
    // GoogleTest accepts only letters, digits and underscores in these names, so every other
    // character becomes an underscore. Names must still differ after that.
    for (const char* p = info.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(Region, SubtractingItselfKeepsItsStorage) {
    GrRegion r;
    frame(r);
    // Adds a band for the rectangle and an empty one for rows 10 to 40, so there is more storage
    // to compare.
    r.uniteRect(rect(40, 40, 50, 60));
    const int32_t capacity = r.bandCapacity();
    std::vector<int32_t> spanCapacities;
    // Runs over all slots up to bandCapacity, not just the bands in use, because slots out of use
    // keep their span storage as well.
    for (int32_t i = 0; i < capacity; ++i) spanCapacities.push_back(r.bands()[i].spanCapacity);
    r.subtract(r);
    EXPECT_EQ(r.bandCount(), 0);
    EXPECT_EQ(r.bandCapacity(), capacity);
    for (int32_t i = 0; i < capacity; ++i)
        EXPECT_EQ(r.bands()[i].spanCapacity, spanCapacities[size_t(i)]) << "slot " << i;
}

TEST(Region, BandAtAndContainsAtBandAndSpanEdges) {
    GrRegion r;
    frame(r);
    r.uniteRect(rect(0, 20, 10, 30));  // an empty band fills rows 10-20
    // bandY1 is the y1 of the band expected at row y, or nothing where no band may be found. Row 9
    // is the last of band 6-10, and row 10 already belongs to the next one, as y2 is exclusive.
    struct Probe {
        int32_t y;
        std::optional<int32_t> bandY1;
    } probes[] = {{-1, {}}, {0, 0}, {2, 0}, {3, 3}, {9, 6}, {10, 10}, {19, 10}, {20, 20}, {29, 20}, {30, {}}};
    for (const Probe& p : probes) {
        const GrRegionBand* b = r.bandAt(p.y);
        ASSERT_EQ(b != nullptr, p.bandY1.has_value()) << "row " << p.y;
        if (b) {
            EXPECT_EQ(b->y1, *p.bandY1) << "row " << p.y;
        }
    }
    // Spans are half-open as well: the hole covers columns 3 to 5, so 2 and 6 are inside the
    // region, and 10 is just past its right edge. Row 15 has a band but no spans.
    EXPECT_TRUE(r.contains(2, 4));
    EXPECT_FALSE(r.contains(3, 4));
    EXPECT_FALSE(r.contains(5, 5));
    EXPECT_TRUE(r.contains(6, 5));
    EXPECT_FALSE(r.contains(10, 5));
    EXPECT_FALSE(r.contains(5, 15));
    EXPECT_TRUE(r.contains(9, 29));
}

TEST(Region, ReleaseLeavesAnEmptyRegionThatWorksAgain) {
    GrRegion r;
    grid(r);
    r.release();
    EXPECT_EQ(r.bands(), nullptr);
    EXPECT_EQ(r.bandCount(), 0);
    EXPECT_EQ(r.bandCapacity(), 0);
    EXPECT_FALSE(r.notEmpty());
    // The region has no storage at this point, so the first union has to allocate it again.
    r.uniteRect(rect(1, 1, 3, 3));
    r.uniteRect(rect(2, 2, 5, 5));
    EXPECT_EQ(region_check::areaFault(r, {rect(1, 1, 3, 3), rect(2, 2, 5, 5)}), "");
}

TEST(Region, AssignedCopyOwnsItsSpans) {
    GrRegion a, b;
    grid(a);
    b.assign(a);
    // Cuts and moves the original after the copy. Spans shared between the two would change b as
    // well.
    a.subtractRect(rect(0, 0, 50, 50));
    a.offset(3, 3);
    // A window of the whole int32_t range clips nothing, so this is the full grid.
    EXPECT_EQ(region_check::areaFault(b, gridArea(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)), "");
    for (int32_t i = 0; i < b.bandCount(); ++i) EXPECT_GE(b.bands()[i].spanCapacity, b.bands()[i].spanCount);
}

}  // namespace
