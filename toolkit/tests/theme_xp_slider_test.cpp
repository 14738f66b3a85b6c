// The XP slider and combo outline on a 16-bit screen: the skinned head in
// each state over the skinned channel, tick marks, the classic inside bar,
// vertical sliders without marks, and the outline of combo boxes and
// spinners.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXSlider.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace theme_xp_slider_test {

using tktest::headless_app;

namespace {

// A colour of the 16-bit screen against a wanted colour: one step of the
// 5-6-5 grid apart at most.
bool near(uint32_t got, FXColor want) {
    // The limit of 8 is one step of a five-bit channel, and green is held to the same limit
    // although its own step is 4. For example 200 cut to five bits is 25, which reads back as 200
    // or 206 depending on how the low bits are filled, and both pass. The top byte isn't compared,
    // so a wanted colour may carry an alpha value.
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8) return false;
    return true;
}

// Finds the first probe of the skin and frame by a linear search and hands back its place inside
// the frame through x and y. Without a match x and y stay as the caller set them.
FXColor probe_colour(int skin, int frame, FXint& x, FXint& y) {
    for (const skin_frame_probe& p : skin_probes)
        if (p.skin == skin && p.frame == frame) {
            x = p.x;
            y = p.y;
            return p.colour;
        }
    // ADD_FAILURE is used because the fatal gtest macros return without a value and can't stand in
    // a function that returns a colour. The test goes on with colour 0.
    ADD_FAILURE() << "no probe for skin " << skin << " frame " << frame;
    return 0;
}

// The order of construction and destruction matters: h is built before the constructor's body
// makes the shell, and the destructor's body deletes the shell while the application still lives.
struct xp_bench {
    headless_app h{{"16", 320, 240}};
    FXShell* shell;
    xp_bench() {
        // A constructor can't use the fatal ASSERT macros, so a wrong theme is reported here and
        // the test still runs on.
        EXPECT_NE(dynamic_cast<FXThemeXP*>(h.app().getTheme()), nullptr);
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    // The widgets that tests create are children of the shell and are deleted with it, so a test
    // must not delete them itself.
    ~xp_bench() { delete shell; }
    FXSlider* slider(FXuint opts, FXint x, FXint y, FXint w, FXint hgt) {
        auto* s = new FXSlider(shell, nullptr, 0, opts | LAYOUT_EXPLICIT, x, y, w, hgt);
        tktest::settle(h, *shell, *s);
        return s;
    }
    // Adds the window's own position to reach screen coordinates. That holds only for direct
    // children of the shell, which itself sits at (0, 0).
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        return grtest::screen_pixel(h.screen(), uint32_t(w->getX() + x), uint32_t(w->getY() + y));
    }
    // The skin frame's probe shows where the frame's top-left corner is
    // drawn at (x, y) of the window.
    void expect_skin(FXWindow* w, FXint x, FXint y, int skin, int frame, const char* what) {
        // Zeroed first because probe_colour leaves them alone when it has no such probe.
        FXint px = 0, py = 0;
        const FXColor want = probe_colour(skin, frame, px, py);
        const uint32_t got = at(w, x + px, y + py);
        EXPECT_TRUE(near(got, want)) << what << ": skin " << skin << " frame " << frame << " shows "
                                     << std::hex << got << ", want " << want;
    }
    // The shell as the application's focus shell, holding the focus.
    void focus_shell() {
        // Sets the focus by hand and delivers the focus-in message directly instead of waiting for
        // one from the display. It comes before the slider's own setFocus, so that the slider can
        // take the focus within a shell that has it.
        shell->setFocus();
        shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
    }
};

