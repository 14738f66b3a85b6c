#include "graphics/screen/console_switch.h"

#include "graphics/cursor/cursor_bracket.h"
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"
#include "graphics/input/linux_keyboard.h"
#include "graphics/screen/screen.h"
#include "graphics/windows/gr_window.h"
#include "platform/console/console_ops.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int console_pipe[2] = {-1, -1};

// The answer to the kernel; without a keyboard there is no terminal to
// answer on, which counts as a failed answer.
void answer(int value) {
    GrKeyboard* keyboard = gr_keyboard();
    int fd = keyboard ? keyboard->descriptor() : -1;
    if (fd < 0 || gr_console().release_display(fd, value) != 0) gr_beep();
}

bool take_byte() {
    uint8_t byte;
    return read(console_pipe[0], &byte, 1) == 1;
}

}  // namespace

void gr_console_signal(int) {
    // Only what is safe in a handler: one byte, errno kept for the code
    // that was interrupted. A full pipe already holds a switch to run.
    int saved = errno;
    const uint8_t byte = 1;
    if (console_pipe[1] >= 0) {
        [[maybe_unused]] ssize_t written = write(console_pipe[1], &byte, 1);
    }
    errno = saved;
}

void gr_console_install_handler() {
    if (console_pipe[0] < 0 && pipe2(console_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        console_pipe[0] = console_pipe[1] = -1;
    // Without SA_RESTART: the signal cuts a sleeping select() short.
    struct sigaction action {};
    action.sa_handler = gr_console_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR2, &action, nullptr);
}

int gr_console_descriptor() { return console_pipe[0]; }

bool gr_console_switch_pending() {
    if (console_pipe[0] < 0) return false;
    pollfd ready{console_pipe[0], POLLIN, 0};
    return poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN);
}

void gr_console_switch() {
    if (!take_byte()) return;
    bool locked = false;
    if (gr_console_active()) {
        // The GUI thread is in its wait, outside every cursor bracket: the
        // mutex is free of it. Held from here, it keeps the mouse thread's
        // sprite off the screen; the GUI lock, which this thread keeps,
        // holds back every other drawing thread.
        gr_cursor_mutex_lock();
        locked = true;
        gr_set_console_active(false);
        answer(1);
        // Away: nothing is drawn and nothing else is read until the next
        // switch signal, which is the display coming back.
        for (;;) {
            pollfd ready{console_pipe[0], POLLIN, 0};
            if (poll(&ready, 1, -1) > 0 && take_byte()) break;
        }
    }
    answer(VT_ACKACQ);
    gr_set_console_active(true);
    gr_keyboard_reactivate();
    // Another console drew over everything: repaint the whole screen.
    gr_root_window().invalidate(true);
    if (locked) gr_cursor_mutex_unlock();
}
