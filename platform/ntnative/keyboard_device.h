#pragma once
// The keyboard class device "\Device\KeyboardClass0": each read answers one
// input record taken from the configured input.

#include "platform/nt/nt_api.h"

#include <cstdio>
#include <deque>
#include <string>

namespace ntnative {

class keyboard_source {
public:
    // path: "" none, "-" standard input, else a file or pipe, opened on the
    // first read. raw: lines "make flags"; otherwise characters, each typed
    // as a press and a release of its key (characters without a key are
    // skipped).
    keyboard_source(std::string path, bool raw);
    ~keyboard_source();
    keyboard_source(const keyboard_source&) = delete;
    keyboard_source& operator=(const keyboard_source&) = delete;

    // STATUS_END_OF_FILE at the end of the input, STATUS_NO_SUCH_DEVICE
    // without one, STATUS_DEVICE_NOT_READY on a read error.
    NTSTATUS next(KEYBOARD_INPUT_DATA& record);

private:
    bool refill();

    std::string path_;
    bool raw_;
    std::FILE* file_ = nullptr;
    bool opened_ = false;
    NTSTATUS failure_ = STATUS_SUCCESS;
    std::deque<KEYBOARD_INPUT_DATA> pending_;
};

// Makes "\Device\KeyboardClass0" openable in the running stand-in.
void register_keyboard_device();

}  // namespace ntnative
