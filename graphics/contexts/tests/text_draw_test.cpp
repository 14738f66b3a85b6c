// Text runs and 1-bit bitmaps on every drawing context, with hand-made
// faces whose glyphs are 5 x 7 pixels at left bearing 1 and advance 7, on
// lines of height 10 with the baseline 8 rows down.
#include "graphics/contexts/tests/member_targets.h"
#include "graphics/fonts/tests/font_files.h"
#include "tools/testsupport/temp_dir.h"

#include <random>
#include <unistd.h>

namespace {

using ctxtest::changed;
using ctxtest::for_each_member;
using ctxtest::grid;
using ctxtest::point_set;
using ctxtest::target;
using fonttest::hand_face;
using fonttest::ink;

enum class want : uint8_t { keep, fg, bg, invert };

// Where a run of the hand-made glyphs puts what: the pen starts at pen,
// characters outside `present` are skipped, and under synthetic bold each
// glyph is drawn again one column right and the pen moves one more.
// Opaque runs paint the rest of the line up to the final pen with the
// background. Pixels outside the clip rectangle are kept.
std::vector<want> model(const target& t, const std::string& text, int32_t pen, int32_t baseline, bool opaque,
                        bool bold, const std::string& present, const GrRect& clip, want ink_is = want::fg) {
    std::vector<want> w(size_t(t.width) * t.height, want::keep);
    auto at = [&](int32_t x, int32_t y) -> want* {
        if (x < 0 || y < 0 || x >= t.width || y >= t.height) return nullptr;
        return &w[size_t(y) * t.width + x];
    };
    const int32_t start = pen;
    for (char c : text) {
        if (present.find(c) == std::string::npos) continue;
        const uint32_t code = uint8_t(c);
        const int32_t x1 = pen + fonttest::glyph_bearing, y1 = baseline - fonttest::glyph_top;
        for (int32_t y = 0; y < fonttest::glyph_height; ++y)
            for (int32_t x = 0; x < fonttest::glyph_width + (bold ? 1 : 0); ++x) {
                bool bit = (x < fonttest::glyph_width && ink(code, x, y)) || (bold && x >= 1 && ink(code, x - 1, y));
                if (want* p = at(x1 + x, y1 + y)) *p = bit ? ink_is : opaque ? want::bg : want::keep;
            }
        pen += fonttest::glyph_advance + (bold ? 1 : 0);
    }
    if (opaque) {
        const int32_t top = baseline - fonttest::line_ascent;
        for (int32_t y = top; y < top + fonttest::line_height; ++y)
            for (int32_t x = start; x < pen; ++x) {
                bool inCell = false;
                int32_t p = start;
                for (char c : text) {
                    if (present.find(c) == std::string::npos) continue;
                    int32_t x1 = p + fonttest::glyph_bearing, y1 = baseline - fonttest::glyph_top;
                    if (x >= x1 && x < x1 + fonttest::glyph_width + (bold ? 1 : 0) && y >= y1 &&
                        y < y1 + fonttest::glyph_height)
                        inCell = true;
                    p += fonttest::glyph_advance + (bold ? 1 : 0);
                }
                if (!inCell)
                    if (want* q = at(x, y)) *q = want::bg;
            }
    }
    for (int32_t y = 0; y < t.height; ++y)
        for (int32_t x = 0; x < t.width; ++x)
            if (x < clip.x1 || x >= clip.x2 || y < clip.y1 || y >= clip.y2) w[size_t(y) * t.width + x] = want::keep;
    return w;
}

template <class Ctx>
void expect_model(const target& t, const Ctx& ctx, const std::vector<uint32_t>& before, const std::vector<want>& w) {
    const uint32_t mask = t.valueMask();
    for (int32_t y = 0; y < t.height; ++y)
        for (int32_t x = 0; x < t.width; ++x) {
            size_t i = size_t(y) * t.width + x;
            uint32_t e = before[i];
            switch (w[i]) {
            case want::keep: break;
            case want::fg: e = uint32_t(ctx.foreground) & mask; break;
            case want::bg: e = uint32_t(ctx.background) & mask; break;
            case want::invert: e = before[i] ^ mask; break;
            }
            ASSERT_EQ(t.raw(x, y), e) << "(" << x << ", " << y << ")";
        }
}

void scramble(target& t, uint32_t seed) {
    std::mt19937 random(seed);
    for (int32_t y = 0; y < t.height; ++y)
        for (int32_t x = 0; x < t.width; ++x) t.putRaw(x, y, uint32_t(random()) & t.valueMask());
}

// Draws the run either as bytes or as UTF-16 units.
template <class Ctx>
void draw(Ctx& ctx, bool wide, int32_t x, int32_t y, const std::string& text, GrFont& font, bool transparent) {
    if (wide) {
        std::u16string units(text.begin(), text.end());
        ctx.drawTextWide(x, y, units.data(), int32_t(units.size()), font, transparent);
    } else {
        ctx.drawText(x, y, text.data(), int32_t(text.size()), font, transparent);
    }
}

// An empty directory as the current one, so that no stray font file is
// found by a font that looks for one.
struct empty_current_dir {
    empty_current_dir() { EXPECT_EQ(::chdir(dir.path().c_str()), 0); }
    testsupport::temp_dir dir;
};

// Opaque runs, plain and bold, as bytes and as UTF-16, whole and cut by the
// clip: the cells carry their own 0-bits, the line's rows between the pens
// take the background, nothing else changes.
TEST(TextDraw, OpaqueRuns) {
    fonttest::use_faces({hand_face(1, 400)});
    GrFont plain(12, false, 400, true), bold(12, false, 700, true);
    ASSERT_TRUE(bold.syntheticBold);
    for_each_member(48, 24, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x0000FF00);
        ctx.setBackground(0x00FF00FF);
        ctx.setOrigin(3, 2);
        const uint8_t half[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        const uint8_t ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        for (bool isBold : {false, true})
            for (bool wide : {false, true})
                for (bool cut : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "bold " << isBold << " wide " << wide << " cut " << cut);
                    // Stipple and function do not touch opaque blits; the
                    // second, transparent blit of synthetic bold follows
                    // them, so bold runs are drawn under copy.
                    ctx.setStipple(isBold ? ones : half, 0, 0, 1);
                    ctx.setFunction(isBold ? gr_function_copy : 6);
                    GrRegion clip;
                    clip.setRect(cut ? GrRect{0, 4, 14, 30} : GrRect{-3, -2, 45, 22});
                    ctx.setClipRegion(clip);
                    scramble(t, 7);
                    std::vector<uint32_t> before = grid(t);
                    draw(ctx, wide, 2, 10, "AB", isBold ? bold : plain, false);
                    GrRect abs = cut ? GrRect{3, 6, 17, 32} : GrRect{0, 0, 48, 24};
                    expect_model(t, ctx, before, model(t, "AB", 5, 12, true, isBold, "AB", abs));
                }
    });
}

