// One scene of everything widgets draw, on screens of 32, 16, 8 and 4 bits
// per pixel: icons normal, shaded and sunken, text in the test font, the 17
// stipple patterns and the cursors. Chosen pixels are checked and each
// screen is saved as a PNG for a person to look at.
#include "graphics/cursor/gr_cursor.h"
#include "graphics/contexts/gr_context.h"
#include "graphics/fonts/tests/font_files.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/tests/drawing_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr FXint screen_w = 320, screen_h = 200;
constexpr FXColor paper = FXRGB(255, 255, 255), ink = FXRGB(0, 0, 0);

// A 16 x 16 picture: a red disc with a blue rim and a dark centre, on white
// corners that are transparent.
std::unique_ptr<FXIcon> disc_icon(FXApp* app) {
    auto icon = std::make_unique<FXIcon>(app, nullptr, FXRGB(255, 255, 255), IMAGE_OWNED | IMAGE_KEEP, 16, 16);
    for (FXint y = 0; y < 16; ++y)
        for (FXint x = 0; x < 16; ++x) {
            FXint dx = 2 * x - 15, dy = 2 * y - 15, r2 = dx * dx + dy * dy;
            FXColor c = r2 > 225 ? FXRGB(255, 255, 255) : r2 > 140 ? FXRGB(0, 0, 200) : r2 > 20 ? FXRGB(230, 30, 30)
                                                                                          : FXRGB(40, 0, 0);
            icon->setPixel(x, y, c);
        }
    icon->create();
    return icon;
}

void draw_cursor(GrContext& c, const FXCursor& cursor, FXint x, FXint y) {
    const GrCursor& s = *static_cast<const GrCursor*>(cursor.id());
    GrRect target{x, y, x + s.sprite->width, y + s.sprite->height};
    if (s.mask)
        c.putImageMasked(target, *s.sprite, *s.mask, 0, 0);
    else
        c.putImage(target, *s.sprite, 0, 0);
}

void draw_scene(FXApp& app, FXDCWindow& dc, FXFont& font) {
    dc.setForeground(FXRGB(192, 192, 192));
    dc.fillRectangle(0, 0, screen_w, screen_h);

    auto icon = disc_icon(&app);
    dc.drawIcon(icon.get(), 10, 10);
    dc.drawIconShaded(icon.get(), 40, 10);
    dc.drawIconSunken(icon.get(), 70, 10);

    dc.setTextFont(&font);
    dc.setForeground(ink);
    dc.drawText(110, 22, u"Hello world", 11);
    dc.setBackground(FXRGB(255, 255, 0));
    dc.drawImageText(110, 40, u"ab ab", 5);

    // The stipple patterns, 0 to 16, black on white boxes.
    for (FXuint n = 0; n <= 16; ++n) {
        FXint x = 10 + FXint(n) * 18, y = 60;
        dc.setFillStyle(FILL_SOLID);
        dc.setForeground(paper);
        dc.fillRectangle(x, y, 16, 16);
        dc.setForeground(ink);
        dc.setStipple(n);
        dc.setFillStyle(FILL_STIPPLED);
        dc.fillRectangle(x, y, 16, 16);
    }
    dc.setFillStyle(FILL_SOLID);
    dc.setForeground(ink);
    dc.drawFocusRectangle(8, 58, 18 * 17, 20);

    // The stock pictures in a row, then the application's cursors.
    for (FXuchar shape = CURSOR_ARROW; shape <= CURSOR_DIAG_TLBR; ++shape) {
        FXCursor stock(&app, shape);
        stock.create();
        draw_cursor(*dc.getGrContext(), stock, 10 + (shape - 1) * 27, 90);
    }
    for (FXint i = 0; i < DEF_CURSOR_COUNT; ++i) {
        FXCursor* c = app.getDefaultCursor(i);
        c->create();
        draw_cursor(*dc.getGrContext(), *c, 10 + (i % 11) * 28, 122 + (i / 11) * 36);
    }
}

class DrawingScreenshot : public testing::TestWithParam<const char*> {};

TEST_P(DrawingScreenshot, SceneOnEveryDepth) {
    const std::string layout = GetParam();
    drawtest::open_app env(layout, screen_w, screen_h);
    fonttest::use_faces({fonttest::hand_face(1, 400, false, "Helo wrdab")});
    FXFont font(&env.app, u"Sans", 9);
    font.create();
    drawtest::WindowSurface surface(&env.app, 0, 0, screen_w, screen_h);
    {
        FXDCWindow dc(&surface);
        draw_scene(env.app, dc, font);
    }
    const fbdev_standin& screen = *env.screen.device;
    std::string path = grtest::save_screenshot(screen, layout);
    EXPECT_FALSE(path.empty());

    auto at = [&](FXint x, FXint y) { return grtest::screen_pixel(screen, uint32_t(x), uint32_t(y)); };
    // Coarse formats keep the top bits of each channel.
    auto white = [&](FXint x, FXint y) { return (at(x, y) & 0xF0F0F0u) == 0xF0F0F0u; };
    // Pattern 0 leaves its box white, pattern 16 blackens it.
    EXPECT_TRUE(white(10 + 5, 65));
    EXPECT_EQ(at(10 + 16 * 18 + 5, 65), 0x000000u);
    // The gray pattern: every other pixel.
    EXPECT_NE(at(10 + 8 * 18 + 4, 64), at(10 + 8 * 18 + 5, 64));
    // The icon's corner is transparent, its rim is drawn.
    EXPECT_EQ(at(10, 10), at(2, 2)) << "transparent corner";
    EXPECT_NE(at(10 + 8, 10 + 1), at(2, 2));
    if (layout == "32") {
        EXPECT_EQ(at(10 + 4, 10 + 8), 0x1E1EE6u) << "the disc's red, exact on 32 bits";
        EXPECT_EQ(at(10 + 8, 10 + 1), 0xC80000u) << "its blue rim";
    }
    // The arrow's tip is black, its inside white.
    EXPECT_EQ(at(10, 90), 0x000000u);
    EXPECT_TRUE(white(10 + 2, 90 + 6));
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawingScreenshot, testing::Values("32", "16", "8", "4"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string("bpp") + info.param;
                         });

}  // namespace
