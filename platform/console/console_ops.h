#pragma once
#include <cstdint>
#include <linux/kd.h>
#include <linux/vt.h>
#include <termios.h>

// The keyboard reaches the console terminal only through this process-wide
// table. It starts as the Linux one; a stand-in (console_standin) can take
// its place. Every call keeps the system call's manner: 0 (or a descriptor)
// on success, -1 with errno on failure.
//
// Builds with the device fence refuse the Linux table: any call would reach
// the machine's own console, so it ends the process with a message.
class gr_console_ops {
public:
    virtual ~gr_console_ops() = default;
    virtual int open(const char* path) = 0;  // read only, no controlling tty
    virtual int close(int fd) = 0;
    virtual int get_keyboard_mode(int fd, int* mode) = 0;                         // KDGKBMODE
    virtual int set_keyboard_mode(int fd, int mode) = 0;                          // KDSKBMODE
    virtual int get_attributes(int fd, termios* attributes) = 0;                  // tcgetattr
    virtual int set_attributes(int fd, int when, const termios* attributes) = 0;  // tcsetattr
    virtual int get_console_mode(int fd, int* mode) = 0;                          // KDGETMODE
    virtual int set_console_mode(int fd, int mode) = 0;                           // KDSETMODE
    virtual int get_vt_mode(int fd, vt_mode* mode) = 0;                           // VT_GETMODE
    virtual int set_vt_mode(int fd, const vt_mode* mode) = 0;                     // VT_SETMODE
    virtual int get_leds(int fd, uint8_t* leds) = 0;                              // KDGKBLED
    virtual int set_leds(int fd, uint8_t leds) = 0;                               // KDSKBLED
    virtual int activate(int fd, int console) = 0;                                // VT_ACTIVATE
    virtual int release_display(int fd, int answer) = 0;                          // VT_RELDISP
};

gr_console_ops& gr_console();
// nullptr puts the Linux table back.
void gr_use_console_ops(gr_console_ops* ops);
bool gr_console_ops_is_linux();
