// Fonts on bitmap faces written by the font-file writer: the description,
// the face chosen by pitch and weight, measuring, the text form of a
// description and fitting text into a width.
#include "graphics/fonts/tests/font_files.h"
#include "toolkit/FXFont.h"
#include "toolkit/tests/test_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using fonttest::hand_face;

// Every glyph of the test faces advances 7 pixels.
const std::string letters = "Helo wrd.abx";

// Widths are all a test can see of the chosen face, so each face gets its own advance: "ab"
// measures 14, 16 or 12 pixels with advances of 7, 8 or 6.
qmfw::Face face_with_advance(uint32_t id, uint32_t weight, bool fixed, uint32_t advance) {
    qmfw::Face f = hand_face(id, weight, fixed, letters);
    for (qmfw::Glyph& g : f.glyphs) g.advance = advance;
    return f;
}

TEST(Fonts, DescriptionFromTheConstructors) {
    TestApp app(u"TestApp");
    FXFont bold(&app, u"Sans", 9, 700);
    // The constructor takes points and the description keeps tenths of a point, so 9 becomes 90.
    EXPECT_EQ(bold.getSize(), 90u);
    EXPECT_EQ(bold.getWeight(), 700u);
    FXFont hinted(&app, u"Sans", 9, 400, 1, 0, 0, 0x101);
    // Of the hints 0x101 only the low bit comes back; the 0x100 bit is not reported by getHints().
    EXPECT_EQ(hinted.getHints(), 1u);
}

// Without create() there is no face to ask, so fixed values answer: 1 for height and ascent, 0 for
// any measured text, and a character range of 1 to 255. Callers may therefore measure early, but
// get no real sizes.
TEST(Fonts, MetricsBeforeCreate) {
    TestApp app(u"TestApp");
    FXFont font(&app, u"Sans", 9);
    EXPECT_EQ(font.getFontHeight(), 1);
    EXPECT_EQ(font.getFontAscent(), 1);
    EXPECT_EQ(font.getTextWidth(u"x", 1), 0);
    EXPECT_EQ(font.getMinChar(), 1);
    EXPECT_EQ(font.getMaxChar(), 255);
}

// With no bold face to pick, the normal one is thickened, and each character becomes one pixel
// wider: "ab" goes from 2 * 7 = 14 to 2 * 8 = 16.
TEST(Fonts, ABoldFontOnANormalOnlyFileIsEmboldened) {
    TestApp app(u"TestApp");
    fonttest::use_faces({hand_face(1, 400, false, letters)});
    FXFont normal(&app, u"Sans", 9, 400), bold(&app, u"Sans", 9, 700);
    normal.create();
    bold.create();
    EXPECT_EQ(normal.getTextWidth(u"ab", 2), 14);
    EXPECT_EQ(bold.getTextWidth(u"ab", 2), normal.getTextWidth(u"ab", 2) + 2);
    EXPECT_EQ(normal.getFontHeight(), fonttest::line_height);
    EXPECT_EQ(normal.getFontAscent(), fonttest::line_ascent);
    normal.destroy();
    // After destroy() the font measures 0 again, as it did before create().
    EXPECT_EQ(normal.getTextWidth(u"ab", 2), 0) << "destroyed";
}

TEST(Fonts, WeightAndPitchChooseTheFace) {
    TestApp app(u"TestApp");
    fonttest::use_faces({face_with_advance(1, 400, false, 7), face_with_advance(2, 700, false, 8),
                         face_with_advance(3, 500, true, 6)});
    // Fixed pitch outranks weight: 400 with FONTPITCH_FIXED gets the 500 face, 2 * 6 = 12. At 700
    // the same face is thickened by a pixel a character, 2 * (6 + 1) = 14.
    struct row {
        FXuint weight, hints;
        FXint width;  // of "ab"
    } rows[] = {{400, 0, 14}, {700, 0, 16}, {400, FONTPITCH_FIXED, 12}, {700, FONTPITCH_FIXED, 14}, {600, 0, 14}};
    // 700 of the fixed face (500) is emboldened; 600 meets no face: face 1.
    for (const row& r : rows) {
        FXFont font(&app, u"Sans", 9, r.weight, 1, 0, 0, r.hints);
        font.create();
        EXPECT_EQ(font.getTextWidth(u"ab", 2), r.width) << r.weight << " " << r.hints;
    }
}

TEST(Fonts, TextForm) {
    FXFontDesc desc{};
    // The first number after the bracketed name is the size in tenths of a point, and the fifth is
    // the set width. A 5 there, unlike its neighbours, shows that the fields are not shifted.
    ASSERT_TRUE(fxparsefontdesc(desc, u"[Sans] 90 400 1 0 5 0"));
    EXPECT_EQ(desc.size, 90u);
    EXPECT_EQ(desc.setwidth, 5u);
    FXWString text;
    EXPECT_TRUE(fxunparsefontdesc(text, desc));
    EXPECT_EQ(text, FXWString(u"[Sans] 90 400 1 0 5 0"));
    // A text that stops before the last number is refused, not filled up with defaults.
    EXPECT_FALSE(fxparsefontdesc(desc, u"[Sans] 90 400"));
    EXPECT_FALSE(fxparsefontdesc(desc, u""));
}

