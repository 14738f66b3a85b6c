// The event wait on one thread: the order of the sources, time-outs, and
// what is and is not an event.
#include "graphics/events/event_wait.h"
#include "graphics/events/gr_event.h"
#include "graphics/testsupport/scripted_input.h"
#include "graphics/testsupport/window_scene.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using grtest::scripted_keyboard;
using grtest::scripted_mouse;
using grtest::test_pipe;
using grtest::window_scene;

// The whole time goes into the microseconds field, so 30 gives {0, 30000}.
timeval after_ms(int ms) { return timeval{0, ms * 1000}; }

// Both sources are ready before the first wait: the new scene is still unpainted and a key byte
// lies in the pipe. The expose must win, and the key must still be there once repaint() has
// cleared the damage.
TEST(EventWait, RepaintsComeBeforeKeys) {
    window_scene scene;
    test_pipe keys;
    scripted_keyboard keyboard(keys.read_end);
    gr_set_keyboard(&keyboard);
    keys.put('a');
    GrEvent event;
    timeval zero{};
    ASSERT_TRUE(gr_wait_event(event, &zero));
    EXPECT_EQ(event.type, gr_event_expose);
    scene.repaint();
    // Set to zero again because the first wait was handed its address.
    zero = {};
    ASSERT_TRUE(gr_wait_event(event, &zero));
    EXPECT_EQ(event.type, gr_event_key_press);
    EXPECT_EQ(event.key, uint32_t('a'));
    EXPECT_EQ(event.window, nullptr);
}

// With the damage repainted and neither mouse nor keyboard given, only the time-out can end this
// wait.
TEST(EventWait, ZeroTimeOutWithNothingPendingAnswersFalse) {
    window_scene scene;
    scene.repaint();
    GrEvent event;
    timeval zero{};
    EXPECT_FALSE(gr_wait_event(event, &zero));
}

TEST(EventWait, PointerEventsGetTheWindowUnderThemAndTheKeyboardState) {
    window_scene scene;
    GrWindow* w = scene.add(10, 10, 100, 50, 0x0000FF);
    w->setShadow(true);
    scene.repaint();
    scripted_mouse mouse;
    gr_set_mouse_queue(&mouse);
    // Each row pushes one pointer event and names the window and keyboard state it must come back
    // with. The point (20, 20) lies inside the window placed at (10, 10), while x = 112 is just
    // past its right edge at 10 + 100 = 110, where only the shadow is.
    struct row {
        int32_t bits, x, y;
        GrWindow* window;
        bool keyboard;
        uint32_t state;
    } rows[] = {
        {gr_event_motion, 200, 200, &gr_root_window(), false, 0},
        {gr_event_left_press, 20, 20, w, true, gr_state_shift | gr_state_num_lock},
        // Shadows do not catch the pointer.
        {gr_event_right_release, 112, 30, &gr_root_window(), true, gr_state_ctrl},
    };
    test_pipe keys;
    scripted_keyboard keyboard(keys.read_end);
    for (const row& r : rows) {
        // The first row has no keyboard at all, and its state must still come out as 0.
        gr_set_keyboard(r.keyboard ? &keyboard : nullptr);
        keyboard.setState(r.state);
        mouse.push(r.bits, r.x, r.y);
        GrEvent event;
        // A junk value, so that a wait which left the state unwritten would fail the comparison
        // below.
        event.state = 0xDEAD;
        event.x1 = 77;
        ASSERT_TRUE(gr_wait_event(event, nullptr));
        EXPECT_EQ(event.type, r.bits);
        EXPECT_EQ(event.x, r.x);
        EXPECT_EQ(event.y, r.y);
        EXPECT_EQ(event.window, r.window);
        EXPECT_EQ(event.state, r.state);
        EXPECT_EQ(event.x1, 77) << "fields of other types are left alone";
    }
}

