// The 64-bit scroll bar: thumb placement over ranges past 32 bits, setters,
// presses and their repeat timers, drags, the wheel's glide, the stream
// form, the theme's say in size and painting, and the classic look.
#include "toolkit/FXScrollbarLong.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using tktest::headless_app;

namespace scrollbar_long_test {

constexpr FXlong kTera = 1000000000000LL;

// The bar with its timer and glide target in view.
struct Bar : FXScrollbarLong {
    Bar(FXComposite* p, FXObject* tgt, FXuint opts, FXint x, FXint y, FXint w, FXint h)
        : FXScrollbarLong(p, tgt, 0, opts | LAYOUT_EXPLICIT, x, y, w, h) {}
    FXTimer* pending() const { return timer; }
    FXlong glideTarget() const { return dragpoint; }
};

// Logs SEL_CHANGED and SEL_COMMAND with the 64-bit position they point to.
struct Recorder : FXObject {
    struct note {
        FXuint type;
        FXlong value;
    };
    std::vector<note> notes;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type != SEL_CHANGED && type != SEL_COMMAND) return 0;
        notes.push_back({type, *static_cast<const FXlong*>(ptr)});
        return 1;
    }
    std::vector<FXlong> values(FXuint type) const {
        std::vector<FXlong> out;
        for (const note& n : notes)
            if (n.type == type) out.push_back(n.value);
        return out;
    }
};

// A theme whose scroll-bar answers the test sets, and which remembers what
// the bar asked it to paint.
struct TestTheme : FXTheme {
    static FXint thickness;
    static FXbool paints;
    static FXbool tracks;
    static FXWindow* paintedBar;
    static FXuchar paintedMode;
    static FXint paintedSize, paintedPos;
    FXbool getScrollbarWidth(FXint& width) override {
        width = thickness;
        return TRUE;
    }
    FXbool drawScrollbar(FXDCWindow&, FXWindow* bar, FXuchar mode, FXint size, FXint pos) override {
        paintedBar = bar;
        paintedMode = mode;
        paintedSize = size;
        paintedPos = pos;
        return paints;
    }
    FXbool hotTracking(FXint) override { return tracks; }
};
FXint TestTheme::thickness = 15;
FXbool TestTheme::paints = FALSE;
FXbool TestTheme::tracks = FALSE;
FXWindow* TestTheme::paintedBar = nullptr;
FXuchar TestTheme::paintedMode = 0;
FXint TestTheme::paintedSize = 0;
FXint TestTheme::paintedPos = 0;

class ScrollbarLongTest : public tktest::shell_test {
protected:
    Recorder rec;
    ScrollbarLongTest() : shell_test(300, 240) {}

    // A vertical bar 15 wide at (10, 10): the trough is length - 30.
    // Range 1000, page 100, line 7, at 450: the thumb is 20 long at 105.
    Bar* vertical() { return settled_bar(new Bar(&shell, &rec, 0, 10, 10, 15, 230)); }
    FXint send(FXScrollbarLong* bar, FXuint type, FXint along, FXuint state = 0, FXint lastAlong = 0) {
        return tktest::send_along(h.app(), bar, type, along, state, lastAlong);
    }
    FXint wheel(FXScrollbarLong* bar, FXint code, FXuint state = 0) {
        FXEvent ev;
        ev.code = code;
        ev.state = state;
        return bar->handle(&h.app(), FXSEL(SEL_MOUSEWHEEL, 0), &ev);
    }
    // Fires the bar's pending timer at its due time; answers how long after
    // the previous moment it was due, in milliseconds.
    FXlong tick(Bar* bar) {
        EXPECT_NE(bar->pending(), nullptr);
        return bar->pending() ? tktest::fire_at(h.app(), bar->pending()->due) : -1;
    }
    // The rows of the bar that damage since the last call covered.
    std::pair<FXint, FXint> damagedRows(FXWindow* w) {
        FXint top = 100000, bottom = -1;
        GrEvent ev;
        while (gr_next_expose(&ev)) {
            if (ev.window != w->grWindow()) continue;
            top = std::min<FXint>(top, ev.y1);
            bottom = std::max<FXint>(bottom, ev.y2);
        }
        return {top, bottom};
    }
};

