// Arrow buttons: clicks, keys, auto-repeat on the loop's clock, the
// classic frame and triangle, the skins under the XP look and their shared
// life, the stream; and a screen of check boxes, radio buttons and arrow
// buttons for a person to look at.
#include "toolkit/FXArrowButton.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"
#include "toolkit/tests/test_font.h"

#include "skin_manifest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

using tktest::headless_app;

namespace {

constexpr FXuint KEY_space = 0x20;
constexpr FXuint KEY_KP_Space = 0xFF80;

// Notes each command with the loop clock's time since `start`, in ms.
struct Target : FXObject {
    std::vector<FXlong> times;
    // The message data as a number; the arrow button sends 1 with its commands.
    std::vector<std::intptr_t> data;
    FXlong start = 0;
    // A message type the target claims by returning 1, so that the button sees it as handled; 0
    // claims none.
    FXuint takes = 0;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_COMMAND) {
            // The clock counts in microseconds, hence the division.
            times.push_back((tktest::manual_clock::now - start) / 1000);
            data.push_back(reinterpret_cast<std::intptr_t>(ptr));
            return 1;
        }
        if (type == SEL_UPDATE) return 1;
        return takes && type == takes;
    }
};

// Has to be in place before the application makes its theme, which is why it is the first member
// of bench. The hook is global, so the destructor clears it for the next test.
struct theme_choice {
    explicit theme_choice(bool xp, bool shippedFont = false) {
        if (shippedFont)
            tktest::use_shipped_font();
        else
            tktest::use_test_font();
        if (!xp) fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
    }
    ~theme_choice() { fxThemeXPMaker = nullptr; }
};

// A headless application with one shell, the parent of the buttons under test. The destructor's
// body deletes the shell, and the buttons still in it, while the application and the target exist.
struct bench {
    theme_choice theme;
    headless_app h;
    tktest::manual_clock clock;
    FXShell* shell;
    Target target;
    explicit bench(bool xp, const char* layout = "16") : theme(xp), h({layout, 320, 240}) {
        if (!xp) fxPaintMethod = &FXWindow::paint;
        shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(*shell);
        h.run_until_idle();
        // Taken once start-up has settled; at_ms and the recorded times count from here.
        target.start = tktest::manual_clock::now;
    }
    ~bench() { delete shell; }
    // Returns the button created, laid out and painted, so its pixels can be read at once. The
    // shell deletes it unless the test does so first.
    FXArrowButton* arrow(FXuint opts, FXint x = 20, FXint y = 20, FXint w = 30, FXint ht = 20) {
        auto* a = new FXArrowButton(shell, &target, 3, opts | LAYOUT_EXPLICIT, x, y, w, ht, 0, 0, 0, 0);
        tktest::bring_up(*a);
        shell->recalc();
        h.run_until_idle();
        return a;
    }
    // Calls the handler directly, past the event loop, so no pointer position has to be arranged.
    // The result is 1 if the message was taken and 0 if not.
    FXint send(FXWindow* w, FXuint type, FXuint code = 0) {
        FXEvent ev;
        ev.code = FXint(code);
        return w->handle(&h.app(), FXSEL(type, 0), &ev);
    }
    void root_point(FXWindow* w, FXint x, FXint y, FXint& rx, FXint& ry) {
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
    }
    // Reads the frame buffer as last painted: after a change the loop has to run first, or the old
    // picture is read.
    uint32_t pixel(FXWindow* w, FXint x, FXint y) {
        FXint rx, ry;
        root_point(w, x, y, rx, ry);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    }
    // The loop fires the repeat timer when it is due.
    void fire(FXArrowButton* a) {
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(a->getRepeatTimer(), nullptr);
        tktest::fire_at(h.app(), a->getRepeatTimer()->due);
    }
    // Only moves the clock; a timer that falls due waits until fire or the loop runs it.
    void at_ms(FXlong ms) { tktest::manual_clock::now = target.start + ms * 1000; }
};

// Compares the three low bytes and ignores the top one. The slack covers channels cut to fewer
// bits on the screen: 0xC7 kept in five bits reads back as 0xC0, which is 7 off.
bool near(uint32_t got, FXColor want, int slack = 8) {
    for (int shift : {0, 8, 16}) {
        int a = int((got >> shift) & 0xFF), b = int((want >> shift) & 0xFF);
        if (std::abs(a - b) > slack) return false;
    }
    return true;
}

