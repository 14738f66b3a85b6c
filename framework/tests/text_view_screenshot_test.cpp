// What a person sees of the rich-text view on 16- and 8-bit screens: two
// paragraphs with a bold word and a link. Chosen pixels are checked, the
// focused and unfocused paintings compared, and the PNG kept for a person.
#include "framework/FXQTextView.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXShell.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using tktest::headless_app;

namespace {

bool near(uint32_t got, FXColor want, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

class TextViewScreenshot : public testing::TestWithParam<const char*> {};

TEST_P(TextViewScreenshot, BoldRunsLinksAndTheSamePixelsWithAndWithoutFocus) {
    tktest::use_shipped_font();
    const std::string depth = GetParam();
    const int tolerance = depth == "8" ? 48 : 8;
    headless_app h({depth, 320, 160});
    FXShell shell(&h.app(), 0, 0, 0, 320, 160);
    shell.setBackColor(FXRGB(212, 208, 200));
    auto* v = new FXQTextView(&shell, nullptr, 0, FXuint(TEXTVIEW_BASECOLOR) | LAYOUT_EXPLICIT, 10, 10, 300, 140);
    ASSERT_EQ(v->setText(u"<bold>Disk 1</bold> holds a partition that the operation cannot move, because "
                         u"its file system reports errors.\n"
                         u"Check the file system first, or read <link url=help:check>how checks work</link> "
                         u"before you go on."),
              1);
    tktest::bring_up(shell);
    h.run_until_idle();
    ASSERT_FALSE(v->verticalScrollbar()->shown());

    const FXFont* font = h.app().getNormalFont();
    const FXint lh = font->getFontHeight(), ascent = font->getFontAscent();
    const auto& segs = v->getSegments();
    const auto& lines = v->getLines();
    ASSERT_GE(lines.size(), 3u);

    // The bold "Disk": some of its pixels in the text colour.
    const FXColor fore = h.app().getForeColor();
    int ink = 0;
    for (FXint x = 10 + segs[0].x; x < 10 + segs[0].x + segs[0].width; ++x)
        for (FXint y = 14; y < 14 + lh; ++y) ink += near(grtest::screen_pixel(h.screen(), x, y), fore, tolerance);
    EXPECT_GT(ink, 5);

    // The link underline, one row below the baseline, in the link colour.
    FXint line = -1, seg = -1;
    for (size_t l = 0; l < lines.size() && seg < 0; ++l)
        for (FXint i = lines[l].first; i <= lines[l].last; ++i)
            if (v->getStyleAt(segs[size_t(i)].start).flags & TEXTSTYLE_LINK) {
                line = FXint(l);
                seg = i;
                break;
            }
    ASSERT_GE(seg, 0);
    const FXColor blue = FXRGB(0, 0, 255);
    const FXint rowY = 10 + 4 + line * lh + ascent + 1;
    const auto& s = segs[size_t(seg)];
    for (FXint x = 10 + s.x; x < 10 + s.x + s.width; ++x)
        EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), x, rowY), blue, tolerance)) << x;
    EXPECT_FALSE(near(grtest::screen_pixel(h.screen(), 10 + s.x + 1, rowY + 2), blue, tolerance));

    // Painted straight and composed line by line when focused: the same.
    const uint32_t direct = grtest::screen_crc(h.screen(), 10, 10, 310, 150);
    grtest::save_screenshot(h.screen(), "-" + depth);
    v->addFlags(FLAG_ACTIVE);
    v->update();
    h.run_until_idle();
    EXPECT_EQ(grtest::screen_crc(h.screen(), 10, 10, 310, 150), direct);
}

INSTANTIATE_TEST_SUITE_P(Depths, TextViewScreenshot, testing::Values("16", "8"));

}  // namespace
