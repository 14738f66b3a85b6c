// fillRegion through the run rule on every member, blendRegion over the
// bounding rectangle, and the screen cleared black at open and close.
#include "graphics/contexts/tests/member_targets.h"
#include "graphics/testsupport/screenshot.h"

#include <random>

namespace {

using ctxtest::changed;
using ctxtest::for_each_member;
using ctxtest::grid;
using ctxtest::point_set;
using ctxtest::target;

// Checks the fill against contains() with the origin and clip applied by hand, and that the
// caller's region is the same afterwards.
TEST(RegionFill, EmptyOrClippedAwayRegionsChangeNothingAndTheRegionStays) {
    for_each_member(32, 24, [](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        ctx.setOrigin(3, 2);
        GrRegion clip, empty, outside, shape;
        // Clip and shapes are both relative to the origin (3, 2), so this clip ends at x 23 and y
        // 22 on the target.
        clip.setRect(GrRect{0, 0, 20, 20});
        ctx.setClipRegion(clip);
        // Starts at x 25, past the clip's right edge at 20, so nothing of it is left to paint.
        outside.setRect(GrRect{25, 0, 40, 10});
        std::vector<uint32_t> before = grid(t);
        ctx.fillRegion(empty);
        ctx.fillRegion(outside);
        EXPECT_EQ(grid(t), before);
        shape.setRect(GrRect{1, 1, 5, 4});
        // Reaches from inside the clip to beyond it: only x 15 to 19 of this piece may be painted,
        // which is 18 to 22 on the target.
        shape.uniteRect(GrRect{15, 3, 30, 5});
        ctx.fillRegion(shape);
        point_set expect;
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 0; x < 32; ++x)
                if (shape.contains(x - 3, y - 2) && x < 23 && y < 22) expect.insert({x, y});
        EXPECT_EQ(changed(t, before), expect);
        GrRect b;
        shape.bounds(b);
        EXPECT_EQ(b, (GrRect{1, 1, 30, 5}));
        // The two rectangles share only row 3, so the bands are rows 1 to 2, row 3 and row 4. A
        // fill that clipped the caller's region in place would alter the bounds checked above.
        EXPECT_EQ(shape.bandCount(), 3);
    });
}

// Each cell of the run table: copy or invert, row byte 0xFF, 0 or mixed,
// transparent or not, checked pixel by pixel.
TEST(RegionFill, EveryCellOfTheRunTable) {
    for_each_member(40, 16, [](const std::string&, target& t, auto& ctx) {
        std::mt19937 random(121);
        ctx.setForeground(0x0000FF00);
        ctx.setBackground(0x00FF00FF);
        // Holds solid, empty and mixed rows. Region rows 1 to 14 use each of the eight entries at
        // least once.
        const uint8_t pattern[8] = {0xFF, 0x00, 0x5A, 0xFF, 0x00, 0x81, 0xFF, 0x00};
        GrRegion r;
        // Both edges fall inside a planar byte, so partial bytes are part of every row.
        r.setRect(GrRect{3, 1, 37, 15});
        for (int32_t function : {gr_function_copy, 6}) {
            for (uint8_t transparent : {0, 1}) {
                SCOPED_TRACE(testing::Message()
                             << "function " << function << " transparent " << int(transparent));
                for (int32_t y = 0; y < 16; ++y)
                    for (int32_t x = 0; x < 40; ++x) t.putRaw(x, y, uint32_t(random()) & t.valueMask());
                // Fresh random pixels for each combination, so no result can carry over from the
                // one before.
                std::vector<uint32_t> before = grid(t);
                ctx.setFunction(function);
                ctx.setStipple(pattern, 0, 0, transparent);
                ctx.fillRegion(r);
                for (int32_t y = 0; y < 16; ++y) {
                    for (int32_t x = 0; x < 40; ++x) {
                        uint32_t old = before[size_t(y) * 40 + x], want = old;
                        // The lowest bit belongs to the leftmost of eight pixels: in row 2, 0x5A
                        // gives 0 for x 8 and 1 for x 9.
                        bool bit = (pattern[y & 7] >> (x & 7)) & 1;
                        if (r.contains(x, y)) {
                            if (function == gr_function_copy)
                                want = bit           ? ctx.foreground & t.valueMask()
                                       : transparent ? old
                                                     : ctx.background & t.valueMask();
                            else if (bit || !transparent)
                                want = old ^ t.valueMask();
                        }
                        ASSERT_EQ(t.raw(x, y), want) << "(" << x << ", " << y << ")";
                    }
                }
                // Inverting the same stippled pixels again must restore them, which also shows
                // that a fill does not change the stipple or the function.
                if (function != gr_function_copy) {
                    ctx.fillRegion(r);
                    EXPECT_EQ(grid(t), before);
                }
            }
        }
    });
}

