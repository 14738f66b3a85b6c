#pragma once
// Key presses from the keyboard class device.

#include "platform/nt/nt_api.h"

// Reads one input record. The device is opened on first use and kept for
// the life of the process.
NTSTATUS read_keyboard(KEYBOARD_INPUT_DATA& record);

// Waits for a key press that gives a character (releases and keys without
// one are skipped), echoes it and returns it; 0 at once when the keyboard
// cannot be read.
char wait_key();

namespace keyboard_testing {
// Forgets the opened device, for a test that starts the system again.
void forget();
}  // namespace keyboard_testing
