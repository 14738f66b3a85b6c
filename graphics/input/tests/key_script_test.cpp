// Medium-raw bytes written to the console stand-in, read back as events
// through the event wait of an open screen.
#include "graphics/events/event_wait.h"
#include "graphics/events/gr_event.h"
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"
#include "graphics/input/key_layout.h"
#include "graphics/input/smart_keyboard.h"
#include "graphics/testsupport/console_keyboard.h"
#include "graphics/testsupport/screen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct keyboard_screen {
    explicit keyboard_screen(uint8_t leds = 0) {
        // The lights have to be set before the opening, since the keyboard takes its first lock
        // state from them.
        console.set_leds_state(leds);
        console.install();
        opened = grtest::open_screen();
        keys({});  // the first exposes
    }
    // The same with a layout table of the test's own in place of the shipped one.
    explicit keyboard_screen(const std::string& table) : dir(table) {
        console.install();
        opened = grtest::open_screen();
        keys({});
    }
    ~keyboard_screen() { gr_close_screen(); }

    // The key events the bytes make; what went to the error stream meanwhile
    // lands in err.
    std::vector<GrEvent> keys(const std::vector<uint8_t>& bytes) {
        // Capturing starts before the bytes are fed, so a bell rung while they are handled is
        // caught. Each call replaces err, and with it what bells() counts.
        testing::internal::CaptureStderr();
        console.feed(bytes);
        std::vector<GrEvent> events;
        for (;;) {
            GrEvent e;
            // A zero time-out polls: the loop runs until no event is left, and keeps only the key
            // events.
            timeval zero{};
            if (!gr_wait_event(e, &zero)) break;
            if (e.type == gr_event_key_press || e.type == gr_event_key_release) events.push_back(e);
        }
        err = testing::internal::GetCapturedStderr();
        return events;
    }
    uint32_t state() { return gr_keyboard()->getState(); }
    // Counts the bell characters of the latest keys() call only, not of the whole test.
    size_t bells() const { return size_t(std::count(err.begin(), err.end(), '\a')); }
    // Shift, Ctrl, Ctrl released, Shift released: the next layout.
    void next_layout() { keys({42, 29, 157, 170}); }

    // Members are built in this order and destroyed in reverse, so the directory outlasts the
    // rest.
    grtest::keyboard_dir dir;  // before anything opens a resource
    grtest::standin_screen screen{grtest::standard_config("16", 64, 48)};
    console_standin console;
    grtest::open_outcome opened;
    std::string err;
};

std::u16string layout_name() { return gr_keyboard()->currentLayout()->getName(); }

TEST(KeyScript, HeldKeysRepeatAndReleaseClearsTheDownFlag) {
    keyboard_screen s;
    ASSERT_TRUE(s.opened.ok) << s.opened.err;
    ASSERT_EQ(s.opened.err, "");
    // Code 30 is pressed, repeated twice by being held, released as 30 + 128 = 158, and pressed
    // again.
    std::vector<GrEvent> e = s.keys({30, 30, 30, 158, 30});
    ASSERT_EQ(e.size(), 5u);
    // 256 is a press and 257 a release. The repeat flag is 0, 1, 1 for the held key, and after the
    // release the next press counts as new, with 0.
    uint32_t types[] = {256, 256, 256, 257, 256}, repeats[] = {0, 1, 1, 0, 0};
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].type, int32_t(types[i])) << i;
        EXPECT_EQ(e[i].repeat, repeats[i]) << i;
        EXPECT_EQ(e[i].key, uint32_t('a')) << i;
        EXPECT_EQ(e[i].window, nullptr) << i;
        EXPECT_EQ(e[i].textCount, 1u) << i;
        EXPECT_EQ(e[i].text[0], uint32_t('a')) << i;
    }
}

TEST(KeyScript, LockKeysToggleOnceAndSetTheLights) {
    keyboard_screen s;
    ASSERT_TRUE(s.opened.ok);
    // Caps Lock pressed, held for two repeats and released as 58 + 128 = 186. If the repeats
    // toggled as well, three presses would also end switched on, so the second event's state is
    // checked too.
    std::vector<GrEvent> e = s.keys({58, 58, 58, 186});
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].state & gr_state_caps_lock, 0u) << "the state before the key's own effect";
    EXPECT_NE(e[1].state & gr_state_caps_lock, 0u);
    EXPECT_NE(s.state() & gr_state_caps_lock, 0u);
    // Caps Lock is the light with the value 4.
    EXPECT_EQ(s.console.leds(), 4);
    EXPECT_EQ(s.keys({30})[0].text[0], uint32_t('A'));
    s.keys({58, 186});
    EXPECT_EQ(s.state() & gr_state_caps_lock, 0u);
    EXPECT_EQ(s.console.leds(), 0);

    // Num Lock and Scroll Lock light their own bits; Insert has no light
    // but the lights are written all the same.
    s.keys({69, 197, 70, 198});
    // Num Lock adds 2 and Scroll Lock adds 1, with Caps Lock off by now.
    EXPECT_EQ(s.console.leds(), 3);
    size_t writes = s.console.log().count("KDSKBLED 3");
    s.keys({110, 238});
    EXPECT_NE(s.state() & gr_state_insert, 0u);
    EXPECT_EQ(s.console.leds(), 3);
    // One tap of Insert, press and release, adds two writes of the same value.
    EXPECT_EQ(s.console.log().count("KDSKBLED 3"), writes + 2);
    s.keys({110, 238});
    EXPECT_EQ(s.state() & gr_state_insert, 0u);
}

