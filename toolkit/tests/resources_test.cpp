// The descriptions of fonts, cursors and visuals, and the plain theme.
#include "toolkit/FXCursor.h"
#include "toolkit/fxcursorart.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXRectangle.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXTheme.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/tests/test_app.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace resources_test {

namespace {

// Checks what fonts, cursors, visuals and the base theme report about themselves without a display
// to create them on. Fonts go through their description and text forms and back, and cursors
// through a memory stream, so that a lost or changed field shows up as a difference. Bad input is
// tried beside the good: incomplete font texts, an impossible cursor size and a PNG cut short.
// Text is converted to UTF-8 for comparison and for messages.
std::string narrow(const FXWString& s) {
    std::string out;
    return s.toUTF8String(out);
}

TEST(FontDescription, ConstructorsKeepTheDescription) {
    TestApp app(u"TestApp");
    FXFont points(&app, u"Sans", 9, 700, 2, 3, 4, 0x101);
    // The constructor takes points and the font keeps tenths of a point: 9 becomes 90.
    EXPECT_EQ(points.getSize(), 90u);
    EXPECT_EQ(points.getWeight(), 700u);
    // 0x101 without the bit 0x100 leaves 1.
    EXPECT_EQ(points.getHints(), 1u) << "the unsupported form's bit is dropped";
    FXFont text(&app, u"[Sans] 90 400 1 0 5 0");
    // The one-string form keeps the whole text as the name, so the size stays 0 although the text
    // contains 90.
    EXPECT_EQ(narrow(text.getName()), "[Sans] 90 400 1 0 5 0") << "not parsed";
    EXPECT_EQ(text.getSize(), 0u);

    FXFontDesc desc;
    points.getFontDesc(desc);
    // A description already holds tenths, so the size must come through as 90 and not be
    // multiplied again.
    FXFont copy(&app, desc);
    EXPECT_EQ(narrow(copy.getName()), "Sans");
    EXPECT_EQ(copy.getSize(), 90u);
    EXPECT_EQ(copy.getEncoding(), 3u);
    EXPECT_EQ(copy.getHints(), 1u);
}

TEST(FontDescription, TheTextFormParsesOnlyWhenComplete) {
    // A complete text has the face in brackets followed by six numbers; the failing rows lack the
    // numbers, the brackets or everything.
    struct row {
        const char16_t* text;
        bool ok;
    } rows[] = {
        {u"[Sans] 90 400 1 0 5 0", true},
        {u"[Sans Bold] 120 700 2 0 5 1", true},
        {u"[Sans] 90 400", false},
        {u"Sans 90 400 1 0 5 0", false},
        {u"", false},
    };
    for (const row& r : rows) {
        FXFontDesc desc{};
        EXPECT_EQ(bool(fxparsefontdesc(desc, FXWString(r.text))), r.ok) << narrow(FXWString(r.text));
        if (!r.ok) continue;
        FXWString back;
        EXPECT_TRUE(fxunparsefontdesc(back, desc));
        // Writing the parsed description out must give the same text, which checks all the fields
        // at once.
        EXPECT_EQ(narrow(back), narrow(FXWString(r.text)));
    }
    FXFontDesc desc{};
    const std::u16string longFace = u"[" + std::u16string(60, u'x') + u"] 1 2 3 4 5 6";
    ASSERT_TRUE(fxparsefontdesc(desc, FXWString(longFace.data(), FXint(longFace.size()))));
    // A face that is too long is cut, not refused. Building the string reads up to a zero, so this
    // also shows that the cut face is terminated.
    EXPECT_EQ(std::u16string(desc.face), std::u16string(47, u'x')) << "47 units of the face are kept";
}

std::string saved_pixels(const FXCursor& cursor) {
    FXMemoryStream out;
    out.open(nullptr, 64, FXStreamSave);
    cursor.savePixels(out);
    FXuchar* bytes = nullptr;
    FXuint size = 0;
    out.takeBuffer(bytes, size);
    out.close();
    // The length is passed because the bytes may contain zeros. The string has its own copy, so
    // the stream's buffer can be freed next.
    std::string s(reinterpret_cast<char*>(bytes), size);
    free(bytes);
    return s;
}

TEST(CursorDescription, SavedPixelsAreTheSizesShapeAndBits) {
    TestApp app(u"TestApp");
    // Ten pixels need 2 bytes a row, and 3 rows make 6 bytes for the source and as many for the
    // mask.
    const FXuchar src[6] = {1, 2, 3, 4, 5, 6}, msk[6] = {7, 8, 9, 10, 11, 12};
    FXCursor custom(&app, src, msk, 10, 3, 1, 2);
    FXCursor stock(&app, CURSOR_IBEAM);
    EXPECT_EQ(stock.getHotX(), -1);
    std::string c = saved_pixels(custom), s = saved_pixels(stock);
    // A stock cursor has no bits to save: its 17 bytes end with the shape. The custom one adds 6 +
    // 6 bytes after the same 17.
    EXPECT_EQ(s.size(), 17u);
    EXPECT_EQ(s.back(), char(CURSOR_IBEAM));
    ASSERT_EQ(c.size(), 17u + 12u);
    // The escapes are octal, so \10 is 8 and \14 is 12: the source bytes, then the mask bytes.
    EXPECT_EQ(c.substr(17), std::string("\1\2\3\4\5\6\7\10\11\12\13\14"));

    FXMemoryStream in;
    // The stream reads from c's own storage, so c must stay alive and unchanged while it loads.
    in.open(reinterpret_cast<FXuchar*>(c.data()), FXuint(c.size()), FXStreamLoad);
    FXCursor loaded;
    loaded.loadPixels(in);
    EXPECT_EQ(loaded.getWidth(), 10);
    EXPECT_EQ(loaded.getHotY(), 2);
    EXPECT_EQ(saved_pixels(loaded), c);

    // A stream is outside input: a size no cursor can have is refused.
    std::string huge = c;
    // Only this byte differs from the stream that loaded above, so the refusal is due to the size
    // alone.
    huge[0] = 0x7F;
    FXMemoryStream bad;
    bad.open(reinterpret_cast<FXuchar*>(huge.data()), FXuint(huge.size()), FXStreamLoad);
    FXCursor refused;
    refused.loadPixels(bad);
    EXPECT_EQ(bad.status(), FXStreamFormat);
    EXPECT_EQ(refused.getWidth(), 0);
}

TEST(CursorDescription, APNGCursorTakesItsSizeFromThePicture) {
    TestApp app(u"TestApp");
    // The normal arrow: a 15 x 22 RGBA picture.
    const FXDefaultCursorArt& arrow = fxDefaultCursorArt[DEF_ARROW_CURSOR];
    FXPNGCursor c(&app, arrow.data, arrow.size, CURSOR_ARROW, 0, 0);
    EXPECT_EQ(c.getWidth(), 15);
    EXPECT_EQ(c.getHeight(), 22);
    ASSERT_NE(c.getSource(), nullptr);
    testing::internal::CaptureStderr();
    // A PNG starts with an 8-byte signature and a 25-byte header chunk, so 20 bytes end inside the
    // header.
    FXPNGCursor shortData(&app, arrow.data, 20, CURSOR_ARROW, 0, 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shortData.getWidth(), 0) << "a PNG cut short is not read";
    EXPECT_EQ(shortData.getSource(), nullptr);
    // The failure is also reported on stderr, under the loader's name.
    EXPECT_NE(err.find("fxloadPNG"), std::string::npos) << err;
}

TEST(VisualDescription, TheColourLimitIsAtLeastTwoAndTheHintAtLeastOne) {
    TestApp app(u"TestApp");
    FXVisual v(&app, VISUAL_DEFAULT, 0);
    EXPECT_EQ(v.getHint(), 1u);
    EXPECT_EQ(v.getMaxColors(), 1000000u);
    // One is below the smallest limit and is raised to 2, as the hint 0 was raised to 1.
    v.setMaxColors(1);
    EXPECT_EQ(v.getMaxColors(), 2u);
    v.create();
    EXPECT_EQ(v.getDepth(), 0u) << "no display: not created";
}

TEST(PlainTheme, AnswersNothingButTheScrollBarWidth) {
    FXTheme theme;
    FXColor colour = 0x12345678;
    // Neither -1 nor the colour above is a likely answer, so a call that returns false but still
    // writes its result is noticed.
    FXint value = -1;
    FXRegion region;
    EXPECT_FALSE(theme.getColor(colour, 0));
    EXPECT_EQ(colour, 0x12345678u);
    EXPECT_FALSE(theme.getMDITitleHeight(nullptr, value));
    EXPECT_FALSE(theme.getMDIBorderWidth(nullptr, value));
    EXPECT_FALSE(theme.getMDIShape(nullptr, region));
    EXPECT_FALSE(theme.layoutMDIChild(nullptr));
    EXPECT_FALSE(theme.getMDIButtonWidth(nullptr, value));
    EXPECT_FALSE(theme.getMDIButtonHeight(nullptr, value));
    EXPECT_FALSE(theme.getCheckSize(value, 1));
    EXPECT_FALSE(theme.updateProgress(nullptr, 1, 0));
    EXPECT_FALSE(theme.hotTracking(0));
    // Must come before the scroll bar call, the one that does write to value.
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(theme.getScrollbarWidth(value));
    EXPECT_EQ(value, 15);
}

}  // namespace

}  // namespace resources_test
