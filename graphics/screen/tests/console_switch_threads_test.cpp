// Console switching on the file-backed screen: the switch signal is taken
// up by the event wait, which stays away until the display comes back.
#include "graphics/cursor/cursor_bracket.h"
#include "graphics/cursor/cursor_bracket_testing.h"
#include "graphics/events/event_wait.h"
#include "graphics/events/gr_event.h"
#include "graphics/events/gui_lock.h"
#include "graphics/input/input_sources.h"
#include "graphics/input/smart_keyboard.h"
#include "graphics/regions/gr_region.h"
#include "graphics/testsupport/console_keyboard.h"
#include "graphics/testsupport/screen_fixture.h"
#include "graphics/windows/gr_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace {

constexpr int width = 64, height = 48;

struct switching_screen {
    switching_screen() {
        console.install();
        opened = grtest::open_screen();
        drain();
    }
    ~switching_screen() { gr_close_screen(); }

    // Every event the wait has now, polled.
    std::vector<GrEvent> drain() {
        std::vector<GrEvent> events;
        for (;;) {
            GrEvent e;
            timeval zero{};
            if (!gr_wait_event(e, &zero)) return events;
            events.push_back(e);
        }
    }
    std::vector<GrEvent> keys(const std::vector<uint8_t>& bytes) {
        console.feed(bytes);
        std::vector<GrEvent> keys;
        for (const GrEvent& e : drain())
            if (e.type == gr_event_key_press || e.type == gr_event_key_release) keys.push_back(e);
        return keys;
    }
    // The index of a call in the log, or the log's length.
    size_t position(const std::string& call) const {
        console_log log = console.log();
        return size_t(std::find(log.calls.begin(), log.calls.end(), call) - log.calls.begin());
    }

    grtest::keyboard_dir dir;
    grtest::standin_screen screen{grtest::standard_config("16", width, height)};
    console_standin console;
    grtest::open_outcome opened;
};

// Sends the release signal to the GUI thread, waits until it has been
// answered, runs away() while the console is away, then sends the acquire.
std::thread switch_away_and_back(switching_screen& s, const std::function<void()>& away) {
    pthread_t gui = pthread_self();
    return std::thread([&s, gui, away] {
        pthread_kill(gui, SIGUSR2);
        EXPECT_TRUE(s.console.wait_for("VT_RELDISP 1"));
        away();
        pthread_kill(gui, SIGUSR2);
    });
}

bool covers_screen(const std::vector<GrEvent>& events) {
    std::vector<bool> painted(width * height, false);
    for (const GrEvent& e : events) {
        if (e.type != gr_event_expose || e.window != &gr_root_window()) continue;
        for (int y = std::max(0, e.y1); y < std::min(height, e.y2); ++y)
            for (int x = std::max(0, e.x1); x < std::min(width, e.x2); ++x) painted[y * width + x] = true;
    }
    return std::all_of(painted.begin(), painted.end(), [](bool p) { return p; });
}

TEST(ConsoleSwitch, AwayNothingRunsAndBackTheLocksAreReadAndEverythingRepaints) {
    switching_screen s;
    ASSERT_TRUE(s.opened.ok) << s.opened.err;
    // In the second layout, a dead acute waiting and Shift held.
    s.keys({42, 29, 157, 170, 13, 141, 42});
    ASSERT_EQ(gr_keyboard()->getState(), gr_state_shift);
    auto keyboard = static_cast<GrSmartKeyboard*>(gr_keyboard());
    ASSERT_GE(keyboard->pendingDeadTable(), 0);

    std::atomic<bool> worker_ran{false};
    bool ran_while_away = true;
    std::thread worker;
    std::thread switcher = switch_away_and_back(s, [&] {
        worker = std::thread([&] {
            gr_lock();
            worker_ran = true;
            gr_unlock(false);
        });
        // Caps Lock lit on the other console.
        s.console.set_leds_state(4);
        ran_while_away = worker_ran;
    });
    GrEvent e;
    EXPECT_FALSE(gr_wait_event(e, nullptr)) << "the wait ends when the display is back";
    switcher.join();
    EXPECT_FALSE(ran_while_away);
    EXPECT_FALSE(worker_ran) << "the GUI thread kept its lock all the time it was away";
    EXPECT_TRUE(gr_console_active());
    EXPECT_LT(s.position("VT_RELDISP 1"), s.position("VT_RELDISP 2"));
    console_log log = s.console.log();
    EXPECT_EQ(log.calls.back(), "KDSKBLED 4") << "the lights are read again";

    // Modifiers cleared, locks from the lights, held keys and the dead key kept.
    EXPECT_EQ(gr_keyboard()->getState(), gr_state_caps_lock);
    std::vector<GrEvent> after = s.drain();
    EXPECT_TRUE(covers_screen(after)) << after.size() << " exposes";
    std::vector<GrEvent> k = s.keys({42, 18});
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].repeat, 1u) << "Shift is still down";
    EXPECT_EQ(k[1].text[0], 0xE9u) << "acute and e, Caps Lock and Shift cancelling";

    gr_unlock(false);
    worker.join();
    gr_lock();
    EXPECT_TRUE(worker_ran);
}

TEST(ConsoleSwitch, AFailedAnswerRingsAndTheSwitchGoesAhead) {
    switching_screen s;
    ASSERT_TRUE(s.opened.ok);
    s.console.fail("VT_RELDISP");
    testing::internal::CaptureStderr();
    std::thread switcher = switch_away_and_back(s, [] {});
    GrEvent e;
    EXPECT_FALSE(gr_wait_event(e, nullptr));
    switcher.join();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\a'), 2);
    EXPECT_EQ(s.console.log().count("VT_RELDISP 2"), 1u);
    EXPECT_TRUE(gr_console_active());
    EXPECT_TRUE(covers_screen(s.drain()));
}

TEST(ConsoleSwitch, ASignalInsideADrawingBracketIsTakenUpByTheNextWait) {
    switching_screen s;
    ASSERT_TRUE(s.opened.ok);
    // A shown pointer: the bracket takes the cursor mutex.
    gr_cursor_set_hide_count_for_tests(0);
    GrRegion area;
    area.setRect(GrRect{0, 0, 8, 8});
    gr_cursor_hide(area);
    raise(SIGUSR2);
    EXPECT_EQ(s.console.log().count("VT_RELDISP 1"), 0u) << "nothing happens inside the bracket";
    EXPECT_TRUE(gr_console_active());
    gr_cursor_show();

    pthread_t gui = pthread_self();
    std::thread acquire([&s, gui] {
        EXPECT_TRUE(s.console.wait_for("VT_RELDISP 1"));
        pthread_kill(gui, SIGUSR2);
    });
    GrEvent e;
    EXPECT_FALSE(gr_wait_event(e, nullptr));
    acquire.join();
    EXPECT_EQ(s.console.log().count("VT_RELDISP 2"), 1u);
    EXPECT_TRUE(gr_console_active());
    // The mutex is free again: a bracket goes through.
    gr_cursor_hide(area);
    gr_cursor_show();
    gr_cursor_set_hide_count_for_tests(1);
}

}  // namespace
