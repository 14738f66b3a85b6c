#include "graphics/input/gpm_mouse.h"

#include "graphics/cursor/gr_cursor.h"
#include "graphics/events/gr_event.h"
#include "graphics/input/gpm_packet.h"
#include "graphics/input/input_sources.h"
#include "graphics/input/mouse_testing.h"
#include "graphics/screen/headless.h"
#include "graphics/screen/screen.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

#ifdef DEVICE_FENCE
constexpr bool fenced = true;
#else
constexpr bool fenced = false;
#endif

constexpr int32_t ring_size = 128;
constexpr int32_t button_bits = 0x7E;
// How long the reader sleeps after the stream ended (the daemon went away)
// before it looks again; a stop ends the sleep at once.
constexpr int stream_retry_ms = 250;

struct ring_entry {
    int32_t bits, x, y;
    uint32_t time;
};

struct mouse_state {
    // Written by the reader thread and the opening; read by the cursor
    // bracket on the GUI thread without the mouse mutex.
    std::atomic<int32_t> x{0}, y{0};
    // The rest under the mouse mutex.
    int32_t reportedX = 0, reportedY = 0;
    ring_entry ring[ring_size]{};
    int32_t readIndex = 0, writeIndex = 0;
    uint8_t lastButtons = 0;
    bool started = false, startPending = false;
    bool wakePending = false;
    int stream = -1;
    int wake[2] = {-1, -1};
    int stop[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    pthread_t thread{};
};

mouse_state mouse;
// Statically made and never destroyed: the event wait may lock it through
// the queue at any time, so it outlives every open and close.
pthread_mutex_t mouse_mutex = PTHREAD_MUTEX_INITIALIZER;

std::string control_path, data_path;
bool paths_set = false;

void close_descriptor(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The daemon's two paths, or false when this build may not look for one.
bool daemon_paths(std::string& control, std::string& data) {
    if (paths_set) {
        control = control_path;
        data = data_path;
        return true;
    }
    auto c = gr_headless_setting("gpmctl"), d = gr_headless_setting("gpmdata");
    if (fenced && !c && !d) return false;
    control = c ? *c : "/dev/gpmctl";
    data = d ? *d : "/dev/gpmdata";
    return true;
}

// A daemon listens on the control socket. Nothing is sent; the socket is
// closed in every case.
bool probe(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    bool ok = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return ok;
}

// Under the mouse mutex.
bool ring_empty() { return mouse.readIndex == mouse.writeIndex; }
bool ring_full() { return (mouse.writeIndex + 1) % ring_size == mouse.readIndex; }

// Under the mouse mutex; the cursor mutex is taken inside.
void enqueue(int32_t bits, uint8_t buttons, int32_t x, int32_t y) {
    if (bits & gr_event_motion) {
        gr_cursor_move_current(x, y);
        mouse.x = x;
        mouse.y = y;
    }
    if (!(bits & button_bits)) return;
    mouse.lastButtons = buttons;
    // A full ring drops the change; motion is never queued, so the
    // position stays current.
    if (ring_full()) return;
    mouse.ring[mouse.writeIndex] = ring_entry{bits & button_bits, x, y, 0};
    mouse.writeIndex = (mouse.writeIndex + 1) % ring_size;
}

void take_packet(const gr_gpm_packet& packet, uint8_t& previous) {
    gr_gpm_motion m = gr_gpm_decode(packet, previous);
    previous = packet.bytes[0];
    if (m.bits == 0) return;
    // Only this thread and the opening write the position.
    int32_t x = std::clamp<int64_t>(int64_t(mouse.x.load()) + m.dx, 0, int64_t(gr_screen.width) - 1);
    int32_t y = std::clamp<int64_t>(int64_t(mouse.y.load()) + m.dy, 0, int64_t(gr_screen.height) - 1);
    pthread_mutex_lock(&mouse_mutex);
    enqueue(m.bits, packet.bytes[0], x, y);
    // At most one wake byte waits in the pipe.
    if (!mouse.wakePending) {
        uint8_t one = 1;
        if (write(mouse.wake[1], &one, 1) == 1) mouse.wakePending = true;
    }
    pthread_mutex_unlock(&mouse_mutex);
}

// Sleeps until the stop pipe is written or the time runs out.
void wait_for_stop(int ms) {
    pollfd stop{mouse.stop[0], POLLIN, 0};
    poll(&stop, 1, ms);
}

void* reader(void*) {
    gr_gpm_assembler assembler;
    uint8_t previous = 7;  // all buttons up
    for (;;) {
        pollfd fds[2] = {{mouse.stream, POLLIN, 0}, {mouse.stop[0], POLLIN, 0}};
        int ready = poll(fds, 2, -1);
        if (mouse.stopping.load()) break;
        if (ready <= 0) continue;
        uint8_t bytes[64];
        ssize_t n = read(mouse.stream, bytes, sizeof bytes);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            // The daemon went away (or the stream failed): look again
            // later instead of spinning on the end of the stream.
            wait_for_stop(stream_retry_ms);
            continue;
        }
        for (ssize_t i = 0; i < n; ++i) {
            gr_gpm_packet packet;
            if (assembler.feed(bytes[i], packet)) take_packet(packet, previous);
        }
    }
    return nullptr;
}

// The event wait's view of the mouse.
class gpm_queue final : public GrMouseQueue {
public:
    bool pending() override { return gr_mouse_pending(); }
    bool dequeue(int32_t& bits, int32_t& x, int32_t& y, uint32_t& time) override {
        return gr_mouse_dequeue(bits, x, y, time);
    }
    void lock() override { gr_mouse_lock(); }
    void unlock() override { gr_mouse_unlock(); }
    int32_t wakeDescriptor() override { return mouse.wake[0]; }
    void wakeTaken() override { mouse.wakePending = false; }
};

gpm_queue queue;

void give_up_start() {
    close_descriptor(mouse.wake[0]);
    close_descriptor(mouse.wake[1]);
    close_descriptor(mouse.stop[0]);
    close_descriptor(mouse.stop[1]);
    close_descriptor(mouse.stream);
    mouse.started = false;
    mouse.startPending = false;
}

// With start pending: the reader starts, and the pointer is shown for the
// first time.
void start() {
    pthread_mutex_lock(&mouse_mutex);
    if (!mouse.startPending) {
        pthread_mutex_unlock(&mouse_mutex);
        return;
    }
    mouse.started = true;
    mouse.stopping = false;
    if (pipe2(mouse.wake, O_NONBLOCK | O_CLOEXEC) != 0 || pipe2(mouse.stop, O_NONBLOCK | O_CLOEXEC) != 0) {
        give_up_start();
        pthread_mutex_unlock(&mouse_mutex);
        return;
    }
    // The reader runs with every signal blocked, so that the GUI thread's
    // SIGUSR1 and SIGUSR2 land on the GUI thread.
    sigset_t all, saved;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    int created = pthread_create(&mouse.thread, nullptr, reader, nullptr);
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (created != 0) {
        give_up_start();
        pthread_mutex_unlock(&mouse_mutex);
        return;
    }
    // The reader cannot move the sprite yet: it needs the mouse mutex.
    gr_cursor_pointer_start();
    mouse.startPending = false;
    gr_set_mouse_queue(&queue);
    pthread_mutex_unlock(&mouse_mutex);
}

}  // namespace

