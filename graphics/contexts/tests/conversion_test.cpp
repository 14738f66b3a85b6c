// Image contexts converting 32-bit colour records into their pixels and
// back, the image base for drawing at other coordinates, and GrImage's own
// conversions on every screen format.
#include "graphics/contexts/tests/member_targets.h"
#include "graphics/images/image.h"

namespace {

using ctxtest::target;

using fields = ctxtest::fields565;
using ctxtest::of565;

// The alpha is written only at step 4; at step 3 the a argument has no effect.
std::vector<uint8_t> flat(size_t n, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, int step = 4) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i < n; ++i) {
        v.insert(v.end(), {r, g, b});
        if (step == 4) v.push_back(a);
    }
    return v;
}

// Bundles a 6 x 2 sixteen-bit image with its buffer and context. The member order matters: pixels
// must exist before image takes their address, and destruction runs backwards, context first. The
// destructor body detaches the buffer before that, since the vector owns it.
struct image16 {
    explicit image16(uint32_t flags)
        : pixels(12, 0), image(6, 2, reinterpret_cast<uint8_t*>(pixels.data()), nullptr, flags) {
        context.reset(static_cast<GrContextI*>(gr_make_image_context_16(image)));
    }
    ~image16() { image.detach(); }
    std::vector<uint16_t> pixels;
    GrImage image;
    std::unique_ptr<GrContextI> context;
};

