// Software cursors on a stand-in screen: which pixels a move reads and
// writes, what the brackets of drawing operations do to the sprite, cursor
// switches, the planar sprite in video memory and the alpha sprite.
#include "graphics/contexts/gr_context.h"
#include "graphics/cursor/cursor_bracket.h"
#include "graphics/cursor/cursor_state.h"
#include "graphics/cursor/gr_cursor.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "graphics/input/mouse_testing.h"
#include "graphics/regions/gr_region.h"
#include "graphics/testsupport/fake_mouse.h"
#include "graphics/testsupport/recording_context.h"
#include "graphics/testsupport/screen_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "platform/fbdev/vga_registers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>

namespace {

using grtest::direct_call;
using grtest::recording_screen;
using C = direct_call;

constexpr uint32_t sprite_colour = 0x0000C0FF;

// A screen of the layout with a pattern of 8 x 8 blocks on it; no mouse.
struct cursor_screen {
    explicit cursor_screen(const std::string& layout, uint32_t w = 320, uint32_t h = 240)
        : screen(grtest::standard_config(layout, w, h)), width(w), height(h) {
        grtest::open_outcome o = grtest::open_screen();
        EXPECT_TRUE(o.ok) << o.err;
        GrContext& c = *gr_screen.screen_context;
        for (uint32_t y = 0; y < h; y += 8)
            for (uint32_t x = 0; x < w; x += 8)
                grtest::fill_rect(c, GrRect{int32_t(x), int32_t(y), int32_t(x + 8), int32_t(y + 8)},
                                  ((x * 7) & 0xFF) | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF) << 16);
        background = pixels();
    }
    ~cursor_screen() {
        // Without the pointer again, as the next screen expects it.
        if (gr_cursor_hide_count() == 0) gr_cursor_pointer_stop();
    }
    std::vector<uint32_t> pixels() const {
        std::vector<uint32_t> out(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) out[size_t(y) * width + x] = grtest::screen_pixel(*screen.device, x, y);
        return out;
    }
    // The screen shows the background everywhere but in the sprite's
    // rectangle, which shows the sprite's colour; empty when it does.
    std::string check(const GrRect& sprite, uint32_t colour = sprite_colour) const {
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x) {
                bool in = int32_t(x) >= sprite.x1 && int32_t(x) < sprite.x2 && int32_t(y) >= sprite.y1 &&
                          int32_t(y) < sprite.y2;
                uint32_t want = in ? colour : background[size_t(y) * width + x];
                uint32_t got = grtest::screen_pixel(*screen.device, x, y);
                if (got != want)
                    return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(got) +
                           ", expected " + std::to_string(want);
            }
        return {};
    }

    grtest::standin_screen screen;
    uint32_t width, height;
    std::vector<uint32_t> background;
};

// The pointer shown as the mouse start shows it, at (x, y).
void start_pointer(int32_t x, int32_t y) {
    gr_mouse_set_position_for_tests(x, y);
    gr_cursor_pointer_start();
}

GrRect at(int32_t x, int32_t y, int32_t size = 16) { return GrRect{x, y, x + size, y + size}; }

TEST(CursorCreate, KindFollowsMaskAndDepthWithClearedImagesOfTheSpriteSize) {
    struct row {
        const char* layout;
        bool mask;
        const char* kind;
    } rows[] = {{"32", true, "masked"}, {"16", true, "masked"}, {"8", true, "masked"},
                {"4", true, "planar"},  {"32", false, "alpha"}, {"15", false, "alpha"}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.layout) + (r.mask ? " with mask" : " without mask"));
        cursor_screen s(r.layout, 64, 48);
        auto* sprite = new GrImage(12, 9, r.mask ? 0 : gr_image_alpha);
        std::unique_ptr<GrCursor> c(gr_create_cursor(sprite, r.mask ? new GrBitmap(12, 9) : nullptr, 1, 2));
        std::string kind = dynamic_cast<GrMaskedCursor4*>(c.get())  ? "planar"
                           : dynamic_cast<GrMaskedCursor*>(c.get()) ? "masked"
                           : dynamic_cast<GrAlphaCursor*>(c.get())  ? "alpha"
                                                                    : "?";
        EXPECT_EQ(kind, r.kind);
        for (GrImage* image : {c->composition, c->saveUnder}) {
            ASSERT_EQ(image->width, 12);
            ASSERT_EQ(image->height, 9);
            EXPECT_EQ(image->flags & gr_image_rgb, 0u) << "in the screen's format";
            size_t bytes = size_t(12) * 9 * image->pixelBytes();
            EXPECT_EQ(std::count(image->pixels, image->pixels + bytes, 0), ptrdiff_t(bytes));
        }
        EXPECT_NE(c->compositionContext, nullptr);
    }
}