TEST_F(ScrollbarLongTest, ThumbPlacementOverRangesPast32Bits) {
    struct row {
        FXlong range;
        FXint page;
        FXlong pos;
        FXint thumbsize;
        FXlong thumbpos;
    };
    const row rows[] = {
        {kTera, 500, 0, 8, 15},
        {kTera, 500, kTera - 500, 8, 207},  // the thumb ends at 215, the trough's end
        {1000, 100, 450, 20, 105},
        {100, 100, 60, 200, 15},
    };
    Bar* bar = vertical();
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.range) + "/" + std::to_string(r.page) + " at " + std::to_string(r.pos));
        bar->setRange(r.range);
        bar->setPage(r.page);
        bar->setPosition(r.pos);
        EXPECT_EQ(bar->getThumbSize(), r.thumbsize);
        EXPECT_EQ(bar->getThumbPos(), r.thumbpos);
        EXPECT_EQ(bar->getPosition(), std::min(r.pos, r.range - r.page));
    }
    // With page = range every setter clamps to 0.
    FXlong value = 70;
    bar->handle(&h.app(), FXSEL(SEL_COMMAND, FXScrollbarLong::ID_SETINTVALUE), &value);
    EXPECT_EQ(bar->getPosition(), 0);
    send(bar, SEL_LEFTBUTTONPRESS, 225);
    EXPECT_EQ(bar->getPosition(), 0);
    send(bar, SEL_LEFTBUTTONRELEASE, 225);
    EXPECT_TRUE(rec.notes.empty());
}

TEST_F(ScrollbarLongTest, SettersClampAndAShrunkRangeWaitsForTheNextPosition) {
    Bar* bar = vertical();
    bar->setRange(0);
    EXPECT_EQ(bar->getRange(), 1);
    EXPECT_EQ(bar->getPage(), 1);
    bar->setRange(5 * kTera);
    bar->setPage(0);
    EXPECT_EQ(bar->getPage(), 1);
    bar->setLine(-4);
    EXPECT_EQ(bar->getLine(), 1);
    bar->setRange(300);
    bar->setPage(900);
    EXPECT_EQ(bar->getPage(), 300);

    bar->setRange(1000);
    bar->setPage(100);
    bar->setPosition(900);
    bar->setRange(500);
    EXPECT_EQ(bar->getPage(), 100);
    EXPECT_EQ(bar->getPosition(), 900) << "the range alone leaves the position";
    bar->setPosition(bar->getPosition());
    EXPECT_EQ(bar->getPosition(), 400);
    EXPECT_EQ(bar->getThumbSize(), 40);
    EXPECT_EQ(bar->getThumbPos(), 175) << "the thumb moved to the new end";

    // The value commands point at 64-bit values.
    FXlong value = 3 * kTera;
    FXlong range[2] = {9, 4 * kTera};
    bar->handle(&h.app(), FXSEL(SEL_COMMAND, FXScrollbarLong::ID_SETINTRANGE), range);
    EXPECT_EQ(bar->getRange(), 4 * kTera);
    bar->handle(&h.app(), FXSEL(SEL_COMMAND, ID_SETVALUE), &value);
    EXPECT_EQ(bar->getPosition(), 3 * kTera);
    FXlong got = 0, span[2] = {7, 7};
    bar->handle(&h.app(), FXSEL(SEL_COMMAND, FXScrollbarLong::ID_GETINTVALUE), &got);
    bar->handle(&h.app(), FXSEL(SEL_COMMAND, FXScrollbarLong::ID_GETINTRANGE), span);
    EXPECT_EQ(got, 3 * kTera);
    EXPECT_EQ(span[0], 0);
    EXPECT_EQ(span[1], 4 * kTera);
    EXPECT_TRUE(rec.notes.empty()) << "setters tell the target nothing";
}

TEST_F(ScrollbarLongTest, APositionChangeDamagesOnlyTheStripBetweenTheThumbs) {
    Bar* bar = vertical();
    h.run_until_idle();
    damagedRows(bar);
    bar->setPosition(900);  // the thumb from 105..125 to 195..215
    EXPECT_EQ(damagedRows(bar), std::make_pair(105, 215));
    bar->setPosition(900);
    EXPECT_EQ(damagedRows(bar).second, -1) << "an unchanged thumb damages nothing";
}

