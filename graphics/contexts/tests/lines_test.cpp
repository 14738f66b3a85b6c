// Points and one-pixel lines on every member: which pixels, in either
// order, clipped, through the stipple and the raster function.
#include "graphics/contexts/tests/member_targets.h"

#include <random>

namespace {

using ctxtest::changed;
using ctxtest::for_each_member;
using ctxtest::grid;
using ctxtest::point_set;
using ctxtest::target;

// Drawing with it complements the pixels under the line, so a drawn pixel differs from before and
// a second pass restores it.
constexpr int32_t invert_function = 6;

struct line_case {
    int32_t x1, y1, x2, y2;
    point_set pixels;
};

// For (0, 0)-(4, 1) the longer side has 5 pixels and the shorter 2: i * 2 / 5 gives 0, 0, 0, 1, 1,
// so the step down comes after three pixels.
const line_case line_cases[] = {
    {0, 0, 0, 0, {{0, 0}}},
    {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
    {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
    {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
    {0, 0, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
    {2, 1, 2, 4, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
};

point_set moved(const point_set& s, int32_t dx, int32_t dy) {
    point_set m;
    for (auto [x, y] : s) m.insert({x + dx, y + dy});
    return m;
}

TEST(Lines, DrawTheListedPixelsInEitherOrderAtAnyOrigin) {
    for_each_member(24, 28, [](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        for (auto [ox, oy] : {std::pair{0, 0}, {10, 20}}) {
            ctx.setOrigin(ox, oy);
            for (const line_case& c : line_cases) {
                for (bool reversed : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
                                 << ") reversed " << reversed << " origin " << ox << "," << oy);
                    // Repaints the whole target first, in coordinates shifted back by the origin.
                    // Without it, white over the previous line's white would not count as changed.
                    ctx.setForeground(0);
                    GrRegion all;
                    all.setRect(GrRect{-ox, -oy, 24 - ox, 28 - oy});
                    ctx.fillRegion(all);
                    ctx.setForeground(0x00FFFFFF);
                    std::vector<uint32_t> before = grid(t);
                    if (reversed)
                        ctx.drawLine(c.x2, c.y2, c.x1, c.y1);
                    else
                        ctx.drawLine(c.x1, c.y1, c.x2, c.y2);
                    EXPECT_EQ(changed(t, before), moved(c.pixels, ox, oy));
                }
            }
        }
    });
}

// The walk's rule: N = max(W, H) pixels from the upper end (the first on a
// flat line), pixel i at floor(i * M / N) along the minor axis.
point_set line_oracle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Starting from the upper end makes both drawing orders give the same set. On a flat line m is
    // 1, so the minor offset stays 0 and the order does not matter.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    int32_t w = std::abs(x2 - x1) + 1, h = y2 - y1 + 1, step = x1 > x2 ? -1 : 1;
    int32_t n = std::max(w, h), m = std::min(w, h);
    point_set s;
    for (int32_t i = 0; i < n; ++i) {
        // At i = n - 1 this is m - 1, so the walk ends on the far end point. For (3, 0)-(0, 6), n
        // = 7 and m = 4: the offsets are 0, 0, 1, 1, 2, 2, 3 and x runs 3, 3, 2, 2, 1, 1, 0.
        int32_t minor = i * m / n;
        if (w >= h)
            s.insert({x1 + step * i, y1 + minor});
        else
            s.insert({x1 + step * minor, y1 + i});
    }
    return s;
}

TEST(Lines, SeededLinesFollowTheWalkRule) {
    for_each_member(64, 64, [](const std::string&, target& t, auto& ctx) {
        // The generator is made anew with a fixed seed for each member, so all of them draw the
        // same sixty lines.
        std::mt19937 random(5012);
        ctx.setOrigin(32, 32);
        ctx.setFunction(invert_function);
        for (int i = 0; i < 60; ++i) {
            // Ends lie in -30 to 30, which the origin moves to 2 to 62, so no line is cut by the
            // 64 x 64 target.
            int32_t x1 = int32_t(random() % 61) - 30, y1 = int32_t(random() % 61) - 30;
            int32_t x2 = int32_t(random() % 61) - 30, y2 = int32_t(random() % 61) - 30;
            SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
            std::vector<uint32_t> before = grid(t);
            ctx.drawLine(x1, y1, x2, y2);
            point_set drawn = changed(t, before);
            point_set expect = moved(line_oracle(x1, y1, x2, y2), 32, 32);
            ASSERT_EQ(drawn, expect);
            EXPECT_EQ(drawn.size(), size_t(std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1));
            ctx.drawLine(x2, y2, x1, y1);  // the same pixels, inverted back
            ASSERT_EQ(grid(t), before);
        }
    });
}

TEST(Lines, NothingOutsideTheClipAndNoBracketForIt) {
    ctxtest::for_each_screen_member(40, 30, [](const std::string&, target& t, auto& ctx) {
        GrRegion clip;
        clip.setRect(GrRect{10, 10, 20, 20});
        ctx.setClipRegion(clip);
        ctx.setForeground(0x00FFFFFF);
        std::vector<uint32_t> before = grid(t);
        ctxtest::bracket_recorder recorder;
        ctx.drawPoint(5, 5);
        ctx.drawLine(0, 0, 9, 5);     // box misses the clip
        ctx.drawLine(21, 0, 30, 29);  // box misses the clip
        EXPECT_TRUE(recorder.hides.empty());
        // The box meets the clip, no pixel does: one bracket over the box's
        // part of the clip, nothing written.
        ctx.drawLine(0, 12, 12, 0);
        // The line's pixels have x + y = 12, while a point in the clip has at least 10 + 10 = 20.
        // The box test alone cannot tell, so the cursor is hidden anyway.
        EXPECT_EQ(recorder.hides.size(), 1u);
        EXPECT_EQ(changed(t, before), point_set{});
        ctx.drawPoint(12, 13);
        ASSERT_EQ(recorder.hides.size(), 2u);
        EXPECT_EQ(recorder.hides[1].bounds, (GrRect{12, 13, 13, 14}));
        EXPECT_EQ(recorder.shows.size(), 2u);
        EXPECT_EQ(changed(t, before), (point_set{{12, 13}}));
    });
}

TEST(Lines, StippleAndTransparencyDecideWhatAPointOrLineLeaves) {
    const uint8_t zero[8] = {};
    for_each_member(16, 8, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        ctx.setBackground(0x000000FF);
        for (int32_t x = 0; x < 16; ++x)
            for (int32_t y = 0; y < 8; ++y) t.putRaw(x, y, 0);
        std::vector<uint32_t> before = grid(t);
        // The last argument 1 makes clear pattern bits transparent, so an all-clear pattern draws
        // nothing; with 0, further down, the same bits write the background. The three lines take
        // in the level, sloped and upright cases.
        ctx.setStipple(zero, 0, 0, 1);
        ctx.drawPoint(1, 1);
        ctx.drawLine(0, 2, 9, 2);
        ctx.drawLine(0, 3, 9, 6);
        ctx.drawLine(12, 0, 12, 7);
        EXPECT_EQ(grid(t), before);
        ctx.setStipple(zero, 0, 0, 0);
        ctx.drawPoint(1, 1);
        ctx.drawLine(0, 2, 9, 2);
        ctx.drawLine(12, 0, 12, 7);
        EXPECT_EQ(t.raw(1, 1), ctx.background & t.valueMask());
        EXPECT_EQ(t.raw(9, 2), ctx.background & t.valueMask());
        EXPECT_EQ(t.raw(12, 5), ctx.background & t.valueMask());
    });
}

TEST(Lines, AnInvertedOutlineDrawnTwiceVanishes) {
    for_each_member(24, 16, [](const std::string&, target& t, auto& ctx) {
        std::mt19937 random(3);
        // Random contents show that inversion brings back whatever value was there, not just a
        // uniform ground.
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 24; ++x) t.putRaw(x, y, uint32_t(random()) & t.valueMask());
        std::vector<uint32_t> before = grid(t);
        ctx.setFunction(invert_function);
        // Each side stops one pixel short of the corner where the next begins, so no pixel is
        // inverted twice in one pass, which would leave it unchanged.
        auto outline = [&] {
            ctx.drawLine(2, 3, 14, 3);
            ctx.drawLine(15, 3, 15, 11);
            ctx.drawLine(15, 12, 3, 12);
            ctx.drawLine(2, 12, 2, 4);
        };
        outline();
        EXPECT_EQ(changed(t, before).size(), size_t(2 * 13 + 2 * 9));
        outline();
        EXPECT_EQ(grid(t), before);
    });
}

TEST(Lines, PlanarStippleAndInvertedColumns) {
    ctxtest::with_screen_member<GrScreenContext4>(32, 16, [](const std::string&, target& t, auto& ctx) {
        auto& screen = static_cast<ctxtest::screen_target&>(t);
        // Bit 0 is set in each row, so with a transparent pattern only x = 0, 8 and 16 are drawn.
        const uint8_t column0[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        ctx.setForeground(0x00FFFFFF);
        ctx.setStipple(column0, 0, 0, 1);
        std::vector<uint32_t> before = grid(t);
        screen.device.clear_log();
        ctx.drawLine(0, 4, 20, 4);
        EXPECT_EQ(changed(t, before), (point_set{{0, 4}, {8, 4}, {16, 4}}));
        std::vector<uint16_t> masks;
        for (const auto& w : screen.device.log().port_writes)
            if ((w.value & 0xFF) == vga_bit_mask) masks.push_back(w.value >> 8);
        // One mask for each byte of the line. The leftmost pixel of a byte is its bit 7, the
        // reverse of the pattern, where bit 0 is leftmost.
        EXPECT_EQ(masks, (std::vector<uint16_t>{0x80, 0x80, 0x80}));

        // An inverted vertical line over a clip of two bands: each band
        // between XOR and replace.
        const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        ctx.setStipple(solid, 0, 0, 0);
        ctx.setFunction(invert_function);
        GrRegion clip;
        clip.setRect(GrRect{0, 0, 32, 5});
        clip.uniteRect(GrRect{0, 8, 32, 16});
        ctx.setClipRegion(clip);
        screen.device.clear_log();
        before = grid(t);
        ctx.drawLine(5, 2, 5, 10);
        std::vector<uint16_t> rotates;
        // Only the write mode and the data-rotate register are kept, so bit-mask writes do not
        // upset the expected order.
        for (const auto& w : screen.device.log().port_writes)
            if ((w.value & 0xFF) == vga_data_rotate || w.value == 0x0205) rotates.push_back(w.value);
        // The mode is chosen once; each band then sets XOR with 0x1803 and goes back to replace
        // with 0x0003, so later drawing does not inherit XOR.
        EXPECT_EQ(rotates, (std::vector<uint16_t>{0x0205, 0x1803, 0x0003, 0x1803, 0x0003}));
        EXPECT_EQ(changed(t, before), (point_set{{5, 2}, {5, 3}, {5, 4}, {5, 8}, {5, 9}, {5, 10}}));
    });
}

}  // namespace