TEST(ArrowClick, OneCommandForAReleaseInsideAndNoneOutside) {
    bench b(false);
    FXArrowButton* a = b.arrow(ARROW_UP | FRAME_RAISED);
    FXint inX, inY, outX, outY;
    b.root_point(a, 10, 10, inX, inY);
    // The button is 30 wide, so x 150 lies well outside it, yet at 20 + 150 = 170 it is still on
    // the 320 wide screen.
    b.root_point(a, 150, 10, outX, outY);
    auto press = [&] {
        b.h.motion(inX, inY);
        b.h.press(1, inX, inY);
    };
    press();
    EXPECT_TRUE(a->getState());
    EXPECT_FALSE(a->getFlags() & FLAG_UPDATE);
    b.h.release(1, inX, inY);
    EXPECT_EQ(b.target.data, std::vector<std::intptr_t>{1});
    EXPECT_TRUE(a->getFlags() & FLAG_UPDATE);

    b.target.data.clear();
    press();
    b.h.run_until_idle();
    EXPECT_TRUE(near(b.pixel(a, 0, 0), a->getShadowColor())) << "sunken while held";
    // The button holds the grab, so it hears of the pointer leaving and pops up. Moving back in
    // presses it again, and the state at the release decides whether a command goes out.
    b.h.motion(outX, outY);
    b.h.run_until_idle();
    EXPECT_FALSE(a->getState());
    EXPECT_TRUE(near(b.pixel(a, 0, 0), a->getHiliteColor())) << "raised once outside";
    b.h.release(1, outX, outY);
    EXPECT_TRUE(b.target.data.empty());

    press();
    b.h.motion(outX, outY);
    b.h.motion(inX, inY);
    b.h.release(1, inX, inY);
    EXPECT_EQ(b.target.data.size(), 1u) << "out and back in";

    a->disable();
    EXPECT_EQ(b.send(a, SEL_LEFTBUTTONPRESS), 0);
    EXPECT_FALSE(a->getState());
}

TEST(ArrowClick, OnlyTheTwoSpacesPressAndATargetMayTakeThePress) {
    bench b(false);
    FXArrowButton* a = b.arrow(ARROW_DOWN | FRAME_RAISED);
    for (const FXuint code : {KEY_space, KEY_KP_Space, FXuint('a'), FXuint(0xFF0D)}) {
        SCOPED_TRACE(code);
        const bool taken = code == KEY_space || code == KEY_KP_Space;
        b.target.data.clear();
        EXPECT_EQ(b.send(a, SEL_KEYPRESS, code), taken ? 1 : 0);
        EXPECT_EQ(a->getState(), taken);
        // A key press sets the state without taking the mouse grab.
        EXPECT_FALSE(a->grabbed());
        EXPECT_EQ(b.send(a, SEL_KEYRELEASE, code), taken ? 1 : 0);
        EXPECT_EQ(b.target.data.size(), taken ? 1u : 0u);
    }
    b.target.takes = SEL_LEFTBUTTONPRESS;
    // The button grabs the mouse even though the target takes the press, but its state stays up.
    // No release follows, so the test ends the grab itself.
    EXPECT_EQ(b.send(a, SEL_LEFTBUTTONPRESS), 1);
    EXPECT_FALSE(a->getState()) << "taken over";
    EXPECT_TRUE(a->grabbed());
    a->ungrab();
}

