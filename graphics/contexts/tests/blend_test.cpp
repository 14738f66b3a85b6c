// Alpha blends: against the target or the background colour, constant or
// per-pixel alpha, with and without the error diffusion.
#include "graphics/contexts/tests/member_targets.h"

#include <random>

namespace {

using ctxtest::for_each_member;
using ctxtest::grid;
using ctxtest::target;

using fields = ctxtest::fields565;
using ctxtest::of565;

// White at alpha 128 over black: 127 in each channel, which the 5:6:5
// fields show as 15, 31, 15, or dithered as these two rows.
const fields dithered_rows[2][6] = {
    {{15, 31, 15}, {16, 32, 16}, {16, 31, 16}, {15, 32, 15}, {16, 31, 16}, {16, 32, 16}},
    {{16, 32, 16}, {16, 31, 16}, {15, 32, 15}, {16, 31, 16}, {16, 32, 16}, {16, 31, 16}},
};

// Blends half white over black, plain and then dithered. With no image given the foreground is the
// source. In the plain run 127 becomes 127 / 8 = 15 and 127 / 4 = 31 with the rest dropped; the
// dithered run passes the rest on, so some pixels come out one step higher.
template <class Ctx>
void check_white_over_black(target& t, Ctx& ctx) {
    ctx.setForeground(0);
    GrRegion all;
    all.setRect(GrRect{0, 0, t.width, t.height});
    ctx.fillRegion(all);
    ctx.setForeground(0x00FFFFFF);
    // The first value of GrBlendParams chooses what to mix with, 1 for the target and 0 for the
    // background colour; the second turns dithering on and the last is the alpha.
    ctx.putImageBlended(GrRect{0, 0, 6, 2}, nullptr, 0, 0, GrBlendParams{1, 0, 1, 128});
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(of565(t.raw(x, y)), (fields{15, 31, 15})) << x << "," << y;
    // The blend reads the target, so the dithered run has to start from black again and not from
    // the plain result.
    ctx.fillRegion(all);  // the foreground is white: fill black again
    ctx.setForeground(0);
    ctx.fillRegion(all);
    ctx.setForeground(0x00FFFFFF);
    ctx.putImageBlended(GrRect{0, 0, 6, 2}, nullptr, 0, 0, GrBlendParams{1, 1, 1, 128});
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(of565(t.raw(x, y)), dithered_rows[y][x]) << x << "," << y;
}

// The screen and the image context must give the same pixels, so one check serves both.
TEST(Blend, SixteenBitHalfWhiteOverBlackPlainAndDithered) {
    ctxtest::with_screen_member<GrScreenContext16>(
        8, 4, [](const std::string&, target& t, auto& ctx) { check_white_over_black(t, ctx); });
    ctxtest::with_image_member<GrImageContext16>(
        "16", gr_make_image_context_16, 2, 0, 8, 4,
        [](const std::string&, target& t, auto& ctx) { check_white_over_black(t, ctx); });
}

TEST(Blend, ConstantAlphaZeroAndFullAlphaWithoutAnImage) {
    for_each_member(16, 8, [](const std::string&, target& t, auto& ctx) {
        std::mt19937 random(8);
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 16; ++x) t.putRaw(x, y, uint32_t(random()) & t.valueMask());
        ctx.setForeground(0x0000FF00);
        ctx.setBackground(0x00FF00FF);
        std::vector<uint32_t> before = grid(t);
        const GrRect r{2, 1, 12, 6};
        // Alpha 0 against the target keeps every pixel as it was, even with dithering on. The
        // planar screen is left out because it mixes with the background instead.
        ctx.putImageBlended(r, nullptr, 0, 0, GrBlendParams{1, 1, 1, 0});
        if constexpr (!std::remove_reference_t<decltype(ctx)>::is_planar) {
            EXPECT_EQ(grid(t), before);
        }
        for (uint8_t dither : {0, 1}) {
            // Alpha 0 must give exactly the background, and alpha 255 below exactly the
            // foreground. Running both with dithering on shows that no error is spread when the
            // result is a plain colour.
            ctx.putImageBlended(r, nullptr, 0, 0, GrBlendParams{0, dither, 1, 0});
            for (int32_t y = r.y1; y < r.y2; ++y)
                for (int32_t x = r.x1; x < r.x2; ++x)
                    ASSERT_EQ(t.raw(x, y), ctx.background & t.valueMask()) << x << "," << y;
            ctx.putImageBlended(r, nullptr, 0, 0, GrBlendParams{1, dither, 1, 255});
            for (int32_t y = r.y1; y < r.y2; ++y)
                for (int32_t x = r.x1; x < r.x2; ++x)
                    ASSERT_EQ(t.raw(x, y), ctx.foreground & t.valueMask()) << x << "," << y;
        }
        // The rectangle leaves out its right and bottom edges, so (12, 6) is the first pixel past
        // its lower right corner.
        EXPECT_EQ(t.raw(0, 0), before[0]);
        EXPECT_EQ(t.raw(12, 6), before[6 * 16 + 12]);
    });
}