TEST(KeyScript, AltGrTypesTheThirdPlaneAndLeavesTheEventsState) {
    keyboard_screen s;
    ASSERT_TRUE(s.opened.ok);
    // AltGr goes down, then q is pressed and released. AltGr itself stays down until 228 = 100 +
    // 128 is fed below.
    std::vector<GrEvent> us = s.keys({100, 16, 144});
    ASSERT_EQ(us.size(), 3u);
    EXPECT_EQ(us[1].key, uint32_t('q'));
    EXPECT_EQ(us[1].textCount, 0u) << "US has no AltGr plane";
    EXPECT_EQ(us[1].state & (gr_state_alt | gr_state_alt_gr), gr_state_alt | gr_state_alt_gr);
    // Lets go of AltGr, so that the layout gesture starts with no modifier held.
    s.keys({228});
    s.next_layout();
    ASSERT_EQ(layout_name(), u"DE");
    std::vector<GrEvent> de = s.keys({100, 16, 144, 228});
    ASSERT_EQ(de.size(), 4u);
    EXPECT_EQ(de[1].text[0], uint32_t('@'));
    // Once AltGr has been used up in choosing the character, the event no longer shows Alt or
    // AltGr, so a program does not take @ for an Alt shortcut.
    EXPECT_EQ(de[1].state & (gr_state_alt | gr_state_alt_gr), 0u);
    EXPECT_EQ(s.state() & (gr_state_alt | gr_state_alt_gr), 0u);
}

TEST(KeyScript, DeadKeysComposeFallBackOrTypeTheAccent) {
    keyboard_screen s;
    ASSERT_TRUE(s.opened.ok);
    s.next_layout();
    ASSERT_EQ(layout_name(), u"DE");
    struct row {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t count, first, second;
    } rows[] = {
        {"acute then e", {13, 141, 18, 146}, 1, 0xE9, 0},
        {"acute then space", {13, 141, 57, 185}, 1, 0xB4, 0},
        {"acute then q", {13, 141, 16, 144}, 2, 0xB4, 'q'},
        {"Shift+acute (grave) then Shift+a", {42, 13, 141, 30, 158, 170}, 1, 0xC0, 0},
        {"circumflex then o", {41, 169, 24, 152}, 1, 0xF4, 0},
    };
    for (const row& r : rows) {
        // Every row releases all its keys and uses up its dead key, so the next row starts clean.
        // The rows need the DE layout, where code 13 is the acute key and code 41 the circumflex.
        std::vector<GrEvent> e = s.keys(r.bytes);
        std::vector<GrEvent> presses;
        // Keeps only presses that carry text. This drops the Shift press of the grave row, which
        // leaves the dead key at index 0 and the key after it at index 1.
        for (const GrEvent& x : e)
            if (x.type == gr_event_key_press && x.textCount) presses.push_back(x);
        ASSERT_EQ(presses.size(), 2u) << r.what;
        EXPECT_EQ(presses[0].textCount, 1u) << r.what;
        EXPECT_EQ(presses[0].text[0], 0u) << r.what << ": the dead key types nothing yet";
        EXPECT_EQ(presses[1].textCount, r.count) << r.what;
        EXPECT_EQ(presses[1].text[0], r.first) << r.what;
        // When the pair does not compose, as with acute and q, one event carries both characters,
        // the accent first.
        if (r.count == 2) {
            EXPECT_EQ(presses[1].text[1], r.second) << r.what;
        }
    }
    // A release never composes, and a modifier leaves the dead key waiting.
    std::vector<GrEvent> e = s.keys({13, 141, 42, 170, 18});
    // Each of the five bytes makes its own event: acute down and up, Shift down and up, then e.
    // The acute is still waiting at the end and turns e into é, 0xE9.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[1].textCount, 1u);
    EXPECT_EQ(e[1].text[0], 0xB4u) << "the release types its keysym";
    EXPECT_EQ(e[4].text[0], 0xE9u);
}

