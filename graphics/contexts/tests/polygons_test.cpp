// Convex polygon fills on every member, against an exact rational oracle:
// on each row from the top vertex to the row above the lowest, the pixels
// from the left boundary's x rounded up to the right one's (excluded).
#include "graphics/contexts/tests/member_targets.h"

#include <algorithm>
#include <random>

namespace {

using ctxtest::changed;
using ctxtest::for_each_member;
using ctxtest::grid;
using ctxtest::point_set;
using ctxtest::target;

// Each tuple is a row y with its pixels from x1 up to but not including x2, so {0, 0, 4} means x 0
// to 3.
point_set rows_of(std::initializer_list<std::tuple<int32_t, int32_t, int32_t>> rows) {
    point_set s;
    for (auto [y, x1, x2] : rows)
        for (int32_t x = x1; x < x2; ++x) s.insert({x, y});
    return s;
}

template <class Ctx>
point_set fill(target& t, Ctx& ctx, std::vector<GrPoint16> points) {
    // The context must be under an inverting function before the call. Only then does each covered
    // pixel change whatever its old value, and only then does the second fill undo the first.
    std::vector<uint32_t> before = grid(t);
    ctx.fillPolygon(points.data(), uint32_t(points.size()));
    // A pixel painted twice within one fill would be inverted back and go missing from this set,
    // so the set also shows that each pixel is painted once.
    point_set s = changed(t, before);
    ctx.fillPolygon(points.data(), uint32_t(points.size()));  // inverted back
    EXPECT_EQ(grid(t), before);
    return s;
}

TEST(Polygons, FillTheListedPixels) {
    for_each_member(16, 16, [](const std::string&, target& t, auto& ctx) {
        // Function 6 inverts, which fill() depends on.
        ctx.setFunction(6);
        // Fewer than three points enclose nothing. The two lists after them are flat in y and in x
        // and must paint nothing either.
        EXPECT_EQ(fill(t, ctx, {}), point_set{});
        EXPECT_EQ(fill(t, ctx, {{3, 3}}), point_set{});
        EXPECT_EQ(fill(t, ctx, {{3, 3}, {9, 9}}), point_set{});
        EXPECT_EQ(fill(t, ctx, {{1, 3}, {9, 3}, {5, 3}}), point_set{});
        EXPECT_EQ(fill(t, ctx, {{4, 1}, {4, 9}, {4, 5}}), point_set{});
        // The slanted edge runs along x = 4 - y and the right end is excluded, so row 1 holds x 0
        // to 2. The lowest vertex row, 4, gets no pixels.
        point_set triangle = rows_of({{0, 0, 4}, {1, 0, 3}, {2, 0, 2}, {3, 0, 1}});
        EXPECT_EQ(fill(t, ctx, {{0, 0}, {4, 0}, {0, 4}}), triangle);
        // The same triangle and rectangle are given again with the opposite winding or another
        // first vertex, and the result must not change.
        EXPECT_EQ(fill(t, ctx, {{0, 4}, {4, 0}, {0, 0}}), triangle);
        EXPECT_EQ(fill(t, ctx, {{2, 3}, {6, 3}, {6, 5}, {2, 5}}), rows_of({{3, 2, 6}, {4, 2, 6}}));
        EXPECT_EQ(fill(t, ctx, {{6, 5}, {2, 5}, {2, 3}, {6, 3}}), rows_of({{3, 2, 6}, {4, 2, 6}}));
    });
}

TEST(Polygons, MoveWithTheOriginAndMatchTheRegionFill) {
    for_each_member(32, 32, [](const std::string&, target& t, auto& ctx) {
        ctx.setFunction(6);
        // The points are relative to the origin: the rectangle from (2, 3) to (6, 5) lands on x 12
        // to 15 in rows 23 and 24.
        ctx.setOrigin(10, 20);
        point_set polygon = fill(t, ctx, {{2, 3}, {6, 3}, {6, 5}, {2, 5}});
        GrRegion r;
        r.setRect(GrRect{2, 3, 6, 5});
        std::vector<uint32_t> before = grid(t);
        ctx.fillRegion(r);
        EXPECT_EQ(changed(t, before), polygon);
        EXPECT_EQ(polygon, rows_of({{23, 12, 16}, {24, 12, 16}}));
        // Two triangles sharing the diagonal invert each pixel of the
        // square once.
        before = grid(t);
        // A pixel on the shared diagonal must go to exactly one triangle. In row 3 the lower one
        // takes x 0 to 2 and the upper one x 3 to 7; painting x 3 twice would cancel it out.
        GrPoint16 upper[] = {{0, 0}, {8, 0}, {8, 8}}, lower[] = {{0, 0}, {8, 8}, {0, 8}};
        ctx.fillPolygon(upper, 3);
        ctx.fillPolygon(lower, 3);
        point_set square;
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 8; ++x) square.insert({10 + x, 20 + y});
        EXPECT_EQ(changed(t, before), square);
        // Beyond having changed, each pixel must be flipped in exactly the bits its format keeps.
        for (auto [x, y] : square) EXPECT_EQ(t.raw(x, y), before[size_t(y) * 32 + x] ^ t.valueMask());
    });
}

struct rational {
    int64_t num, den;  // den > 0
};
// Integer division cuts towards zero, so only a positive remainder needs the extra one: 7/2 gives
// 3 and then 4, while -7/2 gives -3, already the ceiling. This holds only for den > 0.
int64_t ceiling(rational r) {
    int64_t q = r.num / r.den;
    return q * r.den < r.num ? q + 1 : q;
}

