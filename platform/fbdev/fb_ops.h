#pragma once
#include <cstddef>
#include <cstdint>
#include <linux/fb.h>

// The graphics layer reaches the frame-buffer device and the VGA ports only
// through these two process-wide tables. They start as the Linux device;
// a stand-in (fbdev_standin) can take their place. Every call keeps the
// system call's manner: -1 (or MAP_FAILED) with errno on failure.
//
// Builds with the device fence refuse the Linux tables: any call that would
// reach /dev/fb0, a VGA port or halt aborts the process with a message, so a
// test that forgets its stand-in fails at once.

class gr_fb_ops {
public:
    virtual ~gr_fb_ops() = default;
    virtual int open(const char* path) = 0;                            // read and write
    virtual int get_fscreeninfo(int fd, fb_fix_screeninfo* info) = 0;  // FBIOGET_FSCREENINFO
    virtual int get_vscreeninfo(int fd, fb_var_screeninfo* info) = 0;  // FBIOGET_VSCREENINFO
    virtual int put_cmap(int fd, const fb_cmap* map) = 0;              // FBIOPUTCMAP
    virtual void* map(size_t length, int fd) = 0;                      // shared, read/write, offset 0
    virtual int unmap(void* base, size_t length) = 0;
    virtual int close(int fd) = 0;
    virtual int halt() = 0;  // status of the halt command
};

// Planar video memory is never touched through a plain pointer: on the real
// device every access has side effects in the graphics controller (latch
// loads, write modes), and the stand-in emulates exactly those.
class gr_vga_ops {
public:
    virtual ~gr_vga_ops() = default;
    virtual int ioperm(unsigned long from, unsigned long count, int turn_on) = 0;
    // One 16-bit port output: for the graphics controller, index in the low
    // byte and value in the high byte.
    virtual void outw(uint16_t value, uint16_t port) = 0;
    virtual uint8_t read(const volatile uint8_t* at) = 0;
    virtual void write(volatile uint8_t* at, uint8_t value) = 0;
    virtual void fill(volatile uint8_t* at, uint8_t value, size_t count) = 0;
};

gr_fb_ops& gr_fb();
gr_vga_ops& gr_vga();
// nullptr puts the Linux table back.
void gr_use_fb_ops(gr_fb_ops* ops);
void gr_use_vga_ops(gr_vga_ops* ops);
bool gr_fb_ops_is_linux();

// Runs "/sbin/halt" directly (fork, exec, wait; no shell, no PATH search)
// and returns its wait status, or -1 when no child could be started. The
// exec step is a parameter so that tests can see what would run.
using gr_exec_function = int (*)(const char* path, char* const argv[]);
int gr_run_halt(gr_exec_function exec);