TEST(Conversion, SixteenBitGreysPlainAndDithered) {
    for (uint32_t flags : {0u, gr_image_no_dither}) {
        image16 img(flags);
        img.context->setPixels(flat(12, 128, 128, 128).data(), 4);
        // 128 is exactly 16 * 8 and 32 * 4, so no fraction is left to spread and dithering gives
        // the same pixels as plain conversion.
        for (uint16_t p : img.pixels) EXPECT_EQ(of565(p), (fields{16, 32, 16})) << flags;
    }
    image16 img(0);
    img.context->setPixels(flat(12, 127, 127, 127, 0, 3).data(), 3);
    // 127 lies between 120 and 128 in five bits and between 124 and 128 in six, so the dither
    // mixes 15 with 16 and 31 with 32.
    const fields rows[2][6] = {
        {{15, 31, 15}, {16, 32, 16}, {16, 31, 16}, {15, 32, 15}, {16, 31, 16}, {16, 32, 16}},
        {{16, 32, 16}, {16, 31, 16}, {15, 32, 15}, {16, 31, 16}, {16, 32, 16}, {16, 31, 16}},
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(of565(img.pixels[size_t(y) * 6 + x]), rows[y][x]) << x << "," << y;
    // Pixels whose alpha is below 255 are left alone.
    std::vector<uint16_t> before = img.pixels;
    std::vector<uint8_t> alpha(12, 254);
    img.context->setPixelsDithered(flat(12, 0, 0, 0, 0, 3).data(), alpha.data(), 3);
    EXPECT_EQ(img.pixels, before);
}

TEST(Conversion, RgbImagesStorePremultipliedColoursAndTheirAlpha) {
    uint32_t pixel = 0xDEADBEEF;
    uint8_t alpha = 0;
    GrImage with_alpha(1, 1, reinterpret_cast<uint8_t*>(&pixel), &alpha, gr_image_alpha);
    std::unique_ptr<GrContextI> c(static_cast<GrContextI*>(gr_make_image_context_rgb(with_alpha)));
    const uint8_t record[4] = {200, 100, 50, 128};
    c->setPixels(record, 4);
    EXPECT_EQ(alpha, 128);
    // Each channel is scaled by 128 / 255: 200, 100 and 50 become 100, 50 and 25. The alpha goes
    // to its own plane, so the pixel's top byte ends as 0.
    EXPECT_EQ(pixel, 100u | 50u << 8 | 25u << 16);
    with_alpha.detach();

    uint32_t plain[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    GrImage packed(2, 1, reinterpret_cast<uint8_t*>(plain), nullptr, gr_image_rgb);
    std::unique_ptr<GrContextI> p(static_cast<GrContextI*>(gr_make_image_context_rgb(packed)));
    const uint8_t records[6] = {1, 2, 3, 4, 5, 6};
    p->setPixels(records, 3);
    // Red is the lowest byte, and the top byte is overwritten with 0 although the record has no
    // fourth byte.
    EXPECT_EQ(plain[0], 0x030201u);
    EXPECT_EQ(plain[1], 0x060504u);
    packed.detach();
}

TEST(Conversion, GetPixelsWritesFourBytesPerRecordButThreeForTheLast) {
    ctxtest::for_each_image_member(3, 2, [](const std::string&, target& t, auto& ctx) {
        using Ctx = std::remove_reference_t<decltype(ctx)>;
        // Consecutive values stay distinct after masking, even in four bits (4 to 9), so a record
        // read from the wrong pixel shows.
        for (int32_t y = 0; y < 2; ++y)
            for (int32_t x = 0; x < 3; ++x)
                t.putRaw(x, y, (0x00987654u + uint32_t(x + 3 * y)) & t.valueMask());
        // Four guard bytes stand on each side of the 18 bytes. At step 3 a fourth byte written for
        // one record lands on the start of the next and is overwritten there, but after the last
        // record it would hit the guard.
        std::vector<uint8_t> packed(6 * 3 + 8, 0xEE);
        ctx.getPixels(packed.data() + 4, 3);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(packed[size_t(i)], 0xEE);
            EXPECT_EQ(packed[packed.size() - 1 - size_t(i)], 0xEE);
        }
        GrColor last = Ctx::toColor(t.raw(2, 1));
        EXPECT_EQ(packed[4 + 15], uint8_t(last));
        EXPECT_EQ(packed[4 + 17], uint8_t(last >> 16));
        std::vector<uint8_t> wide(6 * 4, 0xEE);
        ctx.getPixels(wide.data(), 4);
        for (size_t i = 0; i < 5; ++i) {
            GrColor c = Ctx::toColor(t.raw(int32_t(i % 3), int32_t(i / 3)));
            EXPECT_EQ(wide[4 * i + 3], uint8_t(c >> 24)) << i;
        }
        // Byte 23 would be the fourth of the sixth record, the one that is left out.
        EXPECT_EQ(wide[23], 0xEE);
    });
}

TEST(Conversion, DeepImagesIgnoreTheNoDitherFlag) {
    ctxtest::for_each_image_member(5, 3, [](const std::string&, target& t, auto& ctx) {
        using Ctx = std::remove_reference_t<decltype(ctx)>;
        if constexpr (!Ctx::dithered) {
            std::vector<uint8_t> colours = flat(15, 127, 30, 201);
            ctx.setPixels(colours.data(), 4);
            std::vector<uint32_t> plain = ctxtest::grid(t);
            // Flipping the flag between two equal writes tries both settings, whichever the
            // context began with.
            ctx.imageFlags ^= gr_image_no_dither;
            ctx.setPixels(colours.data(), 4);
            EXPECT_EQ(ctxtest::grid(t), plain);
            EXPECT_EQ(plain[7], Ctx::toPixel(127 | 30 << 8 | 201 << 16) & t.valueMask());
            std::vector<uint32_t> before = ctxtest::grid(t);
            // Black would change the grid, so equality shows that setPixelsDithered writes nothing
            // on these members.
            ctx.setPixelsDithered(flat(15, 0, 0, 0).data(), nullptr, 4);
            EXPECT_EQ(ctxtest::grid(t), before);
        }
    });
}

TEST(Conversion, DrawingIntoAnImageAtAnotherBase) {
    ctxtest::for_each_image_member(32, 32, [](const std::string&, target& t, auto& ctx) {
        ctx.setBaseOrigin(10, 20);
        GrRegion shape;
        shape.setRect(GrRect{0, 0, 5, 5});
        ctx.setVisibleRegion(shape);
        GrRect b;
        ctx.clip.bounds(b);
        EXPECT_EQ(b, (GrRect{10, 20, 15, 25}));
        std::vector<uint32_t> before = ctxtest::grid(t);
        ctx.setForeground(0x00FFFFFF);
        ctx.drawPoint(0, 0);
        ctx.drawPoint(5, 0);  // outside the visible region
        // (5, 0) would land on (15, 20), just past the exclusive right edge 15.
        EXPECT_EQ(ctxtest::changed(t, before), (ctxtest::point_set{{10, 20}}));
    });
}

TEST(Conversion, ImagesOfEveryScreenFormatHoldWhatTheFormatShows) {
    const GrColor colours[] = {0x00000000, 0x00FFFFFF, 0x000000FF, 0x0000FF00,
                               0x00FF0000, 0x00336699, 0x00808080};
    for (const char* layout : {"4", "8", "15", "16", "24", "32"}) {
        SCOPED_TRACE(layout);
        grtest::standin_screen screen(grtest::standard_config(layout, 16, 8));
        ASSERT_TRUE(grtest::open_screen().ok);
        // Dithering is turned off so that each pixel depends on its own colour alone and can be
        // compared with a foreground set directly. In the 8-bit format grey 128 gives level (128 +
        // 25) / 51 = 3, so both ways show 0x00999999.
        GrImage image(7, 1, gr_image_no_dither);
        std::vector<uint8_t> records;
        for (GrColor c : colours)
            records.insert(records.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        image.setPixels(records.data(), 3);
        std::vector<uint8_t> back(records.size(), 0);
        image.getPixels(back.data(), 3);
        for (size_t i = 0; i < 7; ++i) {
            // What the format shows of the colour: the pixel set as the
            // foreground, read back through a one-pixel image.
            GrImage one(1, 1, 0);
            std::unique_ptr<GrContext> oc(gr_create_image_context(one));
            oc->setForeground(colours[i]);
            oc->drawPoint(0, 0);
            GrColor shown = oc->readPixel(0, 0);
            GrColor got =
                uint32_t(back[3 * i]) | uint32_t(back[3 * i + 1]) << 8 | uint32_t(back[3 * i + 2]) << 16;
            EXPECT_EQ(got, shown) << i;
        }
        gr_close_screen();
    }
}

}  // namespace
