// Scroll bars: thumb geometry, setters, presses with their auto-repeat
// timers, thumb drags, releases, the wheel's glide, the stream form and the
// classic look; the scroll corner.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXAppQueues.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace scrollbar_test {

using tktest::headless_app;

namespace {

// The bar with its pending timer in view.
struct Bar : FXScrollbar {
    // LAYOUT_EXPLICIT is added to every bar so that layout keeps the x, y, width and height given
    // here; the coordinates the tests press at depend on those sizes.
    Bar(FXComposite* p, FXObject* tgt, FXuint opts, FXint x, FXint y, FXint w, FXint h)
        : FXScrollbar(p, tgt, 0, opts | LAYOUT_EXPLICIT, x, y, w, h) {}
    // Null means that no repeat or glide is under way. The tests read the timer's message and due
    // time through this pointer, and tick() fires it.
    FXTimer* pending() const { return timer; }
};

// Counts what the bar tells its target; answers the press types it is told
// to take.
struct Recorder : FXObject {
    struct note {
        FXuint type;
        FXint value;
    };
    std::vector<note> notes;
    FXbool takePresses = FALSE;
    // The recorder maps no messages itself, so what the bar sends arrives here. Changes and
    // commands carry the new position in the pointer's own bits, not behind it, hence the cast
    // through intptr_t.
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_CHANGED || type == SEL_COMMAND) {
            notes.push_back({type, FXint(reinterpret_cast<std::intptr_t>(ptr))});
            return 1;
        }
        // A nonzero answer tells the bar that the target has dealt with the press. With
        // takePresses off the answer is 0 and the bar goes on with its own handling.
        return (takePresses && type == SEL_LEFTBUTTONPRESS) ? 1 : 0;
    }
    // Keeps the order of arrival, so a test can compare a whole run of steps with one list.
    std::vector<FXint> values(FXuint type) const {
        std::vector<FXint> out;
        for (const note& n : notes)
            if (n.type == type) out.push_back(n.value);
        return out;
    }
};

class ScrollbarTest : public tktest::shell_test {
protected:
    Recorder rec;

    // A vertical bar 15 wide, range 1000, page 100, line 7, at 450: the
    // thumb is 10 long at 60.
    Bar* vertical(FXint height = 130) { return settled_bar(new Bar(&shell, &rec, 0, 10, 10, 15, height)); }
    // The place is given along the bar's length, so 0 is the outer edge of the decrease arrow. A
    // motion also passes the pointer's previous place in lastAlong, which fine drags measure from.
    FXint send(FXScrollbar* bar, FXuint type, FXint along, FXuint state = 0, FXint lastAlong = 0) {
        return tktest::send_along(h.app(), bar, type, along, state, lastAlong);
    }
    // Fires the bar's pending timer at its due time.
    void tick(Bar* bar) {
        // A failed assertion leaves tick() but not the test that called it, so loops check
        // pending() themselves before they call.
        ASSERT_NE(bar->pending(), nullptr);
        tktest::fire_at(h.app(), bar->pending()->due);
    }
};

