#include "graphics/events/gui_lock.h"

#include "graphics/events/gui_lock_internal.h"
#include "graphics/screen/screen.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

pthread_mutex_t gui_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
// Changed only by the holder; atomic so that a debug check may read it.
std::atomic<int> depth{0};

// A signal alone is lost when it comes after the GUI thread gave up the
// lock but before its select() began; a byte in this pipe is seen by the
// select() whenever it starts. Changed only under the GUI lock.
int wake_pipe[2] = {-1, -1};
bool wake_pending = false;
std::once_flag wake_pipe_made;

void make_wake_pipe() {
    std::call_once(wake_pipe_made, [] {
        if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    });
}

void make_recursive(pthread_mutex_t& m) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

}  // namespace

void gr_lock() {
    pthread_mutex_lock(&gui_mutex);
    depth.fetch_add(1, std::memory_order_relaxed);
}

void gr_unlock(bool wake) {
    if (wake) {
        make_wake_pipe();
        if (!wake_pending && wake_pipe[1] >= 0) {
            const char byte = 1;
            if (write(wake_pipe[1], &byte, 1) == 1) wake_pending = true;
        }
        if (gr_screen_is_open()) pthread_kill(gr_screen.gui_thread, SIGUSR1);
    }
    depth.fetch_sub(1, std::memory_order_relaxed);
    pthread_mutex_unlock(&gui_mutex);
}

void gr_wake_signal(int) {}

int gr_gui_lock_depth() { return depth.load(std::memory_order_relaxed); }

int gr_wake_descriptor() {
    make_wake_pipe();
    return wake_pipe[0];
}

bool gr_take_wake(bool readable) {
    if (!wake_pending && !readable) return false;
    char bytes[16];
    while (read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
    wake_pending = false;
    return true;
}

void gr_gui_lock_renew_if_free() {
    if (pthread_mutex_trylock(&gui_mutex) != 0) return;
    bool free = depth.load(std::memory_order_relaxed) == 0;
    pthread_mutex_unlock(&gui_mutex);
    if (free) {
        pthread_mutex_destroy(&gui_mutex);
        make_recursive(gui_mutex);
    }
}

void gr_gui_lock_reset_for_tests() {
    if (pthread_mutex_trylock(&gui_mutex) != 0) return;
    gr_take_wake();
    pthread_mutex_unlock(&gui_mutex);
    while (depth.load(std::memory_order_relaxed) > 0) gr_unlock(false);
}
