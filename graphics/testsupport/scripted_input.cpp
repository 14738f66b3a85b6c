/*
 * Feeds the event wait from a test: push puts a mouse event in a queue and a wake byte in a pipe,
 * and the keyboard turns each byte read from its descriptor into a key press. The mutex guards the
 * queue, so a test may push while another thread waits.
 */
#include "graphics/testsupport/scripted_input.h"

#include "graphics/events/gr_event.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/select.h>
#include <unistd.h>

namespace grtest {

scripted_mouse::scripted_mouse() { EXPECT_EQ(pipe2(pipe, O_NONBLOCK | O_CLOEXEC), 0); }

scripted_mouse::~scripted_mouse() {
    close(pipe[0]);
    close(pipe[1]);
}

void scripted_mouse::push(int32_t bits, int32_t x, int32_t y) {
    std::lock_guard<std::mutex> hold(mutex);
    queue.push_back({bits, x, y});
    // One byte covers all events queued until wakeTaken clears the flag: three pushes in a row
    // write a single byte.
    if (!wakePending) {
        const uint8_t one = 1;
        EXPECT_EQ(write(pipe[1], &one, 1), 1);
        wakePending = true;
    }
}

void scripted_mouse::wakeWith(uint8_t byte) {
    std::lock_guard<std::mutex> hold(mutex);
    EXPECT_EQ(write(pipe[1], &byte, 1), 1);
    // A push after this adds no byte of its own until the wake is taken.
    wakePending = true;
}

bool scripted_mouse::pending() {
    std::lock_guard<std::mutex> hold(mutex);
    return !queue.empty();
}

bool scripted_mouse::dequeue(int32_t& bits, int32_t& x, int32_t& y, uint32_t& time) {
    // Takes the mutex itself, so it must not be called by a thread that holds lock(): std::mutex
    // is not recursive.
    std::lock_guard<std::mutex> hold(mutex);
    if (queue.empty()) return false;
    bits = queue.front().bits;
    x = queue.front().x;
    y = queue.front().y;
    time = 0;
    queue.pop_front();
    return true;
}

void scripted_keyboard::processScancode(GrEvent& event, uint8_t code) {
    if (code == writes_nothing) return;
    event.type = gr_event_key_press;
    event.window = nullptr;
    event.key = code;
    // Code 0 is still a key press, but one without text.
    event.textCount = code ? 1 : 0;
    event.text[0] = code;
    event.repeat = 0;
    event.state = state;
    event.time = 0;
}

bool scripted_keyboard::hasInput() {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(terminal, &set);
    // A zero timeout makes select a poll.
    timeval zero{};
    return select(terminal + 1, &set, nullptr, nullptr, &zero) > 0;
}

void scripted_keyboard::readEvent(GrEvent& event) {
    uint8_t byte;
    if (read(terminal, &byte, 1) == 1) processScancode(event, byte);
}

test_pipe::test_pipe() {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    read_end = ends[0];
    write_end = ends[1];
}

test_pipe::~test_pipe() {
    close(read_end);
    close(write_end);
}

void test_pipe::put(uint8_t byte) const { EXPECT_EQ(write(write_end, &byte, 1), 1); }

}  // namespace grtest
