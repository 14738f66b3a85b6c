// What the editor draws: the selection past a row's end, control
// characters in caret notation, the I-beam caret, its blinking on the
// loop's clock and its overhang into the margin; the bracket flash through
// the sleep seam; drag and drop of text; and the screens for a person.
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/text_field_fixture.h"
#include "toolkit/tests/text_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace text_paint_test {

namespace {

using texttest::narrow;
using texttest::w;

constexpr uint32_t rgb(FXColor c) { return c & 0xFFFFFF; }

// Screen colours against toolkit colours, channel by channel: the screen's
// pixel format keeps fewer bits.
bool near(uint32_t got, FXColor want, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

class TextPaint : public texttest::EditorTest {
public:
    uint32_t at(FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)); }
    // Pixels of the rectangle in the colour.
    int count(FXint x1, FXint y1, FXint x2, FXint y2, FXColor c) {
        int n = 0;
        for (FXint y = y1; y < y2; ++y)
            for (FXint x = x1; x < x2; ++x) n += at(x, y) == rgb(c);
        return n;
    }
};

TEST_F(TextPaint, SelectionPastTheRowsEndAndControlCharacters) {
    FXText* t = editor(0, 200, 100, "ab\ncd");
    t->setSelection(1, 2);  // "b" and the line feed
    t->setCursorPos(0);
    h.run_until_idle();
    EXPECT_TRUE(near(at(150, 5), t->getSelBackColor(), 8));  // row 0 after its text
    EXPECT_TRUE(near(at(150, 15), t->getBackColor(), 8));    // row 1 is not selected
    EXPECT_TRUE(near(at(1, 5), t->getBackColor(), 8));       // the margin
    delete t;

    for (bool shown : {true, false}) {
        t = editor(shown ? FXuint(TEXT_SHOWCONTROL) : 0u, 200, 100, "\x01");
        h.run_until_idle();
        const int ink = count(3, 2, 3 + 2 * texttest::glyph, 12, t->getTextColor());
        if (shown)
            EXPECT_GT(ink, 0) << "^A is drawn";
        else
            EXPECT_EQ(ink, 0) << "nothing is drawn";
        delete t;
    }
}

TEST_F(TextPaint, TheCaretIsAnIBeamThatRestoresTheTextUnderIt) {
    FXText* t = editor(0, 200, 100, "abc");
    h.run_until_idle();
    const uint32_t clean = grtest::screen_crc(h.screen(), 0, 0, 40, 14);
    t->setCursorPos(1);  // shows the caret
    const FXColor red = t->getCursorColor();
    EXPECT_EQ(red, FXRGB(192, 0, 0));
    const FXint x = 3 + texttest::glyph;
    for (FXint y = 2; y < 12; ++y) {
        EXPECT_EQ(at(x - 1, y), rgb(red)) << y;
        EXPECT_EQ(at(x, y), rgb(red)) << y;
    }
    EXPECT_EQ(count(x - 3, 2, x + 3, 3, red), 6);   // the top serif
    EXPECT_EQ(count(x - 3, 11, x + 3, 12, red), 6);  // the bottom one
    t->handle(&h.app(), FXSEL(SEL_FOCUSOUT, 0), nullptr);
    EXPECT_EQ(grtest::screen_crc(h.screen(), 0, 0, 40, 14), clean);
}

TEST_F(TextPaint, BlinkingFollowsTheFocusAndPassiveEditorsShowNoCaret) {
    tktest::manual_clock clock;
    FXText* t = editor(0, 200, 100, "abc");
    t->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
    EXPECT_EQ(fieldtest::TimerPeer::pending(h.app(), t, FXText::ID_BLINK), 1);
    EXPECT_EQ(count(0, 0, 20, 14, t->getCursorColor()), 20 + 2 * 4);
    EXPECT_EQ(tktest::fire_at(h.app(), tktest::manual_clock::now + 500000), 500);
    EXPECT_EQ(count(0, 0, 20, 14, t->getCursorColor()), 0);  // blinked off
    t->handle(&h.app(), FXSEL(SEL_FOCUSOUT, 0), nullptr);
    EXPECT_EQ(fieldtest::TimerPeer::pending(h.app(), t, FXText::ID_BLINK), 0);
    EXPECT_EQ(count(0, 0, 20, 14, t->getCursorColor()), 0);
    delete t;

    t = editor(TEXT_READONLY | TEXT_PASSIVE, 200, 100, "abc");
    EXPECT_FALSE(t->canFocus());
    t->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
    t->setCursorPos(2);
    h.run_until_idle();
    EXPECT_EQ(count(0, 0, 60, 14, t->getCursorColor()), 0);
}

