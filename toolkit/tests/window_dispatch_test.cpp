// Graphics-layer events become messages: crossings, motion, clicks and
// their counting, drags, keys with their modifier bits, the modal filter,
// window notifications and exposures, and the loop that hands them out.
#include "graphics/events/event_wait.h"
#include "graphics/events/gr_event.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using tktest::bring_up;
using tktest::headless_app;
using tktest::LoggedWindow;
using tktest::message_log;

namespace {

using windows = std::vector<FXWindow*>;

// A shell S at (20, 20) holding P at (10, 10); in P two siblings A at (0, 0)
// and B at (60, 0), each 50 x 50. On the screen A spans 30..79 and B 90..139.
class Dispatch : public testing::Test {
protected:
    // The order of the members matters. The windows take the application and the address of the
    // log when they are built, so both must come first; destruction runs the other way and removes
    // the windows before them.
    headless_app h;
    message_log log;
    LoggedWindow S{&h.app(), &log, 20, 20, 200, 150};
    LoggedWindow P{&S, &log, 10, 10, 180, 130};
    LoggedWindow A{&P, &log, 0, 0, 50, 50};
    LoggedWindow B{&P, &log, 60, 0, 50, 50};
    // A reference to the application's own record and not a copy, so after each simulated input it
    // shows what the last dispatch left there.
    FXEvent& event = h.app().getEvent();
    void SetUp() override {
        // Shells and parents come up before the windows they hold.
        for (FXWindow* w : windows{&S, &P, &A, &B}) bring_up(*w);
        // Works off the events that bringing up the windows caused and then empties the log, so
        // each test sees only the messages of its own input.
        h.run_until_idle();
        log.clear();
    }
};

TEST_F(Dispatch, TheFirstMotionEntersEveryAncestorOutermostFirst) {
    // Screen point (40, 40) lies in A, whose corner is at (30, 30), which gives the window
    // coordinates (10, 10).
    h.motion(40, 40);
    EXPECT_EQ(log.receivers(SEL_ENTER), (windows{&S, &P, &A}));
    EXPECT_EQ(log.receivers(SEL_MOTION), (windows{&A}));
    EXPECT_EQ(event.win_x, 10);
    EXPECT_EQ(event.win_y, 10);
    EXPECT_EQ(event.root_x, 40);
    EXPECT_EQ(h.app().getCursorWindow(), &A);
    EXPECT_EQ(h.app().getPointerWindow(), &A);
}

TEST_F(Dispatch, MovingToASiblingLeavesOneAndEntersTheOther) {
    h.motion(40, 40);
    log.clear();
    // The pointer goes from A to B, whose common parent is P. P and S contain both points, so
    // neither is left or entered.
    h.motion(100, 40);
    EXPECT_EQ(log.receivers(SEL_LEAVE), (windows{&A}));
    EXPECT_EQ(log.receivers(SEL_ENTER), (windows{&B}));
    EXPECT_EQ(log.receivers(SEL_MOTION), (windows{&B}));
    log.clear();
    h.motion(101, 41);
    EXPECT_TRUE(log.receivers(SEL_ENTER).empty()) << "no crossing inside one window";
    EXPECT_EQ(log.receivers(SEL_MOTION), (windows{&B}));
}

TEST_F(Dispatch, ClicksAreCountedUnlessTheyMovedOrChangedButton) {
    struct row {
        const char* what;
        std::function<void(headless_app&)> between;
        FXint second_button;
        FXint count;
    };
    // The rows take the limit from the application and test both sides of it: a motion of d ends
    // the count, one of d - 1 does not.
    const FXint d = h.app().getDragDelta();
    const std::vector<row> rows = {
        {"no motion", [](headless_app&) {}, 1, 2},
        {"a motion of the drag distance", [d](headless_app& hh) { hh.motion(40 + d, 40); }, 1, 1},
        {"a smaller motion", [d](headless_app& hh) { hh.motion(40 + d - 1, 40); }, 1, 2},
        {"another button", [](headless_app&) {}, 3, 1},
    };
    FXuint t = 10000;
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The gap between rows must be longer than the click speed, or the first press would go on
        // counting from the row before.
        t += 5000;
        // Brings the pointer back to the start, since the step in the previous row may have moved
        // it.
        h.motion(40, 40);
        h.press(1, 40, 40, t);
        EXPECT_EQ(event.click_count, 1);
        h.release(1, 40, 40);
        r.between(h);
        // Comes 100 time units after the first press, which must lie within the click speed; then
        // only the motion or the button can decide the count.
        h.press(r.second_button, 40, 40, t + 100);
        EXPECT_EQ(event.click_count, r.count);
        h.release(r.second_button, 40, 40);
    }
    // Slower than the click speed: a new count.
    h.press(1, 40, 40, 90000);
    h.release(1, 40, 40);
    // The limit itself is already too slow: a second press counts on only if it comes in less than
    // the click speed.
    h.press(1, 40, 40, 90000 + h.app().getClickSpeed());
    EXPECT_EQ(event.click_count, 1);
}