TEST(ThemeXPSlider, TheHeadShowsItsStateOverTheChannel) {
    xp_bench b;
    // 115 x 21: the head's skin at its own size, at x 2 + value.
    FXSlider* s = b.slider(SLIDER_NORMAL, 10, 10, 115, 21);
    // No value was set, so 52 is the starting value of 50 by the rule x = 2 + value. The check is
    // fatal because the later probes of this slider's head use 52 as a fixed place.
    ASSERT_EQ(s->getHeadPosition(), 52);
    b.expect_skin(s, 52, 0, SKIN_SLIDER_HEAD, 0, "normal");
    // The channel skin (7 x 7) is centred on the height, one slot high.
    b.expect_skin(s, 0, 7, SKIN_SLIDER_CHANNEL, 0, "channel");
    // The channel starts at (21 - 7) / 2 = 7 and covers rows 7 to 13, so rows 2 and 18 lie above
    // and below it, and x 30 is clear of the head at 52.
    EXPECT_TRUE(near(b.at(s, 30, 2), s->getBackColor())) << "back colour round head and channel";
    EXPECT_TRUE(near(b.at(s, 30, 18), s->getBackColor()));

    s->disable();
    // State changes reach the screen only once the event loop has repainted the slider, so it runs
    // before the pixels are read.
    b.h.run_until_idle();
    b.expect_skin(s, 52, 0, SKIN_SLIDER_HEAD, 3, "disabled: the head stays, greyed");
    s->enable();
    FXEvent crossing;
    s->handle(&b.h.app(), FXSEL(SEL_ENTER, 0), &crossing);
    b.h.run_until_idle();
    b.expect_skin(s, 52, 0, SKIN_SLIDER_HEAD, 1, "under the pointer");
    // The enter message still holds at this point, so the slider is under the pointer and focused
    // at once. Frame 1 must stay until the leave message below lets the focus frame, 2, show.
    b.focus_shell();
    s->setFocus();
    b.h.run_until_idle();
    b.expect_skin(s, 52, 0, SKIN_SLIDER_HEAD, 1, "under the pointer wins over the focus");
    s->handle(&b.h.app(), FXSEL(SEL_LEAVE, 0), &crossing);
    b.h.run_until_idle();
    // Fatal, so that a missing frame 2 points to the drawing and not to a focus that was lost on
    // the way.
    ASSERT_TRUE(s->hasFocus());
    b.expect_skin(s, 52, 0, SKIN_SLIDER_HEAD, 2, "focused");

    FXSlider* up = b.slider(SLIDER_ARROW_UP, 10, 40, 115, 21);
    up->setValue(10);
    b.h.run_until_idle();
    b.expect_skin(up, 12, 0, SKIN_SLIDER_HEAD_UP, 0, "pointing up");
}

TEST(ThemeXPSlider, TickMarksInTheBandsAboveAndBelowTheHeadFollowEveryChange) {
    xp_bench b;
    FXSlider* s = b.slider(SLIDER_TICKS_TOP | SLIDER_TICKS_BOTTOM, 10, 10, 115, 29);
    // Puts the head at the low end before the range changes. The new range starts at 0 too, so the
    // head doesn't move and the marks must be repainted because of the range alone.
    s->setValue(0);
    b.h.run_until_idle();
    // Gathers the x of the exactly black pixels in a row into one string, each followed by a
    // space, so a failure prints the whole pattern. The expected strings need that trailing space.
    auto expect_marks = [&](const std::string& want, const char* what) {
        // The height of 29 is a band of 4, the head's 21 and another band of 4. These are the
        // first and last rows of the bands 0 to 3 and 25 to 28.
        for (const FXint y : {0, 3, 25, 28}) {
            std::string marks;
            for (FXint x = 0; x < 115; ++x)
                if (b.at(s, x, y) == 0) marks += std::to_string(x) + " ";
            EXPECT_EQ(marks, want) << what << ", row " << y;
        }
    };
    // The head stays at the low end: only the marks change.
    s->setRange(0, 10);
    b.h.run_until_idle();
    // Ten units spread over 100 pixels give 10 pixels a unit, starting at x 2: value 3 has its
    // mark at 2 + 3 * 10 = 32.
    expect_marks("2 12 22 32 42 52 62 72 82 92 102 ", "a new range");
    b.expect_skin(s, 2, 4, SKIN_SLIDER_HEAD, 0, "the head between the bands");
    // Moving the head repaints only the strip it crossed; the marks outside
    // it stay.
    s->setValue(1);
    b.h.run_until_idle();
    // The marks at 2 and 12 lie in the repainted strip and must be drawn again with it.
    expect_marks("2 12 22 32 42 52 62 72 82 92 102 ", "after a move");
    b.expect_skin(s, 12, 4, SKIN_SLIDER_HEAD, 0, "the head moved");
    s->setIncrement(5);
    b.h.run_until_idle();
    // With no tick spacing set the marks follow the increment: values 0, 5 and 10 land on 2, 52
    // and 102.
    expect_marks("2 52 102 ", "a new increment");
    s->setTickDelta(2);
    b.h.run_until_idle();
    // A tick spacing takes over from the increment, which is still 5: a mark at each second unit,
    // 20 pixels apart.
    expect_marks("2 22 42 62 82 102 ", "a tick spacing");
}

