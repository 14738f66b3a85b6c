#pragma once
// The questions and error texts of the boot screen: a disk error asks what
// to do, an engine error waits for a key, a locked volume is answered at once.

#include <cstdint>

// Answers of the disk-error prompt.
enum disk_error_answer : std::uint32_t {
    answer_abort = 1,       // the keyboard cannot be read
    answer_skip = 2,        // "i": skip this sector
    answer_ignore_all = 3,  // "a"
    answer_retry = 5,       // "r"
};

// Shows the error of operation (2 read, 3 write, 5 sync, others "operate")
// on the disk shown as shown_disk at sector, waits for "r", "i" or "a" and
// redraws the progress. A keyboard that cannot be read answers abort at once:
// waiting would hang the boot, and a skip would take an unread sector as data.
std::uint32_t disk_error_prompt(std::uint32_t shown_disk, std::uint32_t operation, std::uint32_t sector);

// Shows an engine error with its message text and waits for one key, then
// redraws the progress; the consistency check's code (17) shows nothing.
void engine_error_display(std::uint32_t code, const char* message);

// Answer for a volume that cannot be locked: 6 when bit 0 of the state word
// is set, else 2.
std::uint32_t lock_answer(std::uint32_t state_word);
