// Copy, move and resize: the source's used blocks go to the places the plan
// gave them, their tree pointers rewritten on the way; then the destination's
// superblock, bitmaps and an empty journal are written.
#include <algorithm>
#include <cstring>
#include <vector>

#include "resizer/library/rank_index.h"
#include "resizer/reiserfs/fs_reis.h"
#include "resizer/reiserfs/reiserfs_messages.h"

namespace resizer {

namespace {

void SetBit(std::uint8_t* map, std::uint32_t i, bool value) {
    const auto mask = static_cast<std::uint8_t>(1u << (i % 8));
    if (value)
        map[i / 8] |= mask;
    else
        map[i / 8] &= static_cast<std::uint8_t>(~mask);
}

void SetBits(std::uint8_t* map, std::uint32_t from, std::uint32_t to, bool value) {
    for (; from < to && from % 8 != 0; ++from) SetBit(map, from, value);
    const std::uint32_t whole_end = to / 8 * 8;
    if (from < whole_end) {
        std::memset(map + from / 8, value ? 0xFF : 0x00, (whole_end - from) / 8);
        from = whole_end;
    }
    for (; from < to; ++from) SetBit(map, from, value);
}

// Calls fn(block) for every set bit of `bits` in [from, to), ascending.
template <class Fn>
void ForEachSet(const Bitmap& bits, std::uint32_t from, std::uint32_t to, Fn fn) {
    const std::uint32_t* w = bits.data();
    to = std::min(to, bits.count());
    for (std::uint32_t i = from; i < to;) {
        std::uint32_t word = w[i / 32] >> (i % 32);
        if (word == 0) {
            i = (i / 32 + 1) * 32;
            continue;
        }
        i += static_cast<std::uint32_t>(__builtin_ctz(word));
        if (i >= to) break;
        fn(i);
        ++i;
    }
}

}  // namespace

void ReiserFSProcessor::Copy(FSProcessor& source) {
    auto* src = source.GetKind() == kKindReiserFS ? dynamic_cast<ReiserFSProcessor*>(&source) : nullptr;
    if (!src) Throw(msg::ResizeImpossible);
    struct Recorded {
        ReiserFSProcessor& src;
        ~Recorded() { src.destination = nullptr; }
    } recorded{*src};
    src->destination = this;
    src->Relocate();
}

void ReiserFSProcessor::Relocate() {
    if (destination->used_end != 0)
        ResizeInPlace();
    else
        Repack();
}

std::uint32_t ReiserFSProcessor::CopyBatchBlocks() const {
    return std::max({std::uint32_t{64}, batch_bytes / (BlockBytes() + 4), sb_block});
}

// The data stays where it is: only the superblock and the bitmap blocks from
// the old last one to the new last one (or the new last one alone) change.
void ReiserFSProcessor::ResizeInPlace() {
    ReiserFSProcessor& dst = *destination;
    const std::uint32_t bs = BlockBytes();
    const std::uint32_t per_bitmap = BitsPerBitmap();
    dst.root = root;
    const std::uint32_t last = (dst.blocks - 1) / per_bitmap;
    const std::uint32_t first = dst.blocks >= blocks ? (blocks - 1) / per_bitmap : last;
    dst.progress_total = (last - first + 2) * dst.block;
    dst.ReportProgress(0, dst.progress_total);

    std::vector<std::uint8_t> buf(bs);
    ReadSectors(sb_block * block, block, buf.data());
    dst.UpdateSuperblock(buf.data());
    dst.WriteSectors(dst.sb_block * dst.block, dst.block, buf.data());
    dst.ReportProgress(dst.sectors_written, dst.progress_total);

    for (std::uint32_t i = first; i <= last; ++i) {
        const std::uint32_t at = i == 0 ? sb_block + 1 : i * per_bitmap;
        const std::uint64_t base = std::uint64_t{i} * per_bitmap;
        if (i == first) {
            ReadSectors(at * block, block, buf.data());
            if (blocks < base + per_bitmap)
                SetBits(buf.data(), static_cast<std::uint32_t>(blocks - base), per_bitmap, false);
        } else {
            std::memset(buf.data(), 0, bs);
        }
        SetBit(buf.data(), 0, true);
        if (i == last) SetBits(buf.data(), static_cast<std::uint32_t>(dst.blocks - base), per_bitmap, true);
        dst.WriteSectors(at * dst.block, dst.block, buf.data());
        dst.ReportProgress(dst.sectors_written, dst.progress_total);
    }
    if (dst.sectors_written != dst.progress_total) Throw(msg::ReiserSectorCountDiffers);
}

void ReiserFSProcessor::CopyBlockBatch(std::uint32_t* list, std::uint32_t n, std::uint8_t* buffer) {
    // Tree nodes the check kept come from memory.
    kept_nodes.Read(*this, list, n, buffer);
    WriteBlockBatch(list, n, buffer);
}

void ReiserFSProcessor::WriteBlockBatch(std::uint32_t* list, std::uint32_t n, std::uint8_t* buffer) {
    ReiserFSProcessor& dst = *destination;
    const std::uint32_t bs = BlockBytes();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!used.Test(list[i]) || !nodes.Test(RankOf(list[i]))) continue;
        try {
            CheckNode(buffer + std::size_t{i} * bs, true);
        } catch (const CorruptNodeError&) {
            Throw(msg::ReiserNodeBecameCorrupted);
        }
    }
    for (std::uint32_t i = 0; i < n; ++i) list[i] = RemapBlock(list[i]);
    dst.TransferBlockList(dst, &FSProcessor::WriteSectors, list, n, static_cast<const void*>(buffer));
    dst.ReportProgress(dst.sectors_written, dst.progress_total);
}

