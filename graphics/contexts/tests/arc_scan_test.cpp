// The geometry under arcs: quadrants, end points, the walk's start, and
// the angular range as mask and wedges.
#include "graphics/contexts/arc_scan.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <utility>
#include <vector>

namespace {

using points = std::set<std::pair<int32_t, int32_t>>;

const GrRegion& everywhere() {
    static GrRegion r;
    r.setRect(GrRect{-1000, -1000, 1000, 1000});
    return r;
}

// Samples only columns and rows -2 to 59; the margin above and to the left of a box at (0, 0)
// shows pixels spilling past those edges.
points mask_points(const GrArcScan& s) {
    points p;
    for (int32_t y = -2; y < 60; ++y)
        for (int32_t x = -2; x < 60; ++x)
            if (s.mask.contains(x, y)) p.insert({x, y});
    return p;
}

points box_points(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    points p;
    for (int32_t y = y1; y < y2; ++y)
        for (int32_t x = x1; x < x2; ++x) p.insert({x, y});
    return p;
}

// Puts the box at (0, 0) with a null base and a row pitch of 0, so only geometry can be checked
// through it, not row addresses. Angles are in 64ths of a degree: 23040 is the full circle.
struct scan_of {
    GrArcScan s;
    scan_of(int32_t a, int32_t b, int32_t start, int32_t extent)
        : s(0, 0, a, b, start, extent, nullptr, 0, everywhere()) {}
};

TEST(ArcScan, QuadrantsEndPointsAndWalkTermsOfTheListedBoxes) {
    // Quadrants run counter-clockwise from the upper right and the number wraps modulo 4, so 7
    // means 3. At the odd size 21, neighbours share the centre column or row 10.
    EXPECT_EQ(GrArcScan::quadrantRect(0, 0, 0, 21, 21), (GrRect{10, 0, 21, 11}));
    EXPECT_EQ(GrArcScan::quadrantRect(1, 0, 0, 21, 21), (GrRect{0, 0, 11, 11}));
    EXPECT_EQ(GrArcScan::quadrantRect(2, 0, 0, 21, 21), (GrRect{0, 10, 11, 21}));
    EXPECT_EQ(GrArcScan::quadrantRect(3, 0, 0, 21, 21), (GrRect{10, 10, 21, 21}));
    EXPECT_EQ(GrArcScan::quadrantRect(7, 0, 0, 21, 21), (GrRect{10, 10, 21, 21}));
    const struct {
        int32_t degrees, x, y;
    } ends[] = {{30, 19, 5}, {45, 17, 3}, {60, 15, 1}, {120, 5, 1}, {135, 3, 3}, {225, 3, 17}, {315, 17, 17}};
    // The points agree with a radius of 10 about pixel (10, 10), y growing downwards, rounded to
    // the nearest pixel: at 30 degrees x = 10 + 8.66 gives 19 and y = 10 - 5 gives 5.
    for (auto e : ends) {
        int32_t x, y;
        GrArcScan::endPoint(e.degrees * 64, 0, 0, 21, 21, x, y);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(e.x, e.y)) << e.degrees;
    }
    // The walk starts in the middle: an odd height has one centre row, so upper and lower are both
    // 10, while height 20 starts on rows 9 and 10. The column terms are 21 and 20 cubed; the row
    // terms are 21 squared and twice 20 squared.
    scan_of odd(21, 21, 0, 23040);
    EXPECT_EQ(odd.s.upper, 10);
    EXPECT_EQ(odd.s.lower, 10);
    EXPECT_EQ(odd.s.left, 0);
    EXPECT_EQ(odd.s.right, 20);
    EXPECT_EQ(odd.s.decision, 4079);
    EXPECT_EQ(odd.s.rowTerm, 441);
    EXPECT_EQ(odd.s.columnTerm, 9261);
    scan_of even(20, 20, 0, 23040);
    EXPECT_EQ(even.s.upper, 9);
    EXPECT_EQ(even.s.lower, 10);
    EXPECT_EQ(even.s.left, 0);
    EXPECT_EQ(even.s.right, 19);
    EXPECT_EQ(even.s.decision, 3000);
    EXPECT_EQ(even.s.rowTerm, 800);
    EXPECT_EQ(even.s.columnTerm, 8000);
}

TEST(ArcScan, RowAddressesFollowTheRows) {
    // Rows of 100 bytes, enough of them for every row the scan visits.
    std::vector<uint8_t> rows(64 * 100);
    uint8_t* base = rows.data();
    // The box covers rows 5 to 11, so the walk starts on its middle row, 5 + 3 = 8.
    GrArcScan s(3, 5, 10, 7, 0, 23040, base, 100, everywhere());
    EXPECT_EQ(s.upperRow, base + 8 * 100);
    EXPECT_EQ(s.boxTop, 5);
    while (s.step()) {
        EXPECT_EQ(s.upperRow, base + s.upper * 100);
        EXPECT_EQ(s.lowerRow, base + s.lower * 100);
    }
}

