#pragma once
#include "platform/console/console_ops.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the user of the stand-in asked of the console, in order.
struct console_log {
    // Every call by name with its value: "open /dev/tty0", "close",
    // "KDGKBMODE", "KDSKBMODE 2", "tcgetattr", "tcsetattr", "KDGETMODE",
    // "KDSETMODE 1", "VT_GETMODE", "VT_SETMODE", "KDGKBLED", "KDSKBLED 4",
    // "VT_ACTIVATE 2", "VT_RELDISP 1". A refused call is listed too.
    std::vector<std::string> calls;
    std::vector<std::string> paths;   // every name open was asked for
    std::vector<termios> attributes;  // each tcsetattr, with its "when" in when
    std::vector<int> when;
    std::vector<vt_mode> vt_modes;  // each VT_SETMODE

    size_t count(const std::string& call) const;
};

// A console terminal for tests and headless runs. The descriptor it hands
// out is one end of a socketpair (or a FIFO the caller names), so select()
// and read() on it run unchanged; bytes fed to the other end arrive as the
// medium-raw bytes of keys. It keeps the keyboard mode, the console mode,
// the terminal attributes, the virtual-console mode and the LEDs as the
// calls set them, and any call can be made to fail.
class console_standin : public gr_console_ops {
public:
    console_standin();
    // Hands out the named FIFO, opened for reading and writing so that it
    // never reports an end, in place of a socketpair.
    explicit console_standin(const std::string& fifo);
    ~console_standin() override;
    console_standin(const console_standin&) = delete;
    console_standin& operator=(const console_standin&) = delete;

    // Makes this stand-in the process-wide table; the destructor puts the
    // Linux table back if it still points here.
    void install();

    // Opening this name fails with ENOENT.
    void refuse_path(const std::string& path) { refused_paths_.insert(path); }
    // The call of this name ("VT_RELDISP", "KDGETMODE", ...) fails with EIO.
    void fail(const std::string& call) { failing_.insert(call); }
    void set_leds_state(uint8_t leds);
    uint8_t leds() const;
    int keyboard_mode() const;
    int console_mode() const;
    vt_mode current_vt_mode() const;

    // Writes bytes to the far end of the descriptor last handed out.
    void feed(const std::vector<uint8_t>& bytes);
    // The log so far (a copy, taken under the stand-in's lock).
    console_log log() const;
    // Waits until the call has been made at least times times; false after
    // a generous deadline, which only a hung run reaches.
    bool wait_for(const std::string& call, size_t times = 1) const;

    int open(const char* path) override;
    int close(int fd) override;
    int get_keyboard_mode(int fd, int* mode) override;
    int set_keyboard_mode(int fd, int mode) override;
    int get_attributes(int fd, termios* attributes) override;
    int set_attributes(int fd, int when, const termios* attributes) override;
    int get_console_mode(int fd, int* mode) override;
    int set_console_mode(int fd, int mode) override;
    int get_vt_mode(int fd, vt_mode* mode) override;
    int set_vt_mode(int fd, const vt_mode* mode) override;
    int get_leds(int fd, uint8_t* leds) override;
    int set_leds(int fd, uint8_t leds) override;
    int activate(int fd, int console) override;
    int release_display(int fd, int answer) override;

private:
    // Records the call; false (errno set) when it is to fail or the
    // descriptor is not the one handed out.
    bool record(const std::string& name, const std::string& call, int fd);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    console_log log_;
    std::set<std::string> refused_paths_;
    std::set<std::string> failing_;
    std::optional<std::string> fifo_;
    int near_ = -1;  // the end handed out
    int far_ = -1;   // the end fed by the test
    uint8_t leds_ = 0;
    int keyboard_mode_ = K_XLATE;
    int console_mode_ = KD_TEXT;
    termios attributes_{};
    vt_mode vt_mode_{};
};