TEST(KeyScript, ShiftCtrlSelectsTheNextLayoutWithTheBell) {
    keyboard_screen s;
    ASSERT_TRUE(s.opened.ok);
    ASSERT_EQ(layout_name(), u"US");
    // The switch comes with the release of Ctrl while Shift is still down, not with the presses.
    s.keys({42, 29, 157});
    EXPECT_EQ(s.bells(), 1u);
    EXPECT_EQ(layout_name(), u"DE");
    s.keys({170});
    EXPECT_EQ(s.bells(), 0u) << "Shift released after the switch selects nothing more";
    // The other way round, Ctrl pressed first and Shift released first, works as well and rings
    // once. It goes from DE back to US.
    s.keys({29, 42, 170, 157});
    EXPECT_EQ(s.bells(), 1u);
    EXPECT_EQ(layout_name(), u"US") << "after the last layout, the first";
    // Code 45 is pressed and released while Shift is held, before Ctrl joins in. That alone is
    // enough to keep the layout.
    s.keys({42, 45, 173, 29, 157, 170});
    EXPECT_EQ(s.bells(), 0u) << "a key between disarms the gesture";
    EXPECT_EQ(layout_name(), u"US");

    // A pending dead key is dropped when the layout changes.
    s.next_layout();
    // In DE code 13 is the dead acute, which stays pending after its release. The pending value is
    // the index of its table, and -1 means none.
    s.keys({13, 141});
    EXPECT_GE(static_cast<GrSmartKeyboard*>(gr_keyboard())->pendingDeadTable(), 0);
    s.next_layout();
    EXPECT_EQ(static_cast<GrSmartKeyboard*>(gr_keyboard())->pendingDeadTable(), -1);
}

TEST(KeyScript, WithOneLayoutTheGestureNeverRings) {
    // Ctrl and Shift are in the table, so the gesture itself can be made. What is lacking is a
    // second layout to go to.
    keyboard_screen s("layout ONE\n29 Control_L - -\n42 Shift_L - -\n30 a a A caps\n");
    ASSERT_TRUE(s.opened.ok) << s.opened.err;
    s.keys({42, 29, 157, 170});
    EXPECT_EQ(s.bells(), 0u);
    EXPECT_EQ(layout_name(), u"ONE");
}

TEST(KeyScript, CtrlAltFunctionKeysSwitchConsoles) {
    keyboard_screen s;
    ASSERT_TRUE(s.opened.ok);
    // Ctrl, Alt and F2 go down and F2 comes up as 60 + 128 = 188. Ctrl and Alt stay down for the
    // next step.
    s.keys({29, 56, 60, 188});
    EXPECT_EQ(s.console.log().count("VT_ACTIVATE 2"), 2u) << "on press and on release";
    EXPECT_EQ(s.bells(), 2u);
    // Code 68 is F10. With Shift added to the held Ctrl and Alt it asks for console 10 + 10 = 20.
    s.keys({42, 68, 196, 170});
    EXPECT_EQ(s.console.log().count("VT_ACTIVATE 20"), 2u) << "with Shift, ten more";
    // Releases Alt and then Ctrl, so that the next line tries F2 with Ctrl alone.
    s.keys({184, 157});
    s.keys({29, 60, 188, 157});
    EXPECT_EQ(s.bells(), 0u) << "Ctrl alone switches nothing";
    // The log runs over the whole test, so these are still the two calls from the start. The calls
    // for console 20 are not counted among them.
    EXPECT_EQ(s.console.log().count("VT_ACTIVATE 2"), 2u);
}

TEST(KeyScript, KeysWithoutIdentifierAndLongCodesMakeNoEvent) {
    keyboard_screen s;
    ASSERT_TRUE(s.opened.ok);
    EXPECT_TRUE(s.keys({84, 212}).empty()) << "a code the layout leaves empty";
    // Shift held; codes 148 and 170 in the three-byte form, pressed and
    // released. Taken byte by byte, 0xAA would be the release of Shift.
    s.keys({42});
    ASSERT_EQ(s.state(), gr_state_shift);
    // The first byte tells press (0x00) from release (0x80), and the next two carry seven bits
    // each: 0x81 gives 1 and 0x94 gives 20, so the code is 1 * 128 + 20 = 148. In the same way
    // 0x81 0xAA gives 128 + 42 = 170.
    EXPECT_TRUE(s.keys({0x00, 0x81, 0x94, 0x80, 0x81, 0x94}).empty());
    EXPECT_TRUE(s.keys({0x00, 0x81, 0xAA, 0x80, 0x81, 0xAA}).empty());
    EXPECT_EQ(s.state(), gr_state_shift);
    // The bytes after them are keys again; Ctrl then switches the layout,
    // so no long-code byte disarmed the gesture.
    s.keys({29, 0x00, 0x81, 0x94, 157});
    EXPECT_EQ(layout_name(), u"DE");
    // Shift has been held since the start of the long codes, so a comes out as a capital, now from
    // the DE layout.
    std::vector<GrEvent> e = s.keys({30});
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].text[0], uint32_t('A'));
}

}  // namespace