TEST_F(Dispatch, APressWithAnotherButtonHeldLeavesTheDragMark) {
    h.motion(40, 40);
    h.press(3, 40, 40, 100);
    EXPECT_FALSE(event.moved);
    // The motion of 20 pixels with a button down sets the mark that tells a drag from a click.
    h.motion(60, 40);
    EXPECT_TRUE(event.moved);
    h.press(1, 60, 40, 200);
    EXPECT_TRUE(event.moved) << "two buttons down";
    // 0x380 selects the button bits of the state. With buttons 1 and 3 held two of the three are
    // set, which gives 0x280.
    EXPECT_EQ(event.state & 0x380, 0x280u);
    h.release(1, 60, 40);
    h.release(3, 60, 40);
    EXPECT_EQ(event.state & 0x380, 0u);
    // All buttons are up by now, so this press starts a new gesture and clears the mark, unlike
    // the press at the same point made while button 3 was held.
    h.press(1, 60, 40, 300);
    EXPECT_FALSE(event.moved) << "a single button starts afresh";
}

TEST_F(Dispatch, PressesGoToTheWindowUnderThePointerAndGrabIt) {
    h.press(1, 100, 40, 0);
    EXPECT_EQ(log.receivers(SEL_LEFTBUTTONPRESS), (windows{&B}));
    EXPECT_EQ(event.code, 1);
    EXPECT_EQ(event.win_x, 10);
    EXPECT_EQ(h.app().getMouseGrabWindow(), &B) << "the window's press handler grabs";
    log.clear();
    // The release happens over A, but B took the grab on the press and so receives it; only then
    // is the grab given up.
    h.release(1, 40, 40);
    EXPECT_EQ(log.receivers(SEL_LEFTBUTTONRELEASE), (windows{&B})) << "the grab holds the release";
    EXPECT_EQ(h.app().getMouseGrabWindow(), nullptr);
}

TEST_F(Dispatch, AModifierAloneAfterAKeyPressIsMarked) {
    const FXuint alt = 0xFFE9;
    h.key(true, alt, 0x8);
    h.key(false, alt, 0x8);
    // The mark appears on the release when no other key was pressed since the modifier went down.
    EXPECT_EQ(event.state & MODIFIERONLYMASK, FXuint(MODIFIERONLYMASK)) << "Alt pressed and released alone";

    h.key(true, alt, 0x8);
    h.key(true, 'f', 0x8, 'f');
    EXPECT_EQ(event.text, FXWString(u"f"));
    h.key(false, 'f', 0x8);
    h.key(false, alt, 0x8);
    // Pressing F in between withdraws the mark for good: the later release of Alt is reported
    // without it.
    EXPECT_EQ(event.state & MODIFIERONLYMASK, 0u) << "Alt was used with F";
    EXPECT_EQ(event.code, FXint(alt));
}

