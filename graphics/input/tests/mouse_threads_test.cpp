// The GPM mouse end to end: the stand-in daemon writes packets into its
// stream, the reader thread decodes them, and the events come out of
// gr_wait_event on the GUI thread.
#include "graphics/contexts/gr_context.h"
#include "graphics/cursor/cursor_bracket.h"
#include "graphics/cursor/cursor_state.h"
#include "graphics/cursor/gr_cursor.h"
#include "graphics/events/event_wait.h"
#include "graphics/events/gr_event.h"
#include "graphics/input/gpm_mouse.h"
#include "graphics/input/input_sources.h"
#include "graphics/input/mouse_testing.h"
#include "graphics/regions/gr_region.h"
#include "graphics/testsupport/fake_mouse.h"
#include "graphics/testsupport/screen_fixture.h"
#include "graphics/testsupport/screenshot.h"
#include "tools/testsupport/event_wait.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using grtest::fake_mouse;

// The reader thread has moved the sprite to (x, y); read under the cursor
// mutex, as the reader writes it.
bool sprite_reaches(GrCursor& c, int32_t x, int32_t y) {
    // The lock is taken and given back in every round. Holding it across the wait would keep the
    // reader from ever moving the sprite.
    return testsupport::wait_until([&] {
        pthread_mutex_lock(&gr_cursor_state().mutex);
        bool there = c.x == x && c.y == y;
        pthread_mutex_unlock(&gr_cursor_state().mutex);
        return there;
    });
}

// The part of an event these tests compare: its type and where it happened.
struct event {
    int32_t type, x, y;
    bool operator==(const event& o) const { return type == o.type && x == o.x && y == o.y; }
};
// Lets the test library print an event readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const event& e) {
    return out << "{" << e.type << " at " << e.x << ", " << e.y << "}";
}

// An opened 320 x 240 screen whose mouse is the stand-in daemon.
struct mouse_screen {
    // Though the initializer names only the screen, the mouse member is built first because it is
    // declared first. The daemon is therefore there when the screen opens and looks for it.
    explicit mouse_screen(const std::string& layout = "32")
        : screen(grtest::standard_config(layout, 320, 240)) {
        grtest::open_outcome o = grtest::open_screen();
        EXPECT_TRUE(o.ok) << o.err;
        // Repaints come first in the event wait: have them out of the way.
        GrEvent e;
        // Stops when nothing is waiting or at the first event that is not an expose. The time-out
        // is set to zero again after each event.
        timeval zero{};
        while (gr_wait_event(e, &zero) && e.type == gr_event_expose) zero = {};
    }
    // Runs before the members are destroyed, so the screen closes while the daemon and the frame
    // buffer still exist.
    ~mouse_screen() { gr_close_screen(); }
    // The next event, waiting without a time-out.
    event next() {
        // A null time-out waits for good, so a missing event shows as a test that hangs and not as
        // a failed comparison.
        GrEvent e;
        while (!gr_wait_event(e, nullptr)) {
        }
        return event{e.type, e.x, e.y};
    }
    // Every event that is there now.
    std::vector<event> drain() {
        // Polls until nothing is left, keeping the order. To catch all events of a script, a test
        // first waits until the reader has decoded its last packet.
        std::vector<event> out;
        GrEvent e;
        timeval zero{};
        while (gr_wait_event(e, &zero)) {
            out.push_back({e.type, e.x, e.y});
            zero = {};
        }
        return out;
    }
    fake_mouse mouse;
    grtest::standin_screen screen;
};

TEST(GpmMouse, MovementIsSummedAcceleratedAndKeptOnTheScreen) {
    mouse_screen m;
    ASSERT_TRUE(gr_mouse_started());
    // The pointer starts at the centre, (160, 120), and positive y moves it up. A packet holds two
    // movements that are summed: 1 + 2 = 3 moves by 3, but 3 + 3 = 6 counts double and moves by
    // 12, from 163 to 175. The last row goes 256 to the left, from 319 to 63, and downwards it
    // stops at the bottom row, 239.
    struct row {
        const char* packet;
        int32_t x, y;
    } rows[] = {
        {"raw 87 01 00 02 00", 163, 120}, {"raw 87 03 00 03 00", 175, 120}, {"raw 87 FD 00 FD 00", 163, 120},
        {"raw 87 00 03 00 03", 163, 108}, {"move 127 0", 319, 108},          {"move 0 127", 319, 0},
        {"move -128 -128", 63, 240 - 1},
    };
    // Each motion is taken before the next packet is sent, as waiting movements would merge into a
    // single event.
    for (const row& r : rows) {
        SCOPED_TRACE(r.packet);
        m.mouse.run({r.packet});
        EXPECT_EQ(m.next(), (event{gr_event_motion, r.x, r.y}));
    }
    int32_t x, y;
    uint32_t buttons;
    gr_mouse_state(x, y, buttons);
    EXPECT_EQ(x, 63);
    EXPECT_EQ(y, 239);
    // The buttons are recorded only at a change. The packets above all carried 87, yet the value
    // is still the initial 0.
    EXPECT_EQ(buttons, 0u) << "no button change yet";
}