TEST_F(ScrollbarTest, ThumbGeometryFollowsTheTable) {
    struct row {
        FXint height, range, page, pos;
        FXint thumbsize, thumbpos, clampedPos;
    };
    // The arrows take 15 pixels at either end and the thumb shares out the rest. For 130 high the
    // trough is 100, the thumb 100 x 100 / 1000 = 10, and its travel 90, so position 450 of 900
    // puts it at 15 + 45 = 60. At 38 high the trough is 8, which the smallest thumb fills. With
    // the page equal to the range the thumb fills the trough and the position can only be 0.
    const row rows[] = {
        {38, 100, 1, 0, 8, 15, 0},
        {100, 100, 100, 40, 70, 15, 0},
        {130, 1000, 100, 450, 10, 60, 450},
        {130, 1000, 100, 900, 10, 105, 900},
        {130, 1000, 100, 5000, 10, 105, 900},
    };
    for (const row& r : rows) {
        // The trace packs the row into one number: height in millions, range in thousands, then
        // the position. The third row reads 131000450, since a range of 1000 carries into the
        // millions.
        SCOPED_TRACE(r.height * 1000000 + r.range * 1000 + r.pos);
        Bar bar(&shell, &rec, 0, 0, 0, 15, r.height);
        bar.create();
        bar.layout();
        // The order matters: the page is limited by the range, and the position by range - page,
        // so setting the position first would clamp it against the old limits.
        bar.setRange(r.range);
        bar.setPage(r.page);
        bar.setPosition(r.pos);
        EXPECT_EQ(bar.getThumbSize(), r.thumbsize);
        EXPECT_EQ(bar.getThumbPos(), r.thumbpos);
        EXPECT_EQ(bar.getPosition(), r.clampedPos);
    }
    // A bar made with no size still gives its defaults: 15 across, and 15 + 8 + 15 = 38 along,
    // which is two arrows and the smallest thumb.
    Bar plain(&shell, &rec, 0, 0, 0, 0, 0);
    EXPECT_EQ(plain.getDefaultWidth(), 15);
    EXPECT_EQ(plain.getDefaultHeight(), 38);
    Bar across(&shell, &rec, SCROLLBAR_HORIZONTAL, 0, 0, 0, 0);
    EXPECT_EQ(across.getDefaultWidth(), 38);
    EXPECT_EQ(across.getDefaultHeight(), 15);
}

TEST_F(ScrollbarTest, SettersClampAndKeepTheirOrder) {
    Bar* bar = vertical();
    // A range below 1 becomes 1. That forces the page to 1 and leaves range - page = 0 as the one
    // possible position.
    bar->setRange(0);
    EXPECT_EQ(bar->getRange(), 1);
    EXPECT_EQ(bar->getPage(), 1) << "the page follows the range down";
    EXPECT_EQ(bar->getPosition(), 0);
    bar->setRange(500);
    bar->setPage(0);
    EXPECT_EQ(bar->getPage(), 1);
    // The page is held between 1 and the range, so 900 comes back as 500.
    bar->setPage(900);
    EXPECT_EQ(bar->getPage(), 500);
    bar->setLine(0);
    EXPECT_EQ(bar->getLine(), 1);
    // The page has to shrink before the position is set: with page and range both 500 the position
    // could not leave 0.
    bar->setPage(100);
    bar->setPosition(400);
    // The last position is now 300 - 100 = 200, below the current 400.
    bar->setRange(300);
    EXPECT_EQ(bar->getPage(), 100);
    EXPECT_EQ(bar->getPosition(), 200) << "a smaller range pulls the position back, the page unchanged";

    FXint value = 150;
    EXPECT_EQ(bar->handle(&h.app(), FXSEL(SEL_COMMAND, FXScrollbar::ID_SETINTVALUE), &value), 1);
    EXPECT_EQ(bar->getPosition(), 150);
    FXint got = 0;
    bar->handle(&h.app(), FXSEL(SEL_COMMAND, FXScrollbar::ID_GETINTVALUE), &got);
    EXPECT_EQ(got, 150);
    // The bar's range starts at 0, so the lower bound 5 is dropped and the upper bound 800 becomes
    // the range.
    FXint span[2] = {5, 800};
    bar->handle(&h.app(), FXSEL(SEL_COMMAND, FXScrollbar::ID_SETINTRANGE), span);
    EXPECT_EQ(bar->getRange(), 800);
    // Filled with 9s so that both values checked below must have been written by the bar.
    FXint back[2] = {9, 9};
    bar->handle(&h.app(), FXSEL(SEL_COMMAND, FXScrollbar::ID_GETINTRANGE), back);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(back[1], 800);
    EXPECT_TRUE(rec.notes.empty()) << "setters tell the target nothing";
}

