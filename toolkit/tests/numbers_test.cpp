// The dictionary hash, the random generator, edge colours, HSV and the
// classes of floating-point values.
#include "toolkit/fxcolors.h"
#include "toolkit/fxnumbers.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(StrHash, KnownValues) {
    EXPECT_EQ(fxstrhash(u""), 0u);
    EXPECT_EQ(fxstrhash(u"A"), 65u);
    // The short strings fit a rule of multiplying by 16 and adding the next code: 65 * 16 + 66 =
    // 1106.
    EXPECT_EQ(fxstrhash(u"AB"), 1106u);
    // Eight characters outgrow that rule: alone, cut to 32 bits, it would give 572662298, so this
    // value also pins how the top bits are folded back.
    EXPECT_EQ(fxstrhash(u"zzzzzzzz"), 35792330u);
    // The settings file's entry order rests on this one: a logical shift
    // would give 40196403.
    EXPECT_EQ(fxstrhash(u"COLOR_UNALLOC"), 227890883u);
}

TEST(Random, SequenceFromZero) {
    FXuint seed = 0;
    // The caller holds the state: the result is also written back to seed, so the next call
    // carries on from it and the same start repeats the same sequence.
    EXPECT_EQ(fxrandom(seed), 1013904223u);
    EXPECT_EQ(seed, 1013904223u);
    EXPECT_EQ(fxrandom(seed), 1196435762u);
    EXPECT_EQ(fxrandom(seed), 3519870697u);
}

TEST(EdgeColours, HiliteAndShadow) {
    // The values fit 133 percent for hilite and 66 for shadow, cut to whole numbers: 200 gives
    // 266, capped at 255, and 1 gives 0. Black and 30 both give 41, so dark channels start from a
    // floor. The result is opaque whatever alpha comes in.
    EXPECT_EQ(makeHiliteColor(FXRGB(0, 0, 0)), FXRGBA(41, 41, 41, 255));
    EXPECT_EQ(makeShadowColor(FXRGB(255, 255, 255)), FXRGBA(168, 168, 168, 255));
    // Channels apart, translucent input, the cap at 255.
    EXPECT_EQ(makeHiliteColor(FXRGBA(100, 200, 30, 7)), FXRGBA(133, 255, 41, 255));
    EXPECT_EQ(makeShadowColor(FXRGBA(100, 50, 1, 0)), FXRGBA(66, 33, 0, 255));
}

TEST(Hsv, PrimariesAndSecondariesRoundTrip) {
    struct Case {
        float r, g, b, hue;
    } cases[] = {{1, 0, 0, 0}, {1, 1, 0, 60}, {0, 1, 0, 120}, {0, 1, 1, 180}, {0, 0, 1, 240}, {1, 0, 1, 300}};
    for (const Case& c : cases) {
        float h, s, v;
        fxrgb_to_hsv(h, s, v, c.r, c.g, c.b);
        EXPECT_FLOAT_EQ(h, c.hue);
        EXPECT_FLOAT_EQ(s, 1.0f);
        EXPECT_FLOAT_EQ(v, 1.0f);
        // Set outside the range, since fxhsv_to_rgb can return without writing its outputs.
        float r = -1, g = -1, b = -1;
        fxhsv_to_rgb(r, g, b, h, s, v);
        EXPECT_FLOAT_EQ(r, c.r) << c.hue;
        EXPECT_FLOAT_EQ(g, c.g) << c.hue;
        EXPECT_FLOAT_EQ(b, c.b) << c.hue;
    }
}

TEST(Hsv, EdgesOfTheModel) {
    float r, g, b;
    fxhsv_to_rgb(r, g, b, 360.0f, 1.0f, 1.0f);
    EXPECT_EQ(r, 1.0f) << "hue 360 is red";
    EXPECT_EQ(g, 0.0f);
    EXPECT_EQ(b, 0.0f);

    fxhsv_to_rgb(r, g, b, 123.0f, 0.0f, 0.25f);
    EXPECT_EQ(r, 0.25f);
    EXPECT_EQ(g, 0.25f);
    EXPECT_EQ(b, 0.25f);

    r = g = b = 0.5f;
    fxhsv_to_rgb(r, g, b, 400.0f, 1.0f, 1.0f);
    EXPECT_EQ(r, 0.5f) << "a hue outside the six sectors leaves the outputs";
    // These must be turned away before the hue becomes a sector number, as converting NaN or 1e30
    // to an integer is undefined.
    for (float hue : {-30.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()}) {
        fxhsv_to_rgb(r, g, b, hue, 1.0f, 1.0f);
        EXPECT_EQ(r, 0.5f) << hue;
    }

    float h = -1, s = -1, v = -1;
    fxrgb_to_hsv(h, s, v, 0.4f, 0.4f, 0.4f);
    EXPECT_EQ(h, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_FLOAT_EQ(v, 0.4f);
    fxrgb_to_hsv(h, s, v, 0, 0, 0);
    EXPECT_EQ(s, 0.0f) << "black has no saturation rather than a division by zero";

    // A hue that comes out negative is brought into range.
    fxrgb_to_hsv(h, s, v, 1.0f, 0.0f, 0.5f);
    // Green minus blue is -0.5 of the spread, so the hue is -0.5 * 60 = -30, and adding 360 gives
    // 330.
    EXPECT_FLOAT_EQ(h, 330.0f);
}

TEST(IeeeClass, FloatsAndDoubles) {
    const float finf = std::numeric_limits<float>::infinity();
    const double dinf = std::numeric_limits<double>::infinity();
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(fxieeefloatclass(1.0f), 0);
    EXPECT_EQ(fxieeefloatclass(-0.0f), 0);
    EXPECT_EQ(fxieeefloatclass(std::numeric_limits<float>::max()), 0);
    EXPECT_EQ(fxieeefloatclass(finf), 1);
    EXPECT_EQ(fxieeefloatclass(-finf), -1);
    // A NaN has a sign only in its sign bit, and quiet_NaN does not promise which, so copysign
    // sets it.
    EXPECT_EQ(fxieeefloatclass(std::copysign(fnan, 1.0f)), 2);
    EXPECT_EQ(fxieeefloatclass(std::copysign(fnan, -1.0f)), -2);
    EXPECT_EQ(fxieeedoubleclass(1.0), 0);
    EXPECT_EQ(fxieeedoubleclass(std::numeric_limits<double>::denorm_min()), 0);
    EXPECT_EQ(fxieeedoubleclass(dinf), 1);
    EXPECT_EQ(fxieeedoubleclass(-dinf), -1);
    EXPECT_EQ(fxieeedoubleclass(std::copysign(dnan, 1.0)), 2);
    EXPECT_EQ(fxieeedoubleclass(std::copysign(dnan, -1.0)), -2);
}

}  // namespace