TEST(ThemeXPSlider, TheInsideBarAndVerticalSlidersKeepTheClassicLookWithoutMarks) {
    xp_bench b;
    FXSlider* bar = b.slider(SLIDER_INSIDE_BAR | SLIDER_TICKS_TOP, 10, 10, 115, 24);
    bar->setSlotColor(FXRGB(200, 0, 0));
    bar->setValue(0);
    b.h.run_until_idle();
    // The stipple alternates slot and base colour; the head (x 2..21,
    // below the tick band) shows its groove; the tick band has no marks.
    const uint32_t a = b.at(bar, 60, 10), c = b.at(bar, 61, 10);
    // Either phase of the stipple is accepted, but the two neighbouring pixels must show one
    // colour each.
    EXPECT_TRUE((near(a, FXRGB(200, 0, 0)) && near(c, bar->getBaseColor())) ||
                (near(c, FXRGB(200, 0, 0)) && near(a, bar->getBaseColor())))
        << std::hex << a << " " << c;
    // The middle of the head is at 2 + 20 / 2 = 12, so the groove's two sides meet between x 11
    // and x 12.
    EXPECT_TRUE(near(b.at(bar, 12, 12), bar->getHiliteColor())) << "the groove's light side";
    EXPECT_TRUE(near(b.at(bar, 11, 12), bar->getShadowColor())) << "the groove's dark side";
    // Reads the whole band of four rows although SLIDER_TICKS_TOP is set. A fatal check stops at
    // the first wrong pixel instead of reporting up to 460.
    for (FXint x = 0; x < 115; ++x)
        for (FXint y = 0; y < 4; ++y)
            ASSERT_TRUE(near(b.at(bar, x, y), bar->getBackColor())) << x << "," << y;

    FXSlider* v = b.slider(SLIDER_VERTICAL | SLIDER_TICKS_TOP | SLIDER_TICKS_BOTTOM | SLIDER_ARROW_DOWN, 150,
                           10, 30, 115);
    v->setSlotColor(FXRGB(200, 0, 0));
    b.h.run_until_idle();
    // Scans the whole window, head included, for exact black, so no part of the vertical look may
    // use pure black.
    for (FXint y = 0; y < 115; ++y)
        for (FXint x = 0; x < 30; ++x)
            ASSERT_NE(b.at(v, x, y), 0u) << "no black tick mark at " << x << "," << y;
    // The slot: area x 4, width 22, slot 5 wide at 4 + (22 - 5 - 6) / 2.
    EXPECT_TRUE(near(b.at(v, 9 + 2, 5), FXRGB(200, 0, 0))) << std::hex << b.at(v, 11, 5);
    // Integer division makes the slot start at 4 + 5 = 9, so it covers columns 9 to 13 and x 11 is
    // its middle. The same column is read five pixels into the head, whose position runs along the
    // height here.
    EXPECT_FALSE(near(b.at(v, 9 + 2, v->getHeadPosition() + 5), FXRGB(200, 0, 0)))
        << "the head covers the slot";
}

