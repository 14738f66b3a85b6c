// What a person sees of text fields: scrolled, selected with and without
// the focus, password, disabled and right-aligned fields at 16 and 8 bits
// a pixel, the XP outline of a sunken field, and which fields ask the
// theme for their frame. Chosen pixels are checked; the PNGs are kept for
// a person to judge.
#include "graphics/testsupport/screenshot.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTheme.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/text_field_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace text_field_screenshot_test {

using tktest::headless_app;

namespace {

// 0x00BBGGRR screen colours against toolkit colours, channel by channel.
bool near(uint32_t got, FXColor want, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

// A field's pixel at window coordinates.
uint32_t at(headless_app& h, FXWindow* w, FXint x, FXint y) {
    FXint rx = 0, ry = 0;
    w->translateCoordinatesTo(rx, ry, h.root(), x, y);
    return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
}

// Pixels of the rectangle near the colour.
int count_near(headless_app& h, FXWindow* w, FXint x1, FXint y1, FXint x2, FXint y2, FXColor colour, int tol) {
    int n = 0;
    for (FXint y = y1; y < y2; ++y)
        for (FXint x = x1; x < x2; ++x) n += near(at(h, w, x, y), colour, tol);
    return n;
}

struct screen_case {
    const char* layout;
    int tolerance;  // the coarser palette of 8 bits a pixel
};

class TextFieldScreens : public testing::TestWithParam<screen_case> {};

TEST_P(TextFieldScreens, ScrolledSelectedPasswordDisabledAndRightAlignedFields) {
    const screen_case sc = GetParam();
    tktest::use_shipped_font();
    tktest::manual_clock clock;
    headless_app h({sc.layout, 320, 240});
    const int tol = sc.tolerance;
    FXShell shell(&h.app(), 0, 0, 0, 320, 240);
    shell.setBackColor(FXRGB(212, 208, 200));
    auto row = [&](const char16_t* caption, FXint y, FXuint opts, const char16_t* text) {
        new FXLabel(&shell, caption, nullptr, LAYOUT_EXPLICIT | JUSTIFY_LEFT, 10, y, 120, 22);
        auto* f = new FXTextField(&shell, 20, nullptr, 0, TEXTFIELD_NORMAL | LAYOUT_EXPLICIT | opts, 130, y, 170, 22);
        f->setText(text);
        return f;
    };
    FXTextField* scrolled = row(u"Scrolled", 10, 0, u"a text far longer than the field it sits in");
    FXTextField* selected = row(u"Selected", 40, 0, u"partition label");
    FXTextField* password = row(u"Password", 70, TEXTFIELD_PASSWD, u"secret");
    FXTextField* disabled = row(u"Disabled", 100, 0, u"cannot change");
    FXTextField* number = row(u"Number", 130, TEXTFIELD_INTEGER | JUSTIFY_RIGHT, u"1024");
    FXTextField* plain = row(u"Another field", 160, 0, u"");
    tktest::bring_up(shell);
    h.run_until_idle();
    disabled->disable();
    scrolled->setCursorPos(scrolled->getText().length());
    scrolled->makePositionVisible(scrolled->getCursorPos());
    EXPECT_LT(scrolled->getShift(), 0);
    EXPECT_EQ(scrolled->coord(scrolled->getCursorPos()), 170 - 3);

    shell.setFocus();
    shell.handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), nullptr);
    selected->setFocus();
    selected->setSelection(10, 5);  // "label"
    h.run_until_idle();

    const FXint bandX1 = selected->coord(10), bandX2 = selected->coord(15);
    const FXint bandTop = 1 + 2;  // border and top pad
    const FXColor selback = selected->getSelBackColor();
    EXPECT_TRUE(near(at(h, selected, bandX1 + 2, bandTop), selback, tol)) << "focused band";
    EXPECT_GT(count_near(h, selected, bandX1, bandTop, bandX2, 22 - 3, selected->getSelTextColor(), tol), 10)
        << "selected text in the selection text colour";
    EXPECT_TRUE(near(at(h, selected, bandX1 - 2, bandTop), selected->getBackColor(), tol)) << "left of the band";
    // The caret at the selection's end.
    EXPECT_NE(selected->getFlags() & FXTextField::FLAG_CARET_SHOWN, 0u);
    EXPECT_TRUE(near(at(h, selected, bandX2 - 1, 22 / 2), selected->getTextColor(), tol));
    EXPECT_TRUE(near(at(h, disabled, 160, 22 / 2), disabled->getBaseColor(), tol)) << "disabled: base colour";
    EXPECT_GT(count_near(h, password, 3, 3, 170 - 3, 22 - 3, password->getTextColor(), tol), 6 * 4)
        << "six bullets";
    EXPECT_TRUE(near(at(h, number, number->coord(0) - 2, 22 / 2), number->getBackColor(), tol));
    EXPECT_EQ(number->coord(4), 170 - 3);
    grtest::save_screenshot(h.screen(), "focused");

