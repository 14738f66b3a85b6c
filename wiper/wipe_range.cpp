/*
 * Works out in 64-bit arithmetic which sectors a wipe covers and how much it weighs, from plain
 * numbers and without touching a disk.
 */
#include "wiper/wipe_range.h"

#include <algorithm>

namespace {

constexpr std::uint64_t last_32 = 0xFFFFFFFFu;

}  // namespace

wipe_range whole_disk_wipe_range(std::uint32_t last_sector) {
    return {0, std::uint64_t{last_sector} + 1};
}

wipe_range holder_wipe_range(std::uint32_t begin, std::uint32_t size, bool free_area,
                             std::span<const wipe_holder_extent> holders, std::uint32_t last_sector,
                             std::uint32_t sectors_per_track) {
    const std::uint64_t start = begin;
    std::uint64_t end = start + size;
    std::uint64_t count = size;
    // With begin 0xFFFFFF00 and size 0x200 the sum passes 32 bits, so the end becomes 0xFFFFFFFF
    // and the count 0xFF.
    if (end > last_32) {
        end = last_32;
        count = last_32 - start;
    }
    const wipe_range own{start, count};
    if (!free_area) return own;

    std::uint64_t lo = std::min<std::uint64_t>(start, sectors_per_track);
    std::uint64_t hi = std::max<std::uint64_t>(std::uint64_t{last_sector} + 1, end);
    for (const wipe_holder_extent& holder : holders) {
        const std::uint64_t s = holder.begin;
        const std::uint64_t e = std::min<std::uint64_t>(s + holder.size, last_32);
        // The area itself may be listed; unskipped, it would pass for an overlap and stop the
        // widening.
        if (s == start && e == end) continue;
        if (e > start && s < end) return own;
        if (e > start)
            hi = std::min(hi, s);
        else
            lo = std::max(lo, e);
    }
    return {lo, hi - lo};
}

std::uint32_t wipe_weight(int total_passes, std::uint64_t count) {
    if (total_passes <= 0) return 0;
    const std::uint64_t passes = static_cast<std::uint64_t>(total_passes);
    // Dividing first avoids overflowing the product: 3 passes over 0x60000000 sectors give 3 > 2,
    // hence the cap.
    if (count != 0 && passes > last_32 / count) return static_cast<std::uint32_t>(last_32);
    return static_cast<std::uint32_t>(std::min(passes * count, last_32));
}
