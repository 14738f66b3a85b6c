// Arcs and pie slices on every member: the listed pixel sets, an exact
// inside test for full fills, the outline's shape, seeded partial arcs,
// inversion, clipping and the cursor bracket.
#include "graphics/contexts/arc_scan.h"
#include "graphics/contexts/tests/member_targets.h"
#include "tools/testsupport/long_tests.h"

#include <algorithm>
#include <random>

namespace {

using ctxtest::changed;
using ctxtest::for_each_member;
using ctxtest::grid;
using ctxtest::point_set;
using ctxtest::target;

// One drawArc or fillArc call held as data, so that it can be repeated on any context. Angles are
// in sixty-fourths of a degree, counterclockwise from 3 o'clock: 5760 is a quarter turn, 23040 a
// full one. An outline covers w + 1 by h + 1 pixels, and a fill lies one pixel in from it, w - 1
// by h - 1.
struct arc_call {
    bool fill;
    int32_t x, y, w, h, start, extent;
};

template <class Ctx>
void call(Ctx& ctx, const arc_call& a) {
    if (a.fill)
        ctx.fillArc(a.x, a.y, a.w, a.h, a.start, a.extent);
    else
        ctx.drawArc(a.x, a.y, a.w, a.h, a.start, a.extent);
}

// The pixels a call writes with the copy function; the target is put back.
template <class Ctx>
point_set painted(target& t, Ctx& ctx, const arc_call& a) {
    // The grid is what the result is compared with; the memory is what puts the target back. Clip
    // and origin stay as the caller set them, which the clipping test relies on.
    std::vector<uint8_t> memory = t.memory();
    std::vector<uint32_t> before = grid(t);
    ctx.setFunction(gr_function_copy);
    ctx.setForeground(0x00FFFFFF);
    call(ctx, a);
    point_set s = changed(t, before);
    t.restore(memory);
    return s;
}

// The pixels a call leaves inverted (written an odd number of times);
// the same call again must restore the target.
template <class Ctx>
point_set inverted(target& t, Ctx& ctx, const arc_call& a) {
    std::vector<uint32_t> before = grid(t);
    // The foreground is not set here, so it is the one left by the caller or an earlier painted().
    // A pixel written twice comes back to its old value and drops out of the result, which is how
    // the tests find double writes.
    ctx.setFunction(6);
    call(ctx, a);
    point_set s = changed(t, before);
    call(ctx, a);
    EXPECT_EQ(grid(t), before);
    ctx.setFunction(gr_function_copy);
    return s;
}

point_set column(int32_t x, int32_t y1, int32_t y2) {
    point_set s;
    for (int32_t y = y1; y <= y2; ++y) s.insert({x, y});
    return s;
}

// The bounds are inclusive. An empty set passes, so callers that need pixels to be there also
// check a size or single points.
bool within(const point_set& s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return std::all_of(s.begin(), s.end(), [&](auto p) {
        return p.first >= x1 && p.first <= x2 && p.second >= y1 && p.second <= y2;
    });
}

TEST(Arcs, TheListedCallsPaintTheirPixels) {
    for_each_member(48, 104, [](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        ctx.setBackground(0);
        point_set outline = painted(t, ctx, {false, 0, 0, 20, 20, 0, 23040});
        EXPECT_EQ(outline.size(), 56u);
        EXPECT_TRUE(within(outline, 0, 0, 20, 20));
        for (auto p : {std::pair{0, 10}, {20, 10}, {10, 0}, {10, 20}}) EXPECT_TRUE(outline.count(p));
        // Equal sets mean that no outline pixel is written twice.
        EXPECT_EQ(inverted(t, ctx, {false, 0, 0, 20, 20, 0, 23040}), outline);

        point_set disc = painted(t, ctx, {true, 0, 0, 20, 20, 0, 23040});
        EXPECT_EQ(disc.size(), 293u);
        // The fill stays one pixel inside the box on each side, so the outline and the disc of the
        // same call share no pixel.
        EXPECT_TRUE(within(disc, 1, 1, 19, 19));
        for (auto p : {std::pair{1, 10}, {19, 10}, {10, 1}, {10, 19}}) EXPECT_TRUE(disc.count(p));
        for (auto p : outline) EXPECT_FALSE(disc.count(p));

        point_set quarter = painted(t, ctx, {false, 0, 0, 20, 20, 0, 5760});
        // Of the 56 outline pixels 4 are the extreme points and the other 52 give 13 per quarter;
        // with both end points included that makes 13 + 2 = 15.
        EXPECT_EQ(quarter.size(), 15u);
        EXPECT_TRUE(quarter.count({10, 0}) && quarter.count({20, 10}));
        EXPECT_TRUE(within(quarter, 10, 0, 20, 10));

        EXPECT_EQ(painted(t, ctx, {false, 0, 0, 0, 0, 0, 23040}), (point_set{{0, 0}}));
        EXPECT_EQ(painted(t, ctx, {false, 0, 0, 0, 5, 0, 23040}), (point_set{{0, 2}, {0, 3}}));
        EXPECT_EQ(painted(t, ctx, {true, 0, 0, 2, 5, 0, 23040}), column(1, 1, 4));
        // The inside is 2 by 8 pixels, but rows 1 and 8 stay empty. Their doubled distances from
        // the centre are 1 and 7, and 64 * 1 + 4 * 49 = 260 exceeds 4 * 64 = 256, so they lie just
        // outside the ellipse.
        point_set pair = column(1, 2, 7);
        pair.merge(column(2, 2, 7));
        EXPECT_EQ(painted(t, ctx, {true, 0, 0, 3, 9, 0, 23040}), pair);

        // An outline with a negative size and a fill with a size below 2 paint nothing. The
        // extreme values test the size arithmetic: 0x7FFFFFFF + 1 and the lowest int32_t minus 1
        // do not fit in 32 bits.
        for (arc_call none : {arc_call{false, 5, 5, -1, 8, 0, 23040},
                              {false, 5, 5, 8, -1, 0, 23040},
                              {true, 5, 5, 1, 8, 0, 23040},
                              {true, 5, 5, 8, 1, 0, 23040},
                              {false, 5, 5, 0x7FFFFFFF, 8, 0, 23040},
                              {true, 5, 5, 8, -0x7FFFFFFF - 1, 0, 23040}})
            EXPECT_EQ(painted(t, ctx, none), point_set{});

        // Extent 0 leaves the single pixel at the start angle, 30 degrees: 10 + 10 * cos 30 is
        // about 18.7 and 10 - 10 * sin 30 is 5, hence (19, 5).
        EXPECT_EQ(painted(t, ctx, {false, 0, 0, 20, 20, 1920, 0}), (point_set{{19, 5}}));
        EXPECT_EQ(painted(t, ctx, {true, 0, 0, 20, 20, 1920, 0}),
                  (point_set{{10, 10}, {12, 9}, {14, 8}, {16, 7}, {18, 6}}));

        // A pie from 100 to 160 degrees: nothing strictly beyond the line
        // through the centre corner (20, 20) and the end point (2, 14).
        point_set pie = painted(t, ctx, {true, 0, 0, 40, 40, 6400, 3840});
        EXPECT_EQ(pie.size(), 231u);
        // The cross product is 0 on the line and negative past 160 degrees: (10, 16) gives 72 - 60
        // = 12, inside, and (10, 18) gives 36 - 60 = -24, outside.
        for (auto [x, y] : pie) EXPECT_GE((2 - 20) * (y - 20) - (14 - 20) * (x - 20), 0) << x << "," << y;

        // The narrow 3 x 100 box: the outline stops where its columns meet.
        point_set narrow = painted(t, ctx, {false, 0, 0, 2, 99, 0, 23040});
        EXPECT_TRUE(narrow.count({1, 12}) && narrow.count({1, 87}));
        EXPECT_TRUE(within(narrow, 0, 12, 2, 87));
    });
}

TEST(Arcs, TwoWedgesMeetingAtTheCentreShareAColumn) {
    for_each_member(24, 24, [](const std::string&, target& t, auto& ctx) {
        // The sweep passes 12 o'clock, so it is filled as two wedges that meet in the centre
        // column, x = 10.
        const arc_call pie{true, 0, 0, 20, 20, 1920, 7680};  // 30 to 150 degrees
        point_set copy = painted(t, ctx, pie);
        point_set odd = inverted(t, ctx, pie);
        point_set twice;
        std::set_difference(copy.begin(), copy.end(), odd.begin(), odd.end(),
                            std::inserter(twice, twice.end()));
        EXPECT_TRUE(std::includes(copy.begin(), copy.end(), odd.begin(), odd.end()));
        ASSERT_FALSE(twice.empty());
        for (auto p : twice) EXPECT_EQ(p.first, 10) << p.first << "," << p.second;
        EXPECT_TRUE(within(copy, 1, 1, 19, 10));
    });
}

// The pixels of [0, w) x [0, h) that differ from 0 on a one-byte image,
// read straight from its buffer; the area is cleared afterwards.
point_set lit(ctxtest::image_target& t, int32_t w, int32_t h) {
    point_set s;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (uint8_t& p = *t.at(x, y)) {
                // Clearing each pixel as it is found leaves the area ready for the next call.
                // Pixels outside w by h are neither reported nor cleared.
                s.insert({x, y});
                p = 0;
            }
    return s;
}

// Full extent on every box up to 40 x 200: fills against the exact inside
// test, outlines distinct, inside the box, symmetric and 8-connected.
// `make test` takes every box up to 40 x 47 and every eleventh height above;
// `make test-long` every height.
TEST(Arcs, FullEllipsesOfEveryBoxSize) {
    const bool every_height = testsupport::long_tests_enabled();
    ctxtest::with_image_member<GrImageContext8>(
        "8", gr_make_image_context_8, 1, 0, 44, 204,
        [every_height](const std::string&, target& tt, auto& ctx) {
            auto& t = static_cast<ctxtest::image_target&>(tt);
            std::fill(t.buffer.begin(), t.buffer.end(), 0);
            ctx.setForeground(0x00FFFFFF);
            for (int64_t a = 1; a <= 40; ++a)
                for (int64_t b = 1; b <= 200; b += every_height || b < 47 ? 1 : 11) {
                    SCOPED_TRACE(std::to_string(a) + " x " + std::to_string(b));
                    const int32_t w = int32_t(a) + 2, h = int32_t(b) + 2;
                    point_set expected;
                    for (int64_t j = 0; j < b; ++j)
                        for (int64_t i = 0; i < a; ++i) {
                            // u and v are twice the distance from the pixel's centre to the box's
                            // centre, which keeps them whole for even and odd sizes. The test
                            // below is (u/a)^2 + (v/b)^2 <= 1 with the divisions multiplied out.
                            int64_t u = 2 * i + 1 - a, v = 2 * j + 1 - b;
                            // The middle row, or both middle rows of an even height, is filled
                            // from side to side whatever the ellipse test says. In an 8 by 2 box
                            // the corner pixel has u = 7, v = 1, and 4 * 49 + 64 * 1 = 260 exceeds
                            // 256, yet it is painted.
                            bool middle = b % 2 ? j == (b - 1) / 2 : (j == b / 2 - 1 || j == b / 2);
                            if (middle || b * b * u * u + a * a * v * v <= a * a * b * b)
                                expected.insert({int32_t(i) + 1, int32_t(j) + 1});
                        }
                    // The box one pixel in from (0, 0), so that the call's
                    // box at -1 stays on the image.
                    ctx.setFunction(gr_function_copy);
                    // A call of a + 1 by b + 1 has an inside of a by b pixels; the outline below
                    // takes a - 1 by b - 1 to cover a box of that same size.
                    ctx.fillArc(0, 0, int32_t(a) + 1, int32_t(b) + 1, 0, 23040);
                    ASSERT_EQ(lit(t, w, h), expected);

                    ctx.drawArc(0, 0, int32_t(a) - 1, int32_t(b) - 1, 0, 23040);
                    point_set s = lit(t, w, h);
                    // lit() has cleared the image, so a pixel written twice would end at 0 again
                    // and be missing.
                    ctx.setFunction(6);
                    ctx.drawArc(0, 0, int32_t(a) - 1, int32_t(b) - 1, 0, 23040);
                    ASSERT_EQ(lit(t, w, h), s) << "a pixel written twice";
                    ASSERT_TRUE(within(s, 0, 0, int32_t(a) - 1, int32_t(b) - 1));
                    for (auto [x, y] : s) {
                        ASSERT_TRUE(s.count({int32_t(a) - 1 - x, y}));
                        ASSERT_TRUE(s.count({x, int32_t(b) - 1 - y}));
                    }
                    GrRegion all;
                    all.setRect(GrRect{0, 0, 1000, 1000});
                    // The walk is stepped to its end just to read upper. A value other than 0
                    // means the outline stopped short of the top row, so it may be in separate
                    // parts and the connection check is skipped.
                    GrArcScan walk(0, 0, int32_t(a), int32_t(b), 0, 23040, nullptr, 0, all);
                    while (walk.step()) {
                    }
                    if (walk.upper != 0) continue;  // a narrow box whose columns met first
                    point_set seen{*s.begin()}, todo{*s.begin()};
                    while (!todo.empty()) {
                        auto [x, y] = *todo.begin();
                        todo.erase(todo.begin());
                        for (int32_t dy = -1; dy <= 1; ++dy)
                            for (int32_t dx = -1; dx <= 1; ++dx)
                                if (s.count({x + dx, y + dy}) && seen.insert({x + dx, y + dy}).second)
                                    todo.insert({x + dx, y + dy});
                    }
                    ASSERT_EQ(seen.size(), s.size()) << "not 8-connected";
                }
        });
}

TEST(Arcs, SeededPartialArcs) {
    for_each_member(48, 40, [](const std::string&, target& t, auto& ctx) {
        std::mt19937 random(49);
        // Angles reach past a full turn both ways. The box stays on the target: at most column 8 +
        // 36 = 44 of 48 and, with heights folded to 0 to 29, row 8 + 29 = 37 of 40.
        std::uniform_int_distribution<int32_t> angle(-30000, 30000), size(0, 36), at(0, 8);
        for (int k = 0; k < 25; ++k) {
            int32_t x = at(random), y = at(random), w = size(random) % 38, h = size(random) % 30;
            int32_t start = angle(random), extent = angle(random);
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(start) + "," +
                         std::to_string(extent));
            point_set whole = painted(t, ctx, {false, x, y, w, h, 0, 23040});
            arc_call part{false, x, y, w, h, start, extent};
            point_set s = painted(t, ctx, part);
            EXPECT_EQ(inverted(t, ctx, part), s);
            EXPECT_TRUE(std::includes(whole.begin(), whole.end(), s.begin(), s.end()));

            arc_call pie{true, x, y, w, h, start, extent};
            point_set copy = painted(t, ctx, pie), odd = inverted(t, ctx, pie);
            // For w = 0 the bounds run from x + 1 to x - 1, so the pie must then be empty.
            EXPECT_TRUE(within(copy, x + 1, y + 1, x + w - 1, y + h - 1));
            EXPECT_TRUE(std::includes(copy.begin(), copy.end(), odd.begin(), odd.end()));
            // Only where the two wedges of one pie overlap (a column or
            // an edge they share), never elsewhere.
            GrRegion all;
            all.setRect(GrRect{-100, -100, 1000, 1000});
            GrArcScan scan(x + 1, y + 1, w - 1, h - 1, start, extent, nullptr, 0, all);
            // This tests the wedge's bounding box, edges included, and not its exact shape: it can
            // show that a pixel is out of place, but not that the wedge covers it.
            auto inWedge = [](const GrArcWedge& e, std::pair<int32_t, int32_t> p) {
                return p.first >= std::min(e.left.xTop, e.left.xBottom) &&
                       p.first <= std::max(e.right.xTop, e.right.xBottom) &&
                       p.second >= std::min(e.left.yTop, e.right.yTop) &&
                       p.second <= std::max(e.left.yBottom, e.right.yBottom);
            };
            for (auto p : copy)
                if (!odd.count(p)) {
                    // A lone wedge must not write a pixel twice, and wedges[1] is read after this
                    // has passed.
                    ASSERT_EQ(scan.wedgeCount, 2);
                    EXPECT_TRUE(inWedge(scan.wedges[0], p) && inWedge(scan.wedges[1], p));
                }
        }
    });
}