// Convex hull (no collinear points), counter-clockwise.
std::vector<GrPoint16> hull(std::vector<GrPoint16> p) {
    // The order by x and then y is what the two chain passes below need, and it also puts equal
    // points side by side for unique.
    std::sort(p.begin(), p.end(),
              [](GrPoint16 a, GrPoint16 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    p.erase(
        std::unique(p.begin(), p.end(), [](GrPoint16 a, GrPoint16 b) { return a.x == b.x && a.y == b.y; }),
        p.end());
    if (p.size() < 3) return p;
    // Positive when o, a, b turn counter-clockwise with y taken upwards, and zero when they lie on
    // one line. The loops drop a point at <= 0, which removes collinear ones.
    auto cross = [](GrPoint16 o, GrPoint16 a, GrPoint16 b) {
        return int64_t(a.x - o.x) * (b.y - o.y) - int64_t(a.y - o.y) * (b.x - o.x);
    };
    // Both chains share one array, and 2n slots are enough for their points plus the repeated
    // start.
    std::vector<GrPoint16> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The second chain walks back from the last point. The bound t keeps it from popping points
    // that belong to the finished first chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk ends on the point it began with, so the last entry is dropped. Points all on one
    // line leave two entries, which the caller skips.
    h.resize(k - 1);
    return h;
}

// Needs a convex polygon with at least one point. Each row is then a single interval, found as the
// least and greatest rounded crossing over all edges.
point_set polygon_oracle(const std::vector<GrPoint16>& p, int32_t ox, int32_t oy) {
    int32_t top = p[0].y, bottom = p[0].y;
    for (GrPoint16 q : p) {
        top = std::min<int32_t>(top, q.y);
        bottom = std::max<int32_t>(bottom, q.y);
    }
    point_set s;
    for (int32_t y = top; y < bottom; ++y) {
        bool any = false;
        int64_t left = 0, right = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            GrPoint16 a = p[i], b = p[(i + 1) % p.size()];
            // Horizontal edges have no single crossing, and their ends are met by the neighbouring
            // edges. Both ends of an edge count, so a vertex lying on the row is seen.
            if (a.y == b.y || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
            // x = a.x + (y - a.y)(b.x - a.x) / (b.y - a.y), rounded up.
            int64_t den = b.y - a.y, num = int64_t(a.x) * den + int64_t(y - a.y) * (b.x - a.x);
            // An edge that runs upwards has a negative den, which ceiling() does not allow. From
            // (0, 4) to (4, 0) at y 1 the values are -12 / -4, turned into 12 / 4 = 3.
            if (den < 0) {
                den = -den;
                num = -num;
            }
            int64_t x = ceiling(rational{num, den});
            left = any ? std::min(left, x) : x;
            right = any ? std::max(right, x) : x;
            any = true;
        }
        // The origin is a whole number of pixels, so adding it after the rounding gives the same
        // pixels as adding it before.
        for (int64_t x = left; x < right; ++x) s.insert({int32_t(x) + ox, y + oy});
    }
    return s;
}

TEST(Polygons, SeededConvexHullsFillExactlyTheOracleRows) {
    for_each_member(48, 48, [](const std::string&, target& t, auto& ctx) {
        std::mt19937 random(5120);
        ctx.setFunction(6);
        // Coordinates run from -20 to 20, so this origin puts them at 4 to 44, inside the 48 by 48
        // target with nothing clipped.
        ctx.setOrigin(24, 24);
        for (int i = 0; i < 40; ++i) {
            std::vector<GrPoint16> points(3 + random() % 8);
            for (GrPoint16& p : points)
                p = GrPoint16{int16_t(int(random() % 41) - 20), int16_t(int(random() % 41) - 20)};
            std::vector<GrPoint16> h = hull(points);
            // Duplicate or collinear random points can leave no area. Those draws are skipped
            // because the listed cases already cover flat shapes.
            if (h.size() < 3) continue;
            // Both windings and any starting vertex must give the same pixels, so the hull is
            // reversed at random and then rotated.
            if (random() & 1) std::reverse(h.begin(), h.end());
            std::rotate(h.begin(), h.begin() + random() % h.size(), h.end());
            SCOPED_TRACE(testing::Message() << "polygon " << i);
            ASSERT_EQ(fill(t, ctx, h), polygon_oracle(h, 24, 24));
        }
    });
}

// The lists may be concave or cross themselves, where the oracle does not apply. What is required
// is that the fill returns and paints only within the points' bounds.
TEST(Polygons, AnyPointListEndsAndStaysInsideItsBoundingRectangle) {
    ctxtest::for_each_image_member(64, 64, [](const std::string&, target& t, auto& ctx) {
        std::mt19937 random(99);
        ctx.setFunction(6);
        ctx.setOrigin(32, 32);
        for (int i = 0; i < 200; ++i) {
            std::vector<GrPoint16> points(3 + random() % 12);
            // The start values lie outside the drawn range of -30 to 30, so the first point
            // replaces all four.
            int32_t x1 = 99, y1 = 99, x2 = -99, y2 = -99;
            for (GrPoint16& p : points) {
                p = GrPoint16{int16_t(int(random() % 61) - 30), int16_t(int(random() % 61) - 30)};
                x1 = std::min<int32_t>(x1, p.x);
                y1 = std::min<int32_t>(y1, p.y);
                x2 = std::max<int32_t>(x2, p.x);
                y2 = std::max<int32_t>(y2, p.y);
            }
            std::vector<uint32_t> before = grid(t);
            ctx.fillPolygon(points.data(), uint32_t(points.size()));
            // The origin of 32 is added to the bounds. The right and bottom limits are strict, as
            // those edges are excluded from a fill.
            for (auto [x, y] : changed(t, before)) {
                ASSERT_GE(x, x1 + 32);
                ASSERT_LT(x, x2 + 32);
                ASSERT_GE(y, y1 + 32);
                ASSERT_LT(y, y2 + 32);
            }
        }
    });
}

}  // namespace