TEST_F(ScrollbarTest, APositionChangeDamagesOnlyTheStripTheThumbCrossed) {
    Bar* bar = vertical();
    // The first paint and its exposures have to be out of the way, or they would be counted as
    // damage from the move.
    h.run_until_idle();
    GrEvent ev;
    while (gr_next_expose(&ev)) {
    }
    bar->setPosition(900);  // thumb from 60..70 to 105..115
    // The bounds start inside out, so the first rectangle replaces them all; with no damage at all
    // they stay as they are and the checks below fail.
    FXint top = 1000, bottom = -1, left = 1000, right = -1;  // ends exclusive
    while (gr_next_expose(&ev)) {
        if (ev.window != bar->grWindow()) continue;
        top = std::min<FXint>(top, ev.y1);
        bottom = std::max<FXint>(bottom, ev.y2);
        left = std::min<FXint>(left, ev.x1);
        right = std::max<FXint>(right, ev.x2);
    }
    EXPECT_EQ(top, 60);
    EXPECT_EQ(bottom, 115);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 15);
    // The loop above has emptied the queue, so an exposure found now could come from this call
    // alone.
    bar->setPosition(900);
    EXPECT_FALSE(gr_next_expose(&ev)) << "an unchanged thumb damages nothing";
}

TEST_F(ScrollbarTest, PressesStepArmTheirTimerAndTellTheTarget) {
    // One row per part of the bar and button. With the thumb at 60..70 of 130, 5 and 120 hit the
    // arrows, 30 and 100 the trough on either side, and 65 the thumb. The left button steps by
    // line (7) or page (100); the right by one unit on the arrows and by a line in the trough.
    struct row {
        FXuint button;  // 1 left, 3 right
        FXint along;
        FXint step;
        FXuchar mode;
        FXuint timer;  // 0: none
    };
    using S = FXScrollbar;
    const row rows[] = {
        {1, 5, -7, S::SCROLL_DEC_ARROW, S::ID_AUTODEC_LINE},
        {1, 120, 7, S::SCROLL_INC_ARROW, S::ID_AUTOINC_LINE},
        {1, 30, -100, S::SCROLL_DEC_PAGE, S::ID_AUTODEC_PAGE},
        {1, 65, 0, S::SCROLL_DRAG, 0},
        {1, 100, 100, S::SCROLL_INC_PAGE, S::ID_AUTOINC_PAGE},
        {3, 5, -1, S::SCROLL_DEC_ARROW, S::ID_AUTODEC_PIX},
        {3, 120, 1, S::SCROLL_INC_ARROW, S::ID_AUTOINC_PIX},
        {3, 30, -7, S::SCROLL_DEC_PAGE, S::ID_AUTODEC_LINE},
        {3, 65, 0, S::SCROLL_FINE_DRAG, 0},
        {3, 100, 7, S::SCROLL_INC_PAGE, S::ID_AUTOINC_LINE},
    };
    Bar* bar = vertical();
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.button) + " at " + std::to_string(r.along));
        // Puts the thumb back at 60, since the row before may have moved it away from the places
        // in the table. The setter sends no message.
        bar->setPosition(450);
        rec.notes.clear();
        const FXuint press = r.button == 1 ? SEL_LEFTBUTTONPRESS : SEL_RIGHTBUTTONPRESS;
        EXPECT_EQ(send(bar, press, r.along), 1);
        EXPECT_EQ(bar->getPosition(), 450 + r.step);
        EXPECT_EQ(bar->getMode(), r.mode);
        // FLAG_UPDATE stays off from press to release, which keeps GUI updates from the target off
        // the bar while the user holds it.
        EXPECT_FALSE(bar->getFlags() & FLAG_UPDATE);
        if (r.timer) {
            ASSERT_NE(bar->pending(), nullptr);
            EXPECT_EQ(bar->pending()->message, r.timer);
            // The scroll delay is in milliseconds and the clock in microseconds, hence the factor
            // 1000.
            EXPECT_EQ(bar->pending()->due, tktest::manual_clock::now + FXlong(h.app().getScrollDelay()) * 1000);
        } else {
            EXPECT_EQ(bar->pending(), nullptr);
        }
        // SEL_CHANGED goes out at the press itself, before a timer has fired, and only if the
        // position moved.
        if (r.step)
            EXPECT_EQ(rec.values(SEL_CHANGED), std::vector<FXint>{450 + r.step});
        else
            EXPECT_TRUE(rec.notes.empty());
        send(bar, r.button == 1 ? SEL_LEFTBUTTONRELEASE : SEL_RIGHTBUTTONRELEASE, r.along);
        EXPECT_EQ(bar->getMode(), 0);
        EXPECT_TRUE(bar->getFlags() & FLAG_UPDATE);
        EXPECT_EQ(bar->pending(), nullptr) << "the release drops the timer";
        // SEL_COMMAND waits for the release and gives the final position once, again only if
        // something moved.
        if (r.step)
            EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXint>{450 + r.step});
        else
            EXPECT_TRUE(rec.values(SEL_COMMAND).empty()) << "a click on the thumb reports nothing";
    }

    // At the start the decrease arrow moves nothing and its timer stops at
    // the first tick.
    bar->setPosition(0);
    rec.notes.clear();
    // The timer is armed although the position is already 0; the tick finds nothing left to move
    // and does not arm it again.
    send(bar, SEL_LEFTBUTTONPRESS, 5);
    EXPECT_TRUE(rec.notes.empty());
    tick(bar);
    EXPECT_EQ(bar->pending(), nullptr);
    send(bar, SEL_LEFTBUTTONRELEASE, 5);
    EXPECT_TRUE(rec.notes.empty());

    // A target that takes the press stops all of it.
    rec.takePresses = TRUE;
    // With the press taken, the bar must not step, change its mode, arm a timer or clear its
    // update flag, and the release that follows finds nothing to report.
    bar->setPosition(450);
    EXPECT_EQ(send(bar, SEL_LEFTBUTTONPRESS, 120), 1);
    EXPECT_EQ(bar->getPosition(), 450);
    EXPECT_EQ(bar->getMode(), 0);
    EXPECT_EQ(bar->pending(), nullptr);
    EXPECT_TRUE(bar->getFlags() & FLAG_UPDATE);
    EXPECT_TRUE(rec.notes.empty());
    send(bar, SEL_LEFTBUTTONRELEASE, 120);
    EXPECT_TRUE(rec.notes.empty());
}