TEST(GpmMouse, ButtonChangesComeAfterAMotionToWhereTheyHappened) {
    mouse_screen m;
    // The first packet with every button up is no button event.
    m.mouse.run({"raw 87 00 00 00 00", "move 2 0", "press left", "move 1 0", "move 1 0", "release left"});
    // The last move ends at 160 + 2 + 1 + 1 = 164, so once the pointer is there the whole script
    // up to that move has been decoded.
    ASSERT_TRUE(m.mouse.reaches(164, 120));
    EXPECT_EQ(m.next(), (event{gr_event_motion, 162, 120}));
    EXPECT_EQ(m.next(), (event{gr_event_left_press, 162, 120}));
    // The two moves of 1 arrive as one motion, which is delivered before the release so that the
    // release happens at the right place.
    EXPECT_EQ(m.next(), (event{gr_event_motion, 164, 120}));
    EXPECT_EQ(m.next(), (event{gr_event_left_release, 164, 120}));
    EXPECT_TRUE(m.drain().empty());
    int32_t x, y;
    uint32_t buttons;
    gr_mouse_state(x, y, buttons);
    // A button that is up has its bit set: in 0x87 the low three bits are all 1. The packet 82
    // below has only the middle one of them set, so two buttons are down at once.
    EXPECT_EQ(buttons, 0x87u) << "the raw byte of the last button change";

    // Left and right in one packet: one per call, left first.
    m.mouse.run({"raw 82 00 00 00 00"});
    EXPECT_EQ(m.next(), (event{gr_event_left_press, 164, 120}));
    EXPECT_EQ(m.next(), (event{gr_event_right_press, 164, 120}));
    m.mouse.run({"raw 87 01 00 00 00"});
    // The movement in this packet is delivered before its two releases, which therefore carry the
    // new position 165.
    EXPECT_EQ(m.next(), (event{gr_event_motion, 165, 120}));
    EXPECT_EQ(m.next(), (event{gr_event_left_release, 165, 120}));
    EXPECT_EQ(m.next(), (event{gr_event_right_release, 165, 120}));
    gr_mouse_state(x, y, buttons);
    EXPECT_EQ(buttons, 0x87u);
}

TEST(GpmMouse, TheRingKeepsTheFirst127ChangesAndDropsTheRest) {
    mouse_screen m;
    std::vector<std::string> script;
    // 65 presses and 65 releases are 130 changes, three more than the ring keeps.
    for (int i = 0; i < 65; ++i) {
        script.push_back("press right");
        script.push_back("release right");
    }
    script.push_back("move 1 0");
    m.mouse.run(script);
    // Nothing may be taken out before the reader has finished. Draining earlier would free places
    // in the ring, and more than 127 changes would get through.
    ASSERT_TRUE(m.mouse.reaches(161, 120));
    int presses = 0, releases = 0, motions = 0;
    for (const event& e : m.drain()) {
        presses += e.type == gr_event_right_press;
        releases += e.type == gr_event_right_release;
        motions += e.type == gr_event_motion;
    }
    EXPECT_EQ(presses + releases, 127);
    // Press and release alternate, beginning with a press, so the first 127 are 64 presses and 63
    // releases.
    EXPECT_EQ(presses, 64);
    EXPECT_EQ(motions, 1) << "the move after the full ring still moves the pointer";
}

