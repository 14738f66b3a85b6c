#pragma once
#include <cstdint>

class stddisk;

// Overwrites count sectors from first, passes times, alternating 0xFF and
// 0x00 so that the last pass always writes zeros. Progress goes through the
// progress hook as half-counts of the sectors; the cancel flag is polled
// before every block. Answers false for no disk and for a failed write; a
// cancelled wipe answers true (the caller's cancel check stops the work).
bool wipe_sectors(stddisk* disk, uint32_t first, uint64_t count, uint32_t passes);
