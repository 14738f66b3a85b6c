// Opening and closing the console keyboard on the console stand-in.
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"
#include "graphics/input/linux_keyboard.h"
#include "graphics/testsupport/console_keyboard.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>
#include <fstream>

namespace {

// Gives the log from the first matching call to its end, so that a test can compare an order of
// calls without listing what went before. If the call was never made, the result is empty.
std::vector<std::string> calls_from(const console_log& log, const std::string& first) {
    auto at = std::find(log.calls.begin(), log.calls.end(), first);
    return std::vector<std::string>(at, log.calls.end());
}

TEST(KeyboardOpen, PutsTheConsoleIntoMediumRawAndGraphicsModeAndGivesItBack) {
    grtest::keyboard_dir dir;
    console_standin console;
    // With the first choice refused, the opening has to fall back to /dev/tty. The list of paths
    // below shows both tries in order.
    console.refuse_path("/dev/tty0");
    console.install();
    const termios before = [&] {
        termios t{};
        t.c_iflag = ICRNL | IXON;
        return t;
    }();
    ASSERT_TRUE(gr_keyboard_create());
    ASSERT_NE(gr_keyboard(), nullptr);
    console_log log = console.log();
    EXPECT_EQ(log.paths, (std::vector<std::string>{"/dev/tty0", "/dev/tty"}));
    // Every mode is read before it is changed, because closing has to restore the value that was
    // read.
    EXPECT_EQ(calls_from(log, "KDGKBMODE"),
              (std::vector<std::string>{"KDGKBMODE", "tcgetattr", "KDSKBMODE 2", "tcsetattr", "KDGETMODE",
                                        "KDSETMODE 1", "VT_GETMODE", "VT_SETMODE"}));
    EXPECT_LT(std::find(log.calls.begin(), log.calls.end(), "KDGKBLED") - log.calls.begin(),
              std::find(log.calls.begin(), log.calls.end(), "KDGKBMODE") - log.calls.begin())
        << "the lights are read first";
    ASSERT_EQ(log.attributes.size(), 1u);
    const termios& raw = log.attributes[0];
    EXPECT_EQ(raw.c_iflag, tcflag_t(IGNBRK | IGNPAR));
    EXPECT_EQ(raw.c_oflag, 0u);
    // On Linux the line speed is stored within c_cflag, so its bits are masked out here and
    // checked separately through cfgetispeed and cfgetospeed.
    EXPECT_EQ(raw.c_cflag & ~tcflag_t(CBAUD), tcflag_t(CS8 | CREAD));
    EXPECT_EQ(raw.c_lflag, 0u);
    // With VMIN 1 and VTIME 0 a read returns as soon as one byte is there, with no timer.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_EQ(cfgetispeed(&raw), speed_t(B9600));
    EXPECT_EQ(cfgetospeed(&raw), speed_t(B9600));
    EXPECT_EQ(log.when[0], TCSANOW);
    ASSERT_EQ(log.vt_modes.size(), 1u);
    // Under VT_PROCESS the kernel does not switch consoles by itself but signals the process
    // first. The same signal serves for leaving and for coming back.
    EXPECT_EQ(log.vt_modes[0].mode, VT_PROCESS);
    EXPECT_EQ(log.vt_modes[0].relsig, SIGUSR2);
    EXPECT_EQ(log.vt_modes[0].acqsig, SIGUSR2);
    EXPECT_EQ(log.vt_modes[0].frsig, 0);
    EXPECT_EQ(console.keyboard_mode(), K_MEDIUMRAW);
    EXPECT_EQ(console.console_mode(), KD_GRAPHICS);
    struct sigaction handler {};
    // A null new action only reads the handler that is in place.
    sigaction(SIGUSR2, nullptr, &handler);
    EXPECT_NE(handler.sa_handler, SIG_DFL) << "the switch signal is handled";

    EXPECT_TRUE(gr_keyboard_destroy());
    EXPECT_EQ(gr_keyboard(), nullptr);
    log = console.log();
    // The list starts at the VT_SETMODE of the opening, which is the 1. The 5 are the calls that
    // closing the keyboard makes.
    EXPECT_EQ(calls_from(log, "VT_SETMODE").size(), 1u + 5u);
    EXPECT_EQ(console.keyboard_mode(), K_XLATE);
    EXPECT_EQ(console.console_mode(), KD_TEXT);
    EXPECT_EQ(console.current_vt_mode().mode, VT_AUTO);
    EXPECT_EQ(console.current_vt_mode().relsig, 0);
    EXPECT_EQ(log.attributes.back().c_iflag, before.c_iflag) << "the saved attributes come back";
    EXPECT_EQ(log.calls.back(), "close");
    EXPECT_FALSE(gr_keyboard_destroy()) << "nothing left to close";
}

TEST(KeyboardOpen, GraphicsModeOnlyWhenTheConsoleModeCouldBeRead) {
    grtest::keyboard_dir dir;
    console_standin console;
    // The opening still succeeds without the console mode. With no saved value, closing must not
    // write one, but the keyboard mode was saved and is restored.
    console.fail("KDGETMODE");
    console.install();
    ASSERT_TRUE(gr_keyboard_create());
    EXPECT_EQ(console.log().count("KDSETMODE 1"), 0u);
    gr_keyboard_destroy();
    EXPECT_EQ(console.log().count("KDSETMODE 0"), 0u) << "no mode to give back either";
    EXPECT_EQ(console.keyboard_mode(), K_XLATE);
}

TEST(KeyboardOpen, TakesTheLocksFromTheLights) {
    grtest::keyboard_dir dir;
    struct row {
        // Bit 4 is Caps Lock, 2 is Num Lock and 1 is Scroll Lock. With 7 all three are lit, and
        // the state must hold the three lock flags together and nothing else.
        uint8_t leds;
        uint32_t state;
    } rows[] = {{4, gr_state_caps_lock}, {2, gr_state_num_lock}, {1, gr_state_scroll_lock}, {7, 2 | 32 | 64}};
    for (const row& r : rows) {
        grtest::console_keyboard k(r.leds);
        ASSERT_TRUE(k.opened);
        EXPECT_EQ(gr_keyboard()->getState(), r.state) << int(r.leds);
        EXPECT_EQ(k.console.leds(), r.leds) << "written back unchanged";
    }
}

// What an opening that failed left behind: no keyboard, and no console
// mode changed.
void expect_untouched(const console_standin& console) {
    console_log log = console.log();
    // rfind with position 0 tests for a prefix, so KDSKBMODE matches with whatever argument
    // follows it. Writes to the lights are not in the list and are allowed.
    for (const char* call : {"KDSKBMODE", "tcsetattr", "KDSETMODE", "VT_SETMODE"})
        for (const std::string& c : log.calls) EXPECT_NE(c.rfind(call, 0), 0u) << c;
    EXPECT_EQ(gr_keyboard(), nullptr);
    EXPECT_EQ(console.keyboard_mode(), K_XLATE);
}

TEST(KeyboardOpen, WithoutATtyFailsWithAMessage) {
    grtest::keyboard_dir dir;
    console_standin console;
    console.refuse_path("/dev/tty0");
    console.refuse_path("/dev/tty");
    console.install();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gr_keyboard_create());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "DURAZODU: Filed to open a tty\n");
    expect_untouched(console);
}

TEST(KeyboardOpen, WithoutAUsableLayoutFileFailsBeforeAnyModeChanges) {
    testsupport::temp_dir dir;
    // The layout file is looked up in the current directory, so an empty one means there is none.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    console_standin console;
    console.install();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gr_keyboard_create()) << "no keyboard.kbd";
    expect_untouched(console);
    EXPECT_EQ(console.log().calls.back(), "close") << "the tty is given back";

    // A damaged file: its one record passes the end.
    {
        std::ofstream damaged(dir.file("keyboard.kbd"), std::ios::binary);
        // The explicit length keeps the zero bytes, at which a plain string literal would end. The
        // count says two records, but after the first 1816 bytes only 100 are left for the second.
        // The enclosing block closes the file before the keyboard reads it.
        damaged << std::string("\x02\x00\x00\x00", 4) << std::string(1816 + 100, '\0');
    }
    EXPECT_FALSE(gr_keyboard_create());
    // The capture began before the first try, so both failures have to be silent.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    expect_untouched(console);
}

}  // namespace
