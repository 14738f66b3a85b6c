// The pixel routines of every member, against the pixel rule: the copy
// function writes the foreground for a 1-bit of the stipple row and the
// background for a 0-bit unless the transparent flag is set; any other
// function inverts, except a 0-bit under the flag.
#include "graphics/contexts/tests/member_targets.h"

#include <random>

namespace pixel_routines_test {

namespace {

using ctxtest::for_each_member;
using ctxtest::target;

// Passed as the non-copy function. The rule below sends every function but gr_function_copy down
// the same inverting path.
constexpr int32_t invert_function = 6;

// The stored value the rule gives for one pixel.
uint32_t rule(uint32_t old, bool bit, bool transparent, int32_t function, uint32_t fg, uint32_t bg,
              uint32_t mask) {
    // The colours are masked because a stored pixel holds only the bits of valueMask. The old
    // value needs no mask, since it was read back from the target.
    if (function == gr_function_copy) return bit ? fg & mask : transparent ? old : bg & mask;
    return bit || !transparent ? (old ^ mask) & mask : old;
}

// Crosses each function, row byte and flag with a few x positions on every member. The pixel is
// checked by value against rule(), and everything around it by comparing the whole memory.
TEST(PixelRoutines, PlotPixelFollowsTheRuleAndTouchesOnlyItsPixel) {
    struct row {
        int32_t function;
        uint8_t rowByte;
        uint8_t transparent;
    } rows[] = {
        {gr_function_copy, 0xFF, 0}, {gr_function_copy, 0xFF, 1}, {gr_function_copy, 0x00, 0},
        {gr_function_copy, 0x00, 1}, {invert_function, 0xFF, 0},  {invert_function, 0xFF, 1},
        {invert_function, 0x00, 0},  {invert_function, 0x00, 1},  {0, 0x00, 0},
    };
    for_each_member(40, 6, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00336699);
        ctx.setBackground(0x00CC9966);
        for (const row& r : rows) {
            // 0 and 7 are the two ends of a planar byte, 8 opens the next one, 13 lies inside a
            // byte and 39 is the last pixel of the 40 wide row.
            for (int32_t x : {0, 7, 8, 13, 39}) {
                SCOPED_TRACE(testing::Message() << "function " << r.function << " byte " << int(r.rowByte)
                                                << " transparent " << int(r.transparent) << " x " << x);
                // A known old value makes the kept and inverted results predictable. With the
                // planar mask 0xF it is stored as 0xA and inverts to 0x5.
                t.putRaw(x, 3, 0x5A5A5A5A & t.valueMask());
                std::vector<uint8_t> before = t.memory();
                // Read back through raw() so that the expected value starts from what the format
                // really stored.
                uint32_t old = t.raw(x, 3);
                ctx.plotPixel(ctx.rowAddress(3), x, r.rowByte, r.transparent, r.function, ctx.foreground,
                              ctx.background);
                // The row bytes here are all ones or all zeros, so rowByte != 0 gives the stipple
                // bit whatever the x position.
                EXPECT_EQ(t.raw(x, 3), rule(old, r.rowByte != 0, r.transparent, r.function, ctx.foreground,
                                            ctx.background, t.valueMask()));
                // With the one painted pixel put back, any remaining difference in memory is a
                // write outside it, including the guard bytes of the image members.
                t.putRaw(x, 3, old);
                EXPECT_EQ(t.memory(), before);
            }
        }
    });
}