TEST_F(TextPaint, TheCaretsOverhangIsErasedBeforeAScroll) {
    std::string many;
    for (int i = 0; i < 30; ++i) many += "ab\n";
    FXText* t = editor(0, 200, 100, many.c_str());
    t->setCursorPos(3);  // row 1, column 0: the serifs reach the margin
    EXPECT_EQ(at(0, 12), rgb(t->getCursorColor()));
    t->setTopLine(t->nextRow(0, 1));
    h.run_until_idle();
    EXPECT_EQ(count(0, 12, 3, 13, t->getCursorColor()), 0) << "no remnant in the margin";
}

// The bracket flash asks the sleep seam, never the clock.
std::vector<unsigned> slept;
void recordSleep(unsigned usec) { slept.push_back(usec); }

TEST_F(TextPaint, TypingAClosingBracketFlashesItsMatch) {
    void (*saved)(FXuint) = textFlashSleep;
    textFlashSleep = recordSleep;
    slept.clear();
    for (FXuint time : {0u, 200000u}) {
        FXText* t = editor(0, 200, 100, "(ab");
        FXTextProbe{t}.setMatchTime(time);
        t->setCursorPos(3);
        t->handle(t, FXSEL(SEL_COMMAND, FXText::ID_INSERT_STRING), const_cast<char16_t*>(u")"));
        EXPECT_EQ(t->getCursorPos(), 4);  // back after the flash
        delete t;
    }
    EXPECT_EQ(slept, std::vector<unsigned>{200000});  // only with a match time
    textFlashSleep = saved;
}

TEST_F(TextPaint, DragAndDropMovesOrCopiesText) {
    struct Case {
        FXuint state;
        const char* after;
    } cases[] = {{0, " defabc"}, {CONTROLMASK, "abc defabc"}};
    for (const Case& c : cases) {
        FXText* t = editor(0, 200, 100, "abc def");
        t->setSelection(0, 3);
        auto event = [&](FXint x, FXint y, FXuint state = 0) {
            FXEvent ev;
            ev.win_x = ev.click_x = x;
            ev.win_y = ev.click_y = y;
            FXint rx = 0, ry = 0;
            t->translateCoordinatesTo(rx, ry, h.root(), x, y);
            ev.root_x = rx;
            ev.root_y = ry;
            ev.state = state;
            ev.click_count = 1;
            return ev;
        };
        FXEvent ev = event(3 + 8 + 2, 5);
        t->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONPRESS, 0), &ev);
        ev = event(3 + 7 * 8 + 4, 5, c.state);
        ev.moved = TRUE;
        // The first motion starts the drag; the editor is its own drop
        // target from the next on, which makes the drag a move.
        for (int i = 0; i < 3; ++i) t->handle(&h.app(), FXSEL(SEL_MOTION, 0), &ev);
        t->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONRELEASE, 0), &ev);
        h.run_until_idle();
        EXPECT_EQ(narrow(t->getText()), c.after) << c.state;
        delete t;
    }
    // A read-only editor refuses the drop; a release without motion only
    // places the caret.
    FXText* t = editor(TEXT_READONLY, 200, 100, "abc def");
    t->setSelection(0, 3);
    FXEvent ev;
    ev.win_x = ev.click_x = 3 + 8 + 2;
    ev.win_y = ev.click_y = 5;
    t->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONPRESS, 0), &ev);
    t->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONRELEASE, 0), &ev);
    EXPECT_EQ(narrow(t->getText()), "abc def");
    EXPECT_EQ(t->getCursorPos(), 1);
}

