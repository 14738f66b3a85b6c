#pragma once
#include <cstdint>

class stddisk;

// Gives every partition without a partition record one, backed by an
// analysis record (the engine runs only for ranges not seen before), notes
// its volume letter, and measures each disk's read speed once. With
// fill_identity new analysis records remember the holder's letters and
// numbers. Progress goes through phase_progress (phase 1).
void context_analyze(bool fill_identity);

// Partition types whose volumes get a drive letter by default.
bool type_gets_letter(uint8_t type);

// The speed test's random positions; tests replace the generator.
struct speed_test_random {
    void (*seed)(uint32_t milliseconds);
    uint32_t (*next)();  // 0 to largest
    uint32_t largest;
};
speed_test_random set_speed_test_random(const speed_test_random& r);

// The speed test gives up after this long (a disk that cannot be read fast
// enough to fill a measurement stays unmeasured).
constexpr uint32_t speed_test_limit_ms = 3000;
void measure_disk_speed(stddisk& disk);