TEST(Arcs, ClipsLimitBothExactly) {
    for_each_member(32, 32, [](const std::string&, target& t, auto& ctx) {
        GrRegion clip;
        clip.setRect(GrRect{5, 3, 14, 30});
        clip.uniteRect(GrRect{20, 0, 26, 9});
        for (arc_call a : {arc_call{false, 2, 2, 25, 21, 0, 23040},
                           {true, 2, 2, 25, 21, 0, 23040},
                           {true, 2, 2, 25, 21, 1000, 9000},
                           {false, 2, 2, 25, 21, -300, -12000}}) {
            point_set full = painted(t, ctx, a);
            ctx.setClipRegion(clip);
            // painted() leaves the clip alone, so this is the same call cut by the region.
            point_set cut = painted(t, ctx, a);
            ctx.resetClip();
            point_set expected;
            for (auto [x, y] : full)
                if (clip.contains(x, y)) expected.insert({x, y});
            EXPECT_EQ(cut, expected);
        }
        // The origin goes back to (0, 0) before the second pie, or that one would be shifted too.
        ctx.setOrigin(7, 4);
        point_set moved = painted(t, ctx, {true, 0, 0, 10, 8, 0, 23040});
        ctx.setOrigin(0, 0);
        point_set here = painted(t, ctx, {true, 7, 4, 10, 8, 0, 23040});
        EXPECT_EQ(moved, here);
    });
}

