/*
 * Checks the arithmetic that turns 32-bit colours, laid out 0x00BBGGRR, into the pixel values of
 * several formats and back. A table of cases goes through one dispatcher that picks the conversion
 * by name, while the other tests try exact round trips, palette ties, inversion and byte order.
 * The 4-bit conversion depends on a nearest-colour table shared by the whole program, so the tests
 * that use it call gr_build_nearest16 first.
 */
#include "graphics/contexts/colour_models.h"
#include "graphics/contexts/pixel_surfaces.h"

#include <gtest/gtest.h>

namespace {

enum class way { to_pixel, to_color };

struct colour_case {
    const char* policy;
    way direction;
    uint32_t in, out;
};

// An unknown name fails the test through ADD_FAILURE and yields 0, so a misspelt row cannot pass
// unnoticed even where 0 is the expected output.
uint32_t convert(const colour_case& c) {
    std::string p = c.policy;
    bool to = c.direction == way::to_pixel;
    if (p == "16") return to ? GrColors16::toPixel(c.in) : GrColors16::toColor(c.in);
    if (p == "15") return to ? GrColors15::toPixel(c.in) : GrColors15::toColor(c.in);
    if (p == "24") return to ? GrColors24::toPixel(c.in) : GrColors24::toColor(c.in);
    if (p == "RGB") return to ? GrColorsRGB::toPixel(c.in) : GrColorsRGB::toColor(c.in);
    if (p == "8") return to ? GrColors8::toPixel(c.in) : GrColors8::toColor(c.in);
    if (p == "4") return to ? GrColors4::toPixel(c.in) : GrColors4::toColor(c.in);
    ADD_FAILURE() << p;
    return 0;
}

TEST(ColourModels, ConvertBothWays) {
    gr_build_nearest16();
    const colour_case cases[] = {
        {"16", way::to_pixel, 0x00FFFFFF, 0xFFFF},
        {"16", way::to_pixel, 0x000000FF, 0xF800},
        {"16", way::to_color, 0xFFFF, 0x00F8FCF8},
        {"16", way::to_pixel, 0xFF00FF00, 0x07E0},
        {"15", way::to_pixel, 0x000000FF, 0x7C00},
        {"15", way::to_color, 0x7FFF, 0x00F8F8F8},
        {"15", way::to_pixel, 0x00FFFFFF, 0x7FFF},
        {"24", way::to_pixel, 0x000000FF, 0x00FF0000},
        {"24", way::to_pixel, 0xAB123456, 0x00563412},
        {"24", way::to_color, 0xFF563412, 0x00123456},
        {"RGB", way::to_pixel, 0xAB123456, 0xAB123456},
        {"RGB", way::to_color, 0xAB123456, 0xAB123456},
        // Levels (c + 25) / 51: 0-25 give 0, 26-76 give 1, 230-255 give 5.
        {"8", way::to_pixel, 0, 20},
        {"8", way::to_pixel, 25, 20},
        {"8", way::to_pixel, 26, 21},
        {"8", way::to_pixel, 76, 21},
        {"8", way::to_pixel, 230, 25},
        {"8", way::to_pixel, 255, 25},
        {"8", way::to_pixel, 0x00FFFFFF, 235},
        {"8", way::to_pixel, 0x00000000, 20},
        {"8", way::to_pixel, 0x0000FF00, 50},
        {"8", way::to_pixel, 0x00FF0000, 200},
        {"8", way::to_color, 255, 0x00FFFFFF},
        {"8", way::to_color, 0, 0},
        {"8", way::to_color, 20 + 36 * 1 + 6 * 2 + 3, 0x00336699},
        // NOT of index 20 (black) is 235 (white) of the cube.
        {"8", way::to_color, uint8_t(~20), 0x00FFFFFF},
        // Red falls in cell R3 = 7, sampled as (224, 0, 0): nearest is 4.
        {"4", way::to_pixel, 0x000000FF, 4},
        // Grey (128, 128, 128): 5292 from 7 against 5547 from 8.
        {"4", way::to_pixel, 0x00808080, 7},
        {"4", way::to_pixel, 0x00FFFFFF, 15},
        {"4", way::to_color, 12, 0x005555FF},
        {"4", way::to_color, 0xF6, 0x0055AA},
    };
    for (const colour_case& c : cases)
        EXPECT_EQ(convert(c), c.out) << c.policy
                                     << (c.direction == way::to_pixel ? " toPixel 0x" : " toColor 0x")
                                     << std::hex << c.in;
}

TEST(ColourModels, NearestStandardColourBreaksTiesTowardsTheLowerIndex) {
    // (0, 0, 85) is 85 from black and 85 from blue (0, 0, 170).
    EXPECT_EQ(gr_nearest_standard_color(0x00550000), 0);
    // 86 is 86 from black but 84 from blue, so one step past the midpoint the answer moves to
    // index 1.
    EXPECT_EQ(gr_nearest_standard_color(0x00560000), 1);
    // Each palette colour is at distance 0 from itself, and as ties go to the lower index this
    // also needs the sixteen entries to be distinct.
    for (uint8_t k = 0; k < 16; ++k) EXPECT_EQ(gr_nearest_standard_color(gr_vga_palette[k]), k);
    gr_build_nearest16();
    // Cells are sampled at their low corner: cell (4, 4, 4) as 128, not 144.
    EXPECT_EQ(gr_nearest16[4 << 6 | 4 << 3 | 4], gr_nearest_standard_color(0x00808080));
    EXPECT_EQ(gr_nearest16[0], 0);
}

TEST(ColourModels, PixelsSurviveARoundTripThroughColour) {
    for (uint32_t p = 0; p < 0x10000; ++p) {
        ASSERT_EQ(GrColors16::toPixel(GrColors16::toColor(p)), p);
        // Fifteen-bit pixels carry no colour in bit 15, so values from 0x8000 up could not come
        // back.
        if (p < 0x8000) {
            ASSERT_EQ(GrColors15::toPixel(GrColors15::toColor(p)), p);
        }
    }
    // Only the 216 cube entries are tried: 255 also shows white, but white converts to 235, and 0
    // shows black, which converts to 20.
    for (uint32_t p = 20; p <= 235; ++p) ASSERT_EQ(GrColors8::toPixel(GrColors8::toColor(p)), p);
    gr_build_nearest16();
    for (uint32_t p = 0; p < 16; ++p) ASSERT_EQ(GrColors4::toPixel(GrColors4::toColor(p)), p);
    for (uint32_t p : {0u, 0x123456u, 0xFFFFFFu}) ASSERT_EQ(GrColors24::toPixel(GrColors24::toColor(p)), p);
}

// In eight bits ~n is 255 - n, and 255 - 20 equals 20 + 36 * 5 + 6 * 5 + 5, so inverting the index
// complements each level. For b, g, r = 1, 2, 3 index 71 becomes 184, which is 20 + 36 * 4 + 6 * 3
// + 2.
TEST(ColourModels, EightBitInversionGivesTheComplementInTheCube) {
    for (uint32_t b = 0; b < 6; ++b)
        for (uint32_t g = 0; g < 6; ++g)
            for (uint32_t r = 0; r < 6; ++r)
                EXPECT_EQ(uint8_t(~(20 + 36 * b + 6 * g + r)), 20 + 36 * (5 - b) + 6 * (5 - g) + (5 - r));
}

TEST(ColourModels, TwentyFourBitPixelsAreStoredBlueGreenRed) {
    // Two pixels of three bytes: storing at x = 1 must leave the first three bytes alone and write
    // no further than byte 5.
    uint8_t row[6] = {1, 2, 3, 4, 5, 6};
    GrSurface24::storePixel(row, 1, GrColors24::toPixel(0x000000FF));
    EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t>{1, 2, 3, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(GrColors24::toColor(GrSurface24::loadPixel(row, 1)), 0x000000FFu);
}

}  // namespace
