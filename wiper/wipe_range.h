#pragma once
// The sectors a queued wipe covers, worked out from the figures of its disk:
// a whole disk from sector 0 to its end; a partition or other holder exactly
// over its own sectors; a free area together with the sectors around it
// that no holder of the disk claims, though never below the end of the
// first track unless the area itself starts there.
#include <cstdint>
#include <span>

// A holder of the disk as the model lists it: the partition table, the
// partitions and the free areas.
struct wipe_holder_extent {
    std::uint32_t begin;
    std::uint32_t size;
};

// First sector and sector count; the count is 64-bit, as a whole disk of
// 2^32 sectors has one more than 32 bits hold.
struct wipe_range {
    std::uint64_t first;
    std::uint64_t count;
    bool operator==(const wipe_range&) const = default;
};

// 0 and last_sector + 1.
wipe_range whole_disk_wipe_range(std::uint32_t last_sector);

// A holder at begin of size sectors. A begin + size beyond 32 bits ends at
// sector 0xFFFFFFFF, with the count 0xFFFFFFFF - begin. Only a free area
// widens: down to the end of the nearest holder before it (at least
// sectors_per_track, unless begin is lower), up to the start of the nearest
// holder after it or to the end of the disk; a holder overlapping it keeps
// the area's own range. The target itself may be among the holders.
wipe_range holder_wipe_range(std::uint32_t begin, std::uint32_t size, bool free_area,
                             std::span<const wipe_holder_extent> holders, std::uint32_t last_sector,
                             std::uint32_t sectors_per_track);

// Total passes times sectors, held at 0xFFFFFFFF when it does not fit.
std::uint32_t wipe_weight(int total_passes, std::uint64_t count);