// Transparent runs change only the ink; under an inverting function they
// invert exactly it, and a second run puts the target back.
TEST(TextDraw, TransparentRuns) {
    fonttest::use_faces({hand_face(1, 400)});
    GrFont plain(12, false, 400, true), bold(12, false, 700, true);
    for_each_member(48, 24, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x0000FF00);
        ctx.setBackground(0x00FF00FF);
        const GrRect whole{0, 0, 48, 24};
        for (bool isBold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "bold " << isBold);
            GrFont& font = isBold ? bold : plain;
            ctx.setFunction(gr_function_copy);
            scramble(t, 11);
            std::vector<uint32_t> before = grid(t);
            draw(ctx, false, 4, 15, "BA", font, true);
            expect_model(t, ctx, before, model(t, "BA", 4, 15, false, isBold, "AB", whole));

            ctx.setFunction(6);
            scramble(t, 12);
            before = grid(t);
            draw(ctx, true, 4, 15, "AB", font, true);
            // Under bold the second blit inverts again where the copies
            // overlap: a pixel is inverted once per copy that has ink there.
            std::vector<want> w(size_t(t.width) * t.height, want::keep);
            for (int32_t i = 0; i < 2; ++i) {
                uint32_t code = "AB"[i];
                int32_t x1 = 4 + i * (7 + (isBold ? 1 : 0)) + 1, y1 = 15 - 7;
                for (int32_t y = 0; y < 7; ++y)
                    for (int32_t x = 0; x < 6; ++x) {
                        int n = (x < 5 && ink(code, x, y)) + (isBold && x >= 1 && ink(code, x - 1, y));
                        if (n == 1) w[size_t(y1 + y) * t.width + x1 + x] = want::invert;
                    }
            }
            expect_model(t, ctx, before, w);
            draw(ctx, true, 4, 15, "AB", font, true);
            EXPECT_EQ(grid(t), before);
        }
    });
}