TEST(ThemeXPComboFrame, AnOutlineRoundTheBackColourOrTheShadowRoundTheBase) {
    xp_bench b;
    auto* box = new FXPacker(b.shell, LAYOUT_EXPLICIT, 20, 20, 60, 22);
    tktest::settle(b.h, *b.shell, *box);
    // Three distinct colours let a pixel tell which of the box's colours the frame took.
    box->setBackColor(FXRGB(255, 255, 255));
    box->setBaseColor(FXRGB(0, 200, 0));
    box->setShadowColor(FXRGB(0, 0, 200));
    // The disabled pass draws over the result of the enabled one, so it must replace both the
    // outline and the inside.
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        if (enabled)
            box->enable();
        else
            box->disable();
        {
            // The block ends the DC before the pixels are read from the screen.
            FXDCWindow dc(box);
            EXPECT_TRUE(b.h.app().getTheme()->drawComboFrame(dc, box));
        }
        // Red is the lowest byte, so the enabled outline is red 127, green 157, blue 185. The
        // disabled one is the shadow colour set above.
        const FXColor outline = enabled ? 0xffb99d7f : FXRGB(0, 0, 200);
        const FXColor inside = enabled ? FXRGB(255, 255, 255) : FXRGB(0, 200, 0);
        // The box is 60 x 22, so column 59 and row 21 are its last ones and x 0 and 59 cover the
        // corners.
        for (const FXint x : {0, 30, 59}) {
            EXPECT_TRUE(near(b.at(box, x, 0), outline)) << x;
            EXPECT_TRUE(near(b.at(box, x, 21), outline)) << x;
        }
        EXPECT_TRUE(near(b.at(box, 0, 11), outline));
        EXPECT_TRUE(near(b.at(box, 59, 11), outline));
        EXPECT_TRUE(near(b.at(box, 1, 1), inside));
        EXPECT_TRUE(near(b.at(box, 56, 18), inside));
        EXPECT_TRUE(near(b.at(box, 58, 20), inside)) << "right up to the outline";
    }
}

TEST(ThemeXPScreenshot, SlidersInTheirStates) {
    tktest::use_shipped_font();
    xp_bench b;
    auto label = [&](const char16_t* text, FXint x, FXint y) {
        auto* l = new FXLabel(b.shell, text, NULL, LABEL_NORMAL | LAYOUT_EXPLICIT, x, y, 90, 20);
        tktest::settle(b.h, *b.shell, *l);
    };
    // The states below are applied by index: row 3 gets the enter message and row 4 is disabled,
    // so the order of the rows must match.
    const struct {
        const char16_t* text;
        FXuint opts;
    } rows[] = {
        {u"Normal", SLIDER_NORMAL},     {u"Ticks", SLIDER_TICKS_TOP | SLIDER_TICKS_BOTTOM},
        {u"Arrow up", SLIDER_ARROW_UP}, {u"Hot", SLIDER_ARROW_DOWN},
        {u"Disabled", SLIDER_NORMAL},   {u"Inside bar", SLIDER_INSIDE_BAR},
    };
    std::vector<FXSlider*> sliders;
    for (int i = 0; i < 6; ++i) {
        label(rows[i].text, 5, 8 + 32 * i);
        FXSlider* s = b.slider(rows[i].opts, 100, 5 + 32 * i, 140, 29);
        s->setRange(0, 10);
        // Values 2 to 7 of 0 to 10 put the heads at different places from row to row.
        s->setValue(2 + i);
        sliders.push_back(s);
    }
    sliders[4]->disable();
    FXEvent crossing;
    sliders[3]->handle(&b.h.app(), FXSEL(SEL_ENTER, 0), &crossing);
    // Three vertical sliders at x 255, 275 and 295. The last is 18 wide and ends at 313, inside
    // the 320 of the screen. Their values are 30, 60 and 90.
    for (int i = 0; i < 3; ++i) {
        const FXuint shape[3] = {0, SLIDER_ARROW_UP, SLIDER_INSIDE_BAR};
        FXSlider* v = b.slider(SLIDER_VERTICAL | shape[i], 255 + 20 * i, 5, i == 2 ? 18 : 16, 190);
        v->setValue(30 * (i + 1));
    }
    b.h.run_until_idle();
    grtest::save_screenshot(b.h.screen());
}

}  // namespace

}  // namespace theme_xp_slider_test