// A readable keyboard does not always yield a key. The wait must consume such a byte and carry on
// until its time-out instead of reporting an event.
TEST(EventWait, KeysThatGiveNothingAreNoEvents) {
    window_scene scene;
    scene.repaint();
    test_pipe keys;
    scripted_keyboard keyboard(keys.read_end);
    gr_set_keyboard(&keyboard);
    struct row {
        const char* what;
        uint8_t byte;
    } rows[] = {{"identifier 0", 0}, {"nothing written", scripted_keyboard::writes_nothing}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        keys.put(r.byte);
        GrEvent event;
        // If the keyboard writes nothing, this old value survives the read; a wait that judged
        // only by a non-zero key would then report 'x' a second time.
        event.key = 'x';  // a key left from an earlier event
        timeval t = after_ms(30);
        EXPECT_FALSE(gr_wait_event(event, &t));
        // A byte left behind would keep the descriptor readable and turn the sleep into a busy
        // loop.
        EXPECT_FALSE(keyboard.hasInput()) << "the byte was read";
    }
    // A real key after them arrives.
    keys.put('k');
    GrEvent event;
    timeval t = after_ms(1000);
    ASSERT_TRUE(gr_wait_event(event, &t));
    EXPECT_EQ(event.key, uint32_t('k'));
}

// Descriptor 0 is a valid one, so the wait must not take it to mean that there is no keyboard. The
// test puts the pipe in place of standard input for a while and keeps a duplicate to put back.
TEST(EventWait, KeyboardOnDescriptorZeroIsWaitedOn) {
    window_scene scene;
    scene.repaint();
    test_pipe keys;
    int saved = dup(0);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(keys.read_end, 0), 0);
    {
        scripted_keyboard keyboard(0);
        gr_set_keyboard(&keyboard);
        // The key arrives after a key that gives nothing, so the wait sleeps
        // on descriptor 0 in between.
        keys.put(0);
        keys.put('z');
        GrEvent event;
        timeval t = after_ms(2000);
        ASSERT_TRUE(gr_wait_event(event, &t));
        EXPECT_EQ(event.key, uint32_t('z'));
        // The keyboard is a local of this block, so it is taken out of use before it is destroyed.
        gr_set_keyboard(nullptr);
    }
    // Gives the process its own standard input back, for the tests that run after this one.
    dup2(saved, 0);
    close(saved);
}

// The mouse queue ends the wait but brings no event bits. As no time-out is given, false here
// cannot mean that time ran out, so callers must not read it that way.
TEST(EventWait, MouseWakeWithoutAnEventEndsTheWait) {
    window_scene scene;
    scene.repaint();
    scripted_mouse mouse;
    gr_set_mouse_queue(&mouse);
    mouse.wakeWith(0);
    GrEvent event;
    EXPECT_FALSE(gr_wait_event(event, nullptr));
}

TEST(EventsPending, DamageMouseOrKeysElseFalseAndAllValid) {
    window_scene scene;
    EXPECT_TRUE(gr_events_pending()) << "damage";
    scene.repaint();
    scripted_mouse mouse;
    gr_set_mouse_queue(&mouse);
    test_pipe keys;
    scripted_keyboard keyboard(keys.read_end);
    gr_set_keyboard(&keyboard);
    // Marks only a part of the screen as valid, so the rest counts as damage again.
    gr_valid_region().setRect(GrRect{0, 0, 100, 100});
    EXPECT_TRUE(gr_events_pending());
    scene.repaint();
    mouse.push(gr_event_motion, 5, 5);
    EXPECT_TRUE(gr_events_pending()) << "mouse";
    GrEvent event;
    // Takes the motion event out, so that the next true answer can come only from the key.
    ASSERT_TRUE(gr_wait_event(event, nullptr));
    keys.put('q');
    EXPECT_TRUE(gr_events_pending()) << "keys";
    // Takes the key as well; with every source empty, the last check may expect false.
    ASSERT_TRUE(gr_wait_event(event, nullptr));
    // Nothing damaged though the valid region reaches beyond the screen: it
    // becomes the screen again.
    gr_valid_region().setRect(GrRect{-10, -10, 400, 400});
    EXPECT_FALSE(gr_events_pending());
    GrRegion whole;
    whole.setRect(GrRect{0, 0, 320, 240});
    EXPECT_TRUE(grtest::same_pixels(gr_valid_region(), whole));
}

}  // namespace