void gr_mouse_set_paths(const std::string& control, const std::string& data) {
    control_path = control;
    data_path = data;
    paths_set = true;
}

void gr_mouse_open() {
    pthread_mutex_lock(&mouse_mutex);
    if (mouse.started || mouse.startPending) {
        pthread_mutex_unlock(&mouse_mutex);
        return;
    }
    mouse.x = int32_t(gr_screen.width / 2);
    mouse.y = int32_t(gr_screen.height / 2);
    mouse.reportedX = mouse.x;
    mouse.reportedY = mouse.y;
    mouse.readIndex = mouse.writeIndex = 0;
    mouse.lastButtons = 0;
    mouse.wakePending = false;
    pthread_mutex_unlock(&mouse_mutex);

    std::string control, data;
    if (!daemon_paths(control, data) || !probe(control)) return;
    // Non-blocking, or the open would wait for a writer; the reads then
    // block.
    int fd = ::open(data.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return;
    }
    pthread_mutex_lock(&mouse_mutex);
    mouse.stream = fd;
    mouse.startPending = true;
    pthread_mutex_unlock(&mouse_mutex);
    start();
}

void gr_mouse_close() {
    pthread_mutex_lock(&mouse_mutex);
    bool started = mouse.started;
    if (!started) {
        close_descriptor(mouse.stream);
        mouse.startPending = false;
        pthread_mutex_unlock(&mouse_mutex);
        return;
    }
    pthread_mutex_unlock(&mouse_mutex);
    // The reader is asked to stop and joined, never cancelled: it may be
    // inside a cursor move holding both mutexes.
    mouse.stopping = true;
    uint8_t one = 1;
    while (write(mouse.stop[1], &one, 1) < 0 && errno == EINTR) {
    }
    pthread_join(mouse.thread, nullptr);
    if (gr_mouse_queue() == &queue) gr_set_mouse_queue(nullptr);
    pthread_mutex_lock(&mouse_mutex);
    give_up_start();
    pthread_mutex_unlock(&mouse_mutex);
    gr_cursor_pointer_stop();
}