// An RGB image with an alpha plane over its own buffers.
struct alpha_image {
    // The image takes pointers into the two vectors, so they are declared, and therefore built,
    // before it.
    alpha_image(int32_t w, int32_t h, uint32_t flags, GrColor colour, uint8_t a)
        : colours(size_t(w) * h, colour),
          alpha(size_t(w) * h, a),
          image(w, h, reinterpret_cast<uint8_t*>(colours.data()), alpha.data(), flags) {}
    // The vectors own the memory, so the image is detached while they are still alive.
    ~alpha_image() { image.detach(); }
    std::vector<uint32_t> colours;
    std::vector<uint8_t> alpha;
    GrImage image;
};

TEST(Blend, PutImageOfAnAlphaImageBlendsAgainstTheBackgroundWhenAsked) {
    ctxtest::with_screen_member<GrScreenContext16>(16, 4, [](const std::string&, target& t, auto& ctx) {
        // Premultiplied black at alpha 128 over a white background: 126.
        alpha_image img(8, 2, gr_image_alpha | gr_image_blend_background | gr_image_no_dither, 0, 128);
        ctx.setBackground(0x00FFFFFF);
        // Row 1 gets a colour unlike the background while row 0 is left as it was. Equal results
        // in both rows show that the blend does not depend on the target.
        for (int32_t x = 0; x < 16; ++x) t.putRaw(x, 1, 0xF800);
        ctx.putImage(GrRect{1, 0, 9, 2}, img.image, 0, 0);
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 1; x < 9; ++x)
                EXPECT_EQ(of565(t.raw(x, y)), (fields{15, 31, 15})) << x << "," << y;
        // Without the 32-bit colour flag nothing is blended.
        std::vector<uint32_t> before = grid(t);
        img.image.flags = 0;
        ctx.putImageBlended(GrRect{1, 0, 9, 2}, &img.image, 0, 0, GrBlendParams{1, 0, 1, 255});
        EXPECT_EQ(grid(t), before);
    });
}

TEST(Blend, ThePlanarScreenMixesWithTheBackgroundAlways) {
    ctxtest::with_screen_member<GrScreenContext4>(16, 2, [](const std::string&, target& t, auto& ctx) {
        // The target starts white and the background is black, so the result tells which of the
        // two was mixed in, although the call's first parameter asks for the target.
        for (int32_t x = 0; x < 16; ++x) t.putRaw(x, 0, 15);
        ctx.setBackground(0);
        ctx.setForeground(0x00FFFFFF);
        ctx.putImageBlended(GrRect{0, 0, 8, 1}, nullptr, 0, 0, GrBlendParams{1, 0, 1, 128});
        // 127 grey lies nearest to dark grey; over the white target it would
        // have been white.
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(t.raw(x, 0), 8u) << x;
        // Alpha 0 leaves the background alone: the pixels go from 8 to 0 instead of staying.
        ctx.putImageBlended(GrRect{0, 0, 8, 1}, nullptr, 0, 0, GrBlendParams{1, 0, 1, 0});
        for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(t.raw(x, 0), 0u) << x;
    });
}