// An empty region still hides and shows the cursor once, with empty bounds, so the hides and shows
// stay paired without a special case.
TEST(RegionFill, ScreenFillsTakeOneBracketEvenWhenNothingIsLeft) {
    ctxtest::for_each_screen_member(32, 16, [](const std::string&, target& t, auto& ctx) {
        auto& screen = static_cast<ctxtest::screen_target&>(t);
        GrRegion r, none;
        r.setRect(GrRect{2, 2, 9, 9});
        ctxtest::bracket_recorder recorder(&screen.device);
        // The recorder stores log sizes as positions, so the log has to be emptied before the
        // first hide, not between the two fills.
        screen.device.clear_log();
        ctx.fillRegion(r);
        ctx.fillRegion(none);
        ASSERT_EQ(recorder.hides.size(), 2u);
        EXPECT_EQ(recorder.hides[0].bounds, (GrRect{2, 2, 9, 9}));
        EXPECT_EQ(recorder.hides[1].bounds, (GrRect{0, 0, 0, 0}));
        EXPECT_EQ(recorder.shows.size(), 2u);
        if (gr_screen.format == gr_pixel_format::planar4) {
            // The stored size is the index of the first write after the hide. That write must be
            // 0x0205, register 5 (mode) with write mode 2, so the mode is set only once the cursor
            // is hidden.
            EXPECT_EQ(screen.device.log().port_writes.at(recorder.hides[0].port_writes).value, 0x0205);
        }
    });
}

// Unlike fillRegion, the blend covers the whole bounding box: pixel (6, 4) lies in the notch of
// the L shape and still has to change.
TEST(RegionBlend, BlendsTheBoundingRectangleRelativeToTheOrigin) {
    for_each_member(32, 40, [](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        GrRegion l, empty;
        l.setRect(GrRect{2, 2, 4, 10});
        l.uniteRect(GrRect{2, 8, 9, 10});
        std::vector<uint32_t> before = grid(t);
        // An empty region must change nothing even at full strength.
        ctx.blendRegion(empty, 255);
        EXPECT_EQ(grid(t), before);
        ctx.blendRegion(l, 255);
        point_set box;
        for (int32_t y = 2; y < 10; ++y)
            for (int32_t x = 2; x < 9; ++x) box.insert({x, y});
        EXPECT_EQ(changed(t, before), box);
        ctx.setOrigin(10, 20);
        GrRegion small;
        small.setRect(GrRect{0, 0, 5, 5});
        // Taken again because the first blend has changed the grid. The second box, x 10 to 14 and
        // y 20 to 24, does not touch the first.
        before = grid(t);
        ctx.blendRegion(small, 255);
        point_set moved;
        for (int32_t y = 20; y < 25; ++y)
            for (int32_t x = 10; x < 15; ++x) moved.insert({x, y});
        EXPECT_EQ(changed(t, before), moved);
        // At 255 nothing of the old pixel may remain, so the stored value is exactly the
        // foreground.
        EXPECT_EQ(t.raw(12, 22), ctx.foreground & t.valueMask());
    });
}

// A screen file full of 0x5A reads black after the open and again after
// the close.
TEST(ScreenClear, OpenAndCloseLeaveTheScreenBlack) {
    for (const char* layout : {"4", "8", "15", "16", "24", "32"}) {
        SCOPED_TRACE(layout);
        grtest::standin_screen screen(grtest::standard_config(layout, 64, 24));
        // The header's length counts a single plane, so it is multiplied by the planes to fill all
        // the memory behind the screen.
        size_t size = size_t(screen.device->header().smem_len) * screen.device->header().planes;
        std::memset(screen.device->memory(), 0x5A, size);
        ASSERT_TRUE(grtest::open_screen().ok);
        for (uint32_t y = 0; y < 24; ++y)
            for (uint32_t x = 0; x < 64; ++x)
                ASSERT_EQ(grtest::screen_pixel(*screen.device, x, y), 0u) << x << "," << y;
        std::string name = layout;
        // The 8-bit layout stores palette indices and its black is index 20, so the raw byte
        // differs from the other layouts although the pixel reads as 0.
        uint8_t black = name == "8" ? 20 : 0;
        EXPECT_EQ(screen.device->memory()[0], black);
        // Without this second fill the check after the close would pass on the black left by the
        // open.
        std::memset(screen.device->memory(), 0x5A, size);
        gr_close_screen();
        for (uint32_t y = 0; y < 24; ++y)
            for (uint32_t x = 0; x < 64; ++x)
                ASSERT_EQ(grtest::screen_pixel(*screen.device, x, y), 0u) << x << "," << y;
        if (name == "4") {
            // Byte 8 * 23 + 7 is the last one of the last row at 8 bytes a row, and it must be
            // cleared in each of the four planes.
            for (unsigned p = 0; p < 4; ++p)
                EXPECT_EQ(screen.device->vga().plane_byte(p, 8 * 23 + 7), 0) << p;
        }
    }
}

// Another program may leave the planar controller under XOR: the clear at
// open must still leave black, not the old pixels inverted or kept.
TEST(ScreenClear, ThePlanarClearDoesNotDependOnTheControllersOldFunction) {
    grtest::standin_screen screen(grtest::standard_config("4", 64, 24));
    std::memset(screen.device->memory(), 0x5A, size_t(screen.device->header().smem_len) * 4);
    // Data rotate 0x18 selects XOR and mode 0x02 selects write mode 2, both set before the open.
    // Under XOR, writing zeros would keep the 0x5A pattern, so the clear has to set the function
    // itself.
    screen.device->vga().outw(vga_gc_word(vga_data_rotate, 0x18), vga_gc_index_port);
    screen.device->vga().outw(vga_gc_word(vga_mode, 0x02), vga_gc_index_port);
    ASSERT_TRUE(grtest::open_screen().ok);
    for (uint32_t y = 0; y < 24; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(grtest::screen_pixel(*screen.device, x, y), 0u) << x << "," << y;
    gr_close_screen();
}

}  // namespace