TEST(GpmMouse, ABurstLeavesOneWakeByteAndOneMotion) {
    mouse_screen m;
    // One step per packet stays below the doubling, which works on each packet and not on the sum:
    // 100 packets move the pointer from 160 to 260.
    std::vector<std::string> script(100, "move 1 0");
    m.mouse.run(script);
    ASSERT_TRUE(m.mouse.reaches(260, 120));
    int waiting = -1;
    // FIONREAD gives the number of bytes waiting to be read. A byte for every packet could fill
    // the descriptor's buffer while the GUI thread is busy.
    ASSERT_EQ(ioctl(gr_mouse_wake_descriptor_for_tests(), FIONREAD, &waiting), 0);
    EXPECT_LE(waiting, 1);
    EXPECT_EQ(m.drain(), (std::vector<event>{{gr_event_motion, 260, 120}}));
    ASSERT_EQ(ioctl(gr_mouse_wake_descriptor_for_tests(), FIONREAD, &waiting), 0);
    // Taking the events has to use up the wake byte too, or the next wait would wake with nothing
    // to deliver.
    EXPECT_EQ(waiting, 0);
}

TEST(GpmMouse, SplitPacketsAndStrayBytesKeepTheStreamInStep) {
    mouse_screen m;
    // The lone 00 begins no packet and must be skipped without taking bytes from the one after it.
    // The moves before the press add up to 1 + 2 + 3 = 6, giving 166, and the last 4 lead to 170.
    m.mouse.run({"split", "move 1 0", "move 2 0", "raw 00", "move 3 0", "split", "press left", "move 4 0"});
    ASSERT_TRUE(m.mouse.reaches(170, 120));
    EXPECT_EQ(m.drain(), (std::vector<event>{{gr_event_motion, 166, 120}, {gr_event_left_press, 166, 120},
                                             {gr_event_motion, 170, 120}}));
}

TEST(GpmMouse, ThePointerMovesTheSpriteFromTheReaderThread) {
    mouse_screen m;
    auto& device = *m.screen.device;
    std::unique_ptr<GrCursor> arrow(grtest::make_arrow_cursor());
    gr_set_cursor(arrow.get());
    // This is the arrow's white cell at (1, 5), counted from the pointer at (160, 120). After the
    // move the same cell is looked for at (163, 126).
    EXPECT_EQ(grtest::screen_pixel(device, 161, 125), 0x00FFFFFFu) << "drawn at the centre";
    m.mouse.run({"move 2 -1"});
    // The position and the sprite are waited for separately, since the pointer can have its new
    // position before the sprite has been redrawn.
    ASSERT_TRUE(m.mouse.reaches(162, 121));
    // The reader moved the sprite without the GUI thread.
    ASSERT_TRUE(sprite_reaches(*arrow, 162, 121));
    EXPECT_EQ(grtest::screen_pixel(device, 163, 126), 0x00FFFFFFu);
    EXPECT_EQ(grtest::screen_pixel(device, 160, 120), 0u) << "uncovered: the black screen again";
}

TEST(GpmMouse, WithoutADaemonThereIsNoMouseCursorOrMessage) {
    testsupport::temp_dir dir;
    // Names two paths in a new directory where no daemon has made anything, so the opening finds
    // no mouse.
    gr_mouse_set_paths(dir.file("gpmctl"), dir.file("gpmdata"));
    grtest::standin_screen screen(grtest::standard_config("32", 64, 48));
    std::unique_ptr<GrCursor> arrow;
    grtest::open_outcome o = grtest::open_screen();
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.err, "") << "no message";
    arrow.reset(grtest::make_arrow_cursor());
    gr_set_cursor(arrow.get());
    // The whole screen is checked, not just the centre, so an arrow drawn in any place would be
    // noticed.
    for (uint32_t y = 0; y < 48; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(grtest::screen_pixel(*screen.device, x, y), 0u) << "no cursor drawn at " << x << ", " << y;
    EXPECT_FALSE(gr_mouse_pending());
    int32_t bits, x, y;
    uint32_t time;
    EXPECT_FALSE(gr_mouse_dequeue(bits, x, y, time));
    EXPECT_EQ(gr_mouse_queue(), nullptr);
    EXPECT_EQ(gr_cursor_hide_count(), 1);
    gr_close_screen();
}