// A character without glyph is skipped and leaves the pen; with a default
// glyph that glyph stands in. Length 0 and a font that is not valid change
// nothing and take no bracket.
TEST(TextDraw, MissingGlyphsEmptyRunsAndInvalidFonts) {
    empty_current_dir here;
    for_each_member(48, 24, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x0000FF00);
        ctx.setBackground(0x00FF00FF);
        const GrRect whole{0, 0, 48, 24};
        {
            fonttest::use_faces({hand_face(1, 400, false, "AB")});
            GrFont font(12, false, 400, true);
            scramble(t, 3);
            std::vector<uint32_t> before = grid(t);
            draw(ctx, true, 2, 12, "A\x01?B", font, false);
            expect_model(t, ctx, before, model(t, "AB", 2, 12, true, false, "AB", whole));
        }
        {
            fonttest::use_faces({hand_face(1, 400, false, "AB?", '?')});
            GrFont font(12, false, 400, true);
            scramble(t, 4);
            std::vector<uint32_t> before = grid(t);
            draw(ctx, false, 2, 12, "A\x01" "B", font, false);
            expect_model(t, ctx, before, model(t, "A?B", 2, 12, true, false, "AB?", whole));
        }
        fonttest::use_faces({hand_face(2, 400)});
        GrFont invalid(12, false, 400, true);
        ASSERT_FALSE(invalid.valid);
        fonttest::use_faces({hand_face(1, 400)});
        GrFont font(12, false, 400, true);
        scramble(t, 5);
        std::vector<uint32_t> before = grid(t);
        ctxtest::bracket_recorder recorder;
        draw(ctx, false, 2, 12, "AB", invalid, false);
        draw(ctx, true, 2, 12, "AB", invalid, true);
        ctx.drawText(2, 12, "AB", 0, font, 0);
        ctx.drawTextWide(2, 12, u"AB", 0, font, 0);
        EXPECT_EQ(grid(t), before);
        EXPECT_TRUE(recorder.hides.empty());
    });
}

// Installs a face of coverage values whose only glyph, 'A', is one row of
// three pixels at coverage 255, 0 and 128, one row above the baseline, with
// no bearing and an advance of 3.
void use_coverage_face() {
    qmfw::Face face = hand_face(1, 400, false, "", fonttest::no_default, 8);
    qmfw::Glyph g = fonttest::hand_glyph('A', 8);
    g.width = 3;
    g.height = 1;
    g.top = 1;
    g.leftBearing = 0;
    g.advance = 3;
    g.pixels = {255, 0, 128};
    face.glyphs = {g};
    fonttest::use_faces({face});
}

// A face of coverage values on a 32-bit image: 255 gives the foreground,
// 0 leaves the target (transparent) or gives the background (opaque), 128
// of white over black gives 127 in every channel.
TEST(TextDraw, CoverageGlyphsOn32BitImages) {
    use_coverage_face();
    GrFont font(12, false, 400, true);
    ASSERT_TRUE(font.valid);
    for (uint32_t flags : {0u, gr_image_rgb}) {
        SCOPED_TRACE(flags);
        ctxtest::image_target t(8, 4, 4, flags);
        std::unique_ptr<GrContext> ctx(flags ? gr_make_image_context_rgb(t.image) : gr_make_image_context_32(t.image));
        ctx->setForeground(0x00FFFFFF);
        struct row {
            uint8_t transparent;
            uint32_t under, background;
            uint32_t expect[3];
        };
        const row rows[] = {
            {1, 0x000000, 0x0000FF, {0xFFFFFF, 0x000000, 0x7F7F7F}},
            {1, 0x203040, 0x0000FF, {0xFFFFFF, 0x203040, 0x7F7F7F + 0x0F171F}},
            {0, 0x203040, 0x000000, {0xFFFFFF, 0x000000, 0x7F7F7F}},
            {0, 0x203040, 0x102030, {0xFFFFFF, 0x102030, 0x7F7F7F + 0x070F17}},
        };
        for (const row& r : rows) {
            GrRegion whole;
            whole.setRect(GrRect{0, 0, 8, 4});
            ctx->setForeground(r.under);
            ctx->fillRegion(whole);
            ctx->setForeground(0x00FFFFFF);
            ctx->setBackground(r.background);
            ctx->drawText(2, 2, "A", 1, font, r.transparent);
            for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(ctx->readPixel(2 + i, 1), r.expect[i]) << i;
            EXPECT_EQ(ctx->readPixel(1, 1), r.under);
            EXPECT_EQ(ctx->readPixel(2, 2), r.transparent ? r.under : r.background);
        }
    }
}