    // The focus moves on; the selection stays, drawn on the base colour.
    plain->setFocus();
    h.run_until_idle();
    ASSERT_TRUE(selected->hasSelection());
    EXPECT_TRUE(near(at(h, selected, bandX1 + 2, bandTop), selected->getBaseColor(), tol)) << "unfocused band";
    EXPECT_GT(count_near(h, selected, bandX1, bandTop, bandX2, 22 - 3, selback, tol), 10)
        << "selected text in the selection background colour";
    EXPECT_EQ(selected->getFlags() & FXTextField::FLAG_CARET_SHOWN, 0u);
    grtest::save_screenshot(h.screen(), "unfocused");
    h.app().setFocusWindow(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Depths, TextFieldScreens, testing::Values(screen_case{"16", 8}, screen_case{"8", 26}),
                         [](const testing::TestParamInfo<screen_case>& i) {
                             return std::string("bpp") + i.param.layout;
                         });

// A password field that is not focused draws its selected bullets in the
// text colour on the base colour.
TEST(TextFieldPaint, UnfocusedSelectedBulletsKeepTheTextColour) {
    fieldtest::bench b;
    FXTextField* f = b.field(TEXTFIELD_NORMAL | TEXTFIELD_PASSWD);
    f->setText(u"abcd");
    f->setSelection(0, 4);
    b.h.run_until_idle();
    const FXint x1 = f->coord(0), x2 = f->coord(4);
    EXPECT_GT(count_near(b.h, f, x1, 3, x2, 17, f->getTextColor(), 0), 4);
    EXPECT_EQ(count_near(b.h, f, x1, 3, x2, 17, f->getSelBackColor(), 8), 0);
    EXPECT_TRUE(near(at(b.h, f, x1, 3), f->getBaseColor(), 8));
}

// Records the frame requests of text fields and answers as told.
struct RecordingTheme : FXTheme {
    struct request {
        FXRectangle rect;
        FXTextField* field;
    };
    static std::vector<request> requests;
    static FXbool answer;
    FXbool drawTextFieldFrame(FXDCWindow&, const FXRectangle& rect, FXTextField* field) override {
        requests.push_back({rect, field});
        return answer;
    }
};
std::vector<RecordingTheme::request> RecordingTheme::requests;
FXbool RecordingTheme::answer = FALSE;

struct recording_theme {
    recording_theme() {
        RecordingTheme::requests.clear();
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new RecordingTheme; };
    }
    ~recording_theme() { fxThemeXPMaker = nullptr; }
};

TEST(TextFieldTheme, OnlyASunkenFieldAsksForItsFrameAndAnAnswerReplacesTheBevel) {
    for (FXbool answer : {FALSE, TRUE}) {
        recording_theme theme;
        RecordingTheme::answer = answer;
        fieldtest::bench b;
        FXTextField* sunken = b.field(TEXTFIELD_NORMAL, 100);
        FXTextField* raised = b.field(FRAME_RAISED, 100, 10, 40);
        FXTextField* bare = b.field(0, 100, 10, 70);
        RecordingTheme::requests.clear();
        for (FXTextField* f : {sunken, raised, bare}) f->update();
        b.h.run_until_idle();
        ASSERT_FALSE(RecordingTheme::requests.empty());
        for (const auto& r : RecordingTheme::requests) {
            EXPECT_EQ(r.field, sunken);
            EXPECT_EQ(r.rect, FXRectangle(0, 0, 100, 20));
        }
        // The classic bevel: the shadow colour along the top, unless the
        // theme drew the frame (this one draws nothing).
        const bool bevel = near(at(b.h, sunken, 50, 0), sunken->getShadowColor(), 8);
        EXPECT_EQ(bevel, !answer) << int(answer);
    }
}

TEST(TextFieldTheme, TheXPLookOutlinesASunkenFieldInItsOneColour) {
    fieldtest::bench b;  // 16 bits a pixel: the XP theme
    FXTextField* f = b.field(TEXTFIELD_NORMAL, 100);
    f->setText(u"outlined");
    b.h.run_until_idle();
    const FXColor outline = 0xffb99d7f;
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 19}, {99, 19}, {50, 0}, {50, 19}, {0, 10}, {99, 10}})
        EXPECT_TRUE(near(at(b.h, f, x, y), outline, 8)) << x << "," << y;
    EXPECT_TRUE(near(at(b.h, f, 1, 1), f->getBackColor(), 8)) << "one pixel wide";
}

}  // namespace

}  // namespace text_field_screenshot_test
