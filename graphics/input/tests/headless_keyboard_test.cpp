// A headless run takes its key bytes from the FIFO GR_HEADLESS names.
#include "graphics/events/event_wait.h"
#include "graphics/events/gr_event.h"
#include "graphics/input/input_sources.h"
#include "graphics/screen/screen.h"
#include "graphics/screen/screen_testing.h"
#include "graphics/testsupport/console_keyboard.h"
#include "graphics/testsupport/screen_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a fresh 64x48, 16-bit frame buffer file inside the test's own directory and returns its
// path. A helper that returns a value cannot use ASSERT, so if the tool fails the test is marked
// failed but still runs on with the path.
std::string headless_screen(const grtest::keyboard_dir& dir) {
    std::string file = dir.dir.file("s.fb");
    EXPECT_EQ(
        testsupport::run_command({testsupport::tool_path("fbshot"), "--new", file, "64x48", "16"}).status, 0);
    gr_screen_reset_for_tests();
    return file;
}

TEST(HeadlessKeyboard, ReadsKeyBytesFromTheNamedFifo) {
    grtest::keyboard_dir dir;
    std::string fb = headless_screen(dir);
    std::string fifo = dir.dir.file("keys");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(setenv("GR_HEADLESS", ("fb=" + fb + ",kbd=" + fifo).c_str(), 1), 0);
    grtest::open_outcome o = grtest::open_screen();
    ASSERT_TRUE(o.ok) << o.err;
    EXPECT_EQ(o.err, "");
    ASSERT_NE(gr_keyboard(), nullptr);

    // Opening a FIFO for writing with O_NONBLOCK fails with ENXIO while nobody has it open for
    // reading, so a valid descriptor here also shows that the open screen holds the reading end.
    int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // Shift down, a down, a up, Shift up. A release is the key code plus 128: 30 + 128 = 158 and
    // 42 + 128 = 170.
    const uint8_t bytes[] = {42, 30, 158, 170};
    ASSERT_EQ(write(writer, bytes, sizeof bytes), ssize_t(sizeof bytes));
    close(writer);
    std::vector<GrEvent> keys;
    // A zero time-out only polls, so the loop ends once nothing is waiting. Other events, such as
    // exposes, are taken and dropped.
    for (;;) {
        GrEvent e;
        timeval zero{};
        if (!gr_wait_event(e, &zero)) break;
        if (e.type == gr_event_key_press || e.type == gr_event_key_release) keys.push_back(e);
    }
    ASSERT_EQ(keys.size(), 4u);
    // Index 1 is the press of code 30, made while Shift is down, hence the capital.
    EXPECT_EQ(keys[1].text[0], uint32_t('A'));
    gr_close_screen();
    EXPECT_EQ(gr_keyboard(), nullptr);
}

TEST(HeadlessKeyboard, RunsWithoutAKeyboardWhenNoneIsNamed) {
    // Both ways of asking for no keyboard: naming none, and leaving the entry out.
    for (const char* kbd : {"kbd=none,", ""}) {
        grtest::keyboard_dir dir;
        std::string fb = headless_screen(dir);
        ASSERT_EQ(setenv("GR_HEADLESS", (kbd + ("fb=" + fb)).c_str(), 1), 0);
        grtest::open_outcome o = grtest::open_screen();
        ASSERT_TRUE(o.ok) << o.err;
        EXPECT_EQ(o.err, "") << kbd;
        EXPECT_EQ(gr_keyboard(), nullptr) << "a screen stand-in never meets the machine's console: " << kbd;
        gr_close_screen();
    }
}

}  // namespace