// A run equals plotPixel applied pixel by pixel, and nothing outside it
// changes: on each seed the same run is painted both ways over the same
// memory and the whole memory (guards, neighbours, the other pixels of a
// planar byte) compared.
TEST(PixelRoutines, FillSpanEqualsThePixelRuleOverTheRun) {
    // The longest run is 70 pixels, so it fits into 104 with room on both sides for neighbours
    // that must stay unchanged.
    const int32_t w = 104, h = 4;
    for_each_member(w, h, [&](const std::string&, target& t, auto& ctx) {
        // The generator is created anew with a fixed seed for each member, so a failing step
        // repeats on the next run.
        std::mt19937 random(4811);
        // Random pixels everywhere make a stray write or a wrongly kept neighbour very likely to
        // show in the comparison.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) t.putRaw(x, y, uint32_t(random()) & t.valueMask());
        for (int step = 0; step < 400; ++step) {
            // Lengths go from 1 to 70, which covers runs inside one planar byte as well as runs
            // with several whole bytes in the middle.
            int32_t count = 1 + int32_t(random() % 70);
            // Every fourth run ends with the last row, where the buffer ends.
            int32_t x = step % 4 == 0 ? w - count : int32_t(random() % uint32_t(w - count + 1));
            // In every fourth step this is the last row, so together with x = w - count the run
            // ends at the last pixel. For an image member the next byte is already a guard byte.
            int32_t y = step % 4 == 0 ? h - 1 : int32_t(random() % uint32_t(h));
            // All zeros and all ones are listed beside the random byte so that solid runs come up
            // often. A random byte alone would hit each of them about once in 256 steps.
            uint8_t choices[] = {0x00, 0xFF, uint8_t(random())};
            uint8_t rowByte = choices[random() % 3];
            uint8_t transparent = random() & 1;
            int32_t function = random() % 3 == 0 ? invert_function : gr_function_copy;
            // The colours are random 32-bit values. Both paintings below use the same context
            // colours, so the comparison does not depend on how they are stored.
            ctx.setForeground(uint32_t(random()));
            ctx.setBackground(uint32_t(random()));
            SCOPED_TRACE(testing::Message()
                         << "step " << step << " x " << x << " count " << count << " byte " << int(rowByte)
                         << " transparent " << int(transparent) << " function " << function);
            // Taken before the run so that both ways of painting start from identical bytes.
            std::vector<uint8_t> before = t.memory();
            ctx.fillSpan(ctx.rowAddress(y), x, count, rowByte, transparent, function);
            std::vector<uint8_t> run = t.memory();
            // The fillSpan result is kept in run. Without this restore an inverting plotPixel pass
            // would undo the run instead of repeating it.
            t.restore(before);
            // plotPixel is the reference here, as the test above holds it to the rule. It gets the
            // same row byte for each x and must pick the bit of that x itself.
            for (int32_t i = 0; i < count; ++i)
                ctx.plotPixel(ctx.rowAddress(y), x + i, rowByte, transparent, function, ctx.foreground,
                              ctx.background);
            ASSERT_EQ(run, t.memory());
        }
    });
}

// Checks the first and last pixel of a run for exact inversion, then relies on inversion being its
// own inverse: a second pass must give back every byte.
TEST(PixelRoutines, InvertingARunTwiceRestoresIt) {
    const int32_t w = 80, h = 3;
    for_each_member(w, h, [&](const std::string&, target& t, auto& ctx) {
        std::mt19937 random(77);
        for (int32_t x = 0; x < w; ++x) t.putRaw(x, 1, uint32_t(random()) & t.valueMask());
        std::vector<uint8_t> before = t.memory();
        // The runs are the whole row, a single pixel, one with partial planar bytes at both ends,
        // and two that end at pixel 80, the end of the row (9 + 71 and 62 + 18).
        for (auto [x, count] : {std::pair{0, 80}, {3, 1}, {5, 20}, {9, 71}, {62, 18}}) {
            uint32_t first = t.raw(x, 1), last = t.raw(x + count - 1, 1);
            ctx.fillSpan(ctx.rowAddress(1), x, count, 0xFF, 0, invert_function);
            // The ends are checked after the first pass because a routine that did nothing at all
            // would also pass the restore check.
            EXPECT_EQ(t.raw(x, 1), first ^ t.valueMask()) << x << "+" << count;
            EXPECT_EQ(t.raw(x + count - 1, 1), last ^ t.valueMask()) << x << "+" << count;
            ctx.fillSpan(ctx.rowAddress(1), x, count, 0xFF, 0, invert_function);
            // A pixel inverted in only one of the two passes, inside the run or beside it, would
            // show here.
            EXPECT_EQ(t.memory(), before) << x << "+" << count;
        }
    });
}