// Synthetic bold with a coverage face: the glyph is blended a second time
// one pixel right, over what the first left; an opaque run first puts the
// background in the extra column.
TEST(TextDraw, CoverageGlyphsUnderSyntheticBold) {
    use_coverage_face();
    GrFont bold(12, false, 700, true);
    ASSERT_TRUE(bold.syntheticBold);
    EXPECT_EQ(bold.textWidth(u"A", 1), 4u);
    ctxtest::image_target t(8, 4, 4, gr_image_rgb);
    std::unique_ptr<GrContext> ctx(gr_make_image_context_rgb(t.image));
    constexpr GrColor under = 0x203040;
    const GrColor mixed = 0x7F7F7F + 0x0F171F;  // 128 of white over `under`
    struct row {
        uint8_t transparent;
        GrColor expect[5];  // columns 2 to 6
    };
    const row rows[] = {
        {1, {0xFFFFFF, 0xFFFFFF, mixed, mixed, under}},
        {0, {0xFFFFFF, 0xFFFFFF, 0x7F7F7F, 0x7F7F7F, under}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(int(r.transparent));
        GrRegion whole;
        whole.setRect(GrRect{0, 0, 8, 4});
        ctx->setForeground(under);
        ctx->fillRegion(whole);
        ctx->setForeground(0xFFFFFF);
        ctx->setBackground(0);
        ctx->drawText(2, 2, "A", 1, bold, r.transparent);
        for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(ctx->readPixel(2 + i, 1), r.expect[i]) << i;
    }
}

// Rows of 11 pixels, two bytes each, in a pattern with both bits on every
// row and in every stipple phase.
std::unique_ptr<GrBitmap> pattern_bitmap() {
    auto b = std::make_unique<GrBitmap>(11, 5);
    std::vector<uint8_t> bits(size_t(b->rowBytes()) * 5, 0);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 11; ++x)
            if ((x + 2 * y) % 3 != 1) bits[size_t(y) * 2 + x / 8] |= uint8_t(1u << (x & 7));
    b->setBits(bits.data());
    return b;
}

TEST(BitmapDraw, OpaqueBitmapsIgnoreStippleAndFunction) {
    auto bm = pattern_bitmap();
    for_each_member(32, 16, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x0000FF00);
        ctx.setBackground(0x00FF00FF);
        ctx.setOrigin(1, 2);
        const uint8_t half[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        ctx.setStipple(half, 0, 0, 1);
        ctx.setFunction(6);
        scramble(t, 21);
        std::vector<uint32_t> before = grid(t);
        ctx.drawBitmap(2, 3, *bm);
        std::vector<want> w(size_t(t.width) * t.height, want::keep);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 11; ++x) w[size_t(5 + y) * t.width + 3 + x] = bm->pixel(x, y) ? want::fg : want::bg;
        expect_model(t, ctx, before, w);
    });
}

