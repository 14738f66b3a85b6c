#pragma once
#include <cstdint>
#include <vector>

class stddisk;

// Sectors a backup must keep besides the partitions, as {start, length}
// pairs (two words each). With whole: every area outside the listed
// partitions. Without: the partition-table sectors, the MBR with its whole
// first track and each extended table at or beyond the first track.
std::vector<uint32_t> used_sector_map(const stddisk& disk, bool whole);
// The sum of the lengths of used_sector_map.
uint64_t used_sector_count(const stddisk& disk, bool whole);
