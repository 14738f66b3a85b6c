// One scene of arcs per screen format through the whole-screen context:
// circles of several sizes, two narrow ellipses, pies in every quadrant
// and across quadrants, an arc with a negative extent and an inverted arc
// drawn twice. Chosen pixels are checked; the PNGs are for a person.
#include "graphics/contexts/tests/member_targets.h"
#include "graphics/testsupport/screenshot.h"

namespace {

constexpr int32_t width = 320, height = 200;
constexpr GrColor background = 0x00402010, white = 0x00FFFFFF, red = 0x000000FF, green = 0x0000C000,
                  yellow = 0x0000FFFF, cyan = 0x00FFFF00, magenta = 0x00FF00FF;

void draw_scene(GrContext& c) {
    GrRegion all;
    all.setRect(GrRect{0, 0, width, height});
    c.setForeground(background);
    c.fillRegion(all);

    c.setForeground(white);
    c.drawArc(4, 4, 8, 8, 0, 23040);
    c.drawArc(20, 4, 20, 20, 0, 23040);
    c.drawArc(48, 4, 40, 40, 0, 23040);
    c.drawArc(96, 4, 80, 80, 0, 23040);
    c.drawArc(184, 4, 2, 99, 0, 23040);    // the 3 x 100 ellipse
    c.drawArc(192, 4, 11, 100, 0, 23040);  // the 12 x 101 ellipse

    // A quarter pie in each quadrant, and two across quadrants.
    const GrColor quarters[4] = {red, green, yellow, cyan};
    for (int q = 0; q < 4; ++q) {
        c.setForeground(quarters[q]);
        c.fillArc(212, 4, 48, 48, q * 5760, 5760);
    }
    c.setForeground(magenta);
    c.fillArc(266, 4, 48, 48, 1920, 7680);    // 30 to 150 degrees
    c.fillArc(266, 56, 48, 48, 12000, 9000);  // from the lower left round to the right
    c.setForeground(green);
    c.fillArc(212, 56, 48, 48, 0, -4000);  // negative extent: below 3 o'clock

    // A disc with its outline, and an arc with a negative extent.
    c.setForeground(cyan);
    c.fillArc(10, 110, 60, 60, 0, 23040);
    c.setForeground(white);
    c.drawArc(10, 110, 60, 60, 0, 23040);
    c.setForeground(yellow);
    c.drawArc(90, 110, 80, 50, 5760, -8000);

    // An inverted arc drawn twice leaves nothing.
    c.setFunction(6);
    c.drawArc(190, 120, 60, 60, 0, 23040);
    c.drawArc(190, 120, 60, 60, 0, 23040);
    c.fillArc(260, 120, 50, 50, 3000, 9000);
    c.fillArc(260, 120, 50, 50, 3000, 9000);
    c.setFunction(gr_function_copy);
}

template <class Ctx>
GrColor shown(GrColor c) {
    return Ctx::toColor(Ctx::toPixel(c) & (Ctx::is_planar ? 0xF : 0xFFFFFFFF));
}

TEST(ArcScene, EveryScreenFormatDrawsTheArcs) {
    ctxtest::for_each_screen_member(
        width, height, [](const std::string& name, ctxtest::target& t, auto& made) {
            using Ctx = std::remove_reference_t<decltype(made)>;
            auto& screen = static_cast<ctxtest::screen_target&>(t);
            draw_scene(*gr_screen.screen_context);
            auto at = [&](int32_t x, int32_t y) {
                return grtest::screen_pixel(screen.device, uint32_t(x), uint32_t(y));
            };
            const GrColor bg = shown<Ctx>(background), w = shown<Ctx>(white);
            // The 21 x 21 circle at (20, 4): its four extreme points.
            EXPECT_EQ(at(20, 14), w);
            EXPECT_EQ(at(40, 14), w);
            EXPECT_EQ(at(30, 4), w);
            EXPECT_EQ(at(30, 24), w);
            EXPECT_EQ(at(30, 14), bg);
            // The 3 x 100 ellipse stops at rows 12 and 87 of its box.
            EXPECT_EQ(at(185, 4 + 12), w);
            EXPECT_EQ(at(185, 4 + 87), w);
            EXPECT_EQ(at(185, 4 + 5), bg);
            // Quarter pies: one pixel inside each.
            EXPECT_EQ(at(250, 14), shown<Ctx>(red));
            EXPECT_EQ(at(222, 14), shown<Ctx>(green));
            EXPECT_EQ(at(222, 42), shown<Ctx>(yellow));
            EXPECT_EQ(at(250, 42), shown<Ctx>(cyan));
            EXPECT_EQ(at(290, 20), shown<Ctx>(magenta));  // above the centre, inside 30-150
            EXPECT_EQ(at(310, 28), bg);                   // right of 30 degrees
            // The disc and its outline.
            EXPECT_EQ(at(40, 140), shown<Ctx>(cyan));
            EXPECT_EQ(at(10, 140), w);
            // The inverted arc and pie drawn twice.
            for (int32_t y = 118; y < 185; ++y)
                for (int32_t x = 188; x < 314; ++x) ASSERT_EQ(at(x, y), bg) << x << "," << y;
            grtest::save_screenshot(screen.device, "." + name.substr(name.find(' ') + 1));
        });
}

}  // namespace