TEST(ArcScan, AnglesGiveTheirMaskAndWedges) {
    const points whole = box_points(0, 0, 21, 21);
    const points lower_right = box_points(10, 10, 21, 21);
    // 5760 is 90 degrees. Empty extents on a quadrant boundary give nothing, and a full turn or
    // more in either direction gives the whole box whatever the start. Starts of -90 and 270
    // degrees name the same quadrant. Whole quadrants need no wedges.
    const struct {
        int32_t start, extent;
        const points* mask;
    } cases[] = {
        {0, 0, nullptr},      {5760 * 3, 0, nullptr},      {-23040, 0, nullptr},
        {0, 23040, &whole},   {777, 23040, &whole},        {-9999, -23040, &whole},
        {123, 50000, &whole}, {-5760, 5760, &lower_right}, {17280, 5760, &lower_right},
    };
    for (auto c : cases) {
        scan_of a(21, 21, c.start, c.extent);
        EXPECT_EQ(mask_points(a.s), c.mask ? *c.mask : points{}) << c.start << ", " << c.extent;
        EXPECT_EQ(a.s.wedgeCount, 0) << c.start << ", " << c.extent;
    }
    // A negative extent sweeps clockwise, so 90 degrees back to 0 must cover the same quadrant as
    // 0 up to 90.
    scan_of back(21, 21, 5760, -5760), forth(21, 21, 0, 5760);
    EXPECT_EQ(mask_points(back.s), mask_points(forth.s));
    EXPECT_EQ(mask_points(forth.s), box_points(10, 0, 21, 11));
    EXPECT_EQ(back.s.wedgeCount, 0);

    // An empty extent at 30 degrees: the end point alone, and one wedge
    // whose two edges both run from that point to the centre corner.
    scan_of point(21, 21, 1920, 0);
    // Unlike the empty extents on quadrant boundaries, one inside a quadrant keeps its end pixel.
    EXPECT_EQ(mask_points(point.s), (points{{19, 5}}));
    ASSERT_EQ(point.s.wedgeCount, 1);
    const GrArcEdge p_to_c{19, 5, 10, 10};
    EXPECT_EQ(point.s.wedges[0].left, p_to_c);
    EXPECT_EQ(point.s.wedges[0].right, p_to_c);

    // From 30 degrees round 350: both ends in the upper right quadrant.
    scan_of most(21, 21, 1920, 350 * 64);
    // The arc ends at 380, that is 20 degrees, leaving a gap from 20 to 30. The upper right
    // quadrant therefore holds two separate pieces, each with its own wedge.
    ASSERT_EQ(most.s.wedgeCount, 2);
    for (const GrArcWedge& w : most.s.wedges)
        for (const GrArcEdge& e : {w.left, w.right}) {
            EXPECT_GE(e.xTop, 10);
            EXPECT_GE(e.xBottom, 10);
            EXPECT_LE(e.yBottom, 10);
        }
    points m = mask_points(most.s);
    EXPECT_TRUE(m.count({19, 5}));   // on the cut at 30 degrees
    EXPECT_TRUE(m.count({20, 10}));  // the 0-degree end of the upper right
    EXPECT_TRUE(m.count({10, 0}));   // its 90-degree end
    EXPECT_TRUE(m.count({20, 9}));   // 0 to 20 degrees, before the end at (19, 7)
    EXPECT_FALSE(m.count({20, 6}));  // between 20 and 30 degrees
    EXPECT_FALSE(m.count({19, 6}));
    EXPECT_FALSE(m.count({18, 8}));  // inside: the wedges' part
    // The left quadrants are covered whole, so their pixels are all in the mask. Column 10, shared
    // with the cut quadrant, stays out of the comparison.
    EXPECT_TRUE(box_points(0, 0, 10, 21) == [&] {
        points left;
        for (auto p : m)
            if (p.first < 10) left.insert(p);
        return left;
    }());
}

TEST(ArcScan, SizesBelowOneAndOutOfRangeBoxesGiveNothing) {
    for (auto [a, b] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {4, -3}, {(1 << 20) + 1, 4}}) {
        scan_of s(a, b, 0, 23040);
        EXPECT_FALSE(s.s.mask.notEmpty()) << a << " x " << b;
        EXPECT_EQ(s.s.wedgeCount, 0);
    }
    // The right edge would be INT32_MAX + 5, which does not fit in an int32_t.
    GrArcScan far(INT32_MAX - 5, 0, 10, 10, 0, 23040, nullptr, 0, everywhere());
    EXPECT_FALSE(far.mask.notEmpty());
    scan_of one(1, 1, 0, 23040);
    EXPECT_EQ(mask_points(one.s), (points{{0, 0}}));
    EXPECT_FALSE(one.s.step());
}

TEST(ArcScan, TheMaskIsCutToTheClip) {
    GrRegion clip;
    clip.setRect(GrRect{0, 0, 5, 5});
    // The full-circle mask is the whole box, not the outline, so even the corner (0, 0) survives
    // and the result equals the clip.
    GrArcScan s(0, 0, 21, 21, 0, 23040, nullptr, 0, clip);
    EXPECT_EQ(mask_points(s), box_points(0, 0, 5, 5));
}

}  // namespace
