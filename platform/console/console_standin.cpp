/*
 * Acts as a console terminal in memory: each table call is logged, checked, and then answered from
 * fields that the set calls change. Apart from open(), the calls go through record(), which
 * decides whether they succeed, and only then does a method touch the stored state. The log, the
 * state and the descriptors share one mutex, which record() takes and drops before the method
 * takes it again. The remaining methods serve the test side: they feed key bytes, read the state
 * back or wait for a call to appear in the log.
 */
#include "platform/console/console_standin.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

// Compares whole entries, value included, so asking for "KDSKBMODE" does not count "KDSKBMODE 2".
size_t console_log::count(const std::string& call) const {
    return size_t(std::count(calls.begin(), calls.end(), call));
}

console_standin::console_standin() {
    // A terminal in its ordinary cooked state, as a console would start.
    attributes_.c_iflag = ICRNL | IXON;
    attributes_.c_oflag = OPOST | ONLCR;
    attributes_.c_cflag = CS8 | CREAD | B38400;
    attributes_.c_lflag = ISIG | ICANON | ECHO;
    vt_mode_.mode = VT_AUTO;
}

console_standin::console_standin(const std::string& fifo) : console_standin() { fifo_ = fifo; }

console_standin::~console_standin() {
    if (!gr_console_ops_is_linux() && &gr_console() == this) gr_use_console_ops(nullptr);
    if (near_ >= 0) ::close(near_);
    if (far_ >= 0) ::close(far_);
}

void console_standin::install() { gr_use_console_ops(this); }

// Changes the LEDs from the test's side: unlike set_leds(), it needs no descriptor and leaves no
// entry in the log.
void console_standin::set_leds_state(uint8_t leds) {
    std::lock_guard<std::mutex> hold(mutex_);
    leds_ = leds;
}

uint8_t console_standin::leds() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return leds_;
}

int console_standin::keyboard_mode() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return keyboard_mode_;
}

int console_standin::console_mode() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return console_mode_;
}

vt_mode console_standin::current_vt_mode() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return vt_mode_;
}

void console_standin::feed(const std::vector<uint8_t>& bytes) {
    int end;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        // A FIFO loops back, so bytes written to the handed-out descriptor are read from that same
        // one, while a socketpair is fed through its other end. The lock covers just this choice,
        // so a write that blocks on a full buffer does not hold up the reader's calls.
        end = fifo_ ? near_ : far_;
    }
    size_t done = 0;
    while (end >= 0 && done < bytes.size()) {
        ssize_t n = ::write(end, bytes.data() + done, bytes.size() - done);
        // An interrupted write is tried again; any other failure ends the loop with the remaining
        // bytes unsent.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
}

console_log console_standin::log() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return log_;
}

bool console_standin::wait_for(const std::string& call, size_t times) const {
    std::unique_lock<std::mutex> hold(mutex_);
    // The count is tested before the first sleep, so a call already made returns at once. The
    // mutex is released while sleeping, which lets record() add entries.
    return changed_.wait_for(hold, std::chrono::seconds(60), [&] { return log_.count(call) >= times; });
}

bool console_standin::record(const std::string& name, const std::string& call, int fd) {
    std::lock_guard<std::mutex> hold(mutex_);
    log_.calls.push_back(call);
    changed_.notify_all();
    // Failures go by the bare name, the log by name and value: fail("KDSKBMODE") makes "KDSKBMODE
    // 2" fail. This test comes before the descriptor check, so such a call gives EIO even on a
    // wrong descriptor.
    if (failing_.count(name)) {
        errno = EIO;
        return false;
    }
    // near_ is -1 while nothing is open, so without the first test a caller's -1 would match it.
    if (fd < 0 || fd != near_) {
        errno = EBADF;
        return false;
    }
    return true;
}

int console_standin::open(const char* path) {
    std::lock_guard<std::mutex> hold(mutex_);
    // Logged here and not through record(), because there is no descriptor to check yet and the
    // path is kept as well.
    log_.calls.push_back(std::string("open ") + path);
    log_.paths.push_back(path);
    changed_.notify_all();
    if (refused_paths_.count(path) || failing_.count("open")) {
        errno = ENOENT;
        return -1;
    }
    if (near_ >= 0) {
        errno = EBUSY;  // one terminal at a time
        return -1;
    }
    if (fifo_) {
        near_ = ::open(fifo_->c_str(), O_RDWR | O_CLOEXEC);
        return near_;
    }
    // close() leaves the far end open, so the one from the previous session is closed here before
    // a new pair replaces it.
    if (far_ >= 0) ::close(far_);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    near_ = ends[0];
    far_ = ends[1];
    return near_;
}

int console_standin::close(int fd) {
    // record() must have released the mutex when it returns: std::mutex is not recursive, and the
    // next line locks it again. The getters and setters below follow the same two steps.
    if (!record("close", "close", fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    ::close(near_);
    near_ = -1;
    return 0;
}

int console_standin::get_keyboard_mode(int fd, int* mode) {
    if (!record("KDGKBMODE", "KDGKBMODE", fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    *mode = keyboard_mode_;
    return 0;
}

int console_standin::set_keyboard_mode(int fd, int mode) {
    if (!record("KDSKBMODE", "KDSKBMODE " + std::to_string(mode), fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    keyboard_mode_ = mode;
    return 0;
}

int console_standin::get_attributes(int fd, termios* attributes) {
    if (!record("tcgetattr", "tcgetattr", fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    *attributes = attributes_;
    return 0;
}

int console_standin::set_attributes(int fd, int when, const termios* attributes) {
    if (!record("tcsetattr", "tcsetattr", fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    attributes_ = *attributes;
    // Refused calls never get here, so calls can hold more "tcsetattr" entries than this list.
    // Both lists grow together: attributes[i] was set with when[i].
    log_.attributes.push_back(*attributes);
    log_.when.push_back(when);
    return 0;
}

int console_standin::get_console_mode(int fd, int* mode) {
    if (!record("KDGETMODE", "KDGETMODE", fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    *mode = console_mode_;
    return 0;
}

int console_standin::set_console_mode(int fd, int mode) {
    if (!record("KDSETMODE", "KDSETMODE " + std::to_string(mode), fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    console_mode_ = mode;
    return 0;
}

int console_standin::get_vt_mode(int fd, vt_mode* mode) {
    if (!record("VT_GETMODE", "VT_GETMODE", fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    *mode = vt_mode_;
    return 0;
}

int console_standin::set_vt_mode(int fd, const vt_mode* mode) {
    if (!record("VT_SETMODE", "VT_SETMODE", fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    vt_mode_ = *mode;
    log_.vt_modes.push_back(*mode);
    return 0;
}

int console_standin::get_leds(int fd, uint8_t* leds) {
    if (!record("KDGKBLED", "KDGKBLED", fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    *leds = leds_;
    return 0;
}

int console_standin::set_leds(int fd, uint8_t leds) {
    if (!record("KDSKBLED", "KDSKBLED " + std::to_string(leds), fd)) return -1;
    std::lock_guard<std::mutex> hold(mutex_);
    leds_ = leds;
    return 0;
}

// Only logged: no console switch is simulated, and vt_mode_ stays as it was.
int console_standin::activate(int fd, int console) {
    return record("VT_ACTIVATE", "VT_ACTIVATE " + std::to_string(console), fd) ? 0 : -1;
}

int console_standin::release_display(int fd, int answer) {
    return record("VT_RELDISP", "VT_RELDISP " + std::to_string(answer), fd) ? 0 : -1;
}