TEST_F(ScrollbarLongTest, PressesStepTheirPartAndArmItsRepeat) {
    struct row {
        FXuint button;  // 1 left, 3 right
        FXint along;
        FXlong from;
        FXint step;
        FXuchar mode;
        FXuint timer;  // 0: none
    };
    using S = FXScrollbarLong;
    const row rows[] = {
        {1, 5, 450, -7, 0x02, S::ID_AUTODEC_LINE},   {1, 225, 450, 7, 0x01, S::ID_AUTOINC_LINE},
        {1, 50, 450, -100, 0x08, S::ID_AUTODEC_PAGE}, {1, 115, 450, 0, 0x10, 0},
        {1, 180, 450, 100, 0x04, S::ID_AUTOINC_PAGE}, {3, 5, 450, -1, 0x02, S::ID_AUTODEC_PIX},
        {3, 225, 450, 1, 0x01, S::ID_AUTOINC_PIX},    {3, 50, 450, -7, 0x08, S::ID_AUTODEC_LINE},
        {3, 115, 450, 0, 0x20, 0},                    {3, 180, 450, 7, 0x04, S::ID_AUTOINC_LINE},
        {1, 5, 0, 0, 0x02, S::ID_AUTODEC_LINE},      // at the start: no change, no report
        {3, 225, 900, 0, 0x01, S::ID_AUTOINC_PIX},   // at the end
    };
    Bar* bar = vertical();
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.button) + " at " + std::to_string(r.along) + " from " + std::to_string(r.from));
        bar->setPosition(r.from);
        rec.notes.clear();
        EXPECT_EQ(send(bar, r.button == 1 ? SEL_LEFTBUTTONPRESS : SEL_RIGHTBUTTONPRESS, r.along), 1);
        EXPECT_EQ(bar->getPosition(), r.from + r.step);
        EXPECT_EQ(bar->getMode(), r.mode);
        if (r.timer) {
            ASSERT_NE(bar->pending(), nullptr);
            EXPECT_EQ(bar->pending()->message, r.timer);
        } else {
            EXPECT_EQ(bar->pending(), nullptr);
        }
        EXPECT_EQ(rec.values(SEL_CHANGED), r.step ? std::vector<FXlong>{r.from + r.step} : std::vector<FXlong>{});
        send(bar, r.button == 1 ? SEL_LEFTBUTTONRELEASE : SEL_RIGHTBUTTONRELEASE, r.along);
        EXPECT_EQ(bar->getMode(), 0);
        EXPECT_EQ(bar->pending(), nullptr);
        EXPECT_EQ(rec.values(SEL_COMMAND), r.step ? std::vector<FXlong>{r.from + r.step} : std::vector<FXlong>{})
            << "the release reports only a change";
    }
}

TEST_F(ScrollbarLongTest, AHeldTroughRepeatsAfterTheDelayThenAtTheSpeedAndStopsAtTheEnd) {
    h.app().setScrollDelay(600);
    h.app().setScrollSpeed(80);
    Bar* bar = vertical();
    send(bar, SEL_LEFTBUTTONPRESS, 180);  // the trough after the thumb
    std::vector<FXlong> waits;
    while (bar->pending() && waits.size() < 20) waits.push_back(tick(bar));
    EXPECT_EQ(waits, (std::vector<FXlong>{600, 80, 80, 80}));
    EXPECT_EQ(rec.values(SEL_CHANGED), (std::vector<FXlong>{550, 650, 750, 850, 900}));
    EXPECT_EQ(bar->pending(), nullptr) << "no timer once the end is reached";
    send(bar, SEL_LEFTBUTTONRELEASE, 180);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXlong>{900});
}

TEST_F(ScrollbarLongTest, DragsFollowThePointer) {
    Bar* bar = vertical();

    // Control held: one unit per pixel of motion, whatever the range.
    bar->setRange(kTera);
    bar->setPosition(kTera / 2);
    const FXlong start = bar->getPosition();
    const FXint thumb = FXint(bar->getThumbPos()) + 2;
    send(bar, SEL_LEFTBUTTONPRESS, thumb, CONTROLMASK);
    EXPECT_EQ(bar->getMode(), 0x20);
    send(bar, SEL_MOTION, thumb + 3, CONTROLMASK, thumb);
    send(bar, SEL_MOTION, thumb - 5, CONTROLMASK, thumb + 3);
    EXPECT_EQ(bar->getPosition(), start - 5);
    EXPECT_EQ(rec.values(SEL_CHANGED), (std::vector<FXlong>{start + 3, start - 5}));
    send(bar, SEL_LEFTBUTTONRELEASE, thumb - 5);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXlong>{start - 5});

    // A proportional drag over a range past 32 bits: 100 pixels of the
    // thumb's 192 of travel, rounded.
    bar->setPage(500);
    bar->setPosition(0);
    rec.notes.clear();
    send(bar, SEL_LEFTBUTTONPRESS, 18);
    EXPECT_EQ(bar->getMode(), 0x10);
    send(bar, SEL_MOTION, 118, 0, 18);
    EXPECT_EQ(bar->getThumbPos(), 115);
    EXPECT_EQ(bar->getPosition(), 520833333073LL);
    send(bar, SEL_LEFTBUTTONRELEASE, 118);

    // The middle button centres the thumb under the pointer.
    bar->setRange(1000);
    bar->setPage(100);
    bar->setPosition(0);
    rec.notes.clear();
    send(bar, SEL_MIDDLEBUTTONPRESS, 115);
    EXPECT_EQ(bar->getThumbPos(), 105);
    EXPECT_EQ(bar->getPosition(), 450);
    EXPECT_EQ(rec.values(SEL_CHANGED), std::vector<FXlong>{450});
    send(bar, SEL_MIDDLEBUTTONRELEASE, 115);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXlong>{450});
}