// The region's part of one row, with stipple row y & 7 of the context.
TEST(PixelRoutines, FillRegionRowPaintsExactlyTheRegionsPartOfTheRow) {
    const int32_t w = 64, h = 12;
    // The pieces overlap in rows to vary the count per row: row 0 has one piece, row 2 two, and
    // row 5 all three.
    GrRegion region;
    region.setRect(GrRect{3, 0, 20, 12});
    region.uniteRect(GrRect{25, 2, 40, 9});
    region.uniteRect(GrRect{45, 5, 70, 7});
    // Each row is symmetric, so it reads the same from either end. Rows 8 to 11 use entries 0 to 3
    // again.
    const uint8_t pattern[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    for_each_member(w, h, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        ctx.setBackground(0x000000FF);
        for (uint8_t transparent : {0, 1}) {
            for (int32_t function : {gr_function_copy, invert_function}) {
                ctx.setStipple(pattern, 0, 0, transparent);
                ctx.setFunction(function);
                for (int32_t y = 0; y < h; ++y) {
                    // The rectangle cuts the region on both sides. In row 5 the pieces 3..20,
                    // 25..40 and 45..70 leave 5..20, 25..40 and 45..50, with the right ends
                    // excluded.
                    GrRect rowRect{5, y, 50, y + 1};
                    std::vector<uint8_t> before = t.memory();
                    ctx.fillRegionRow(ctx.rowAddress(y), region, rowRect);
                    std::vector<uint8_t> painted = t.memory();
                    // The pixel by pixel pass below has to start from the same bytes as
                    // fillRegionRow did.
                    t.restore(before);
                    for (int32_t x = 0; x < w; ++x) {
                        // Both conditions are needed: the region alone would admit x 3 and 4, and
                        // the rectangle alone would admit the gaps between the pieces.
                        if (x >= rowRect.x1 && x < rowRect.x2 && region.contains(x, y))
                            ctx.plotPixel(ctx.rowAddress(y), x, pattern[y & 7], transparent, function,
                                          ctx.foreground, ctx.background);
                    }
                    ASSERT_EQ(painted, t.memory())
                        << "row " << y << " transparent " << int(transparent) << " function " << function;
                }
            }
        }
        // A row outside the region, or an empty row rectangle, paints nothing.
        std::vector<uint8_t> before = t.memory();
        // In row 11 the region covers only x 3 to 19, so this rectangle misses it. The next call
        // is inside the region but has x1 equal to x2.
        ctx.fillRegionRow(ctx.rowAddress(11), region, GrRect{50, 11, 64, 12});
        ctx.fillRegionRow(ctx.rowAddress(4), region, GrRect{10, 4, 10, 5});
        EXPECT_EQ(t.memory(), before);
    });
}

// The invert function is set on purpose: fillColumn must still write the two colours it is given,
// guided only by the stipple and the transparent flag.
TEST(PixelRoutines, FillColumnFollowsTheStippleAndIgnoresTheFunction) {
    const uint8_t pattern[8] = {0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00};
    for_each_member(16, 20, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        ctx.setBackground(0x00FF0000);
        ctx.setFunction(invert_function);
        for (uint8_t transparent : {0, 1}) {
            ctx.setStipple(pattern, 0, 0, transparent);
            for (int32_t y = 0; y < 20; ++y) t.putRaw(8, y, 0x33 & t.valueMask());
            std::vector<uint8_t> before = t.memory();
            // Starts at row 2 and covers 16 rows, 2 to 17, so each stipple row is used twice and
            // rows at both ends must stay as they were.
            ctx.fillColumn(8, 2, 16, ctx.foreground, ctx.background);
            for (int32_t y = 0; y < 20; ++y) {
                // Column 8 uses bit 0 of the stipple byte (8 & 7 = 0), and the pattern sets no
                // other bit, so testing the whole byte is enough. Row 10 uses pattern[2], which is
                // 1, and expects the foreground.
                uint32_t expect = y < 2 || y >= 18 ? 0x33 & t.valueMask()
                                  : pattern[y & 7] ? ctx.foreground & t.valueMask()
                                  : transparent    ? 0x33 & t.valueMask()
                                                   : ctx.background & t.valueMask();
                EXPECT_EQ(t.raw(8, y), expect) << "row " << y << " transparent " << int(transparent);
                // Putting back the start value row by row leaves only writes outside column 8 for
                // the memory comparison after the loop to find.
                t.putRaw(8, y, 0x33 & t.valueMask());
            }
            EXPECT_EQ(t.memory(), before);
        }
    });
}

}  // namespace

}  // namespace pixel_routines_test
