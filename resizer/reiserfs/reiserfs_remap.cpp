// Where each used source block goes in the destination.
#include <algorithm>

#include "resizer/library/rank_index.h"
#include "resizer/reiserfs/fs_reis.h"
#include "resizer/reiserfs/reiserfs_messages.h"

namespace resizer {

// Steps over the bitmap block at each multiple of BitsPerBitmap(): with 32768 bits, b = 32767
// stays put, while b = 32768 gains 1 and becomes 32769.
std::uint32_t ReiserFSProcessor::LinearToBlock(std::uint32_t i) const {
    const std::uint64_t b = std::uint64_t{first_data_block} + i;
    return static_cast<std::uint32_t>(b + (b - 1) / (BitsPerBitmap() - 1));
}

// Built once and kept while zone_maps_ready_ is set, so the zone bounds and destination must be
// final before the first call. A slot is a free source block of the zone whose destination place
// is no bitmap block; a mover is a used one whose place is.
void ReiserFSProcessor::PrepareZoneMaps() {
    if (zone_maps_ready_) return;
    zone_movers_.clear();
    zone_slots_rank_.reset();
    zone_slots_.Resize(0);
    if (zone_end > zone_start && destination) {
        const ReiserFSProcessor& dst = *destination;
        zone_slots_.Resize(zone_end - zone_start);
        for (std::uint32_t s = zone_start; s < zone_end; ++s)
            if (!used.Test(s)) zone_slots_.Set(s - zone_start);
        const std::uint32_t per_bitmap = BitsPerBitmap();
        // Ascending d leaves zone_movers_ sorted, which the binary search in RemapBlock needs.
        for (std::uint64_t d = dst.zone_first_bitmap; d < dst.zone_end; d += per_bitmap) {
            const std::uint32_t s = static_cast<std::uint32_t>(d - dst.zone_start + zone_start);
            if (used.Test(s))
                zone_movers_.push_back(s);
            else
                zone_slots_.Clear(s - zone_start);
        }
        zone_slots_rank_ = std::make_unique<RankIndex>(zone_slots_);
    }
    zone_maps_ready_ = true;
}

std::uint32_t ReiserFSProcessor::ZoneSlot(std::uint32_t j) {
    PrepareZoneMaps();
    const std::uint32_t x = zone_slots_rank_ ? zone_slots_rank_->select(j) : RankIndex::kNone;
    if (x == RankIndex::kNone) Throw(msg::ReiserRemapIncorrect);
    return zone_start + x;
}

// Fills the destination in order: before the zone, then the zone's slots, then after it. With
// slots_before_zone 100, free_in_zone 20 and linear_at_zone_end 500, p = 105 takes slot 5 and p =
// 130 becomes linear index 510.
std::uint32_t ReiserFSProcessor::PackedToBlock(std::uint32_t p) {
    if (!destination) Throw(msg::ReiserRemapIncorrect);
    const ReiserFSProcessor& dst = *destination;
    if (p >= dst.slots_before_zone) {
        const std::uint32_t j = p - dst.slots_before_zone;
        if (j < free_in_zone) return ZoneSlot(j) - zone_start + dst.zone_start;
        p = j - free_in_zone + dst.linear_at_zone_end;
    }
    return LinearToBlock(p);
}

// Inside the zone, only a block displaced by a destination bitmap block needs copying; the others
// already lie in place.
bool ReiserFSProcessor::BlockIsCopied(std::uint32_t b) const {
    if (b >= blocks) Throw(msg::ReiserCopiedInvalidBlock);
    if (!used.Test(b)) Throw(msg::ReiserCopiedFreeBlock);
    if (zone_end == 0 || b < zone_start || b >= zone_end || !destination) return true;
    const std::uint32_t d = b - zone_start + destination->zone_start;
    return d % BitsPerBitmap() == 0;
}

// Packed order is blocks before the zone, then movers, then blocks after it. With used_before_zone
// 10 and zone_must_move 2, the second mover gets 11 and a later block ranked equal to zone_end
// gets 12.
std::uint32_t ReiserFSProcessor::RemapBlock(std::uint32_t b) {
    if (b >= blocks) Throw(msg::ReiserRemapInvalidBlock);
    if (!used.Test(b)) Throw(msg::ReiserRemapFreeBlock);
    if (!destination) Throw(msg::ReiserRemapIncorrect);
    if (zone_end != 0) {
        if (b < zone_start) return PackedToBlock(RankOf(b));
        if (b < zone_end) {
            // The same place on the drive, unless the destination keeps a bitmap block there.
            const std::uint32_t d = b - zone_start + destination->zone_start;
            if (d % BitsPerBitmap() != 0) return d;
            PrepareZoneMaps();
            const auto before =
                std::lower_bound(zone_movers_.begin(), zone_movers_.end(), b) - zone_movers_.begin();
            return PackedToBlock(used_before_zone + static_cast<std::uint32_t>(before));
        }
    }
    return PackedToBlock(zone_must_move + used_before_zone + RankOf(b) - RankOf(zone_end));
}

}  // namespace resizer