TEST_F(ScrollbarTest, HeldArrowRepeatsAfterTheDelayAtTheSpeedUpToTheEnd) {
    h.app().setScrollDelay(600);
    h.app().setScrollSpeed(80);
    Bar* bar = vertical();
    bar->setRange(100);
    bar->setPage(10);
    bar->setLine(7);
    bar->setPosition(0);
    send(bar, SEL_LEFTBUTTONPRESS, 120);
    ASSERT_NE(bar->pending(), nullptr);
    EXPECT_EQ(bar->pending()->due - tktest::manual_clock::now, 600000);
    FXint ticks = 0;
    // The limit of 50 ends the loop even if the timer were armed again without end.
    while (bar->pending() && ticks < 50) {
        // Taken before the tick, which uses up this timer and leaves a new one or none.
        const FXlong due = bar->pending()->due;
        tick(bar);
        ++ticks;
        if (bar->pending()) {
            // The repeat is due one scroll speed, 80 ms, after the tick that set it, not after
            // another delay.
            EXPECT_EQ(bar->pending()->due - due, 80000);
        }
    }
    // The first 7 comes from the press and the rest from ticks; the step after 84 would reach 91
    // and is held at 90.
    EXPECT_EQ(rec.values(SEL_CHANGED), (std::vector<FXint>{7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 90}));
    EXPECT_EQ(bar->getPosition(), 90);
    EXPECT_EQ(bar->pending(), nullptr);
    send(bar, SEL_LEFTBUTTONRELEASE, 120);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXint>{90});
}