TEST_F(ScrollbarLongTest, TheWheelGlidesInSixteenthsAndEndsWithOneCommand) {
    h.app().setWheelLines(3);
    Bar* bar = vertical();
    bar->setLine(16);
    // One notch away from the user: 48 toward the start, 16 steps of 3.
    EXPECT_EQ(wheel(bar, 120), 1);
    std::vector<FXlong> waits;
    while (bar->pending() && waits.size() < 40) waits.push_back(tick(bar));
    EXPECT_EQ(waits, std::vector<FXlong>(16, 5));
    const std::vector<FXlong> changed = rec.values(SEL_CHANGED);
    ASSERT_EQ(changed.size(), 15u);
    EXPECT_EQ(changed.front(), 447);
    EXPECT_EQ(changed.back(), 405);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXlong>{402});
    EXPECT_EQ(bar->glideTarget(), 0);

    struct row {
        FXuint state;
        FXint code;
        FXlong end;
    };
    const row small[] = {
        {ALTMASK, -120, 403},      // Alt: one unit
        {0, -40, 419},             // a third of a notch: 16
        {CONTROLMASK, 120, 319},   // Control: a page
    };
    for (const row& r : small) {
        SCOPED_TRACE(r.code);
        rec.notes.clear();
        wheel(bar, r.code, r.state);
        while (bar->pending() && rec.notes.size() < 40) tick(bar);
        EXPECT_EQ(bar->getPosition(), r.end);
        EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXlong>{r.end});
        if (r.state != CONTROLMASK) {
            EXPECT_TRUE(rec.values(SEL_CHANGED).empty()) << "one step, reported once";
        }
    }

    // A button held: the glide stops where it is, its target kept.
    rec.notes.clear();
    wheel(bar, 120);
    tick(bar);
    EXPECT_EQ(wheel(bar, 120, LEFTBUTTONMASK), 0);
    EXPECT_EQ(bar->pending(), nullptr);
    EXPECT_EQ(bar->getPosition(), 316);
    EXPECT_EQ(bar->glideTarget(), 319 - 48);
}

TEST_F(ScrollbarLongTest, TheStreamKeepsColoursAnd64BitRangeAndPosition) {
    auto* bar = new FXScrollbarLong(&shell, nullptr, 0, SCROLLBAR_HORIZONTAL, 0, 0, 90, 15);
    bar->setRange(5 * kTera + 3);
    bar->setPage(500);
    bar->setLine(16);
    bar->setPosition(4 * kTera + 1);
    bar->setHiliteColor(FXRGB(1, 2, 3));
    bar->setShadowColor(FXRGB(4, 5, 6));
    bar->setBorderColor(FXRGB(7, 8, 9));

    auto* loaded = dynamic_cast<FXScrollbarLong*>(tktest::stream_round_trip(h.app(), bar));
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->getClassName(), "FXScrollbarLong");
    EXPECT_EQ(loaded->getRange(), 5 * kTera + 3);
    EXPECT_EQ(loaded->getPage(), 500);
    EXPECT_EQ(loaded->getLine(), 16);
    EXPECT_EQ(loaded->getPosition(), 4 * kTera + 1);
    EXPECT_EQ(loaded->getHiliteColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(loaded->getShadowColor(), FXRGB(4, 5, 6));
    EXPECT_EQ(loaded->getBorderColor(), FXRGB(7, 8, 9));
    EXPECT_EQ(loaded->getScrollbarStyle(), SCROLLBAR_HORIZONTAL);

    tktest::delete_loaded(loaded);
}