bool gr_mouse_pending() {
    if (mouse.startPending) start();
    pthread_mutex_lock(&mouse_mutex);
    bool pending = mouse.started && (!ring_empty() || mouse.x.load() != mouse.reportedX ||
                                     mouse.y.load() != mouse.reportedY);
    pthread_mutex_unlock(&mouse_mutex);
    return pending;
}

bool gr_mouse_dequeue(int32_t& bits, int32_t& x, int32_t& y, uint32_t& time) {
    pthread_mutex_lock(&mouse_mutex);
    bool taken = false;
    time = 0;
    if (!mouse.started) {
    } else if (ring_empty()) {
        if (mouse.x.load() != mouse.reportedX || mouse.y.load() != mouse.reportedY) {
            bits = gr_event_motion;
            x = mouse.reportedX = mouse.x.load();
            y = mouse.reportedY = mouse.y.load();
            taken = true;
        }
    } else {
        ring_entry& e = mouse.ring[mouse.readIndex];
        taken = true;
        if (e.x != mouse.reportedX || e.y != mouse.reportedY) {
            // Each button change comes after a motion to where it happened.
            bits = gr_event_motion;
            x = mouse.reportedX = e.x;
            y = mouse.reportedY = e.y;
        } else {
            for (int32_t bit = gr_event_left_press; bit <= gr_event_middle_release; bit <<= 1) {
                if (!(e.bits & bit)) continue;
                bits = bit;
                e.bits &= ~bit;
                break;
            }
            x = e.x;
            y = e.y;
            time = e.time;
            if (!(e.bits & button_bits)) mouse.readIndex = (mouse.readIndex + 1) % ring_size;
        }
    }
    pthread_mutex_unlock(&mouse_mutex);
    return taken;
}

void gr_mouse_state(int32_t& x, int32_t& y, uint32_t& buttons) {
    pthread_mutex_lock(&mouse_mutex);
    x = mouse.x.load();
    y = mouse.y.load();
    buttons = mouse.lastButtons;
    pthread_mutex_unlock(&mouse_mutex);
}

void gr_mouse_lock() { pthread_mutex_lock(&mouse_mutex); }
void gr_mouse_unlock() { pthread_mutex_unlock(&mouse_mutex); }

void gr_pointer_position(int32_t& x, int32_t& y) {
    x = mouse.x.load();
    y = mouse.y.load();
}

void gr_mouse_set_position_for_tests(int32_t x, int32_t y) {
    mouse.x = x;
    mouse.y = y;
}

int gr_mouse_wake_descriptor_for_tests() { return mouse.wake[0]; }

bool gr_mouse_started() {
    pthread_mutex_lock(&mouse_mutex);
    bool started = mouse.started;
    pthread_mutex_unlock(&mouse_mutex);
    return started;
}