TEST(Arcs, ScreensBracketTheMaskThenEachWedge) {
    ctxtest::for_each_screen_member(48, 48, [](const std::string&, target& t, auto& ctx) {
        auto& screen = static_cast<ctxtest::screen_target&>(t);
        bool planar = gr_screen.format == gr_pixel_format::planar4;
        GrRegion away;
        away.setRect(GrRect{40, 40, 48, 48});
        ctx.setClipRegion(away);
        {
            // The block ends this recorder before the next one is made for the same device.
            ctxtest::bracket_recorder recorder(&screen.device);
            std::vector<uint32_t> before = grid(t);
            ctx.drawArc(0, 0, 20, 20, 0, 23040);
            ctx.fillArc(0, 0, 20, 20, 0, 23040);
            ctx.drawArc(0, 0, -1, 5, 0, 23040);
            ctx.fillArc(0, 0, 1, 5, 0, 23040);
            EXPECT_EQ(changed(t, before), point_set{});
            EXPECT_TRUE(recorder.hides.empty());
        }
        ctx.resetClip();
        ctxtest::bracket_recorder recorder(&screen.device);
        // The log is emptied here because the positions in port_writes are used below as indexes
        // into it.
        screen.device.clear_log();
        ctx.drawArc(0, 0, 20, 20, 0, 23040);
        ASSERT_EQ(recorder.hides.size(), 1u);
        EXPECT_EQ(recorder.hides[0].bounds, (GrRect{0, 0, 21, 21}));
        ctx.fillArc(0, 0, 20, 20, 1920, 7680);  // two wedges
        // One for the outline above, one for the pie's mask and one for each of its two wedges.
        ASSERT_EQ(recorder.hides.size(), 4u);
        EXPECT_EQ(recorder.shows.size(), 4u);
        for (const auto& h : recorder.hides) {
            EXPECT_EQ(h.depth, recorder.hides[0].depth);  // one after the other, never nested
            if (planar) {
                EXPECT_EQ(screen.device.log().port_writes.at(h.port_writes).value, 0x0205);
            }
        }
        // Hide 0 is the outline and 1 the mask, so the wedges are 2 and 3. The rows filled are 1
        // to 10, down to the centre; y2 is one past the last.
        for (size_t i = 2; i < 4; ++i) {  // each wedge's region lies inside its triangle's rows
            EXPECT_GE(recorder.hides[i].bounds.y1, 1);
            EXPECT_LE(recorder.hides[i].bounds.y2, 11);
        }
    });
}

}  // namespace