// The daemon goes away: the stream ends, the pointer stays where it was,
// and the mouse still closes at once.
TEST(GpmMouse, TheStreamEndingLeavesThePointerAndTheCloseWorks) {
    testsupport::temp_dir dir;
    // Held by pointer so that the test can end the daemon while the screen is still open.
    auto daemon = std::make_unique<fake_gpmd>(dir.path());
    ASSERT_TRUE(daemon->ok()) << daemon->error();
    gr_mouse_set_paths(daemon->control_path(), daemon->data_path());
    grtest::standin_screen screen(grtest::standard_config("32", 64, 48));
    ASSERT_TRUE(grtest::open_screen().ok);
    std::string error;
    ASSERT_TRUE(daemon->command("move 3 0", error)) << error;
    // The centre of a 64 x 48 screen is (32, 24), so a move of 3 ends at 35. Waiting for it makes
    // sure the packet was read before the daemon goes.
    ASSERT_TRUE(testsupport::wait_until([] {
        int32_t x, y;
        uint32_t b;
        gr_mouse_state(x, y, b);
        return x == 35;
    }));
    daemon.reset();
    GrEvent e;
    // Skips the exposes. The motion that was decoded before the stream ended must still be
    // delivered.
    do {
        timeval zero{};
        ASSERT_TRUE(gr_wait_event(e, &zero));
    } while (e.type == gr_event_expose);
    EXPECT_EQ((event{e.type, e.x, e.y}), (event{gr_event_motion, 35, 24}));
    gr_close_screen();
    EXPECT_FALSE(gr_mouse_started());
}

