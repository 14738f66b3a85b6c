// A test card on each screen format, drawn row by row through the
// whole-screen context: solid bars, a stippled band and an inverted band.
// Every bar must read back as the format shows its colour; the PNGs are
// for a person to look at.
#include "graphics/contexts/tests/member_targets.h"
#include "graphics/testsupport/screenshot.h"

namespace {

constexpr int32_t bar = 24, bars = 14, card_height = 72;

const GrColor colours[12] = {
    0x00000000, 0x00FFFFFF, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x00FFFF00,
    0x00FF00FF, 0x0000FFFF, 0x00202020, 0x00606060, 0x00A0A0A0, 0x00E0E0E0,
};

template <class Ctx>
void paint(Ctx& ctx, int32_t x1, int32_t x2) {
    GrRegion band;
    band.setRect(GrRect{x1, 0, x2, card_height});
    for (int32_t y = 0; y < card_height; ++y)
        ctx.fillRegionRow(ctx.rowAddress(y), band, GrRect{0, y, bars * bar, y + 1});
}

TEST(TestCard, BarsReadBackAsEachFormatShowsThem) {
    ctxtest::for_each_screen_member(
        bars * bar, card_height, [](const std::string& name, ctxtest::target& t, auto& made) {
            using Ctx = std::remove_reference_t<decltype(made)>;
            auto& screen = static_cast<ctxtest::screen_target&>(t);
            Ctx& ctx = *dynamic_cast<Ctx*>(gr_screen.screen_context);
            for (int i = 0; i < 12; ++i) {
                ctx.setForeground(colours[i]);
                paint(ctx, i * bar, (i + 1) * bar);
            }
            // Stippled band: a checkerboard of white on blue.
            const uint8_t checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
            ctx.setForeground(0x00FFFFFF);
            ctx.setBackground(0x00FF0000);
            ctx.setStipple(checker, 0, 0, 0);
            paint(ctx, 12 * bar, 13 * bar);
            // Inverted band: red, then inverted with a solid stipple.
            const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            ctx.setStipple(solid, 0, 0, 0);
            ctx.setForeground(0x000000FF);
            paint(ctx, 13 * bar, 14 * bar);
            ctx.setFunction(6);
            paint(ctx, 13 * bar, 14 * bar);
            ctx.setFunction(gr_function_copy);

            auto expect_shown = [&](uint32_t pixel) -> GrColor {
                return Ctx::toColor(pixel & t.valueMask());
            };
            for (int i = 0; i < 12; ++i) {
                GrColor want = expect_shown(Ctx::toPixel(colours[i]));
                for (int32_t y = 0; y < card_height; y += 7)
                    for (int32_t x = i * bar; x < (i + 1) * bar; x += 5)
                        ASSERT_EQ(grtest::screen_pixel(screen.device, uint32_t(x), uint32_t(y)), want)
                            << name << " bar " << i << " at (" << x << ", " << y << ")";
            }
            GrColor white = expect_shown(Ctx::toPixel(0x00FFFFFF)),
                    blue = expect_shown(Ctx::toPixel(0x00FF0000));
            for (int32_t y = 0; y < 8; ++y)
                for (int32_t x = 12 * bar; x < 12 * bar + 8; ++x)
                    EXPECT_EQ(grtest::screen_pixel(screen.device, uint32_t(x), uint32_t(y)),
                              (x + y) % 2 ? blue : white);
            GrColor inverted = expect_shown(~Ctx::toPixel(0x000000FF));
            EXPECT_EQ(grtest::screen_pixel(screen.device, 13 * bar + 3, 5), inverted);
            grtest::save_screenshot(screen.device, '.' + name.substr(name.find(' ') + 1));
        });
}

}  // namespace