TEST_F(TextPaint, DroppingOnAnotherEditorAsksTheSourceToDelete) {
    FXText* src = editor(0, 150, 100, "abc def");
    FXText* dst = new FXText(&shell, nullptr, 2, LAYOUT_EXPLICIT, 160, 0, 150, 100);
    tktest::bring_up(*dst);
    dst->setText(w("xy"));
    h.run_until_idle();
    src->setSelection(0, 3);
    FXEvent ev;
    ev.win_x = ev.click_x = 3 + 8 + 2;
    ev.win_y = ev.click_y = 5;
    src->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONPRESS, 0), &ev);
    // Over the other editor, after its text, with Shift for a move.
    ev.root_x = 160 + 3 + 2 * 8 + 4;
    ev.root_y = 5;
    ev.state = SHIFTMASK;
    ev.moved = TRUE;
    for (int i = 0; i < 3; ++i) src->handle(&h.app(), FXSEL(SEL_MOTION, 0), &ev);
    src->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONRELEASE, 0), &ev);
    EXPECT_EQ(narrow(dst->getText()), "xyabc");
    EXPECT_EQ(narrow(src->getText()), " def");

    // A middle click outside the selection pastes the selection there.
    src->setSelection(1, 2);  // "de"
    FXEvent click;
    click.win_x = click.click_x = 3 + 2 * 8 + 2;
    click.win_y = click.click_y = 5;
    dst->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONPRESS, 0), &click);
    dst->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONRELEASE, 0), &click);
    EXPECT_EQ(narrow(dst->getText()), "xydeabc");
}

struct screen_case {
    const char* layout;
};

class TextScreens : public testing::TestWithParam<screen_case> {};

TEST_P(TextScreens, AWrappedParagraphWithSelectionControlsAndCaret) {
    const int tol = std::string(GetParam().layout) == "8" ? 48 : 8;
    tktest::use_shipped_font();
    tktest::headless_app h(tktest::headless_options{GetParam().layout, 320, 240});
    FXShell shell(&h.app(), 0, 0, 0, 320, 240);
    tktest::bring_up(shell);
    auto* t = new FXText(&shell, nullptr, 1, TEXT_WORDWRAP | TEXT_SHOWCONTROL | LAYOUT_EXPLICIT, 10, 10, 300, 200);
    tktest::bring_up(*t);
    t->setText(FXWString(u"The partition table lists four primary entries; an extended entry chains "
                         u"logical ones.\nControl: \u0001 and \u0002 show in caret notation.\n\tA tab."));
    shell.recalc();
    h.run_until_idle();
    t->setSelection(4, 15);
    t->setCursorPos(40);
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), GetParam().layout);
    FXint x = 0, y = 0;
    t->translateCoordinatesTo(x, y, h.root(), 0, 0);
    // Chosen pixels: the margin, a selected cell, the caret's stem.
    EXPECT_TRUE(near(grtest::screen_pixel(h.screen(), uint32_t(x + 1), uint32_t(y + 1)), t->getBackColor(), tol));
    int selected = 0;
    for (FXint yy = 0; yy < 20; ++yy)
        for (FXint xx = 0; xx < 280; ++xx)
            selected += near(grtest::screen_pixel(h.screen(), uint32_t(x + xx), uint32_t(y + yy)), t->getSelBackColor(), tol);
    EXPECT_GT(selected, 50);
    int caret = 0;
    for (FXint yy = 0; yy < 200; ++yy)
        for (FXint xx = 0; xx < 300; ++xx)
            caret += near(grtest::screen_pixel(h.screen(), uint32_t(x + xx), uint32_t(y + yy)), t->getCursorColor(), tol);
    EXPECT_GE(caret, 12);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TextScreens, testing::Values(screen_case{"16"}, screen_case{"8"}),
                         [](const testing::TestParamInfo<screen_case>& i) { return std::string("bpp") + i.param.layout; });

}  // namespace

}  // namespace text_paint_test
