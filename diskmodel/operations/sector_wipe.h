#pragma once
#include <cstdint>

class stddisk;

// Overwrites count sectors from first, passes times, alternating 0xFF and
// 0x00 so that the last pass always writes zeros. Progress goes through the
// progress hook as half-counts of the sectors; the cancel flag is polled
// before every block. Answers false for no disk, for a failed write and for
// a cancel: a wipe that stopped part-way has left the data half-overwritten
// and is never a finished wipe.
bool wipe_sectors(stddisk* disk, uint32_t first, uint64_t count, uint32_t passes);