TEST(ArrowRepeat, HeldItRepeatsFromTheScrollDelayAtTheScrollSpeed) {
    bench b(false);
    FXArrowButton* a = b.arrow(ARROW_UP | ARROW_REPEAT | FRAME_RAISED);
    b.at_ms(0);
    b.send(a, SEL_LEFTBUTTONPRESS);
    ASSERT_NE(a->getRepeatTimer(), nullptr);
    while (a->getRepeatTimer() && a->getRepeatTimer()->due <= b.target.start + 990000) b.fire(a);
    // With a delay of 600 ms and steps of 80 the timer fires at 600, 680, 760, 840 and 920; the
    // next, at 1000, lies past the loop's limit of 990. The release at 990 adds no command,
    // because the hold has already sent some.
    b.at_ms(990);
    b.send(a, SEL_LEFTBUTTONRELEASE);
    EXPECT_EQ(b.target.times, (std::vector<FXlong>{600, 680, 760, 840, 920}));
    EXPECT_EQ(b.target.data, (std::vector<std::intptr_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(a->getRepeatTimer(), nullptr) << "removed by the release";

    // Released before the first step: one click, at the release.
    b.target.times.clear();
    b.at_ms(0);
    b.send(a, SEL_LEFTBUTTONPRESS);
    b.at_ms(300);
    b.send(a, SEL_LEFTBUTTONRELEASE);
    EXPECT_EQ(b.target.times, std::vector<FXlong>{300});
    EXPECT_EQ(a->getRepeatTimer(), nullptr);

    // Outside the timer runs on silently, and the release says nothing.
    b.target.times.clear();
    b.at_ms(0);
    b.send(a, SEL_LEFTBUTTONPRESS);
    b.send(a, SEL_LEAVE);
    b.fire(a);
    b.fire(a);
    // Still armed after firing twice, so a firing sets the next one even when no command is sent.
    EXPECT_NE(a->getRepeatTimer(), nullptr);
    EXPECT_TRUE(b.target.times.empty());
    b.send(a, SEL_LEFTBUTTONRELEASE);
    EXPECT_TRUE(b.target.times.empty());

    // A lost grab ends it too.
    b.send(a, SEL_LEFTBUTTONPRESS);
    b.send(a, SEL_UNGRABBED);
    EXPECT_EQ(a->getRepeatTimer(), nullptr);
    EXPECT_FALSE(a->getFlags() & FLAG_PRESSED);
    // SEL_UNGRABBED was sent by hand, so the real grab is still held and has to be given up here.
    a->ungrab();
}

TEST(ArrowRepeat, AButtonDeletedWhileHeldLeavesNoTimerBehind) {
    bench b(false);
    FXArrowButton* a = b.arrow(ARROW_DOWN | ARROW_REPEAT | FRAME_RAISED);
    b.at_ms(0);
    b.send(a, SEL_LEFTBUTTONPRESS);
    b.at_ms(300);
    // Deleted 300 ms into the 600 ms delay, with the first step pending; the loop below carries
    // the clock past that step and on to 1000.
    delete a;
    // A timer left aimed at the deleted button would be a use after free.
    for (FXlong ms = 400; ms <= 1000; ms += 100) tktest::fire_at(b.h.app(), b.target.start + ms * 1000);
    EXPECT_TRUE(b.target.times.empty());
}

// Notes the triangle's corners and colour.
struct PolygonDC : FXDCWindow {
    using FXDCWindow::FXDCWindow;
    std::vector<FXPoint> points;
    FXColor colour = 0;
    // Records the polygon and then draws it as usual. A later polygon replaces an earlier one,
    // which is enough because an arrow is a single triangle.
    void fillPolygon(const FXPoint* p, FXuint n) override {
        points.assign(p, p + n);
        colour = getForeground();
        FXDCWindow::fillPolygon(p, n);
    }
};

TEST(ArrowClassic, TheTriangleOfEachGeometry) {
    struct row {
        const char* what;
        FXuint opts;
        FXint w, h;
        bool pressed;
        std::vector<std::pair<int, int>> corners;
    };
    // Corners stand in the order they reach fillPolygon. For "down" the base runs from 1 to 12 and
    // the tip sits at (1 + 12) / 2 = 6; pressed, all three corners move one to the right and one
    // down. The 40 wide "up" button has a base of only 15, from 12 to 27. Without a direction no
    // polygon is filled.
    const row rows[] = {
        {"down", ARROW_DOWN, 14, 10, false, {{1, 2}, {12, 2}, {6, 8}}},
        {"up, width capped", ARROW_UP, 40, 10, false, {{19, 0}, {12, 8}, {27, 8}}},
        {"down pressed", ARROW_DOWN, 14, 10, true, {{2, 3}, {13, 3}, {7, 9}}},
        {"left", ARROW_LEFT, 10, 14, false, {{8, 0}, {8, 12}, {2, 6}}},
        {"right", ARROW_RIGHT, 10, 14, false, {{2, 0}, {2, 12}, {8, 6}}},
        {"down at the top left", ARROW_DOWN | JUSTIFY_LEFT | JUSTIFY_TOP, 30, 10, false, {{2, 1}, {15, 1}, {8, 8}}},
        {"up before down", ARROW_UP | ARROW_DOWN, 14, 10, false, {{6, 1}, {0, 8}, {13, 8}}},
        {"no direction", 0, 14, 10, false, {}},
    };
    bench b(false);
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXArrowButton* a = b.arrow(r.opts | FRAME_RAISED, 20, 20, r.w, r.h);
        a->setState(r.pressed);
        FXRectangle all(0, 0, FXshort(r.w), FXshort(r.h));
        {
            PolygonDC dc(a);
            a->paint(dc, all);
            std::vector<std::pair<int, int>> got;
            for (const FXPoint& p : dc.points) got.emplace_back(p.x, p.y);
            EXPECT_EQ(got, r.corners);
            if (!r.corners.empty()) {
                EXPECT_EQ(dc.colour, a->getArrowColor());
            }
        }
        if (!r.corners.empty()) {
            a->disable();
            // A fresh context, so the colour recorded for the enabled button cannot pass for this
            // one.
            PolygonDC grey(a);
            a->paint(grey, all);
            EXPECT_EQ(grey.colour, a->getShadowColor()) << "disabled";
        }
        delete a;  // after the contexts on it
    }
}

TEST(ArrowClassic, AToolbarArrowShowsItsFrameOnlyUnderThePointerOrPressed) {
    bench b(false);
    FXArrowButton* a = b.arrow(ARROW_RIGHT | ARROW_TOOLBAR | FRAME_RAISED);
    // Painting waits for the loop, so the loop runs before the pixel is read.
    auto corner = [&] {
        b.h.run_until_idle();
        return b.pixel(a, 0, 0);
    };
    EXPECT_TRUE(near(corner(), a->getBackColor())) << "flat";
    b.send(a, SEL_ENTER);
    EXPECT_TRUE(near(corner(), a->getHiliteColor())) << "raised under the pointer";
    b.send(a, SEL_LEFTBUTTONPRESS);
    EXPECT_TRUE(near(corner(), a->getShadowColor())) << "sunken when pressed";
    b.send(a, SEL_LEFTBUTTONRELEASE);
    b.send(a, SEL_LEAVE);
    EXPECT_TRUE(near(corner(), a->getBackColor()));
}

// Finds the sample pixel, position and colour, that the manifest gives for one state of a picture.
// A missing entry fails the test but still returns a valid reference, so the caller can go on.
const skin_frame_probe& arrow_probe(int picture, int row) {
    for (const skin_frame_probe& p : arrow_probes)
        if (p.skin == picture && p.frame == row) return p;
    ADD_FAILURE() << "no probe for picture " << picture << " row " << row;
    return arrow_probes[0];
}

TEST(ArrowXP, SizesRowsAndTheSkinOfEachDirection) {
    bench b(true);
    // The last four numbers are the pads: 5 and 6 at the sides, 3 above and 4 below. The height is
    // 3 + 4, the arrow's 9 and twice the border of 2, so 20; the width ignores pads and arrow size
    // and stays 15.
    auto* sized = new FXArrowButton(b.shell, NULL, 0, ARROW_UP | FRAME_RAISED | FRAME_THICK, 0, 0, 0, 0, 5, 6, 3, 4);
    sized->setArrowSize(9);
    EXPECT_EQ(sized->getDefaultWidth(), 15) << "whatever the pads and arrow size";
    EXPECT_EQ(sized->getDefaultHeight(), 3 + 4 + 9 + 4);

    struct row {
        const char* what;
        FXuint opts;
        // Picture 2 * pair is the background and 2 * pair + 1 the glyph, so up uses pictures 2 and
        // 3. Down wins over up here, the reverse of the classic look, left wins over right, and a
        // button without a direction uses the right arrow's pair.
        int pair;
    };
    const row rows[] = {{"down first", ARROW_DOWN | ARROW_UP, 0}, {"up", ARROW_UP, 1},
                        {"left", ARROW_LEFT | ARROW_RIGHT, 2},      {"right", ARROW_RIGHT, 3},
                        {"no direction", 0, 3}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        FXArrowButton* a = b.arrow(r.opts | FRAME_RAISED, 40, 40, 15, 24);
        auto check_row = [&](int skinRow, const char* state) {
            SCOPED_TRACE(state);
            b.h.run_until_idle();
            const skin_frame_probe& back = arrow_probe(2 * r.pair, skinRow);
            EXPECT_TRUE(near(b.pixel(a, back.x, back.y), back.colour))
                << std::hex << b.pixel(a, back.x, back.y) << " want " << back.colour;
            const skin_frame_probe& glyph = arrow_probe(2 * r.pair + 1, skinRow);
            // The pictures are loaded by painting, so this is null until the loop has run.
            FXImage* picture = FXArrowButton::skinImage(2 * r.pair + 1);
            ASSERT_NE(picture, nullptr);
            // A picture holds four states one above the other, hence the height over 4. The down
            // glyph is 7 by 24, so one state is 6 high and starts at x (15 - 7) / 2 = 4, y (24 -
            // 6) / 2 = 9. The same place is checked when pressed: unlike the classic triangle, the
            // glyph does not shift.
            const FXint gx = (15 - picture->getWidth()) / 2, gy = (24 - picture->getHeight() / 4) / 2;
            EXPECT_TRUE(near(b.pixel(a, gx + glyph.x, gy + glyph.y), glyph.colour, 12)) << "the glyph, unmoved";
        };
        check_row(0, "normal");
        b.send(a, SEL_ENTER);
        check_row(1, "hot");
        // Set while the pointer is still over the button, so pressed has to win over hot.
        a->setState(TRUE);
        check_row(2, "pressed");
        a->setState(FALSE);
        b.send(a, SEL_LEAVE);
        a->disable();
        check_row(3, "disabled");
        delete a;
    }
    delete sized;
}

TEST(ArrowXP, TheSkinsLiveFromTheFirstThemedPaintToTheLastCreatedButton) {
    bench b(true);
    // Holds only if the created buttons of earlier tests are gone, since the pictures are shared
    // by the whole class.
    EXPECT_EQ(FXArrowButton::skinImage(0), nullptr);
    // Never brought up, so it is not counted, and deleting it must not release the pictures.
    auto* idle = new FXArrowButton(b.shell, NULL, 0, ARROW_DOWN | FRAME_RAISED);
    FXArrowButton* one = b.arrow(ARROW_DOWN | FRAME_RAISED, 20, 20, 15, 20);
    FXArrowButton* two = b.arrow(ARROW_LEFT | FRAME_RAISED, 60, 20, 15, 20);
    EXPECT_EQ(FXArrowButton::createdCount(), 2);
    ASSERT_NE(FXArrowButton::skinImage(0), nullptr);
    // Pairs are loaded on demand: the down button brought in 0 and 1, the left one 4 and 5.
    ASSERT_NE(FXArrowButton::skinImage(5), nullptr);
    EXPECT_EQ(FXArrowButton::skinImage(2), nullptr) << "the up pair is not needed yet";
    EXPECT_EQ(FXArrowButton::skinImage(0)->getOptions() & 0x18u, 0x18u);
    EXPECT_EQ(FXArrowButton::skinImage(1)->getOptions() & 0x18u, 0x08u);
    EXPECT_EQ(FXArrowButton::skinImage(0)->getWidth(), 15);
    EXPECT_EQ(FXArrowButton::skinImage(0)->getHeight(), 64);
    EXPECT_EQ(FXArrowButton::skinImage(1)->getWidth(), 7);
    EXPECT_EQ(FXArrowButton::skinImage(1)->getHeight(), 24);
    EXPECT_EQ(FXArrowButton::skinImage(5)->getWidth(), 6);
    EXPECT_EQ(FXArrowButton::skinImage(5)->getHeight(), 28);
    delete idle;
    EXPECT_NE(FXArrowButton::skinImage(0), nullptr) << "an uncreated button frees nothing";
    delete one;
    EXPECT_NE(FXArrowButton::skinImage(0), nullptr);
    delete two;
    // The last created button is gone, so the shared pictures are released, whichever button first
    // needed them.
    for (FXint i = 0; i < 8; ++i) EXPECT_EQ(FXArrowButton::skinImage(i), nullptr) << i;
    FXArrowButton* three = b.arrow(ARROW_DOWN | FRAME_RAISED, 20, 20, 15, 20);
    EXPECT_NE(FXArrowButton::skinImage(0), nullptr) << "made again by a later themed paint";
    delete three;
}

TEST(ArrowStream, ColourAndSizeAreKept) {
    bench b(false);
    FXArrowButton* a = b.arrow(ARROW_LEFT | FRAME_RAISED);
    // Cleared so that the stream has no target to save along with the button.
    a->setTarget(NULL);
    a->setArrowColor(FXRGB(10, 20, 30));
    a->setArrowSize(17);
    auto* loaded = dynamic_cast<FXArrowButton*>(tktest::stream_round_trip(b.h.app(), a, TRUE));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getArrowColor(), FXRGB(10, 20, 30));
    EXPECT_EQ(loaded->getArrowSize(), 17);
    EXPECT_EQ(loaded->getArrowStyle(), FXuint(ARROW_LEFT));
    tktest::delete_loaded(loaded);
}