// The foreground at a constant alpha mixes as an image of that colour
// does: the same rule, whichever way the pixels come.
TEST(Blend, TheForegroundBlendsAsAnImageOfItsColour) {
    for_each_member(24, 6, [](const std::string&, target& t, auto& ctx) {
        std::mt19937 random(50);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 24; ++x) t.putRaw(x, y, uint32_t(random()) & t.valueMask());
        // Both ways of drawing must start from the same pixels. Each call changes the target it
        // reads, so this copy is put back after each one.
        std::vector<uint32_t> start = grid(t);
        std::vector<uint32_t> colours(24 * 6, 0x00A05020);
        GrImage image(24, 6, reinterpret_cast<uint8_t*>(colours.data()), nullptr, gr_image_rgb);
        ctx.setForeground(0x00A05020);
        for (uint8_t dither : {0, 1}) {
            // The ends, 0 and 255, are covered by the constant alpha test above.
            for (uint8_t alpha : {1, 77, 200, 254}) {
                SCOPED_TRACE(testing::Message() << "alpha " << int(alpha) << " dither " << int(dither));
                ctx.putImageBlended(GrRect{0, 0, 24, 6}, nullptr, 0, 0, GrBlendParams{1, dither, 1, alpha});
                std::vector<uint32_t> plain = grid(t);
                for (int32_t y = 0; y < 6; ++y)
                    for (int32_t x = 0; x < 24; ++x) t.putRaw(x, y, start[size_t(y) * 24 + x]);
                ctx.putImageBlended(GrRect{0, 0, 24, 6}, &image, 0, 0, GrBlendParams{1, dither, 1, alpha});
                EXPECT_EQ(grid(t), plain);
                for (int32_t y = 0; y < 6; ++y)
                    for (int32_t x = 0; x < 24; ++x) t.putRaw(x, y, start[size_t(y) * 24 + x]);
            }
        }
        // The pixels belong to the vector, so the image is detached before it is destroyed.
        image.detach();
    });
}

TEST(Blend, DeepFormatsIgnoreDithering) {
    for_each_member(16, 4, [](const std::string&, target& t, auto& ctx) {
        using Ctx = std::remove_reference_t<decltype(ctx)>;
        // Contexts that do dither are skipped, so for them the test passes without drawing.
        if constexpr (!Ctx::dithered) {
            ctx.setForeground(0x00123456);
            std::vector<uint32_t> start = grid(t);
            ctx.putImageBlended(GrRect{0, 0, 16, 4}, nullptr, 0, 0, GrBlendParams{1, 0, 1, 77});
            std::vector<uint32_t> plain = grid(t);
            // Alpha 77 mixes in the old pixels, so they are put back before the second call.
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 16; ++x) t.putRaw(x, y, start[size_t(y) * 16 + x]);
            ctx.putImageBlended(GrRect{0, 0, 16, 4}, nullptr, 0, 0, GrBlendParams{1, 1, 1, 77});
            EXPECT_EQ(grid(t), plain);
        }
    });
}

TEST(Blend, NoTransferWritesAnAlphaPlane) {
    std::vector<uint32_t> pixels(16, 0x00112233);
    // The alpha planes hold different values, 0x77 here, 200 in the source and 0x33 in the image
    // read into, so a copy from one to another would show.
    std::vector<uint8_t> alpha(16, 0x77);
    GrImage target(4, 4, reinterpret_cast<uint8_t*>(pixels.data()), alpha.data(), gr_image_alpha);
    std::unique_ptr<GrContext> c(gr_make_image_context_rgb(target));
    alpha_image src(4, 4, gr_image_alpha, 0x00FFFFFF, 200);
    c->putImage(GrRect{0, 0, 4, 4}, src.image, 0, 0);
    c->putImageDirect(GrRect{0, 0, 4, 4}, src.image, 0, 0);
    // The colours did arrive, so the unchanged alpha planes are not due to calls that did nothing.
    EXPECT_EQ(pixels[5], 0x00FFFFFFu);
    std::vector<uint32_t> back(16, 0);
    std::vector<uint8_t> back_alpha(16, 0x33);
    GrImage into(4, 4, reinterpret_cast<uint8_t*>(back.data()), back_alpha.data(), gr_image_alpha);
    c->getImage(GrRect{0, 0, 4, 4}, into, 0, 0);
    EXPECT_EQ(back[3], 0x00FFFFFFu);
    EXPECT_EQ(alpha, std::vector<uint8_t>(16, 0x77));
    EXPECT_EQ(back_alpha, std::vector<uint8_t>(16, 0x33));
    // Both images use memory owned by the vectors; src detaches itself in its destructor.
    target.detach();
    into.detach();
}

}  // namespace