TEST_F(Dispatch, KeysKeepTheButtonsHeld) {
    h.motion(40, 40);
    h.press(1, 40, 40, 100);
    // The key events carry only their own modifier bit and no button bits, so the button in the
    // state below must come from what the application remembered of the press.
    h.key(true, 0xFFE1, 0x1);
    h.key(false, 0xFFE1, 0x1);
    h.motion(45, 45);
    EXPECT_EQ(event.state & 0x380, FXuint(LEFTBUTTONMASK)) << "a drag after Shift still reports its button";
    h.press(3, 45, 45, 200);
    EXPECT_EQ(event.state & 0x380, 0x280u);
}

TEST_F(Dispatch, AKeyWithoutAFocusShellFocusesTheActiveWindowFirst) {
    // S is made active but no window has the focus, so the first key must give S the focus before
    // the press is delivered.
    h.app().setActiveWindow(&S);
    h.key(true, 'a', 0, 'a');
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].window, &S);
    EXPECT_EQ(log.entries[0].type, FXuint(SEL_FOCUS_SELF));
    EXPECT_EQ(log.receivers(SEL_KEYPRESS), (windows{&S}));
    EXPECT_EQ(h.app().getKeyWindow(), &S);

    log.clear();
    // With a focus window set, the key goes to it without a new focus message, although S is still
    // the active window.
    h.app().setFocusWindow(&B);
    h.key(true, 'b', 0, 'b');
    EXPECT_EQ(log.receivers(SEL_FOCUS_SELF), windows{}) << "a focus shell takes keys directly";
    EXPECT_EQ(log.receivers(SEL_KEYPRESS), (windows{&B}));
    h.app().setFocusWindow(nullptr);
}

TEST_F(Dispatch, UnderAModalDialogInputElsewhereRingsTheBellOrCountsAsTheRoot) {
    LoggedWindow D(&h.app(), &log, 200, 150, 60, 40);
    bring_up(D);
    h.run_until_idle();
    // Puts the pointer into B before the dialog turns modal, so the later motion has windows to
    // leave.
    h.motion(100, 40);
    log.clear();
    h.app().beginModal(&D);

    // The bell is a "\a" written to stderr, so the capture must enclose exactly the press that
    // should ring it.
    testing::internal::CaptureStderr();
    h.press(1, 40, 40, 100);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\a");
    EXPECT_TRUE(log.entries.empty()) << "nothing delivered";

    h.motion(40, 40);
    // Leaves run from the innermost window outwards, the reverse of the order for entering.
    EXPECT_EQ(log.receivers(SEL_LEAVE), (windows{&B, &P, &S})) << "leaves the window it came from";
    EXPECT_TRUE(log.receivers(SEL_MOTION).empty());
    EXPECT_EQ(h.app().getPointerWindow(), h.root()) << "motion over the root";
    EXPECT_EQ(event.type, FXuint(SEL_MOTION));

    // A new capture proves silence: the button pressed outside the dialog comes up again and must
    // not ring a second time.
    testing::internal::CaptureStderr();
    h.release(1, 40, 40);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "releases are dropped without a bell";

    log.clear();
    // The point lies in D and also in S, which reaches to (219, 169). D was brought up later and
    // lies on top, so it gets the press.
    h.press(1, 210, 160, 300);
    EXPECT_EQ(log.receivers(SEL_LEFTBUTTONPRESS), (windows{&D})) << "the dialog takes input";
    h.release(1, 210, 160);
    // D is local to this test, so its modal loop ends before it is destroyed.
    h.app().endModal(&D);
}

TEST_F(Dispatch, ADestroyedPointerWindowIsForgotten) {
    h.motion(40, 40);
    // A is destroyed with the pointer still inside it and no event to announce a crossing, so the
    // application must drop its pointer to A itself.
    A.destroy();
    EXPECT_EQ(h.app().getPointerWindow(), nullptr);
    log.clear();
    h.motion(41, 41);
    // With no window remembered the crossing starts from nothing, so S and P are entered again
    // although they were never left. P is now the innermost window at this point.
    EXPECT_EQ(log.receivers(SEL_ENTER), (windows{&S, &P})) << "the next motion enters afresh";
}

