// The XP scroll bar on a 16-bit screen: which skin frame each part shows in
// each state, the thumb that fills its track, the grip of a short thumb,
// glyphs cut to short buttons, and a repaint that copies only its clip.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/testsupport/headless_app.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace theme_xp_scrollbar_test {

using tktest::headless_app;

namespace {

// A colour of the 16-bit screen against a colour of the skins: one step of
// the 5-6-5 grid apart at most (two for a pixel blended by its alpha).
bool near(uint32_t got, FXColor want, int steps = 1) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8 * steps) return false;
    return true;
}

const skin_frame_probe& probe(int skin, int frame) {
    for (const skin_frame_probe& p : skin_probes)
        if (p.skin == skin && p.frame == frame) return p;
    ADD_FAILURE() << "no probe for skin " << skin << " frame " << frame;
    return skin_probes[0];
}

struct xp_bench {
    headless_app h{{"16", 320, 240}};
    FXShell* shell;
    xp_bench() {
        EXPECT_NE(dynamic_cast<FXThemeXP*>(h.app().getTheme()), nullptr);
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    ~xp_bench() { delete shell; }
    // A vertical bar 15 x 100 at (x, 10) with its thumb 20 long.
    FXScrollbar* bar(FXint height = 100, FXint range = 70, FXint page = 20, FXint pos = 25, FXint x = 10) {
        auto* b = new FXScrollbar(shell, nullptr, 0, LAYOUT_EXPLICIT, x, 10, 15, height);
        tktest::settle(h, *shell, *b);
        b->setRange(range);
        b->setPage(page);
        b->setPosition(pos);
        h.run_until_idle();
        return b;
    }
    uint32_t at(FXWindow* w, FXint x, FXint y) {
        return grtest::screen_pixel(h.screen(), uint32_t(w->getX() + x), uint32_t(w->getY() + y));
    }
    // The skin frame's probe shows at (x, y) of the window, where the
    // frame's top-left corner is drawn.
    bool shows(FXWindow* w, FXint x, FXint y, int skin, int frame) {
        const skin_frame_probe& p = probe(skin, frame);
        const uint32_t got = at(w, x + p.x, y + p.y);
        if (near(got, p.colour)) return true;
        ADD_FAILURE() << "skin " << skin << " frame " << frame << " at " << x << "," << y << ": " << std::hex
                      << got << " want " << p.colour;
        return false;
    }
};

// Every part of a vertical bar in one state.
void expect_parts(xp_bench& b, FXScrollbar* bar, int buttonsUp, int buttonDown, int track, int thumb,
                  const char* what) {
    SCOPED_TRACE(what);
    const FXint tp = FXint(bar->getThumbPos()), ts = bar->getThumbSize();
    b.shows(bar, 0, 15, SKIN_VSCROLL_TRACK, track);
    b.shows(bar, 0, tp + ts, SKIN_VSCROLL_TRACK, track);
    b.shows(bar, 0, tp, SKIN_VSCROLL_THUMB, thumb);
    b.shows(bar, 0, 0, SKIN_SCROLL_BUTTON, buttonsUp);
    b.shows(bar, 0, 85, SKIN_SCROLL_BUTTON, buttonDown);
    // Glyphs: the up one in the top button, the down one in the bottom.
    b.shows(bar, 2, 2, SKIN_ARROWS, buttonsUp);
    b.shows(bar, 2, 87, SKIN_ARROWS, 4 + buttonDown);
    // The grip, centred on the thumb.
    b.shows(bar, 3, tp + (ts - 8) / 2, SKIN_VTHUMB_GRIP, thumb);
}

TEST(ThemeXPScrollbar, EachPartShowsTheFrameOfItsState) {
    xp_bench b;
    FXScrollbar* bar = b.bar();
    ASSERT_EQ(bar->getThumbSize(), 20);
    ASSERT_EQ(bar->getThumbPos(), 40);
    expect_parts(b, bar, 0, 0, 0, 0, "normal");

    // Holding the decrease arrow: that button and its glyph pressed, the
    // other button normal.
    FXEvent ev;
    ev.win_x = 7;
    ev.win_y = 5;
    bar->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    b.h.run_until_idle();
    b.shows(bar, 0, 0, SKIN_SCROLL_BUTTON, 2);
    b.shows(bar, 2, 2, SKIN_ARROWS, 2);
    b.shows(bar, 0, 85, SKIN_SCROLL_BUTTON, 0);
    b.shows(bar, 2, 87, SKIN_ARROWS, 4);
    bar->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    bar->setPosition(25);
    b.h.run_until_idle();

    bar->disable();
    bar->update();
    b.h.run_until_idle();
    expect_parts(b, bar, 3, 3, 3, 3, "disabled");
    bar->enable();

    FXEvent crossing;
    bar->handle(&b.h.app(), FXSEL(SEL_ENTER, 0), &crossing);
    b.h.run_until_idle();
    expect_parts(b, bar, 1, 1, 1, 1, "under the pointer");
    bar->handle(&b.h.app(), FXSEL(SEL_LEAVE, 0), &crossing);
    b.h.run_until_idle();
    expect_parts(b, bar, 0, 0, 0, 0, "left");

    b.shell->addFlags(FLAG_ACTIVE);
    bar->update();
    b.h.run_until_idle();
    expect_parts(b, bar, 1, 1, 1, 1, "in an active window");
}

TEST(ThemeXPScrollbar, AThumbAsLongAsItsTrackLeavesOnlyTheBackColourBetweenTheButtons) {
    xp_bench b;
    FXScrollbar* bar = b.bar(100, 10, 10, 0);
    ASSERT_EQ(bar->getThumbSize(), 70);
    for (FXint y = 15; y < 85; ++y)
        for (FXint x = 0; x < 15; ++x)
            ASSERT_TRUE(near(b.at(bar, x, y), bar->getBackColor()))
                << x << "," << y << " " << std::hex << b.at(bar, x, y);
    b.shows(bar, 0, 0, SKIN_SCROLL_BUTTON, 0);
    b.shows(bar, 0, 85, SKIN_SCROLL_BUTTON, 0);
}

TEST(ThemeXPScrollbar, AShortThumbGetsTheTopOfTheGripAndShortButtonsTheEndsOfTheirGlyphs) {
    xp_bench b;
    FXScrollbar* bar = b.bar(100, 700, 100, 0);
    ASSERT_EQ(bar->getThumbSize(), 10);
    const FXint tp = FXint(bar->getThumbPos());
    // The grip is 5 rows of its frame's top, at tp + 2: a light row (from
    // column 1), then the dark row the probe lies on.
    const uint32_t light = 0xFFF8F8;
    EXPECT_TRUE(near(b.at(bar, 3 + 1, tp + 2), light, 2));
    b.shows(bar, 3, tp + 2, SKIN_VTHUMB_GRIP, 0);
    EXPECT_TRUE(near(b.at(bar, 3 + 1, tp + 6), light, 2)) << "frame row 4";
    EXPECT_FALSE(near(b.at(bar, 3 + 4, tp + 7), light, 2)) << "no more grip";

    // A bar 16 high: buttons of 8, glyphs of 8 rows. The up glyph keeps its
    // top rows, the down glyph its lower rows (row 2 of the down arrow
    // starts at column 1).
    FXScrollbar* stub = b.bar(16, 70, 20, 0, 40);
    const FXColor ink = probe(SKIN_ARROWS, 4).colour;
    EXPECT_TRUE(near(b.at(stub, 2 + 1, 8), ink)) << std::hex << b.at(stub, 3, 8);
    b.shows(stub, 2, 0, SKIN_ARROWS, 0);
}

TEST(ThemeXPScrollbar, ARepaintCopiesOnlyItsClipRectangle) {
    xp_bench b;
    FXScrollbar* bar = b.bar();
    const FXColor marker = FXRGB(255, 0, 255);
    {
        FXDCWindow dc(bar);
        dc.setForeground(marker);
        dc.fillRectangle(0, 0, 15, 100);
        dc.setClipRectangle(0, 40, 15, 10);
        EXPECT_TRUE(
            b.h.app().getTheme()->drawScrollbar(dc, bar, 0, bar->getThumbSize(), FXint(bar->getThumbPos())));
    }
    for (FXint y = 0; y < 100; ++y) {
        const bool inside = y >= 40 && y < 50;
        ASSERT_EQ(near(b.at(bar, 7, y), marker), !inside) << y;
    }
    b.shows(bar, 0, 40, SKIN_VSCROLL_THUMB, 0);
}

TEST(ThemeXPScreenshot, ScrollBarsInTheirStates) {
    xp_bench b;
    FXScrollbar* normal = b.bar(150, 70, 20, 25);
    auto make = [&](FXuint opts, FXint x, FXint y, FXint w, FXint hgt) {
        auto* bar = new FXScrollbar(b.shell, nullptr, 0, opts | LAYOUT_EXPLICIT, x, y, w, hgt);
        tktest::settle(b.h, *b.shell, *bar);
        bar->setRange(100);
        bar->setPage(25);
        bar->setPosition(40);
        return bar;
    };
    FXScrollbar* hot = make(0, 40, 10, 15, 150);
    FXScrollbar* held = make(0, 70, 10, 15, 150);
    FXScrollbar* off = make(0, 100, 10, 15, 150);
    FXScrollbar* across = make(SCROLLBAR_HORIZONTAL, 130, 10, 170, 15);
    FXScrollbar* full = make(SCROLLBAR_HORIZONTAL, 130, 40, 170, 15);
    full->setPage(100);
    make(0, 130, 70, 15, 16);
    FXEvent ev;
    hot->handle(&b.h.app(), FXSEL(SEL_ENTER, 0), &ev);
    ev.win_x = 7;
    ev.win_y = 145;
    held->handle(&b.h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    off->disable();
    off->update();
    ev.win_x = 60;
    ev.win_y = 7;
    across->handle(&b.h.app(), FXSEL(SEL_MIDDLEBUTTONPRESS, 0), &ev);
    b.h.run_until_idle();
    grtest::save_screenshot(b.h.screen());
    (void)normal;
}

}  // namespace

}  // namespace theme_xp_scrollbar_test
