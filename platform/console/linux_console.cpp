#include "platform/console/console_ops.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

#ifdef DEVICE_FENCE
constexpr bool fenced = true;
#else
constexpr bool fenced = false;
#endif

// With the fence built in, the machine's console is out of reach: the call
// ends the process before it touches anything.
[[noreturn]] void refuse(const char* what) {
    std::fprintf(stderr, "device fence: %s on the real console is refused in this build\n", what);
    // abort() need not flush stdio buffers, so the message is pushed out first in case stderr has
    // been given a buffer.
    std::fflush(stderr);
    std::abort();
}

class linux_console final : public gr_console_ops {
public:
    int open(const char* path) override {
        if (fenced) refuse("open");
        // O_CLOEXEC keeps the descriptor from being inherited by programs this process executes.
        return ::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    }
    int close(int fd) override {
        if (fenced) refuse("close");
        return ::close(fd);
    }
    int get_keyboard_mode(int fd, int* mode) override {
        if (fenced) refuse("KDGKBMODE");
        return ::ioctl(fd, KDGKBMODE, mode);
    }
    int set_keyboard_mode(int fd, int mode) override {
        if (fenced) refuse("KDSKBMODE");
        return ::ioctl(fd, KDSKBMODE, mode);
    }
    int get_attributes(int fd, termios* attributes) override {
        if (fenced) refuse("tcgetattr");
        return ::tcgetattr(fd, attributes);
    }
    int set_attributes(int fd, int when, const termios* attributes) override {
        if (fenced) refuse("tcsetattr");
        return ::tcsetattr(fd, when, attributes);
    }
    int get_console_mode(int fd, int* mode) override {
        if (fenced) refuse("KDGETMODE");
        return ::ioctl(fd, KDGETMODE, mode);
    }
    int set_console_mode(int fd, int mode) override {
        if (fenced) refuse("KDSETMODE");
        return ::ioctl(fd, KDSETMODE, mode);
    }
    int get_vt_mode(int fd, vt_mode* mode) override {
        if (fenced) refuse("VT_GETMODE");
        return ::ioctl(fd, VT_GETMODE, mode);
    }
    int set_vt_mode(int fd, const vt_mode* mode) override {
        if (fenced) refuse("VT_SETMODE");
        return ::ioctl(fd, VT_SETMODE, mode);
    }
    int get_leds(int fd, uint8_t* leds) override {
        if (fenced) refuse("KDGKBLED");
        // The ioctl stores a char, so it gets a local one, and the caller's value changes only on
        // success.
        char value = 0;
        int result = ::ioctl(fd, KDGKBLED, &value);
        if (result == 0) *leds = uint8_t(value);
        return result;
    }
    int set_leds(int fd, uint8_t leds) override {
        if (fenced) refuse("KDSKBLED");
        // KDSKBLED takes the LED bits as the argument itself, not through a pointer.
        return ::ioctl(fd, KDSKBLED, (unsigned long)leds);
    }
    int activate(int fd, int console) override {
        if (fenced) refuse("VT_ACTIVATE");
        return ::ioctl(fd, VT_ACTIVATE, console);
    }
    int release_display(int fd, int answer) override {
        if (fenced) refuse("VT_RELDISP");
        return ::ioctl(fd, VT_RELDISP, answer);
    }
};

linux_console linux_table;
gr_console_ops* current = &linux_table;

}  // namespace

// The reference is to the table in use right now; one kept across a swap still leads to the old
// table.
gr_console_ops& gr_console() { return *current; }
// The table is not owned, so ops must live for as long as it is current. The pointer has no lock,
// so a swap must not overlap calls from other threads.
void gr_use_console_ops(gr_console_ops* ops) { current = ops ? ops : &linux_table; }
bool gr_console_ops_is_linux() { return current == &linux_table; }