TEST_F(ScrollbarTest, DragsMoveThePosition) {
    Bar* bar = vertical();
    bar->setPosition(0);
    // Past the end: exactly range - page.
    send(bar, SEL_LEFTBUTTONPRESS, 20);
    EXPECT_EQ(bar->getMode(), FXScrollbar::SCROLL_DRAG);
    // The press at 20 took the thumb, then at 15..25, 5 pixels from its top. At 65 its top is
    // therefore at 60, 45 pixels into a travel of 90.
    send(bar, SEL_MOTION, 65, 0, 20);
    EXPECT_EQ(bar->getPosition(), 450) << "(45 x 900 + 45) / 90, truncated";
    // The pointer is far beyond the bar; the thumb stops at the end of its travel, 15 + 90 = 105.
    send(bar, SEL_MOTION, 500, 0, 60);
    EXPECT_EQ(bar->getPosition(), 900);
    EXPECT_EQ(bar->getThumbPos(), 105);
    EXPECT_GE(rec.values(SEL_CHANGED).size(), 2u);
    send(bar, SEL_LEFTBUTTONRELEASE, 500);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXint>{900});

    // Shift: one unit per pointer pixel.
    bar->setPosition(450);
    rec.notes.clear();
    send(bar, SEL_LEFTBUTTONPRESS, 65, SHIFTMASK);
    EXPECT_EQ(bar->getMode(), FXScrollbar::SCROLL_FINE_DRAG);
    send(bar, SEL_MOTION, 70, SHIFTMASK, 65);
    send(bar, SEL_MOTION, 72, SHIFTMASK, 70);
    // The two motions cover 5 and 2 pixels, and 450 + 5 + 2 = 457. An ordinary drag would have
    // moved 10 units per pixel.
    EXPECT_EQ(bar->getPosition(), 457);
    send(bar, SEL_LEFTBUTTONRELEASE, 72);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXint>{457});

    // The right button on the thumb drags finely too.
    rec.notes.clear();
    send(bar, SEL_RIGHTBUTTONPRESS, 65);
    send(bar, SEL_MOTION, 62, 0, 65);
    // The bar was left at 457, and 62 - 65 takes 3 units off.
    EXPECT_EQ(bar->getPosition(), 454);
    send(bar, SEL_RIGHTBUTTONRELEASE, 62);

    // The middle button centres the thumb on the pointer and drags on.
    bar->setPosition(0);
    rec.notes.clear();
    // The press lands in the trough, as the thumb is back at 15. Centring puts its top at 65 - 10
    // / 2 = 60, which is position 450; the ten pixels that follow add 10 x 900 / 90 = 100.
    send(bar, SEL_MIDDLEBUTTONPRESS, 65);
    EXPECT_EQ(bar->getThumbPos(), 60);
    EXPECT_EQ(bar->getPosition(), 450);
    send(bar, SEL_MOTION, 75, 0, 65);
    EXPECT_EQ(bar->getPosition(), 550);
    send(bar, SEL_MIDDLEBUTTONRELEASE, 75);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXint>{550});

    // A bar with no room for the thumb to travel gives 0.
    Bar* stub = vertical(38);
    stub->setRange(100);
    stub->setPage(10);
    stub->setPosition(50);
    send(stub, SEL_MIDDLEBUTTONPRESS, 19);
    EXPECT_EQ(stub->getPosition(), 0);
    send(stub, SEL_MIDDLEBUTTONRELEASE, 19);
}

TEST_F(ScrollbarTest, AReleaseOutsideTheBarAfterADragStillReports) {
    Bar* bar = vertical();
    bar->setPosition(0);
    h.run_until_idle();
    // Screen coordinates: the shell is at the origin, the bar at (10, 10).
    h.motion(17, 30);
    // This goes through the screen's pointer instead of straight to the bar, so the grab is tested
    // as well. Screen (17, 30) is (7, 20) in the bar, on the thumb.
    h.press(1, 17, 30);
    EXPECT_TRUE(bar->grabbed());
    h.motion(17, 70, LEFTBUTTONMASK);
    // This is (190, 170) in a bar of 15 x 130, outside it both ways. The grab is what still brings
    // the motion and the release to the bar.
    h.motion(200, 180, LEFTBUTTONMASK);
    h.release(1, 200, 180, LEFTBUTTONMASK);
    EXPECT_FALSE(bar->grabbed());
    ASSERT_EQ(rec.values(SEL_COMMAND).size(), 1u);
    EXPECT_EQ(rec.values(SEL_COMMAND)[0], bar->getPosition());
    EXPECT_GT(bar->getPosition(), 0);
    EXPECT_TRUE(bar->getFlags() & FLAG_UPDATE);
}