void ReiserFSProcessor::Repack() {
    EnsureScanned();
    ReiserFSProcessor& dst = *destination;
    const std::uint32_t bs = BlockBytes();
    const std::uint32_t per_bitmap = BitsPerBitmap();
    const bool zone = zone_end != 0;

    dst.root = RemapBlock(root);
    dst.progress_total = (dst.blocks - dst.blocks_free) * dst.block;
    const std::uint32_t n = used_rank->total();
    const std::uint32_t used_in_zone = zone ? RankOf(zone_end) - used_before_zone : 0;
    const std::uint32_t packed_end = PackedToBlock(n - used_in_zone + zone_must_move);
    dst.used_end = packed_end;

    const std::uint32_t k = CopyBatchBlocks();
    std::vector<std::uint8_t> buf(std::size_t{k} * bs);
    std::vector<std::uint32_t> list(k);

    const bool same_drive = drive == dst.drive;
    const bool overlap = same_drive && std::uint64_t{start} < std::uint64_t{dst.start} + dst.fs_size &&
                         std::uint64_t{dst.start} < std::uint64_t{start} + fs_size;
    // In an overlapping copy the last slot keeps the superblock, read before
    // anything is written and written after every block.
    const std::uint32_t slots = overlap ? k - 1 : k;
    std::uint8_t* sb_slot = buf.data() + std::size_t{k - 1} * bs;

    std::uint32_t filled = 0;
    auto add = [&](std::uint32_t b) {
        list[filled++] = b;
        if (filled == slots) {
            CopyBlockBatch(list.data(), filled, buf.data());
            filled = 0;
        }
    };
    auto flush = [&] {
        if (filled) CopyBlockBatch(list.data(), filled, buf.data());
        filled = 0;
    };

    if (!overlap) {
        dst.ReportProgress(0, dst.progress_total);
        ForEachSet(used, 0, blocks, add);
        flush();
        ReadSectors(sb_block * block, block, sb_slot);
    } else if (zone) {
        // Data blocks that keep their place are not written; tree nodes that
        // keep it are, with their pointers rewritten.
        const std::uint32_t zone_place = destination->zone_start;
        ForEachSet(used, zone_start, zone_end, [&](std::uint32_t b) {
            if (!nodes.Test(RankOf(b)) && !BlockIsCopied(b)) dst.progress_total -= dst.block;
        });
        for (std::uint32_t r = used_before_zone + used_in_zone; r-- > used_before_zone;) {
            const std::uint32_t b = used_rank->select(r);
            if (!BlockIsCopied(b)) {
                dst.used_end = std::max(dst.used_end, b - zone_start + zone_place + 1);
                break;
            }
        }
        dst.ReportProgress(0, dst.progress_total);
        ReadSectors(sb_block * block, block, sb_slot);
        ForEachSet(used, 0, blocks, [&](std::uint32_t b) {
            if (BlockIsCopied(b)) add(b);
        });
        flush();
        // The nodes the check kept are rewritten from memory, the others
        // are read again.
        auto stays_node = [&](std::uint32_t b) { return nodes.Test(RankOf(b)) && !BlockIsCopied(b); };
        ForEachSet(used, zone_start, zone_end, [&](std::uint32_t b) {
            const std::uint8_t* kept = stays_node(b) ? kept_nodes.Find(b, sectors_written) : nullptr;
            if (!kept) return;
            std::memcpy(buf.data() + std::size_t{filled} * bs, kept, bs);
            list[filled++] = b;
            if (filled == slots) {
                WriteBlockBatch(list.data(), filled, buf.data());
                filled = 0;
            }
        });
        if (filled) WriteBlockBatch(list.data(), filled, buf.data());
        filled = 0;
        ForEachSet(used, zone_start, zone_end, [&](std::uint32_t b) {
            if (stays_node(b) && !kept_nodes.Find(b, sectors_written)) add(b);
        });
        flush();
        // The volume has been written over: what the check read is history.
        kept_nodes.Forget();
    } else {
        dst.ReportProgress(0, dst.progress_total);
        auto src_sector = [&](std::uint32_t b) { return std::uint64_t{b} * block + start; };
        auto dst_sector = [&](std::uint32_t b) {
            return std::uint64_t{RemapBlock(b)} * dst.block + dst.start;
        };
        // Blocks up to the split move towards higher sectors (or overlap their
        // own place) and go in descending order; the rest move down and go in
        // ascending order. Both directions past the split cannot be served.
        std::uint32_t m = 0;
        bool split_found = false;
        ForEachSet(used, 0, blocks, [&](std::uint32_t b) {
            if (!split_found && src_sector(b) < dst_sector(b) + dst.block) {
                ++m;
                return;
            }
            split_found = true;
            if (src_sector(b) <= dst_sector(b)) Throw(msg::ReiserRemapIncorrect);
        });
        ReadSectors(sb_block * block, block, sb_slot);

        // Descending: batches filled from the end. A full batch writes all but
        // its lowest entry, whose place may still cover the next lower
        // source block; that entry, already read, heads the next batch.
        std::uint32_t pos = slots;
        bool carried = false;
        auto read_and_write = [&](std::uint32_t from, bool all) {
            const std::uint32_t unread_end = carried ? slots - 1 : slots;
            if (from < unread_end)
                TransferBlockList(*this, &FSProcessor::ReadSectors, list.data() + from, unread_end - from,
                                  static_cast<void*>(buf.data() + std::size_t{from} * bs));
            const std::uint32_t first = all ? from : from + 1;
            WriteBlockBatch(list.data() + first, slots - first, buf.data() + std::size_t{first} * bs);
        };
        for (std::uint32_t r = m; r-- > 0;) {
            list[--pos] = used_rank->select(r);
            if (pos == 0) {
                read_and_write(0, false);
                list[slots - 1] = list[0];
                std::memcpy(buf.data() + std::size_t{slots - 1} * bs, buf.data(), bs);
                carried = true;
                pos = slots - 1;
            }
        }
        if (pos < slots) read_and_write(pos, true);

        ForEachSet(used, m < n ? used_rank->select(m) : blocks, blocks, add);
        flush();
    }

    dst.UpdateSuperblock(sb_slot);
    dst.WriteSectors(dst.sb_block * dst.block, dst.block, sb_slot);
    dst.ReportProgress(dst.sectors_written, dst.progress_total);

    // Nothing of the old boot area or journal is kept: the first 64 KiB are
    // zero and the journal starts empty.
    std::memset(buf.data(), 0, buf.size());
    for (std::uint32_t b = 0; b < dst.sb_block;) {
        const std::uint32_t c = std::min(k, dst.sb_block - b);
        dst.WriteSectors(b * dst.block, c * dst.block, buf.data());
        dst.ReportProgress(dst.sectors_written, dst.progress_total);
        b += c;
    }

    std::vector<std::uint8_t> map(bs);
    for (std::uint64_t b = 0; b < dst.blocks; b += per_bitmap) {
        const std::uint32_t base = static_cast<std::uint32_t>(b);
        std::memset(map.data(), 0xFF, bs);
        const std::uint32_t from = std::max(base + 1, packed_end);
        const std::uint32_t to =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(b + per_bitmap, dst.blocks));
        if (from < to) {
            SetBits(map.data(), from - base, to - base, false);
            if (zone) {
                // Blocks that stayed in the zone remain in use.
                const std::uint32_t z_from = std::max(from, dst.zone_start),
                                    z_to = std::min(to, dst.zone_end);
                for (std::uint32_t x = z_from; x < z_to; ++x)
                    if (used.Test(x - dst.zone_start + zone_start)) SetBit(map.data(), x - base, true);
            }
        }
        dst.WriteSectors((base == 0 ? dst.sb_block + 1 : base) * dst.block, dst.block, map.data());
        dst.ReportProgress(dst.sectors_written, dst.progress_total);
    }

    std::memset(buf.data(), 0, buf.size());
    for (std::uint32_t b = dst.sb_block + 2; b < dst.first_data_block;) {
        const std::uint32_t c = std::min(k, dst.first_data_block - b);
        dst.WriteSectors(b * dst.block, c * dst.block, buf.data());
        dst.ReportProgress(dst.sectors_written, dst.progress_total);
        b += c;
    }
    if (dst.sectors_written != dst.progress_total) Throw(msg::ReiserSectorCountDiffers);
}

}  // namespace resizer
