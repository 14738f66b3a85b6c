/*
 * Hands logged sectors to the client and gives their space in the shared buffer back to the log.
 * Blocks are addressed by their offset in the buffer and found through a tree ordered by first
 * sector. A take looks up the block under the mutant, waits if it is still being filled, copies
 * the sectors out, then splits the block so that just the copied part is freed.
 */
#include "platform/nt/snapshot/change_log.h"

#include "platform/nt/snapshot/kstatus.h"

#include <cstring>
#include <initializer_list>

namespace snapshot {

// Keeps the mutant and event pointers without owning them. It must run before take or
// first_sector, which use mutant_ unchecked.
void change_log::init(kmutant* mutant, kevent* event, void* buffer, ULONG buffer_size,
                      ULONG bytes_per_sector) {
    mutant_ = mutant;
    event_ = event;
    view_ = log_view(static_cast<unsigned char*>(buffer), buffer_size);
    change_log_layout(view_, bytes_per_sector);
}

UCHAR change_log::fill_percent() const { return change_log_fill_percent(view_); }

NTSTATUS change_log::first_sector(ULONG& sector) {
    NTSTATUS status = mutant_->wait(wait_forever);
    if (!nt_success(status)) return status;
    // An unusable log is reported before its tree is touched. In the lookup that follows, offset 0
    // stands for no block.
    if (view_.flags() & log_unusable) {
        status = STATUS_SNAPSHOT_NOT_STARTED;
    } else if (ULONG b = log_tree(view_, log_order::by_sector).first()) {
        sector = view_.first_sector(b);
    } else {
        status = STATUS_END_OF_FILE;
    }
    mutant_->release();
    return status;
}

NTSTATUS change_log::take(ULONG s, ULONG& n, void* destination, UCHAR& fill) {
    if (n == 0) return STATUS_INVALID_PARAMETER;
    NTSTATUS status = mutant_->wait(wait_forever);
    if (!nt_success(status)) return status;
    const log_view& v = view_;
    log_tree data(v, log_order::by_sector);
    ULONG b;
    for (;;) {
        if (v.flags() & log_unusable) {
            mutant_->release();
            return STATUS_SNAPSHOT_NOT_STARTED;
        }
        b = data.floor({s, 0});
        // The floor block starts at or before s but may end too early: one with 10 sectors from
        // 100 covers 109, not 110. The 64-bit sum keeps a block near the top of the sector range
        // from wrapping.
        if (!b || std::uint64_t(v.first_sector(b)) + v.sector_count(b) <= s) {
            // Not logged: the caller reads up to the next logged block from the volume.
            if (ULONG c = data.ceiling({s, 0}))
                if (n > v.first_sector(c) - s) n = v.first_sector(c) - s;
            fill = fill_percent();
            mutant_->release();
            return STATUS_END_OF_FILE;
        }
        if (!(v.flags() & log_filling) || v.u32(log_filling_sector_at) != v.first_sector(b)) break;
        // The driver still fills B. Wait without the mutant, then look again
        // from the start: meanwhile the driver may have split, moved or
        // freed B.
        v.set_flags(v.flags() | log_client_waits);
        // The waiting flag is already in the log at this release, so whoever takes the mutant next
        // sees it. The failure returns below need no release, as the mutant is not held there.
        mutant_->release();
        status = event_->wait(wait_forever);
        if (!nt_success(status)) return status;
        status = mutant_->wait(wait_forever);
        if (!nt_success(status)) return status;
    }

    const ULONG bps = v.bytes_per_sector();
    const ULONG first = v.first_sector(b);
    const ULONG count = v.sector_count(b);
    const ULONG data_offset = v.data_offset(b);
    const ULONG size = v.block_size(b);
    const ULONG available = first + count - s;
    if (available < n) n = available;
    const ULONG skip = (s - first) * bps;
    if (destination) std::memcpy(destination, v.base() + b + data_offset + skip, std::size_t(n) * bps);

    const bool at_start = s == first;
    const bool to_end = s + n == first + count;
    if (at_start) data.remove(b);
    ULONG region = b, region_size = size;
    // T's header overlays the tail of the sectors just copied, so its data starts exactly at
    // sector s + n without being moved. This is why the copy has to come first.
    if (at_start && !to_end) {
        // A new block T heads the sectors that remain.
        const ULONG t = b + n * bps + data_offset - log_block_header_size;
        const ULONG t_size = size - (t - b);
        region_size = t - b;
        v.set_u32(t + block_size_at, t_size | log_in_use);
        v.set_u32(t + block_first_sector_at, s + n);
        v.set_u32(t + block_sector_count_at, count - n);
        v.set_u32(t + block_data_offset_at, log_block_header_size);
        v.set_u32(t + t_size + block_previous_size_at, t_size);
        data.insert(t);
    } else if (!at_start) {
        // B keeps the sectors in front.
        const ULONG keep = skip + data_offset;
        // B's first sector is unchanged, so it keeps its place in the tree. Taking 4 sectors from
        // 103 out of 100 to 109 leaves B with 3, and T gets 3 from 107.
        v.set_u32(b + block_size_at, keep | log_in_use);
        v.set_u32(b + block_sector_count_at, s - first);
        region = b + keep;
        region_size = size - keep;
        v.set_u32(region + block_previous_size_at, keep);
        if (!to_end) {
            const ULONG t = b + keep + n * bps - log_block_header_size;
            const ULONG t_size = size - (t - b);
            region_size = t - region;
            v.set_u32(t + block_size_at, t_size | log_in_use);
            v.set_u32(t + block_first_sector_at, s + n);
            v.set_u32(t + block_sector_count_at, first + count - (s + n));
            v.set_u32(t + block_data_offset_at, log_block_header_size);
            v.set_u32(t + t_size + block_previous_size_at, t_size);
            data.insert(t);
        }
    }
    // at_start is false exactly when the block in front of the region is the shortened B, which
    // still holds sectors.
    change_log_free(v, region, region_size, at_start);
    fill = fill_percent();
    mutant_->release();
    return STATUS_SUCCESS;
}

}  // namespace snapshot
