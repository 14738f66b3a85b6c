// Windows on a stand-in screen from end to end: key bytes from the console
// reach the focused window through the layout, mouse packets move the
// pointer and press the window under it, and overlapping windows show their
// colours in the screen's pixel format.
#include "graphics/input/gpm_mouse.h"
#include "graphics/input/mouse_testing.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXWindow.h"
#include "toolkit/testsupport/headless_app.h"
#include "tools/testsupport/event_wait.h"

#include <gtest/gtest.h>

#include <vector>

using tktest::bring_up;
using tktest::headless_app;
using tktest::headless_options;
using tktest::LoggedWindow;
using tktest::message_log;

namespace {

using windows = std::vector<FXWindow*>;

// Runs the loop until the log holds the message type, within the generous
// deadline of the tests' waits.
bool run_until_received(headless_app& h, const message_log& log, FXuint type) {
    return testsupport::wait_until([&] {
        h.run_until_idle(1000);
        return !log.receivers(type).empty();
    });
}

TEST(WindowConsole, AScanCodeReachesTheFocusedWindowAsTheLayoutsKeysym) {
    headless_options o;
    o.keyboard = true;
    headless_app h(o);
    message_log log;
    LoggedWindow S(&h.app(), &log, 10, 10, 100, 80);
    bring_up(S);
    h.app().setFocusWindow(&S);
    h.run_until_idle();
    log.clear();
    h.type_scancodes({30, 158});  // the key 'A' pressed and released
    ASSERT_TRUE(run_until_received(h, log, SEL_KEYRELEASE));
    EXPECT_EQ(log.receivers(SEL_KEYPRESS), (windows{&S}));
    EXPECT_EQ(h.app().getEvent().code, FXint('a'));
    EXPECT_EQ(h.app().getKeyWindow(), &S);
    h.app().setFocusWindow(nullptr);
}

TEST(WindowMouse, APacketMovesThePointerAndAButtonPressesTheWindowUnderIt) {
    headless_options o;
    o.mouse = true;
    headless_app h(o);
    ASSERT_TRUE(gr_mouse_started());
    message_log log;
    // The pointer starts in the middle of the screen, (160, 120).
    LoggedWindow S(&h.app(), &log, 100, 80, 120, 80);
    LoggedWindow A(&S, &log, 60, 40, 30, 30);
    bring_up(S);
    bring_up(A);
    h.run_until_idle();
    log.clear();

    h.mouse({"move 4 -2"});
    ASSERT_TRUE(h.fake_mouse()->reaches(164, 122));
    ASSERT_TRUE(run_until_received(h, log, SEL_MOTION));
    EXPECT_EQ(log.receivers(SEL_ENTER), (windows{&S, &A}));
    EXPECT_EQ(h.app().getEvent().win_x, 4);
    EXPECT_EQ(h.app().getEvent().win_y, 2);

    h.mouse({"press left"});
    ASSERT_TRUE(run_until_received(h, log, SEL_LEFTBUTTONPRESS));
    EXPECT_EQ(log.receivers(SEL_LEFTBUTTONPRESS), (windows{&A}));
    FXint x, y;
    FXuint buttons;
    ASSERT_TRUE(A.getCursorPosition(x, y, buttons));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
    h.mouse({"release left"});
    ASSERT_TRUE(run_until_received(h, log, SEL_LEFTBUTTONRELEASE));
}

// The colour a test colour shows as on a stand-in of the layout: the 16-bit
// screen keeps the high 5, 6 and 5 bits; the 8-bit one shows the nearest
// level of its 6 x 6 x 6 cube.
FXColor shows_as(const std::string& layout, FXColor c) {
    FXuint r = FXREDVAL(c), g = FXGREENVAL(c), b = FXBLUEVAL(c);
    if (layout == "16") return (r & 0xF8) | (g & 0xFC) << 8 | (b & 0xF8) << 16;
    auto level = [](FXuint v) { return (v * 5 + 127) / 255 * 51; };
    return level(r) | level(g) << 8 | level(b) << 16;
}

TEST(WindowScreenshot, ThreeOverlappingWindowsOneRaised) {
    for (const std::string layout : {"16", "8"}) {
        SCOPED_TRACE(layout);
        headless_app h({layout, 320, 240});
        const FXColor red = FXRGB(255, 0, 0), green = FXRGB(0, 255, 0), blue = FXRGB(0, 0, 255);
        LoggedWindow a(&h.app(), nullptr, 20, 20, 160, 120);
        LoggedWindow b(&h.app(), nullptr, 80, 60, 160, 120);
        LoggedWindow c(&h.app(), nullptr, 140, 100, 160, 120);
        a.setBackColor(red);
        b.setBackColor(green);
        c.setBackColor(blue);
        for (LoggedWindow* w : {&a, &b, &c}) bring_up(*w);
        b.raise();
        h.run_until_idle();
        grtest::save_screenshot(h.screen(), layout);

        struct probe {
            uint32_t x, y;
            FXColor colour;
        };
        for (const probe& p : std::vector<probe>{
                 {30, 30, red},             // a alone
                 {100, 80, green},          // b over a
                 {160, 120, green},         // b raised over c
                 {200, 170, green},         // b over c's middle
                 {290, 210, blue},          // c alone
                 {10, 10, FXRGB(58, 110, 165)},  // the desktop's blue
             }) {
            EXPECT_EQ(grtest::screen_pixel(h.screen(), p.x, p.y), shows_as(layout, p.colour))
                << "at " << p.x << ", " << p.y;
        }
    }
}

}  // namespace