// Checks, radios and arrows as a person sees them, in both looks.
TEST(ButtonsScreenshot, ChecksRadiosAndArrowsAtSixteenAndEightBits) {
    for (const char* layout : {"16", "8"}) {
        // The 16-bit pass shows the XP look and the 8-bit pass the classic one; the theme choice
        // and the application are made anew for each.
        const bool xp = std::string(layout) == "16";
        theme_choice theme(xp, true);
        headless_app h({layout, 320, 200});
        if (!xp) fxPaintMethod = &FXWindow::paint;
        auto* shell = new FXShell(&h.app(), 0, 0, 0, 320, 200);
        tktest::bring_up(*shell);
        // Hands the window back so that a further call can be chained onto it.
        auto place = [&](FXWindow* w) {
            tktest::bring_up(*w);
            return w;
        };
        // The state is 0 for off, 1 for on and 2 for unknown.
        auto check = [&](const char16_t* text, FXint y, FXuchar state) {
            auto* c = new FXCheckButton(shell, text, NULL, 0, ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_EXPLICIT, 10, y,
                                        140, 22);
            c->setCheck(state);
            place(c);
            return c;
        };
        check(u"&Off", 10, 0);
        FXCheckButton* on = check(u"On", 34, 1);
        check(u"Unknown", 58, 2);
        check(u"Disabled", 82, 1)->disable();
        FXCheckButton* focused = check(u"Focused", 106, 0);
        auto radio = [&](const char16_t* text, FXint y, FXuchar state) {
            auto* r = new FXRadioButton(shell, text, NULL, 0, ICON_BEFORE_TEXT | JUSTIFY_LEFT | LAYOUT_EXPLICIT, 10,
                                        y, 140, 22);
            r->setCheck(state);
            place(r);
            return r;
        };
        FXRadioButton* radioOn = radio(u"Radio on", 134, 1);
        radio(u"Radio off", 158, 0);
        const FXuint directions[4] = {ARROW_UP, ARROW_DOWN, ARROW_LEFT, ARROW_RIGHT};
        FXArrowButton* arrows[2][4];
        // Two rows of four, 30 apart: raised at y 20, pressed at y 60.
        for (int pressed = 0; pressed < 2; ++pressed)
            for (int i = 0; i < 4; ++i) {
                arrows[pressed][i] = new FXArrowButton(shell, NULL, 0, directions[i] | FRAME_RAISED | LAYOUT_EXPLICIT,
                                                       180 + 30 * i, 20 + 40 * pressed, 18, 18);
                place(arrows[pressed][i])->update();
                arrows[pressed][i]->setState(pressed == 1);
            }
        // The shell takes the focus, and is told so by hand, before the check box inside it asks
        // for it.
        shell->setFocus();
        shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
        focused->setFocus();
        shell->recalc();
        h.run_until_idle();
        // Saved before the checks, so the picture is there even when one of them fails.
        grtest::save_screenshot(h.screen(), layout);

        auto pixel = [&](FXWindow* w, FXint x, FXint y) {
            FXint rx, ry;
            w->translateCoordinatesTo(rx, ry, h.root(), x, y);
            return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
        };
        // Measured on a check box but used for the radio button too, which is built with the same
        // size and options.
        const FXRectangle box = on->getIconRectangle();
        if (xp) {
            EXPECT_EQ(box.w, 16);
            const skin_frame_probe& up = arrow_probe(3, 0);
            // The button is 18 square and one state of the up glyph 7 by 6, so the glyph starts at
            // x 5, y 6.
            const FXint gx = (18 - 7) / 2, gy = (18 - 6) / 2;
            EXPECT_TRUE(near(pixel(arrows[0][0], gx + up.x, gy + up.y), up.colour, 12)) << "the up glyph";
        } else {
            EXPECT_EQ(box.w, 13);
            // The wider slack of 40 allows for the 8-bit screen, which has at most 256 colours to
            // choose from.
            EXPECT_TRUE(near(pixel(on, box.x + 3, box.y + 5), on->getTextColor(), 40)) << "the tick";
            EXPECT_TRUE(near(pixel(radioOn, box.x + 5, box.y + 4), radioOn->getTextColor(), 40)) << "the dot";
            EXPECT_TRUE(near(pixel(arrows[1][0], 0, 0), arrows[1][0]->getShadowColor(), 40)) << "pressed is sunken";
            EXPECT_TRUE(near(pixel(arrows[0][0], 0, 0), arrows[0][0]->getHiliteColor(), 40)) << "raised";
        }
        // The windows have to go before the application, which h destroys at the end of each pass.
        delete shell;
    }
}

}  // namespace