TEST_F(Dispatch, NotificationsOfEventsForUnknownWindowsAreDropped) {
    // A graphics-layer window created directly under the root, with no toolkit window made for it,
    // so its events have no receiver.
    GrWindow stray(&gr_root_window(), 0, 0, 10, 10, nullptr);
    GrEvent ev;
    ev.type = gr_event_left_press;
    ev.window = &stray;
    ev.x = ev.y = 5;
    h.dispatch(ev);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(event.state & 0x380, 0u) << "not even the record changes";
}

// The loop's wait: the layer's own poll first (exposures), then keys a test
// queued behind them; blocking waits are only counted.
struct queued_keys {
    // The replacement wait is a lambda without captures and cannot carry the object, so it finds
    // its counters and keys here. Only one instance may exist at a time.
    static queued_keys* current;
    std::vector<GrEvent> keys;
    int polls = 0;
    int blocking = 0;
    // The initializer runs before the constructor body, so it keeps the wait that was in place
    // before the replacement; the destructor puts it back.
    FXLoopWait saved = fxLoopWait;
    queued_keys() {
        current = this;
        fxLoopWait = [](GrEvent& ev, timeval* timeout) -> bool {
            // A null timeout means waiting without limit and a non-zero one means waiting for a
            // while. Either could stall the test, so it is counted and answered as a wait that
            // brought no event.
            if (!timeout || timeout->tv_sec || timeout->tv_usec) {
                ++current->blocking;
                return false;
            }
            ++current->polls;
            timeval zero{};
            // The layer's own events go first and a queued key is handed out only when there are
            // none. This puts the key behind pending exposures.
            if (gr_wait_event(ev, &zero)) return true;
            if (current->keys.empty()) return false;
            ev = current->keys.front();
            current->keys.erase(current->keys.begin());
            return true;
        };
    }
    ~queued_keys() {
        fxLoopWait = saved;
        current = nullptr;
    }
};
queued_keys* queued_keys::current = nullptr;

TEST_F(Dispatch, AnExposureOfAWindowThatCannotBeLaidOutPaintsAtOnce) {
    LoggedWindow thin(&S, &log, 150, 10, 1, 20);
    // Created and mapped step by step and not through bring_up, so that the window is on the
    // screen while FLAG_DIRTY is still set.
    thin.create();
    thin.grWindow()->map();  // mapped while its layout is pending
    ASSERT_TRUE(thin.getFlags() & FLAG_DIRTY);
    queued_keys wait;
    // Runs until the loop wants to block, which means it has nothing left to do. The limit of 200
    // passes turns an endless loop into a failed check.
    for (int pass = 0; pass < 200 && wait.blocking == 0; ++pass) h.app().runOneEvent();
    EXPECT_EQ(thin.paints, 1);
    EXPECT_EQ(wait.blocking, 1) << "the loop comes to rest instead of taking the exposure back every pass";
}

TEST_F(Dispatch, AKeyQueuedBehindTheExposureOfAWindowAwaitingLayoutIsDelivered) {
    LoggedWindow pending(&S, &log, 150, 10, 30, 20);
    pending.create();
    pending.grWindow()->map();
    ASSERT_TRUE(pending.getFlags() & FLAG_DIRTY);
    // No window has the focus, so the key needs an active window to be delivered to.
    h.app().setActiveWindow(&S);
    queued_keys wait;
    GrEvent key;
    key.type = gr_event_key_press;
    key.key = 'k';
    wait.keys.push_back(key);
    // Ends as soon as the key has been taken from the queue, or after 200 passes if the exposure
    // keeps coming back in front of it.
    for (int pass = 0; pass < 200 && wait.keys.size() == 1; ++pass) h.app().runOneEvent();
    EXPECT_TRUE(wait.keys.empty());
    // A small bound on the polls shows that the loop did not spin on the exposure while the layout
    // was outstanding.
    EXPECT_LE(wait.polls, 3) << "the layout ran between two polls";
    EXPECT_EQ(pending.paints, 1) << "painted after its layout";
    EXPECT_FALSE(pending.getFlags() & FLAG_DIRTY);
    EXPECT_EQ(log.receivers(SEL_KEYPRESS), (windows{&S}));
}

}  // namespace
