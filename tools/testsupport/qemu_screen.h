#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "tools/testsupport/event_wait.h"

namespace testsupport {

// What a booted machine showed on its text screen.
struct screen_watch {
    bool seen = false;   // one of the awaited texts appeared
    std::string screen;  // the text screen as last read, one character a cell
    std::string missed;  // when not seen: which event never came, and why
};

// Whether an i386 machine can be emulated here (qemu-system-i386 on PATH).
bool can_boot_images();

// Boots a raw disk image in a headless i386 machine and reads its text screen
// through the emulator's control socket until the screen shows one of `any_of`
// (the awaited outcome, and the messages that end the boot otherwise); then
// stops the machine. `work_dir` holds the socket and the screen dumps. How
// long the machine takes to get there does not matter, up to `deadline`.
screen_watch boot_until_screen_shows(const std::string& image, const std::string& work_dir,
                                     const std::vector<std::string>& any_of,
                                     std::chrono::milliseconds deadline = event_deadline);

}  // namespace testsupport