TEST_F(ScrollbarTest, TheWheelGlidesAndEndsWithOneCommand) {
    Bar* bar = vertical();
    bar->setLine(3);
    FXEvent ev;
    // A negative code moves towards the end: one notch of 120 adds the line, 450 + 3 = 453. So
    // short a way is done in a single tick, 5 ms later.
    ev.code = -120;
    EXPECT_EQ(bar->handle(&h.app(), FXSEL(SEL_MOUSEWHEEL, 0), &ev), 1);
    ASSERT_NE(bar->pending(), nullptr);
    EXPECT_EQ(bar->pending()->due - tktest::manual_clock::now, 5000);
    tick(bar);
    EXPECT_EQ(bar->getPosition(), 453);
    EXPECT_EQ(bar->pending(), nullptr);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXint>{453});

    // Ctrl: a page, in 16 steps of a sixteenth.
    rec.notes.clear();
    ev.state = CONTROLMASK;
    ev.code = 120;
    bar->handle(&h.app(), FXSEL(SEL_MOUSEWHEEL, 0), &ev);
    // A page back from 453 ends at 353. The count of 40 only bounds the loop; the glide ends by
    // leaving no timer.
    for (int i = 0; i < 40 && bar->pending(); ++i) tick(bar);
    EXPECT_EQ(bar->getPosition(), 353);
    EXPECT_EQ(rec.values(SEL_COMMAND), std::vector<FXint>{353});
    EXPECT_GT(rec.values(SEL_CHANGED).size(), 1u);

    // A held button refuses it.
    ev.state = LEFTBUTTONMASK;
    EXPECT_EQ(bar->handle(&h.app(), FXSEL(SEL_MOUSEWHEEL, 0), &ev), 0);
    EXPECT_EQ(bar->pending(), nullptr);
}

TEST(ScrollbarStream, SaveAndLoadKeepRangePageLinePositionAndColours) {
    headless_app h;
    FXWindow* shell = new FXShell(&h.app(), 0, 0, 0, 100, 100);
    auto* bar = new FXScrollbar(static_cast<FXShell*>(shell), nullptr, 0, SCROLLBAR_HORIZONTAL, 0, 0, 90, 15);
    bar->setRange(1000);
    bar->setPage(100);
    bar->setLine(7);
    bar->setPosition(450);
    // No two components are alike, so colours saved or loaded in the wrong order would show.
    bar->setHiliteColor(FXRGB(1, 2, 3));
    bar->setShadowColor(FXRGB(4, 5, 6));
    bar->setBorderColor(FXRGB(7, 8, 9));

    auto* loaded = dynamic_cast<FXScrollbar*>(tktest::stream_round_trip(h.app(), bar));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getRange(), 1000);
    EXPECT_EQ(loaded->getPage(), 100);
    EXPECT_EQ(loaded->getLine(), 7);
    EXPECT_EQ(loaded->getPosition(), 450);
    EXPECT_EQ(loaded->getHiliteColor(), FXRGB(1, 2, 3));
    EXPECT_EQ(loaded->getShadowColor(), FXRGB(4, 5, 6));
    EXPECT_EQ(loaded->getBorderColor(), FXRGB(7, 8, 9));
    EXPECT_EQ(loaded->getScrollbarStyle(), SCROLLBAR_HORIZONTAL);

    // The loaded bar is not a child of this shell and is released separately; deleting the shell
    // takes the first bar with it.
    tktest::delete_loaded(loaded);
    delete shell;
}

