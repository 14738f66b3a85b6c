/*
 * Carries out the device calls on real hardware and holds the pointers that decide which tables
 * the process uses. Callers reach a table through gr_fb or gr_vga; the gr_use functions swap in
 * another one, and null brings the Linux table back. In a build with DEVICE_FENCE, the methods of
 * both Linux tables abort before they touch the device. Running the halt program is a free
 * function that takes the exec call as an argument, so it can be run without halting the machine.
 */
#include "platform/fbdev/fb_ops.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

namespace {

// With the fence built in, the real device is out of reach: the call ends
// the process before it touches anything.
[[noreturn]] void refuse(const char* what) {
    std::fprintf(stderr, "device fence: %s on the real frame buffer is refused in this build\n", what);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

#ifdef DEVICE_FENCE
constexpr bool fenced = true;
#else
// As a constant, not a conditional block around each call, it lets both builds compile the device
// calls.
constexpr bool fenced = false;
#endif

class linux_fb final : public gr_fb_ops {
public:
    int open(const char* path) override {
        if (fenced) refuse("open");
        return ::open(path, O_RDWR | O_CLOEXEC);
    }
    int get_fscreeninfo(int fd, fb_fix_screeninfo* info) override {
        if (fenced) refuse("FBIOGET_FSCREENINFO");
        return ::ioctl(fd, FBIOGET_FSCREENINFO, info);
    }
    int get_vscreeninfo(int fd, fb_var_screeninfo* info) override {
        if (fenced) refuse("FBIOGET_VSCREENINFO");
        return ::ioctl(fd, FBIOGET_VSCREENINFO, info);
    }
    int put_cmap(int fd, const fb_cmap* map) override {
        if (fenced) refuse("FBIOPUTCMAP");
        return ::ioctl(fd, FBIOPUTCMAP, map);
    }
    void* map(size_t length, int fd) override {
        if (fenced) refuse("mmap");
        return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    int unmap(void* base, size_t length) override {
        if (fenced) refuse("munmap");
        return ::munmap(base, length);
    }
    int close(int fd) override {
        if (fenced) refuse("close");
        return ::close(fd);
    }
    int halt() override {
        if (fenced) refuse("halt");
        return gr_run_halt(::execv);
    }
};

class linux_vga final : public gr_vga_ops {
public:
    int ioperm(unsigned long from, unsigned long count, int turn_on) override {
        if (fenced) refuse("ioperm");
#if defined(__x86_64__) || defined(__i386__)
        return ::ioperm(from, count, turn_on);
#else
        // Other processors have no such port instructions, so permission fails here and outw below
        // does nothing.
        errno = ENOSYS;
        return -1;
#endif
    }
    // The process needs port permission from ioperm first; without it the processor faults on the
    // instruction.
    void outw(uint16_t value, uint16_t port) override {
        if (fenced) refuse("port output");
#if defined(__x86_64__) || defined(__i386__)
        ::outw(value, port);
#endif
    }
    uint8_t read(const volatile uint8_t* at) override {
        if (fenced) refuse("planar read");
        // The access must really happen, even if the answer is unused: on VGA hardware a read also
        // loads the latches. volatile keeps it in.
        return *at;
    }
    void write(volatile uint8_t* at, uint8_t value) override {
        if (fenced) refuse("planar write");
        *at = value;
    }
    void fill(volatile uint8_t* at, uint8_t value, size_t count) override {
        if (fenced) refuse("planar fill");
        // Byte by byte: each store goes through the graphics controller.
        for (size_t i = 0; i < count; ++i) at[i] = value;
    }
};

linux_fb linux_fb_table;
linux_vga linux_vga_table;
// Plain pointers without a lock: do not swap tables while another thread makes device calls.
gr_fb_ops* current_fb = &linux_fb_table;
gr_vga_ops* current_vga = &linux_vga_table;

}  // namespace

gr_fb_ops& gr_fb() { return *current_fb; }
gr_vga_ops& gr_vga() { return *current_vga; }
void gr_use_fb_ops(gr_fb_ops* ops) { current_fb = ops ? ops : &linux_fb_table; }
void gr_use_vga_ops(gr_vga_ops* ops) { current_vga = ops ? ops : &linux_vga_table; }
bool gr_fb_ops_is_linux() { return current_fb == &linux_fb_table; }

// Returns the raw wait status, not the exit code, or -1 if fork or waitpid fails. An exit code of
// 5 comes back as 1280 on Linux, so callers need WIFEXITED and WEXITSTATUS.
int gr_run_halt(gr_exec_function exec) {
    // A shell would find "halt" through PATH; as root any "halt" placed
    // earlier in PATH would run. The absolute path leaves no choice.
    static const char path[] = "/sbin/halt";
    char name[] = "halt";
    char* argv[] = {name, nullptr};
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        exec(path, argv);
        // Reached only if exec returned, that is, failed. _exit skips the exit handlers and stream
        // buffers copied from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait; the child is still there, so wait again.
        if (errno != EINTR) return -1;
    }
    return status;
}
