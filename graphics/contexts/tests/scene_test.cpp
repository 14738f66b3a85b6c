// One scene per screen format through the whole-screen context: a
// background, lines in every octant, an inverted outline drawn twice,
// polygons, opaque and transparent stipple fills, a translucent blend, a
// dithered gradient image, a masked image and an alpha image. Chosen
// pixels are checked against what the colour model shows; each area's
// checksum was recorded after the PNGs had been looked at.
#include "graphics/contexts/tests/member_targets.h"
#include "graphics/images/bitmap.h"
#include "graphics/testsupport/screenshot.h"

#include <cmath>
#include <map>

namespace scene_test {

namespace {

constexpr int32_t width = 320, height = 200;

// A one-rectangle region, valid until the next call.
const GrRegion& rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    static GrRegion r;
    r.setRect(GrRect{x1, y1, x2, y2});
    return r;
}

void draw_scene(GrContext& c) {
    const uint8_t solid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    c.setForeground(0x00603010);
    c.fillRegion(rect(0, 0, width, height));

    // Lines in all octants from one centre.
    c.setForeground(0x00FFFFFF);
    for (int32_t i = -40; i <= 40; i += 10) {
        c.drawLine(60, 50, 60 + i, 10);
        c.drawLine(60, 50, 60 + i, 90);
        c.drawLine(60, 50, 20, 50 + i);
        c.drawLine(60, 50, 100, 50 + i);
    }
    // An inverted outline drawn twice leaves nothing.
    c.setFunction(6);
    for (int pass = 0; pass < 2; ++pass) {
        c.drawLine(5, 5, 114, 5);
        c.drawLine(115, 5, 115, 94);
        c.drawLine(115, 95, 6, 95);
        c.drawLine(5, 95, 5, 6);
    }
    c.setFunction(gr_function_copy);

    // Polygons.
    c.setForeground(0x0000FFFF);
    const GrPoint16 triangle[] = {{130, 80}, {180, 10}, {230, 80}};
    c.fillPolygon(triangle, 3);
    c.setForeground(0x0000C000);
    GrPoint16 hexagon[6];
    for (int k = 0; k < 6; ++k)
        hexagon[k] = GrPoint16{int16_t(180 + std::lround(18 * std::cos(k * M_PI / 3))),
                               int16_t(55 + std::lround(18 * std::sin(k * M_PI / 3)))};
    c.fillPolygon(hexagon, 6);

    // Stippled fills: opaque white on red, then white over the background.
    c.setForeground(0x00FFFFFF);
    c.setBackground(0x000000FF);
    c.setStipple(checker, 0, 0, 0);
    c.fillRegion(rect(240, 10, 310, 50));
    c.setStipple(checker, 0, 0, 1);
    c.fillRegion(rect(240, 55, 310, 95));
    c.setStipple(solid, 0, 0, 1);

    // Half-white over red.
    c.setForeground(0x000000FF);
    c.fillRegion(rect(10, 110, 110, 190));
    c.setForeground(0x00FFFFFF);
    c.blendRegion(rect(30, 130, 90, 170), 128);

    // A gradient converted with dithering, then put.
    GrImage gradient(64, 40, 0);
    std::vector<uint8_t> records;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 64; ++x) records.insert(records.end(), {uint8_t(x * 4), uint8_t(y * 6), 128});
    gradient.setPixels(records.data(), 3);
    c.putImage(GrRect{130, 110, 194, 150}, gradient, 0, 0);

    // A disc of cyan through a mask.
    GrImage disc(32, 32, 0);
    std::unique_ptr<GrContext> dc(gr_create_image_context(disc));
    dc->setForeground(0x00FFFF00);
    dc->fillRegion(rect(0, 0, 32, 32));
    GrBitmap mask(32, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            if ((x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) < 15 * 15)
                mask.bits[y * mask.rowBytes() + x / 8] |= uint8_t(1 << (x & 7));
    c.putImageMasked(GrRect{210, 110, 242, 142}, disc, mask, 0, 0);

    // White fading in from the left through an alpha plane.
    GrImage fade(48, 32, gr_image_alpha);
    std::vector<uint8_t> rgba;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 48; ++x) rgba.insert(rgba.end(), {255, 255, 255, uint8_t(x * 255 / 47)});
    std::unique_ptr<GrContext> fc(gr_make_image_context_rgb(fade));
    static_cast<GrContextI&>(*fc).setPixels(rgba.data(), 4);
    c.putImage(GrRect{260, 150, 308, 182}, fade, 0, 0);
}

struct area {
    const char* name;
    GrRect r;
};
const area areas[] = {
    {"lines", {0, 0, 120, 100}},     {"polygons", {125, 5, 235, 100}},   {"stipples", {240, 10, 310, 95}},
    {"blend", {10, 110, 110, 190}},  {"gradient", {130, 110, 194, 150}}, {"mask", {210, 110, 242, 142}},
    {"alpha", {260, 150, 308, 182}},
};

