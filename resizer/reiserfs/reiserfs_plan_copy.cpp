// The layout of a copied, moved or resized volume: a full packing of the used
// blocks, a resize in place that rewrites only the superblock and bitmaps, or
// a zone of blocks that keep their place when the volume moves over itself.
#include <algorithm>
#include <cstring>

#include "resizer/library/rank_index.h"
#include "resizer/reiserfs/fs_reis.h"
#include "resizer/reiserfs/reiserfs_messages.h"
#include "resizer/reiserfs/reiserfs_records.h"

namespace resizer {
using namespace reiserfs;

namespace {
constexpr std::size_t kLabelBytes = 16;
}  // namespace

void ReiserFSProcessor::EnsureScanned() {
    if (scanned) return;
    TestJournal();
    FullCheck();
}

void ReiserFSProcessor::ClearZone() {
    zone_start = zone_end = slots_before_zone = linear_at_zone_end = 0;
    used_before_zone = free_in_zone = zone_must_move = zone_first_bitmap = 0;
    zone_movers_.clear();
    zone_slots_rank_.reset();
    zone_slots_.Resize(0);
    zone_maps_ready_ = false;
}

void ReiserFSProcessor::PlanCopy(const FormatParameters& params, ReiserFSProcessor& src) {
    ClearZone();
    src.ClearZone();
    used_end = 0;
    const std::uint64_t block_size = std::uint64_t{src.block} * src.sector_size;
    if (block_size % sector_size != 0) Throw(msg::ResizeImpossible);
    const std::uint64_t per_block = block_size / sector_size;
    if (params.block != 0 && params.block != per_block) Throw(msg::ResizeImpossible);
    block = static_cast<std::uint32_t>(per_block);
    sb_block = static_cast<std::uint32_t>(kSuperblockOffset / block_size);
    blocks = fs_size / block / 8 * 8;
    // Too small to hold anything is the same refusal as too small for the source.
    if (blocks == 0) Throw(msg::ResizeImpossible);

    first_data_block = src.first_data_block;
    journal_size = src.journal_size;
    old_format = src.old_format;
    files = src.files;
    dirs = src.dirs;
    useful = src.useful;
    links_hard = src.links_hard;
    links_sym = src.links_sym;
    devs_blk = src.devs_blk;
    devs_char = src.devs_char;
    sockets = src.sockets;
    fifos = src.fifos;
    const std::uint32_t needed = src.GetUsableBlocks();

    std::memset(label, 0, sizeof label);
    if (old_format) {
        // The 3.5 superblock has neither label nor UUID.
        std::memset(serial, 0, sizeof serial);
    } else {
        std::memcpy(label, src.label, kLabelBytes);
        if (!params.new_identity) std::memcpy(serial, src.serial, sizeof serial);
        if (params.label_given) {
            std::memset(label, 0, sizeof label);
            std::memcpy(label, params.label, kLabelBytes);
        }
    }

    FitBlocks(needed, params.minimal, msg::ResizeImpossible);
    if (params.minimal) fs_size = blocks * block;

    // Only a copy onto the source's own drive can keep blocks in place; the
    // destination start then moves forward onto the source's block grid.
    if (drive && src.drive && drive == src.drive) {
        const std::uint32_t shift = (src.start % block + block - start % block) % block;
        if (shift != 0 && params.nofit) {
            fs_size = block * blocks;
            return;
        }
        const std::uint64_t aligned = std::uint64_t{start} + shift;
        const std::uint32_t in_place_blocks = (fs_size - shift) / block;
        // A used end of 0 is not known; such a source is never cut short.
        if (aligned == src.start && src.used_end != 0 && in_place_blocks >= src.used_end) {
            start = static_cast<std::uint32_t>(aligned);
            partition_size -= shift;
            blocks = in_place_blocks;
            FitBlocks(needed, false, msg::ReiserInvalidSafeShrink);
            used_end = src.used_end;
        } else {
            const std::uint32_t saved_blocks = blocks, saved_free = blocks_free;
            try {
                PlanZone(src, shift, needed);
            } catch (const FittingImpossible&) {
                blocks = saved_blocks;
                blocks_free = saved_free;
                ClearZone();
                src.ClearZone();
            }
        }
    }
    fs_size = block * blocks;
}

void ReiserFSProcessor::PlanZone(ReiserFSProcessor& src, std::uint32_t shift, std::uint32_t needed) {
    blocks = (fs_size - shift) / block;
    blocks_free = 0;
    const std::uint32_t usable = GetUsableBlocks();
    if (usable < needed) throw FittingImpossible();
    blocks_free = usable - needed;

    const std::uint64_t aligned = std::uint64_t{start} + shift;
    const std::uint64_t low =
        std::max<std::uint64_t>(src.start, aligned) + std::uint64_t{first_data_block} * block;
    const std::uint64_t high = std::min<std::uint64_t>(aligned + std::uint64_t{block} * blocks,
                                                       std::uint64_t{src.start} + src.fs_size);
    if (high <= low) throw FittingImpossible();

    src.EnsureScanned();
    zone_start = static_cast<std::uint32_t>((low - aligned) / block);
    zone_end = static_cast<std::uint32_t>((high - aligned) / block);
    src.zone_start = static_cast<std::uint32_t>((low - src.start) / block);
    src.zone_end = static_cast<std::uint32_t>((high - src.start) / block);

    src.used_before_zone = src.RankOf(src.zone_start);
    const std::uint32_t used_in_zone = src.RankOf(src.zone_end) - src.used_before_zone;
    src.free_in_zone = (src.zone_end - src.zone_start) - used_in_zone;
    std::uint32_t staying = used_in_zone - count_bits(src.nodes.data(), src.used_before_zone,
                                                      src.used_before_zone + used_in_zone);

    const std::uint32_t per_bitmap = BitsPerBitmap();
    auto first_bitmap = [&](std::uint32_t from, std::uint32_t to) {
        const std::uint64_t m = (std::uint64_t{from} + per_bitmap - 1) / per_bitmap * per_bitmap;
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(m, to));
    };
    zone_first_bitmap = first_bitmap(zone_start, zone_end);
    src.zone_first_bitmap = first_bitmap(src.zone_start, src.zone_end);
    // Where the destination needs a bitmap block, the source block there
    // cannot stay: a used one moves, a free one is no usable slot.
    for (std::uint64_t d = zone_first_bitmap; d < zone_end; d += per_bitmap) {
        const std::uint32_t s = static_cast<std::uint32_t>(d - zone_start + src.zone_start);
        if (src.used.Test(s)) {
            ++src.zone_must_move;
            if (!src.nodes.Test(src.RankOf(s))) --staying;
        } else {
            --src.free_in_zone;
        }
    }
    if (staying == 0) throw FittingImpossible();

    slots_before_zone = DataSlotsBelow(zone_start);
    linear_at_zone_end = DataSlotsBelow(zone_end);
    start += shift;
    partition_size -= shift;
}

// Data slots in [first_data_block, x): every multiple of B holds a bitmap
// block. A zone edge on a multiple of B must count the slot just below it.
std::uint32_t ReiserFSProcessor::DataSlotsBelow(std::uint32_t x) const {
    return x - first_data_block - (x - 1) / BitsPerBitmap();
}

}  // namespace resizer
