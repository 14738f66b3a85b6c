// The split slider: texts made from the value by patterns whenever the
// scaled value changes, whichever way the value was set, the forced style,
// its height, and how it looks on screen.
#include "framework/FXQSizer.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXShell.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <string>

namespace sizer_test {

namespace {

// Drives the slider in a headless application and reads back its two texts, which expectTexts
// compares as UTF-8. The fixture's make gives a settled slider 250 pixels wide, by default with
// the range 0 to 200, so the scaled value is half the value. The screenshot tests build their own
// application for each screen depth and judge pixels, so the event loop must run until idle
// between a change and the look at the screen.
std::string utf8(const FXWString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

class SizerTest : public tktest::shell_test {
protected:
    // The options ask for a vertical slider with an arrow, so that a test can see them being
    // replaced. The shell owns the slider, as a FOX parent deletes its children.
    FXQSizer* make(FXint lo = 0, FXint hi = 200) {
        auto* s = new FXQSizer(&shell, nullptr, 0, SLIDER_VERTICAL | SLIDER_ARROW_UP | LAYOUT_EXPLICIT, 0, 0, 250,
                               30);
        settle(*s);
        s->setRange(lo, hi);
        return s;
    }
    static void expectTexts(const FXQSizer& s, const char* left, const char* right) {
        EXPECT_EQ(utf8(s.getLeftText()), left);
        EXPECT_EQ(utf8(s.getRightText()), right);
    }
};

TEST_F(SizerTest, TextsFollowTheScaledValue) {
    FXQSizer* s = make();
    EXPECT_EQ(s->getSliderStyle(), FXuint(SLIDER_INSIDE_BAR)) << "horizontal, no arrows, head inside";
    // An FXColor keeps red in its lowest byte and blue in the third, so this is opaque blue.
    EXPECT_EQ(s->getSlotColor(), 0xFFFF0000u);
    s->setLeftFormat(u"{0}/{1}");
    s->setRightFormat(u"{0}/{1}");
    s->setValue(50);
    expectTexts(*s, "25/50", "75/150");
    // 51 of 200 still scales to 25, so the texts are not made again and keep showing 50 and 150.
    // At 52 the scaled value becomes 26 and both texts follow.
    s->setValue(51);
    expectTexts(*s, "25/50", "75/150");
    s->setValue(52);
    expectTexts(*s, "26/52", "74/148");

    FXQSizer* plain = make();
    plain->setValue(50);
    expectTexts(*plain, "25%", "75%");

    // With an empty range there is nothing to divide by; the scaled value is then 0.
    FXQSizer* empty = make(0, 0);
    EXPECT_EQ(empty->scaledValue(0), 0);
    empty->setValue(0);
    expectTexts(*empty, "0%", "100%");

    EXPECT_EQ(plain->getDefaultHeight(), h.app().getNormalFont()->getFontHeight() + 10);
}

TEST_F(SizerTest, ValuesSetByMessagesKeysAndDragsMakeTheTexts) {
    FXQSizer* s = make();
    FXint v = 100;
    s->handle(&h.app(), FXSEL(SEL_COMMAND, FXSlider::ID_SETINTVALUE), &v);
    expectTexts(*s, "50%", "50%");

    FXEvent key;
    key.code = KEY_Right;
    s->setValue(198);
    s->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &key);
    s->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &key);
    EXPECT_EQ(s->getValue(), 200);
    expectTexts(*s, "100%", "0%");

    // Grab the head and pull it to the far left.
    FXEvent ev;
    // The press must land on the head for the motion to drag it, so its middle is taken. The
    // pointer then leaves the window at -100, and the value stops at the range's lower end.
    ev.win_x = s->getHeadPosition() + s->getHeadSize() / 2;
    ev.win_y = 15;
    s->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    ev.win_x = -100;
    s->handle(&h.app(), FXSEL(SEL_MOTION, 0), &ev);
    s->handle(&h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    EXPECT_EQ(s->getValue(), 0);
    expectTexts(*s, "0%", "100%");
}

// Equal up to what a 16-bit screen keeps of each channel.
bool near(uint32_t pixel, uint32_t expected) { return ((pixel ^ expected) & 0xF0F0F0u) == 0; }

// The depth, "16" or "8", also names the saved picture. Positions given to at count from the
// slider's corner, which lies at 10,10 in the shell.
void screenshot(const char* layout) {
    tktest::use_shipped_font();
    tktest::headless_app h({layout, 320, 80});
    FXShell shell(&h.app(), 0, 0, 0, 320, 80);
    tktest::bring_up(shell);
    auto* s = new FXQSizer(&shell, nullptr, 0, LAYOUT_EXPLICIT, 10, 10, 300, 30);
    s->setRange(0, 100);
    tktest::bring_up(*s);
    shell.recalc();
    h.run_until_idle();
    s->setValue(25);
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), layout);
    auto at = [&](FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(10 + x), uint32_t(10 + y)); };
    EXPECT_TRUE(near(at(4, 5), 0xFF0000u)) << "blue left of the head";
    EXPECT_TRUE(near(at(290, 5), 0xFFFFFFu)) << "white right of the head";
    EXPECT_EQ(utf8(s->getLeftText()), "25%");
    // Some text is drawn in each part.
    bool whiteLeft = false, blueRight = false;
    // The text has the opposite colour of its ground, so a white pixel left of the head or a blue
    // one right of it can only come from a letter. The bounds leave out the frame.
    for (FXint x = 2; x < s->getHeadPosition(); ++x)
        for (FXint y = 4; y < 26; ++y) whiteLeft |= near(at(x, y), 0xFFFFFFu);
    for (FXint x = s->getHeadPosition() + s->getHeadSize(); x < 294; ++x)
        for (FXint y = 4; y < 26; ++y) blueRight |= near(at(x, y), 0xFF0000u);
    EXPECT_TRUE(whiteLeft);
    EXPECT_TRUE(blueRight);
}

TEST(SizerScreen, SixteenBits) { screenshot("16"); }
TEST(SizerScreen, EightBits) { screenshot("8"); }

}  // namespace

}  // namespace sizer_test