TEST(Fonts, TruncateFitsThePrefixNarrowerThanTheRoom) {
    TestApp app(u"TestApp");
    fonttest::use_faces({hand_face(1, 400, false, letters)});
    FXFont font(&app, u"Sans", 9);
    font.create();
    // 7 pixels a unit: "Hello world" is 77, "..." 21.
    struct row {
        // On the way in, width is the room; on the way out, it is the width of the result. For 68
        // the dots leave 47: six units (42) fit, the trailing space goes, and "Hello..." measures
        // 8 * 7 = 56. For 22 only 1 pixel is left, yet one unit stays, so the result, 28, is wider
        // than the room. The whole text may fill the room exactly, as 77 shows, while a cut prefix
        // must stay below it.
        FXint width;
        FXbool ellipsis;
        const char16_t* result;
        FXint widthOut;
        FXbool truncated;
    } rows[] = {
        {75, TRUE, u"Hello w...", 70, TRUE},  // 49 < 75 - 21 <= 56
        {68, TRUE, u"Hello...", 56, TRUE},    // "Hello " fits, its space is dropped
        {22, TRUE, u"H...", 28, TRUE},        // one unit at least
        {54, FALSE, u"Hello w", 49, TRUE},
        {49, FALSE, u"Hello", 35, TRUE},      // the prefix must stay below the room
        {77, TRUE, u"Hello world", 77, FALSE},
        {100, FALSE, u"Hello world", 77, FALSE},
    };
    for (const row& r : rows) {
        FXint width = r.width;
        // The flag starts as the opposite of what is expected, so a call that never wrote it would
        // fail the check.
        FXbool truncated = !r.truncated;
        FXWString out = fxtruncatetext(u"Hello world", &font, width, r.ellipsis, &truncated);
        EXPECT_EQ(out, FXWString(r.result)) << r.width;
        EXPECT_EQ(width, r.widthOut) << r.width;
        EXPECT_EQ(truncated, r.truncated) << r.width;
    }
}

TEST(FontDeath, UnsupportedQueriesAndSpecificationsAreFatal) {
    // In this style the child process runs the test program again from the start instead of going
    // on from a bare fork, which suits a process that may have threads.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct row {
        const char* regex;
        // Each entry receives a font that has not been created. An entry that needs a created one
        // calls create() itself.
        std::function<void(FXFont&)> misuse;
    } rows[] = {
        {"^FXFont::hasChar called!\n", [](FXFont& f) { f.hasChar('a'); }},
        {"^FXFont::getFontWidth called!\n", [](FXFont& f) { f.getFontWidth(); }},
        {"^FXFont::getFontDescent called!\n", [](FXFont& f) { f.getFontDescent(); }},
        {"^FXFont::getFontLeading called!\n", [](FXFont& f) { f.getFontLeading(); }},
        {"^FXFont::getFontSpacing called!\n", [](FXFont& f) { f.getFontSpacing(); }},
        {"^FXFont::getTextHeight called!\n", [](FXFont& f) { f.getTextHeight(u"a", 1); }},
        {"^FXFont::isFontMono called!\n", [](FXFont& f) { f.isFontMono(); }},
        {"^FXFont::getTextWidth: NULL string argument\n", [](FXFont& f) { f.getTextWidth(nullptr, 2); }},
        {"^FXFont::create: this method of font specification not supported\\.\n",
         [](FXFont& f) {
             // The description is read back from the font so that only the flag changes.
             // setFontDesc accepts it at this point; create() is the call that refuses it.
             FXFontDesc desc{};
             f.getFontDesc(desc);
             desc.flags = FONTHINT_X11;
             f.setFontDesc(desc);
             f.create();
         }},
        {"^FXFont::setFontDesc: trying to change font after creation\\.\n",
         [](FXFont& f) {
             // Once created, the font refuses any new description, so an empty one is enough to
             // show it.
             f.create();
             FXFontDesc desc{};
             f.setFontDesc(desc);
         }},
    };
    for (const row& r : rows) {
        // The application, faces and font are built inside the statement, so they exist only in
        // the child process that is expected to die. The pattern is matched against what the child
        // writes to stderr.
        EXPECT_DEATH(
            {
                TestApp app(u"TestApp");
                fonttest::use_faces({hand_face(1, 400, false, letters)});
                FXFont font(&app, u"Sans", 9);
                r.misuse(font);
            },
            r.regex);
    }
}

}  // namespace