TEST(CursorMove, OverlappingMovesTouchOnlyTheStripsAndComposeOneBlock) {
    cursor_screen s("32");
    std::unique_ptr<GrCursor> c(grtest::make_block_cursor(sprite_colour, 0, 0));
    gr_set_cursor(c.get());
    start_pointer(100, 100);
    EXPECT_EQ(s.check(at(100, 100)), "");
    recording_screen rec;
    struct row {
        int32_t x, y;
        std::vector<direct_call> calls;
    } rows[] = {
        // By (3, 0): one strip back on the left, one read on the right.
        {103, 100, {{C::put, {100, 100, 103, 116}}, {C::get, {116, 100, 119, 116}}, {C::put, {103, 100, 119, 116}}}},
        // By (3, 2): the two pieces of old minus new, of new minus old.
        {106,
         102,
         {{C::put, {103, 102, 106, 116}},
          {C::put, {103, 100, 119, 102}},
          {C::get, {119, 102, 122, 116}},
          {C::get, {106, 116, 122, 118}},
          {C::put, {106, 102, 122, 118}}}},
        // By (20, 0): no overlap, a fresh draw.
        {126, 102, {{C::put, {106, 102, 122, 118}}, {C::get, {126, 102, 142, 118}}, {C::put_masked, {126, 102, 142, 118}}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + ", " + std::to_string(r.y));
        rec.context->calls.clear();
        c->move(r.x, r.y);
        EXPECT_EQ(rec.context->calls, r.calls) << grtest::describe(rec.context->calls);
        EXPECT_EQ(s.check(at(r.x, r.y)), "");
    }
    gr_cursor_pointer_stop();
    EXPECT_EQ(s.check(GrRect{}), "") << "hiding leaves the background exact";
}

TEST(CursorMove, MovesInEveryDirectionLeaveTheBackgroundExact) {
    cursor_screen s("16");
    std::unique_ptr<GrCursor> c(grtest::make_block_cursor(sprite_colour, 0, 0));
    gr_set_cursor(c.get());
    start_pointer(150, 100);
    // The colour the sprite shows as on this format.
    uint32_t shown = grtest::screen_pixel(*s.screen.device, 150, 100);
    const int32_t moves[][2] = {{-3, -2}, {0, 5},  {-15, 15}, {15, -15}, {16, 0}, {-16, 0}, {1, 1},
                                {0, -16}, {5, -20}, {-1, 0},  {7, 9},    {-9, -7}, {0, 15}, {15, 0}};
    int32_t x = 150, y = 100;
    for (const auto& m : moves) {
        x += m[0];
        y += m[1];
        c->move(x, y);
        ASSERT_EQ(s.check(at(x, y), shown), "") << "after the move by " << m[0] << ", " << m[1];
    }
    gr_cursor_pointer_stop();
    EXPECT_EQ(s.check(GrRect{}), "");
}

TEST(CursorMove, EdgesDrawFromTheSourceOffsetAndSaveOnlyWhatShows) {
    cursor_screen s("32");
    std::unique_ptr<GrCursor> c(grtest::make_arrow_cursor(8, 8));
    gr_set_cursor(c.get());
    recording_screen rec;
    start_pointer(2, 100);
    EXPECT_EQ(rec.context->calls, (std::vector<direct_call>{{C::get, {0, 92, 10, 108}}, {C::put_masked, {0, 92, 10, 108}}}))
        << grtest::describe(rec.context->calls);
    EXPECT_EQ(c->drawn.x1, 0);
    EXPECT_EQ(c->drawn.x2, 10);
    // Column 0 of the screen shows column 6 of the arrow: rows 6 to 11 of
    // the arrow have their outline or inside there.
    for (int32_t row = 0; row < 16; ++row) {
        int cell = grtest::arrow_pixels::cell(6, row);
        uint32_t got = grtest::screen_pixel(*s.screen.device, 0, uint32_t(92 + row));
        uint32_t want = cell == 0 ? s.background[size_t(92 + row) * s.width] : cell == 1 ? 0 : 0x00FFFFFF;
        EXPECT_EQ(got, want) << "row " << row;
    }
    c->move(30, 100);
    EXPECT_EQ(s.check(GrRect{}).find("pixel (0,"), std::string::npos) << "the edge is restored";
    // Wholly off the screen: restores the old rectangle once, then nothing.
    c->move(-100, -100);
    rec.context->calls.clear();
    c->move(-90, -100);
    c->move(-100, -90);
    EXPECT_TRUE(rec.context->calls.empty()) << grtest::describe(rec.context->calls);
    EXPECT_EQ(s.check(GrRect{}), "");
    gr_cursor_pointer_stop();
}

TEST(CursorBracket, LiftsTheSpriteOnlyWhereDrawingMeetsItAndRedrawsItOnceAtTheNewestPointer) {
    cursor_screen s("32");
    std::unique_ptr<GrCursor> c(grtest::make_block_cursor(sprite_colour, 0, 0));
    gr_set_cursor(c.get());
    start_pointer(100, 100);
    recording_screen rec;
    GrContext& screen = *rec.context;
    GrRegion away, over;
    away.setRect(GrRect{0, 0, 8, 8});  // one block of the pattern, painted again
    screen.setForeground(s.background[0]);
    screen.fillRegion(away);
    EXPECT_TRUE(rec.context->calls.empty()) << grtest::describe(rec.context->calls);
    EXPECT_TRUE(gr_cursor_state().visible.load());
    EXPECT_EQ(s.check(at(100, 100)), "");

    // Nested brackets around a fill over the sprite, while the pointer
    // moves on: lifted once, redrawn once, at the outermost show.
    over.setRect(GrRect{90, 90, 110, 110});
    gr_cursor_hide(over);
    EXPECT_EQ(rec.context->calls, (std::vector<direct_call>{{C::put, {100, 100, 116, 116}}}));
    gr_cursor_hide(over);
    gr_mouse_set_position_for_tests(150, 140);
    std::thread([] { EXPECT_EQ(pthread_mutex_trylock(&gr_cursor_state().mutex), EBUSY); }).join();
    gr_cursor_show();
    EXPECT_EQ(rec.context->calls.size(), 1u) << "nothing drawn inside the outer bracket";
    gr_cursor_show();
    EXPECT_EQ(rec.context->calls, (std::vector<direct_call>{{C::put, {100, 100, 116, 116}},
                                                           {C::get, {150, 140, 166, 156}},
                                                           {C::put_masked, {150, 140, 166, 156}}}))
        << grtest::describe(rec.context->calls);
    std::thread([] {
        EXPECT_EQ(pthread_mutex_trylock(&gr_cursor_state().mutex), 0);
        pthread_mutex_unlock(&gr_cursor_state().mutex);
    }).join();
    EXPECT_EQ(s.check(at(150, 140)), "");

    // A drawing that misses the sprite while the pointer moved: the sprite
    // follows the pointer at the bracket's end.
    rec.context->calls.clear();
    gr_mouse_set_position_for_tests(40, 40);
    screen.fillRegion(away);
    EXPECT_EQ(rec.context->calls, (std::vector<direct_call>{{C::put, {150, 140, 166, 156}},
                                                           {C::get, {40, 40, 56, 56}},
                                                           {C::put_masked, {40, 40, 56, 56}}}))
        << grtest::describe(rec.context->calls);
    gr_cursor_pointer_stop();
    EXPECT_EQ(s.check(GrRect{}), "");
}

TEST(CursorBracket, AMoveDuringAnOpenBracketLeavesTheSpriteAlone) {
    cursor_screen s("32");
    std::unique_ptr<GrCursor> c(grtest::make_block_cursor(sprite_colour, 0, 0));
    gr_set_cursor(c.get());
    start_pointer(100, 100);
    recording_screen rec;
    GrRegion away;
    away.setRect(GrRect{0, 0, 4, 4});
    gr_cursor_hide(away);
    // The mover waits for the mutex; whenever it gets it, the bracket's
    // count tells it to leave the sprite alone.
    std::thread mover([&] { gr_cursor_move_current(200, 200); });
    gr_mouse_set_position_for_tests(200, 200);
    gr_cursor_show();
    mover.join();
    EXPECT_EQ(s.check(at(200, 200)), "");
    EXPECT_EQ(c->x, 200);
    gr_cursor_pointer_stop();
}

TEST(CursorSet, SwitchesBeforeAndAfterThePointerIsShown) {
    cursor_screen s("32");
    std::unique_ptr<GrCursor> a(grtest::make_block_cursor(sprite_colour, 0, 0));
    std::unique_ptr<GrCursor> b(grtest::make_block_cursor(0x0000FF00, 4, 4, 8));
    recording_screen rec;
    gr_set_cursor(a.get());
    gr_set_cursor(a.get());
    gr_set_cursor(b.get());
    EXPECT_TRUE(rec.context->calls.empty()) << "nothing is drawn before the pointer is shown";
    EXPECT_EQ(gr_current_cursor(), b.get());
    // The mouse start puts the pointer at the screen centre.
    start_pointer(160, 120);
    EXPECT_EQ(s.check(GrRect{156, 116, 164, 124}, 0x0000FF00), "");
    rec.context->calls.clear();
    gr_set_cursor(b.get());
    EXPECT_TRUE(rec.context->calls.empty()) << "the current cursor again does nothing";
    gr_set_cursor(a.get());
    EXPECT_EQ(rec.context->calls, (std::vector<direct_call>{{C::put, {156, 116, 164, 124}},
                                                           {C::get, {160, 120, 176, 136}},
                                                           {C::put_masked, {160, 120, 176, 136}}}))
        << grtest::describe(rec.context->calls);
    EXPECT_EQ(s.check(at(160, 120)), "");
    EXPECT_EQ(gr_cursor_hide_count(), 0);
    // Deleting the current cursor leaves no current cursor behind.
    a.reset();
    EXPECT_EQ(gr_current_cursor(), nullptr);
    gr_cursor_move_current(10, 10);
    gr_cursor_pointer_stop();
}

// The planar screen's four planes, byte by byte, over the visible rows.
std::vector<uint8_t> planes(fbdev_standin& device) {
    std::vector<uint8_t> out;
    size_t visible = size_t(gr_screen.line_length) * gr_screen.height;
    for (unsigned p = 0; p < 4; ++p)
        for (size_t i = 0; i < visible; ++i) out.push_back(device.vga().plane_byte(p, i));
    return out;
}

// The values written to the mode register since the log was cleared.
std::vector<uint16_t> mode_writes(const fbdev_standin& device) {
    std::vector<uint16_t> out;
    for (const auto& w : device.log().port_writes)
        if ((w.value & 0xFF) == vga_mode) out.push_back(w.value);
    return out;
}

TEST(PlanarCursor, SavesAndRestoresWholeBytesThroughTheLatches) {
    cursor_screen s("4");
    fbdev_standin& device = *s.screen.device;
    std::vector<uint8_t> before = planes(device);
    std::unique_ptr<GrCursor> c(grtest::make_arrow_cursor());
    gr_set_cursor(c.get());
    device.clear_log();
    start_pointer(3, 50);
    EXPECT_EQ(mode_writes(device), (std::vector<uint16_t>{0x0105, 0x0205}));
    EXPECT_EQ(c->drawn.x1, 0) << "whole bytes from column 0";
    EXPECT_EQ(c->drawn.x2, 24);
    // The save area after the visible rows holds bytes 0 to 2 of each row,
    // in all four planes.
    size_t save = size_t(gr_screen.line_length) * gr_screen.height;
    for (int32_t row = 0; row < 16; ++row)
        for (unsigned b = 0; b < 3; ++b)
            for (unsigned p = 0; p < 4; ++p)
                ASSERT_EQ(device.vga().plane_byte(p, save + size_t(row) * 3 + b),
                          before[p * save + size_t(50 + row) * gr_screen.line_length + b])
                    << "row " << row << " byte " << b << " plane " << p;
    // Outline pixel at the tip, white inside.
    EXPECT_EQ(grtest::screen_pixel(device, 3, 50), 0u);
    EXPECT_EQ(grtest::screen_pixel(device, 4, 55), vga_standard_colors[15]);

    // Even a small move restores and draws afresh.
    recording_screen rec;
    device.clear_log();
    c->move(4, 50);
    EXPECT_EQ(mode_writes(device), (std::vector<uint16_t>{0x0105, 0x0105, 0x0205}));
    EXPECT_EQ(rec.context->calls, (std::vector<direct_call>{{C::put_masked, {4, 50, 20, 66}}}))
        << grtest::describe(rec.context->calls);
    c->move(100, 120);
    gr_cursor_pointer_stop();
    EXPECT_EQ(planes(device), before) << "all four planes come back byte for byte";
}

TEST(PlanarCursor, AMappingThatEndsAtTheVisibleRowsGetsNoSprite) {
    fbdev_config config = grtest::standard_config("4", 320, 240);
    config.layout.smem_len = 320 / 8 * 240;
    grtest::standin_screen screen(config);
    ASSERT_TRUE(grtest::open_screen().ok);
    std::vector<uint8_t> before = planes(*screen.device);
    std::unique_ptr<GrCursor> c(grtest::make_arrow_cursor());
    gr_set_cursor(c.get());
    screen.device->clear_log();
    // The stand-in ends the process on any access past its mapping.
    start_pointer(100, 100);
    c->move(110, 110);
    c->move(319, 239);
    EXPECT_TRUE(mode_writes(*screen.device).empty());
    EXPECT_EQ(planes(*screen.device), before);
    gr_cursor_pointer_stop();
}

TEST(AlphaCursor, BlendsThroughItsAlphaPlaneUndithered) {
    cursor_screen s("32", 64, 48);
    GrContext& screen = *gr_screen.screen_context;
    grtest::fill_rect(screen, GrRect{0, 0, 32, 48}, 0);
    grtest::fill_rect(screen, GrRect{32, 0, 64, 48}, 0x00FFFFFF);
    // White at alpha 128, premultiplied.
    auto* sprite = new GrImage(8, 4, gr_image_alpha);
    for (int32_t i = 0; i < 32; ++i) {
        reinterpret_cast<uint32_t*>(sprite->pixels)[i] = 0x007F7F7F;
        sprite->alpha[i] = 128;
    }
    std::unique_ptr<GrCursor> c(gr_create_cursor(sprite, nullptr, 0, 0));
    gr_set_cursor(c.get());
    start_pointer(28, 10);
    for (uint32_t y = 10; y < 14; ++y) {
        for (uint32_t x = 28; x < 32; ++x) EXPECT_EQ(grtest::screen_pixel(*s.screen.device, x, y), 0x007F7F7Fu);
        for (uint32_t x = 32; x < 36; ++x) EXPECT_EQ(grtest::screen_pixel(*s.screen.device, x, y), 0x00FDFDFDu);
    }
    // Moving it back and forth leaves what was under it.
    c->move(30, 11);
    c->move(27, 9);
    gr_cursor_pointer_stop();
    EXPECT_EQ(grtest::screen_pixel(*s.screen.device, 31, 10), 0u);
    EXPECT_EQ(grtest::screen_pixel(*s.screen.device, 33, 12), 0x00FFFFFFu);
}

}  // namespace
