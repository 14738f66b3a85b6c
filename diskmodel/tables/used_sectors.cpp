/*
 * Builds the list of sectors to keep from the disk's holder list, which must be current and in
 * order of start, since gaps are found in a single pass.
 */
#include "diskmodel/tables/used_sectors.h"

#include <algorithm>

#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"

namespace {

void add_range(std::vector<uint32_t>& map, uint64_t first, uint64_t last) {
    // Drops the empty range left when the partitions reach the disk's end.
    if (first > last) return;
    map.push_back(uint32_t(first));
    map.push_back(uint32_t(last - first + 1));
}

}  // namespace

std::vector<uint32_t> used_sector_map(const stddisk& disk, bool whole) {
    std::vector<uint32_t> map;
    const uint64_t last = disk.last_sector;
    if (whole) {
        uint64_t from = 0;  // first sector after the partitions seen so far
        for (const holder* h = disk.first_holder; h; h = h->next) {
            if (!h->is_partition()) continue;
            if (h->start > from) add_range(map, from, std::min<uint64_t>(h->start - 1, last));
            // The maximum keeps an overlapping or nested partition from moving the position back.
            // Partitions 2048+1000 and 5000+100 with last sector 9999 give {0, 2048}, {3048, 1952}
            // and {5100, 4900}.
            from = std::max<uint64_t>(from, uint64_t(h->start) + h->size);
        }
        add_range(map, from, last);
        return map;
    }
    const uint32_t track = disk.geometry.sector;
    for (const holder* h = disk.first_holder; h; h = h->next) {
        if (!h->is_table()) continue;
        // With a track length of 0 the MBR takes the second branch and adds sector 0 alone.
        if (!h->parent && track != 0)
            add_range(map, 0, uint64_t(track) - 1);
        else if (h->start >= track)
            add_range(map, h->start, h->start);
    }
    return map;
}

uint64_t used_sector_count(const stddisk& disk, bool whole) {
    std::vector<uint32_t> map = used_sector_map(disk, whole);
    uint64_t sum = 0;
    // Lengths sit at the odd positions.
    for (size_t i = 1; i < map.size(); i += 2) sum += map[i];
    return sum;
}