template <class Ctx>
GrColor shown(GrColor c) {
    return Ctx::toColor(Ctx::toPixel(c) & (Ctx::is_planar ? 0xF : 0xFFFFFFFF));
}

// Checksums per format and area, taken once the PNGs looked right.
const std::map<std::string, std::vector<uint32_t>> recorded = {
    {"4", {0xC9AB7728, 0x28568173, 0x018A0155, 0xB63496B5, 0xFB59CBEB, 0x98435E8E, 0xCAE1C33E}},
    {"8", {0x854CFE70, 0x9F0E52B7, 0xE89CEC9A, 0x45C91F4A, 0xD47DF2BE, 0x9787CF69, 0xF1C4EB6F}},
    {"15", {0x57836D59, 0x3B1EAACB, 0xE352ECAF, 0xEC507E21, 0xEA34E6ED, 0xCED8A70F, 0x6C6000DB}},
    {"16", {0x0B736C98, 0x3AF74484, 0x8685CD74, 0x274430A0, 0x092FBF83, 0x835D29B3, 0xDF521E07}},
    {"24", {0x7A783B0D, 0x96B28A53, 0xC83688E3, 0x3598A68B, 0x4C9DEEBE, 0x971D620A, 0xF6307E94}},
    {"32", {0x7A783B0D, 0x96B28A53, 0xC83688E3, 0x3598A68B, 0x4C9DEEBE, 0x971D620A, 0xF6307E94}},
};

TEST(Scene, EveryScreenFormatDrawsTheScene) {
    ctxtest::for_each_screen_member(
        width, height, [](const std::string& name, ctxtest::target& t, auto& made) {
            using Ctx = std::remove_reference_t<decltype(made)>;
            auto& screen = static_cast<ctxtest::screen_target&>(t);
            draw_scene(*gr_screen.screen_context);
            auto at = [&](int32_t x, int32_t y) {
                return grtest::screen_pixel(screen.device, uint32_t(x), uint32_t(y));
            };
            GrColor background = shown<Ctx>(0x00603010), white = shown<Ctx>(0x00FFFFFF),
                    red = shown<Ctx>(0x000000FF);
            EXPECT_EQ(at(300, 195), background);
            EXPECT_EQ(at(60, 50), white);       // the lines' centre
            EXPECT_EQ(at(60 + 40, 10), white);  // an end of a line
            EXPECT_EQ(at(5, 5), background);    // the outline drawn twice
            EXPECT_EQ(at(60, 95), background);
            EXPECT_EQ(at(180, 30), shown<Ctx>(0x0000FFFF));  // triangle
            EXPECT_EQ(at(180, 55), shown<Ctx>(0x0000C000));  // hexagon over it
            EXPECT_EQ(at(240, 10), white);                   // checker: bit (X & 7) of row (Y & 7)
            EXPECT_EQ(at(241, 10), red);
            EXPECT_EQ(at(240, 56), white);
            EXPECT_EQ(at(241, 56), background);  // transparent 0-bits
            EXPECT_EQ(at(20, 120), red);
            EXPECT_EQ(at(225, 126), shown<Ctx>(0x00FFFF00));  // the disc's centre
            EXPECT_EQ(at(211, 111), background);              // outside the disc
            if constexpr (!Ctx::dithered) {
                // (255 * 128 >> 8) + (255 * 127 >> 8) for red, 127 for the others.
                EXPECT_EQ(at(50, 150), 0x007F7FFDu);
                EXPECT_EQ(at(131, 111), shown<Ctx>(4 | 6 << 8 | 128 << 16));
                // The fade's opaque end: premultiplied in 256ths, 255 * 255 >> 8.
                EXPECT_EQ(at(307, 160), 0x00FEFEFEu);
            }
            std::string shot = grtest::save_screenshot(screen.device, '.' + name.substr(name.find(' ') + 1));
            std::vector<uint32_t> sums;
            for (const area& a : areas)
                sums.push_back(grtest::screen_crc(screen.device, uint32_t(a.r.x1), uint32_t(a.r.y1),
                                                  uint32_t(a.r.x2), uint32_t(a.r.y2)));
            std::string format = name.substr(name.find(' ') + 1);
            auto it = recorded.find(format);
            if (it == recorded.end()) {
                std::printf("{\"%s\", {", format.c_str());
                for (uint32_t s : sums) std::printf("0x%08X, ", s);
                std::printf("}},\n");
                ADD_FAILURE() << "no checksums recorded for " << format;
            } else {
                for (size_t i = 0; i < sums.size(); ++i)
                    EXPECT_EQ(sums[i], it->second[i]) << areas[i].name << " of " << shot;
            }
        });
}

}  // namespace

}  // namespace scene_test