// The theme decides the thickness, may paint the bar, and may ask for
// repaints on hover.
TEST(ScrollbarLongTheme, TheThemeSizesPaintsAndTracks) {
    struct row {
        FXint thickness;
        FXint across, along;
    };
    for (const row& r : {row{15, 15, 38}, row{17, 17, 42}}) {
        SCOPED_TRACE(r.thickness);
        TestTheme::thickness = r.thickness;
        TestTheme::paints = TRUE;
        TestTheme::tracks = TRUE;
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new TestTheme; };
        headless_app h({"16", 320, 240});
        fxThemeXPMaker = nullptr;
        FXShell shell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(shell);
        auto* across = new FXScrollbarLong(&shell, nullptr, 0, SCROLLBAR_HORIZONTAL);
        auto* down = new FXScrollbarLong(&shell, nullptr, 0, LAYOUT_EXPLICIT, 10, 10, r.thickness, 100);
        EXPECT_EQ(across->getDefaultWidth(), r.along);
        EXPECT_EQ(across->getDefaultHeight(), r.across);
        EXPECT_EQ(down->getDefaultWidth(), r.across);
        EXPECT_EQ(down->getDefaultHeight(), r.along);

        tktest::bring_up(*down);
        shell.recalc();
        h.run_until_idle();
        down->setRange(3 * kTera);
        down->setPage(1000);
        down->setPosition(kTera);
        FXEvent ev;
        ev.win_y = 95;
        down->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
        h.run_until_idle();
        EXPECT_EQ(TestTheme::paintedBar, down);
        EXPECT_EQ(TestTheme::paintedMode, 0x01);
        EXPECT_EQ(TestTheme::paintedSize, 8);
        EXPECT_EQ(TestTheme::paintedPos, down->getThumbPos());
        down->handle(&h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);

        h.run_until_idle();
        GrEvent expose;
        while (gr_next_expose(&expose)) {
        }
        FXEvent crossing;
        EXPECT_EQ(down->handle(&h.app(), FXSEL(SEL_ENTER, 0), &crossing), 1);
        bool damaged = false;
        while (gr_next_expose(&expose)) damaged |= expose.window == down->grWindow();
        EXPECT_TRUE(damaged) << "a tracking theme repaints on enter";
    }
}

// The classic look at 16 bits: a vertical bar with its thumb in the middle
// and its down arrow held.
TEST(ScrollbarLongScreenshot, VerticalBarWithItsDownArrowPressed) {
    // The plain theme: the bar paints itself.
    fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
    headless_app h({"16", 320, 240});
    fxThemeXPMaker = nullptr;
    FXShell shell(&h.app(), 0, 0, 0, 320, 240);
    tktest::bring_up(shell);
    auto* bar = tktest::settled_bar(h, shell, new FXScrollbarLong(&shell, nullptr, 0, LAYOUT_EXPLICIT, 20, 5, 15, 230));
    FXEvent ev;
    ev.win_x = 7;
    ev.win_y = 225;
    bar->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), "16");
    ASSERT_EQ(bar->getThumbPos(), 106);

    auto at = [&](int x, int y) { return grtest::screen_pixel(h.screen(), 20 + x, 5 + y); };
    const uint32_t face = at(7, 115), hilite = at(1, 107), shadow = at(1, 124), border = at(14, 106);
    EXPECT_NE(face, hilite);
    EXPECT_NE(face, shadow);
    EXPECT_NE(face, border);
    // The raised thumb: outer top in the face colour, inner right in shadow,
    // bottom edge in border.
    EXPECT_EQ(at(0, 106), face);
    EXPECT_EQ(at(13, 110), shadow);
    EXPECT_EQ(at(5, 125), border);
    // The pressed down arrow: border on top, shadow inside it, hilite at the
    // bottom and right, the face colour on the inner bottom.
    EXPECT_EQ(at(0, 215), border);
    EXPECT_EQ(at(1, 216), shadow);
    EXPECT_EQ(at(3, 229), hilite);
    EXPECT_EQ(at(14, 220), hilite);
    EXPECT_EQ(at(5, 228), face);
    // Its triangle one pixel right and down: (5, 221) (12, 221) (8, 225).
    EXPECT_EQ(at(8, 221), border);
    EXPECT_EQ(at(8, 224), border);
    EXPECT_EQ(at(4, 220), face) << "where the raised triangle's corner would be";
    // The raised up arrow: triangle (7, 4) (3, 9) (12, 9).
    EXPECT_EQ(at(0, 0), face);
    EXPECT_EQ(at(14, 0), border);
    EXPECT_EQ(at(7, 7), border);
    EXPECT_EQ(at(7, 3), face);
    // The trough: hilite stippled on the face colour.
    const uint32_t a = at(5, 50), b = at(6, 50);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == hilite && b == face) || (a == face && b == hilite));
    EXPECT_EQ(at(5, 51), b);
    bar->handle(&h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    EXPECT_EQ(bar->getPosition(), 457);
}

}  // namespace scrollbar_long_test