// The reader is joined before the frame buffer goes, however busy the
// daemon is: in child processes, so that a crash or a sanitizer report
// shows as the child's exit status.
TEST(GpmMouse, ClosingTheScreenWhileTheDaemonStreamsIsClean) {
    // The runs differ in how far the reader gets before the close, which varies the point at which
    // the two threads meet.
    for (int i = 0; i < 100; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves only through _exit, so it never goes on into the parent's remaining
        // tests. The inner block is there because _exit runs no destructors: the cursor, the
        // screen and the daemon are destroyed at its end. Each exit code names a failure: 3 for
        // the opening, 4 for a mouse still running, 5 for a failed check.
        if (child == 0) {
            {
                fake_mouse mouse;
                grtest::standin_screen screen(grtest::standard_config("32", 64, 48));
                uint32_t w, h, d;
                if (!gr_open_screen(w, h, d)) _exit(3);
                std::unique_ptr<GrCursor> arrow(grtest::make_arrow_cursor());
                gr_set_cursor(arrow.get());
                mouse.daemon.start_flood();
                // Let the first packets through on some runs, none on others.
                for (int k = 0; k < i % 4; ++k) sched_yield();
                // The flood is still running here and stops only afterwards, so the close has to
                // end the reader in the middle of the stream.
                gr_close_screen();
                if (gr_mouse_started()) _exit(4);
                mouse.daemon.stop_flood();
            }
            // A failed check is recorded only in the child's own memory, so it has to be handed to
            // the parent as an exit code.
            _exit(testing::Test::HasFailure() ? 5 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << i << ": status " << status;
    }
}

// The daemon as its own program, found where the build puts its tools, and
// the mouse paths taken from GR_HEADLESS.
TEST(GpmMouse, TheStandInProgramServesAHeadlessRun) {
    testsupport::temp_dir dir;
    // The first pipe carries commands to the program's standard input, the second brings back its
    // output.
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    std::string program = testsupport::tool_path("fake-gpmd");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        // All four originals are closed after the copies are made. If the child kept the writing
        // end of its own input, it would never see that input end.
        for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) close(fd);
        execl(program.c_str(), program.c_str(), dir.path().c_str(), static_cast<char*>(nullptr));
        // Reached only when the program could not be started.
        _exit(127);
    }
    // The parent gives up the ends it does not use. With the writing end of the output still open
    // here, the read below would wait for good if the program died early.
    close(to_child[0]);
    close(from_child[1]);
    char ready[6] = {};
    // Waiting for the ready line makes sure the program is up before the screen opens and looks
    // for its paths. The buffer has no terminating zero, so the string is built with its length.
    ASSERT_EQ(read(from_child[0], ready, 6), 6) << program << " did not start";
    EXPECT_EQ(std::string(ready, 6), "ready\n");
    std::string headless = "gpmctl=" + dir.file("gpmctl") + ",gpmdata=" + dir.file("gpmdata");
    setenv("GR_HEADLESS", headless.c_str(), 1);
    {
        grtest::standin_screen screen(grtest::standard_config("16", 64, 48));
        ASSERT_TRUE(grtest::open_screen().ok);
        ASSERT_TRUE(gr_mouse_started());
        std::string line = "move -4 2\n";
        ASSERT_EQ(write(to_child[1], line.data(), line.size()), ssize_t(line.size()));
        // From the centre (32, 24), -4 goes left to 28, and 2 goes up to 22.
        ASSERT_TRUE(testsupport::wait_until([] {
            int32_t x, y;
            uint32_t b;
            gr_mouse_state(x, y, b);
            return x == 28 && y == 22;
        }));
        gr_close_screen();
    }
    // The end of its input is what makes the program finish, so this has to come before waitpid,
    // which would otherwise wait without end.
    close(to_child[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(from_child[0]);
}

// The pointer over a shadowed window on every depth, where a person can
// see it, before and after a move.
TEST(GpmMouse, ScreenshotsOfThePointerOverAShadowedWindow) {
    for (const char* layout : {"32", "16", "8", "4"}) {
        SCOPED_TRACE(layout);
        fake_mouse mouse;
        grtest::standin_screen screen(grtest::standard_config(layout, 320, 240));
        ASSERT_TRUE(grtest::open_screen().ok);
        auto& device = *screen.device;
        GrContext& c = *gr_screen.screen_context;
        // The colour white shows as on this depth; then a light desktop, a
        // window and its shadow, drawn straight.
        grtest::fill_rect(c, GrRect{0, 0, 1, 1}, 0x00FFFFFF);
        // A depth with few colours may not return white as it was written, so the value is read
        // back and used for the comparison further down.
        uint32_t white = grtest::screen_pixel(device, 0, 0);
        grtest::fill_rect(c, GrRect{0, 0, 320, 240}, 0x00D0D0D0);
        // The shadow has the window's size, shifted by 6 both ways, and is drawn first so that the
        // window covers all but its right and lower edges.
        grtest::fill_rect(c, GrRect{146, 106, 266, 196}, 0x00606060);
        grtest::fill_rect(c, GrRect{140, 100, 260, 190}, 0x00A05020);
        // The picture without a pointer, row by row at y * 320 + x. All later checks compare with
        // it, so it is taken before the cursor is set.
        std::vector<uint32_t> before(size_t(320) * 240);
        for (uint32_t y = 0; y < 240; ++y)
            for (uint32_t x = 0; x < 320; ++x) before[y * 320 + x] = grtest::screen_pixel(device, x, y);
        std::unique_ptr<GrCursor> arrow(grtest::make_arrow_cursor());
        gr_set_cursor(arrow.get());
        grtest::save_screenshot(device, std::string(".") + layout + ".shown");
        // The arrow at the centre, over the window's corner: black outline
        // and white inside where the sprite has them, the window elsewhere.
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                int cell = grtest::arrow_pixels::cell(x, y);
                // Cell 1 is the black outline, 2 the white inside, and any other cell lets the
                // picture underneath show through.
                uint32_t want = cell == 1 ? 0u : cell == 2 ? white : before[size_t(120 + y) * 320 + 160 + x];
                ASSERT_EQ(grtest::screen_pixel(device, uint32_t(160 + x), uint32_t(120 + y)), want) << x << ", " << y;
            }
        // Both movements are large enough to count double: 160 + 60 = 220 and 120 - 40 = 80.
        mouse.run({"move 30 20"});
        ASSERT_TRUE(mouse.reaches(220, 80));
        ASSERT_TRUE(sprite_reaches(*arrow, 220, 80));
        grtest::save_screenshot(device, std::string(".") + layout + ".moved");
        for (uint32_t y = 0; y < 240; ++y)
            for (uint32_t x = 0; x < 320; ++x) {
                // Only the cells the arrow paints are left out. The clear cells of its 16 x 16 box
                // and the place it came from must show the old picture.
                bool in_sprite = x >= 220 && x < 236 && y >= 80 && y < 96 &&
                                 grtest::arrow_pixels::cell(int32_t(x - 220), int32_t(y - 80)) != 0;
                if (!in_sprite) {
                    ASSERT_EQ(grtest::screen_pixel(device, x, y), before[y * 320 + x]) << x << ", " << y;
                }
            }
        // The mouse is closed first, so no reader thread can still be moving the sprite when the
        // cursor is freed.
        gr_mouse_close();
        arrow.reset();
        // With the cursor gone, the picture under its last place must be back in full.
        for (uint32_t y = 80; y < 96; ++y)
            for (uint32_t x = 220; x < 236; ++x) ASSERT_EQ(grtest::screen_pixel(device, x, y), before[y * 320 + x]);
        gr_close_screen();
    }
}

}  // namespace
