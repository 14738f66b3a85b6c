// Factories, the initial drawing state, clip and origin, the stipple anchor
// and readPixel with its cursor bracket.
#include "graphics/contexts/tests/member_targets.h"

#include <typeinfo>

namespace {

using ctxtest::for_each_member;
using ctxtest::target;

// Same pixels in [-f, f)^2.
bool same_area(const GrRegion& a, const GrRegion& b, int32_t f = 300) {
    // Compares point by point, so regions built from different rectangles still match when they
    // cover the same pixels. Differences outside the window go unseen, so f has to exceed the
    // coordinates a caller uses.
    for (int32_t y = -f; y < f; ++y)
        for (int32_t x = -f; x < f; ++x)
            if (a.contains(x, y) != b.contains(x, y)) return false;
    return true;
}

TEST(ContextState, EveryNewContextStartsFromTheSameState) {
    for_each_member(24, 10, [](const std::string&, target&, auto& ctx) {
        using Pixel = typename std::remove_reference_t<decltype(ctx)>::Pixel;
        EXPECT_EQ(ctx.foreground, 0u);
        // For a Pixel narrower than int, ~ works on the promoted int, and the outer cast brings
        // the result back to all ones in the pixel's own width.
        EXPECT_EQ(ctx.background, Pixel(~Pixel(0)));
        EXPECT_EQ(ctx.getFunction(), 4);
        for (uint8_t row : ctx.stipple) EXPECT_EQ(row, 0xFF);
        EXPECT_TRUE(same_area(ctx.clip, ctx.visible));
        GrRect bounds;
        ctx.getClipBounds(bounds);
        EXPECT_EQ(bounds, (GrRect{0, 0, 24, 10}));
    });
    // Whatever the base origin, the origin reads (0, 0) at first.
    ctxtest::for_each_screen_member(200, 120, [](const std::string&, target&, auto&) {
        GrRegion r;
        r.setRect(GrRect{100, 50, 150, 80});
        std::unique_ptr<GrContext> c(gr_screen.screen_factory(r, 100, 50));
        int32_t x = -1, y = -1;
        c->getOrigin(x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
    });
}

TEST(ContextFactories, ImagesOfThirtyTwoBitColoursGetTheRgbMember) {
    uint32_t pixels[4 * 3] = {};
    GrImage image(4, 3, reinterpret_cast<uint8_t*>(pixels), nullptr, gr_image_rgb);
    for (auto factory : {gr_make_image_context_4, gr_make_image_context_8, gr_make_image_context_15,
                         gr_make_image_context_16, gr_make_image_context_24, gr_make_image_context_32}) {
        std::unique_ptr<GrContext> c(factory(image));
        EXPECT_NE(dynamic_cast<GrImageContextRGB*>(c.get()), nullptr);
    }
    // The pixels are a local array, so the image has to let go of them before its destructor runs.
    // The contexts are gone by then, each destroyed at the end of its loop pass.
    image.detach();
}

TEST(ContextFactories, OnlyTheCoarseImageMembersOwnADitherRow) {
    // Keyed by member name, so the comparison below also fails if a member is missing or an extra
    // one turns up. A coarse member of width 37 holds 37 * 12 = 444 bytes.
    std::map<std::string, size_t> rows;
    ctxtest::for_each_image_member(37, 2, [&](const std::string& name, target&, auto& ctx) {
        rows[name] = ctx.ditherRowBytes();
        EXPECT_EQ(ctx.ditherRow() != nullptr, ctx.ditherRowBytes() != 0);
    });
    EXPECT_EQ(rows, (std::map<std::string, size_t>{{"image 15", 37 * 12},
                                                   {"image 16", 37 * 12},
                                                   {"image 8", 37 * 12},
                                                   {"image 4", 37 * 12},
                                                   {"image 24", 0},
                                                   {"image 32", 0},
                                                   {"image RGB", 0}}));
}

template <class Screen, class Image>
void check_open_format(const char* layout) {
    SCOPED_TRACE(layout);
    grtest::standin_screen screen(grtest::standard_config(layout, 64, 40));
    ASSERT_TRUE(grtest::open_screen().ok);
    auto* whole = dynamic_cast<Screen*>(gr_screen.screen_context);
    ASSERT_NE(whole, nullptr);
    GrRegion expect;
    expect.setRect(GrRect{0, 0, 64, 40});
    EXPECT_TRUE(same_area(whole->visible, expect));
    EXPECT_EQ(whole->baseX, 0);
    EXPECT_EQ(whole->baseY, 0);
    GrImage image(3, 3, 0);
    std::unique_ptr<GrContext> c(gr_create_image_context(image));
    EXPECT_NE(dynamic_cast<Image*>(c.get()), nullptr) << typeid(*c).name();
    gr_close_screen();
}

TEST(ContextFactories, EachOpenMakesTheWholeScreenContextOfItsFormat) {
    check_open_format<GrScreenContext4, GrImageContext4>("4");
    check_open_format<GrScreenContext8, GrImageContext8>("8");
    check_open_format<GrScreenContext15, GrImageContext15>("15");
    check_open_format<GrScreenContext16, GrImageContext16>("16");
    check_open_format<GrScreenContext24, GrImageContext24>("24");
    check_open_format<GrScreenContext32, GrImageContext32>("32");
    check_open_format<GrScreenContext32, GrImageContext32>("32a");
}

TEST(ContextClip, AClipOutsideTheVisibleRegionIsEmptyAndReadsZero) {
    for_each_member(32, 16, [](const std::string&, target& t, auto& ctx) {
        // The mask cuts the value to the member's pixel width, for instance 0x77 in eight bits. It
        // stays nonzero, so on members whose pixels can be read a result of 0 must come from the
        // clip.
        t.putRaw(4, 4, 0x77777777 & t.valueMask());
        ctx.setForeground(0x00FFFFFF);
        GrRegion outside;
        outside.setRect(GrRect{40, 0, 60, 16});
        ctx.setClipRegion(outside);
        EXPECT_FALSE(ctx.clip.notEmpty());
        EXPECT_EQ(ctx.readPixel(4, 4), 0u);
        // (45, 4) lies inside the requested clip but off the 32-pixel target, so the request alone
        // must not make it readable.
        EXPECT_EQ(ctx.readPixel(45, 4), 0u);
        GrRect bounds;
        ctx.getClipBounds(bounds);
        EXPECT_EQ(bounds, (GrRect{0, 0, 0, 0}));
        ctx.resetClip();
        // Planar members are left out because their readPixel gives 0 even inside the clip, as the
        // origin test below expects.
        if constexpr (!std::remove_reference_t<decltype(ctx)>::is_planar) {
            EXPECT_NE(ctx.readPixel(4, 4), 0u);
        }
    });
}

TEST(ContextClip, ScreenOriginMovesReadsClipAndBounds) {
    ctxtest::for_each_screen_member(240, 160, [](const std::string&, target& t, auto& whole) {
        using C = std::remove_reference_t<decltype(whole)>;
        GrRegion visible;
        visible.setRect(GrRect{100, 50, 200, 150});
        visible.subtractRect(GrRect{150, 50, 200, 60});
        std::unique_ptr<GrContext> c(gr_screen.screen_factory(visible, 100, 50));
        // The base (100, 50) and this origin add up, so context point (0, 0) is screen point (103,
        // 54), while getOrigin reports only the (3, 4).
        c->setOrigin(3, 4);
        int32_t ox, oy;
        c->getOrigin(ox, oy);
        EXPECT_EQ(ox, 3);
        EXPECT_EQ(oy, 4);
        t.putRaw(103, 54, 0x00FFFFFF & t.valueMask());
        EXPECT_EQ(c->readPixel(0, 0), C::is_planar ? 0 : C::toColor(0x00FFFFFF & t.valueMask()));
        if constexpr (!C::is_planar) {
            EXPECT_NE(c->readPixel(0, 0), c->readPixel(1, 0));
        }
        GrRect bounds;
        c->getClipBounds(bounds);
        EXPECT_EQ(bounds, (GrRect{100 - 103, 50 - 54, 200 - 103, 150 - 54}));
        // The clip given comes back cut to the visible region.
        GrRegion asked, got, expect;
        asked.setRect(GrRect{-10, -10, 60, 20});
        c->setClipRegion(asked);
        c->getClipRegion(got);
        expect.setRect(GrRect{-3, -4, 60, 20});
        // In context coordinates the notch starts at 150 - 103 = 47 and ends at 60 - 54 = 6; its
        // right edge, 97, is cut to 60 by the request.
        expect.subtractRect(GrRect{47, -4, 60, 6});
        EXPECT_TRUE(same_area(got, expect));
        GrRegion none;
        c->setClipRegion(none);
        c->getClipBounds(bounds);
        // An empty clip has bounds (0, 0, 0, 0) on the screen, and these are still shifted by the
        // origin (103, 54).
        EXPECT_EQ(bounds, (GrRect{-103, -54, -103, -54}));
    });
}

TEST(ContextClip, ImageBaseOriginMovesReadsAndTheVisibleRegion) {
    ctxtest::for_each_image_member(30, 30, [](const std::string&, target& t, auto& ctx) {
        t.putRaw(10, 10, 0x00FFFFFF & t.valueMask());
        ctx.setBaseOrigin(10, 10);
        int32_t ox, oy;
        ctx.getOrigin(ox, oy);
        EXPECT_EQ(ox, 0);
        EXPECT_EQ(oy, 0);
        using C = std::remove_reference_t<decltype(ctx)>;
        EXPECT_EQ(ctx.readPixel(0, 0), C::toColor(0x00FFFFFF & t.valueMask()));
        ctx.setOrigin(2, 3);
        // originX and originY hold the sum of base and origin, 10 + 2 and 10 + 3.
        EXPECT_EQ(ctx.originX, 12);
        EXPECT_EQ(ctx.originY, 13);
        GrRegion shape, expect;
        shape.setRect(GrRect{0, 0, 5, 5});
        ctx.setClipRegion(shape);  // replaced by the visible region below
        ctx.setVisibleRegion(shape);
        // The visible shape is placed from the base (10, 10), not from the origin (12, 13), and it
        // becomes the clip as well.
        expect.setRect(GrRect{10, 10, 15, 15});
        EXPECT_TRUE(same_area(ctx.visible, expect));
        EXPECT_TRUE(same_area(ctx.clip, expect));
    });
}

// Pattern bit (i, j) lands on the pixels congruent to the anchor + (i, j).
template <class Ctx>
void check_anchor(target& t, Ctx& ctx, const uint8_t (&pattern)[8], int32_t ax, int32_t ay) {
    GrRegion all;
    all.setRect(GrRect{0, 0, t.width, t.height});
    for (int32_t y = 0; y < t.height; ++y)
        ctx.fillRegionRow(ctx.rowAddress(y), all, GrRect{0, y, t.width, y + 1});
    for (int32_t y = 0; y < t.height; ++y) {
        for (int32_t x = 0; x < t.width; ++x) {
            // Masking with 7 also wraps negative differences: with ax = 5, x = 0 gives -5 & 7 = 3,
            // so the pixel shows bit 3. Bit 0 is the leftmost column of the pattern.
            bool bit = (pattern[(y - ay) & 7] >> ((x - ax) & 7)) & 1;
            ASSERT_EQ(t.raw(x, y), (bit ? ctx.foreground : ctx.background) & t.valueMask())
                << "(" << x << ", " << y << ") anchor (" << ax << ", " << ay << ")";
        }
    }
}

// One row is empty and row 0 has a single bit, so only shifts by multiples of eight map the
// pattern onto itself and any other misplacement shows.
const uint8_t arrow[8] = {0x01, 0x03, 0x07, 0x0F, 0x1F, 0x00, 0x81, 0x42};

TEST(ContextStipple, ScreenPatternsFollowTheOriginAndTheOffset) {
    ctxtest::for_each_screen_member(32, 24, [](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        ctx.setBackground(0);
        ctx.setOrigin(5, 2);
        ctx.setStipple(arrow, 0, 0, 0);
        check_anchor(t, ctx, arrow, 5, 2);
        ctx.setStipple(arrow, 1, 3, 0);
        uint8_t one[8];
        std::copy(std::begin(ctx.stipple), std::end(ctx.stipple), one);
        check_anchor(t, ctx, arrow, 6, 5);
        // 9 and 1 are equal modulo 8, so the stored rows must be identical.
        ctx.setStipple(arrow, 9, 3, 0);
        EXPECT_TRUE(std::equal(std::begin(one), std::end(one), std::begin(ctx.stipple)));
        // The anchor is (5 - 7, 2 - 13) = (-2, -11); modulo 8 that is the same as (6, -11), and as
        // the (6, 5) used before.
        ctx.setStipple(arrow, -7, -13, 0);
        check_anchor(t, ctx, arrow, 6, -11);
    });
}

TEST(ContextStipple, ImagePatternsAnchorWithoutTheOrigin) {
    ctxtest::for_each_image_member(20, 16, [](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        ctx.setBackground(0);
        ctx.setBaseOrigin(3, 3);
        ctx.setOrigin(4, 1);
        // The origin now stands at (7, 4), yet the anchor stays at the bare offset (2, 1).
        ctx.setStipple(arrow, 2, 1, 0);
        check_anchor(t, ctx, arrow, 2, 1);
    });
}

TEST(ContextReadPixel, ScreenReadsTakeOneBracketOverThePoint) {
    ctxtest::for_each_screen_member(40, 20, [](const std::string&, target& t, auto& ctx) {
        auto& screen = static_cast<ctxtest::screen_target&>(t);
        ctx.setOrigin(2, 1);
        GrRegion clip;
        clip.setRect(GrRect{0, 0, 10, 10});
        ctx.setClipRegion(clip);
        int32_t before = gr_cursor_hide_count();
        ctxtest::bracket_recorder recorder(&screen.device);
        // The log is cleared once the setup is done, so the port writes counted below belong to
        // the read alone.
        screen.device.clear_log();
        ctx.readPixel(3, 4);
        ASSERT_EQ(recorder.hides.size(), 1u);
        // Origin (2, 1) plus (3, 4) is (5, 5), and the right and bottom edges are exclusive, so
        // the bracket covers one pixel.
        EXPECT_EQ(recorder.hides[0].bounds, (GrRect{5, 5, 6, 6}));
        EXPECT_EQ(recorder.hides[0].depth, before + 1);
        ASSERT_EQ(recorder.shows.size(), 1u);
        EXPECT_EQ(gr_cursor_hide_count(), before);
        if (gr_screen.format == gr_pixel_format::planar4) {
            // Write mode 2 selected inside the bracket, and nothing else.
            EXPECT_EQ(recorder.hides[0].port_writes, 0u);
            EXPECT_EQ(recorder.show_port_writes[0], 1u);
            ASSERT_EQ(screen.device.log().port_writes.size(), 1u);
            EXPECT_EQ(screen.device.log().port_writes[0].value, 0x0205);
        }
        ctx.readPixel(30, 4);  // outside the clip
        // (30, 4) becomes (32, 5), on the screen but outside the clip, so the read returns without
        // hiding the cursor.
        EXPECT_EQ(recorder.hides.size(), 1u);
    });
}

TEST(ContextReadPixel, SixteenBitsReadBackWithTheLowBitsZero) {
    ctxtest::with_screen_member<GrScreenContext16>(16, 4, [](const std::string&, target&, auto& ctx) {
        ctx.setForeground(0x00FFFFFF);
        GrRegion r;
        r.setRect(GrRect{0, 0, 16, 4});
        ctx.fillRegionRow(ctx.rowAddress(2), r, GrRect{0, 2, 16, 3});
        // White is stored as 0xFFFF; the three low bits of red and blue and the two of green are
        // lost and come back as zeros.
        EXPECT_EQ(ctx.readPixel(7, 2), 0x00F8FCF8u);
    });
}

TEST(ContextReadPixel, RgbImagesKeepAllThirtyTwoBits) {
    uint32_t pixels[2] = {0, 0xAB123456};
    GrImage image(2, 1, reinterpret_cast<uint8_t*>(pixels), nullptr, gr_image_rgb);
    std::unique_ptr<GrContext> c(gr_make_image_context_16(image));
    EXPECT_EQ(c->readPixel(1, 0), 0xAB123456u);
    c->setForeground(0xCD000001);
    EXPECT_EQ(static_cast<GrImageContextRGB&>(*c).foreground, 0xCD000001u);
    image.detach();
}

}  // namespace
