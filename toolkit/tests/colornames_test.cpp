// Colours as the settings file writes and reads them.
#include "toolkit/FXWString.h"
#include "toolkit/fox/fxcolornames.h"
#include "toolkit/tests/icu_environment.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Checks that colours and their text forms convert both ways: a random round trip, the exact text
// of chosen colours, and the colour read from good and malformed text. The helper here writes
// through the overload that takes the caller's buffer and copies the result into a string before
// that buffer goes out of scope. The overloads for wide strings are checked beside it.
std::string name(FXColor c) {
    FXchar buf[FXCOLORNAME_MAX];
    return fxnamefromcolor(buf, c);
}

TEST(ColourNames, EveryWrittenTextReadsBack) {
    std::mt19937 rng(7);
    int named = 0;
    for (int i = 0; i < 100000; ++i) {
        FXColor c = rng();
        // Every fourth colour opaque, every eighth one of the table's, so
        // that all three written forms are met.
        if (i % 4 == 0) c |= 0xFF000000u;
        // A multiple of 8 is also a multiple of 4, so this replaces the opaque colour just made: i
        // = 8 takes "Light Gray", i = 16 takes "navy". That happens in 12500 of the 100000 turns,
        // which alone carries the count of named texts past the limit checked at the end.
        if (i % 8 == 0) c = fxcolorfromname(i % 16 ? "Light Gray" : "navy");
        std::string text = name(c);
        named += text[0] != '#';
        ASSERT_EQ(fxcolorfromname(text.c_str()), c) << text;
        ASSERT_EQ(fxcolorfromname(fxnamefromcolor(c)), c) << text;
    }
    EXPECT_GT(named, 10000);
}

TEST(ColourNames, WrittenForms) {
    EXPECT_EQ(name(FXRGB(0x12, 0xAB, 0xEF)), "#12abef") << "an opaque colour absent from the table";
    EXPECT_EQ(name(FXRGBA(0x12, 0xAB, 0xEF, 0x80)), "#12abef80");
    EXPECT_EQ(name(FXRGBA(255, 255, 255, 254)), "#fffffffe") << "a translucent colour is never named";
    EXPECT_EQ(name(FXRGB(255, 255, 255)), "White");
    EXPECT_EQ(name(FXRGB(0, 0, 128)), "Navy") << "the first of two names of one colour";
    EXPECT_EQ(name(0), "None");
    std::string text;
    EXPECT_EQ(fxnamefromcolor(FXRGB(1, 2, 3)).toUTF8String(text), "#010203");
}

TEST(ColourNames, ReadingNames) {
    struct Case {
        const char* text;
        FXColor color;
    } cases[] = {
        {"lightgray", FXRGB(211, 211, 211)},
        {"Light Gray", FXRGB(211, 211, 211)},
        {" LIGHT  gray ", FXRGB(211, 211, 211)},
        {"#FFF", FXRGB(255, 255, 255)},
        {"#a0b1c2", FXRGB(0xA0, 0xB1, 0xC2)},
        {"#A0B1C2D3", FXRGBA(0xA0, 0xB1, 0xC2, 0xD3)},
        {"#a0a1b0b1c0c1", FXRGB(0xA0, 0xB0, 0xC0)},
        {"None", 0},
        {"no such colour", 0},
        {"", 0},
        {"#", 0},
        {"#12345", 0},
        {"#12345g", 0},
        {"#123456789", 0},
        {"red!", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fxcolorfromname(c.text), c.color) << c.text;
        EXPECT_EQ(fxcolorfromname(FXWString(c.text, -1, US_INV)), c.color) << c.text;
    }
    EXPECT_EQ(fxcolorfromname(static_cast<const FXchar*>(nullptr)), 0u);
    EXPECT_EQ(fxcolorfromname(FXWString(u"R\u00e9d")), 0u);
    // The length 4 makes the 0 unit part of the text.
    EXPECT_EQ(fxcolorfromname(FXWString(u"red\u0000", 4)), 0u) << "a 0 unit does not cut the text short";
}

}  // namespace