TEST(BitmapDraw, StippledBitmapsDrawOnlyTheOneBits) {
    auto bm = pattern_bitmap();
    for_each_member(32, 16, [&](const std::string&, target& t, auto& ctx) {
        ctx.setForeground(0x0000FF00);
        ctx.setBackground(0x00FF00FF);
        const uint8_t ones[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        const uint8_t half[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
        struct row {
            const uint8_t* stipple;
            uint8_t transparent;
            int32_t function;
        };
        for (const row& r : {row{ones, 0, gr_function_copy}, row{half, 0, gr_function_copy},
                             row{half, 1, gr_function_copy}, row{ones, 0, 6}, row{half, 1, 6}}) {
            SCOPED_TRACE(testing::Message() << "half " << (r.stipple == half) << " transparent " << int(r.transparent)
                                            << " function " << r.function);
            ctx.setStipple(r.stipple, 0, 0, r.transparent);
            ctx.setFunction(r.function);
            scramble(t, 22);
            std::vector<uint32_t> before = grid(t);
            ctx.drawBitmapStippled(4, 6, *bm);
            std::vector<want> w(size_t(t.width) * t.height, want::keep);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 11; ++x) {
                    if (!bm->pixel(x, y)) continue;
                    int32_t ax = 4 + x, ay = 6 + y;
                    bool s = (r.stipple[ay & 7] >> (ax & 7)) & 1;
                    want& p = w[size_t(ay) * t.width + ax];
                    if (r.function == gr_function_copy)
                        p = s ? want::fg : r.transparent ? want::keep : want::bg;
                    else
                        p = s || !r.transparent ? want::invert : want::keep;
                }
            expect_model(t, ctx, before, w);
        }
    });
}

// A bitmap that hangs below the clip: only the rows inside are read, so a
// bits buffer holding just those rows is enough (the sanitizer watches).
TEST(BitmapDraw, RowsOutsideTheClipAreNotRead) {
    for_each_member(32, 16, [&](const std::string&, target& t, auto& ctx) {
        GrBitmap bm(16, 10);
        uint8_t* own = bm.bits;
        // Four rows of two bytes lie inside: rows 12 to 15.
        std::unique_ptr<uint8_t[]> inside(new uint8_t[4 * 2]);
        std::fill(inside.get(), inside.get() + 8, 0xFF);
        bm.bits = inside.get();
        ctx.setForeground(0x00FFFFFF);
        std::vector<uint32_t> before = grid(t);
        ctx.drawBitmap(24, 12, bm);
        ctx.drawBitmapStippled(24, 12, bm);
        bm.bits = own;
        point_set expect;
        for (int32_t y = 12; y < 16; ++y)
            for (int32_t x = 24; x < 32; ++x) expect.insert({x, y});
        EXPECT_EQ(changed(t, before), expect);
    });
}

// On the screen: one outer bracket over an empty region per run, one per
// blit and one for the background; the planar screen selects write mode 2
// right after each.
TEST(TextDraw, ScreenBrackets) {
    fonttest::use_faces({hand_face(1, 400)});
    GrFont plain(12, false, 400, true), bold(12, false, 700, true);
    ctxtest::for_each_screen_member(48, 24, [&](const std::string&, target& t, auto& ctx) {
        auto& screen = static_cast<ctxtest::screen_target&>(t);
        for (GrFont* font : {&plain, &bold}) {
            for (uint8_t transparent : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "bold " << int(font->syntheticBold) << " transparent "
                                                << int(transparent));
                ctxtest::bracket_recorder recorder(&screen.device);
                screen.device.clear_log();
                const int32_t depth = gr_cursor_hide_count();
                ctx.drawText(2, 12, "AB", 2, *font, transparent);
                size_t blits = font->syntheticBold ? 4 : 2;
                ASSERT_EQ(recorder.hides.size(), 1 + blits + (transparent ? 0 : 1));
                EXPECT_EQ(recorder.hides[0].bounds, (GrRect{0, 0, 0, 0}));
                EXPECT_EQ(recorder.hides[0].depth, depth + 1);
                for (size_t i = 1; i < recorder.hides.size(); ++i) EXPECT_EQ(recorder.hides[i].depth, depth + 2);
                if (!transparent) {
                    GrRect line = recorder.hides.back().bounds;
                    EXPECT_EQ(line.y1, 4);
                    EXPECT_EQ(line.y2, 14);
                    EXPECT_EQ(line.x1, 2);
                    EXPECT_EQ(line.x2, font->syntheticBold ? 18 : 16);
                }
                EXPECT_EQ(recorder.shows.size(), recorder.hides.size());
                EXPECT_EQ(gr_cursor_hide_count(), depth);
                if (gr_screen.format == gr_pixel_format::planar4) {
                    for (const auto& h : recorder.hides)
                        EXPECT_EQ(screen.device.log().port_writes.at(h.port_writes).value, 0x0205);
                }
            }
        }
    });
}

}  // namespace