// The classic look at 8 bits: a horizontal bar with a thumb, its increase
// arrow held down, beside a scroll corner.
TEST(ScrollbarScreenshot, HorizontalBarWithItsIncreaseArrowPressed) {
    headless_app h({"8", 320, 240});
    FXShell shell(&h.app(), 0, 0, 0, 320, 240);
    tktest::bring_up(shell);
    auto* bar = new FXScrollbar(&shell, nullptr, 0, FXuint(SCROLLBAR_HORIZONTAL) | LAYOUT_EXPLICIT, 20, 20, 150, 15);
    auto* corner = new FXScrollCorner(&shell);
    corner->setLayoutHints(LAYOUT_EXPLICIT);
    // Starts where the bar ends, at 20 + 150 = 170, so the two meet as they would in a scrolled
    // window.
    corner->position(170, 20, 15, 15);
    tktest::bring_up(*bar);
    tktest::bring_up(*corner);
    shell.recalc();
    h.run_until_idle();
    bar->setRange(100);
    bar->setPage(20);
    bar->setPosition(30);
    FXEvent ev;
    // The increase arrow covers 135 to 150 of the bar. The press steps by the default line, 30 to
    // 31, and the button stays down for the picture.
    ev.win_x = 140;
    ev.win_y = 7;
    bar->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev);
    h.run_until_idle();
    grtest::save_screenshot(h.screen(), "8");

    auto at = [&](int x, int y) { return grtest::screen_pixel(h.screen(), 20 + x, 20 + y); };
    // A pixel inside the scroll corner, which covers 170..185 by 20..35, gives the plain face
    // colour that the others are compared with.
    const uint32_t back = grtest::screen_pixel(h.screen(), 180, 30);
    EXPECT_EQ(at(0, 0), back) << "the raised decrease arrow's outer top-left";
    EXPECT_NE(at(135, 0), back) << "the sunken increase arrow's border";
    EXPECT_EQ(at(135, 0), at(14, 14)) << "sunken top edge in the raised arrow's outer bottom colour";
    EXPECT_EQ(at(bar->getThumbPos() + 5, 7), back) << "the thumb's face";
    EXPECT_NE(at(16, 7), at(17, 7)) << "the trough is stippled";
    bar->handle(&h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev);
    EXPECT_EQ(bar->getPosition(), 31);
}

// A theme that hot-tracks and leaves the drawing to the bar.
struct TrackingTheme : FXTheme {
    // The one override; everything else comes from FXTheme.
    FXbool hotTracking(FXint) override { return TRUE; }
};

TEST(ScrollbarHotTracking, EnteringAndLeavingRepaintOnlyWhenTheThemeTracks) {
    for (const bool tracking : {false, true}) {
        SCOPED_TRACE(tracking ? "tracking" : "plain");
        // The maker must be in place before the application is built, because the application asks
        // for its theme while it is constructed. It is cleared straight afterwards so that later
        // tests do not inherit it.
        fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new FXTheme; };
        if (tracking) fxThemeXPMaker = [](FXApp*) -> FXTheme* { return new TrackingTheme; };
        headless_app h({"16", 320, 240});
        fxThemeXPMaker = nullptr;
        FXShell shell(&h.app(), 0, 0, 0, 320, 240);
        tktest::bring_up(shell);
        auto* bar = new FXScrollbar(&shell, nullptr, 0, LAYOUT_EXPLICIT, 10, 10, 15, 100);
        tktest::bring_up(*bar);
        shell.recalc();
        h.run_until_idle();
        GrEvent ev;
        while (gr_next_expose(&ev)) {
        }
        for (const FXuint type : {SEL_ENTER, SEL_LEAVE}) {
            FXEvent crossing;
            EXPECT_EQ(bar->handle(&h.app(), FXSEL(type, 0), &crossing), 1);
            // Starts anew for either crossing, and the loop empties the queue, so damage from
            // entering is not counted again for leaving.
            bool damaged = false;
            while (gr_next_expose(&ev)) damaged |= ev.window == bar->grWindow();
            EXPECT_EQ(damaged, tracking);
        }
    }
}

}  // namespace

}  // namespace scrollbar_test
