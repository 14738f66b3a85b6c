/*
 * Lays out the log's pool, measures how full it is and gives regions back to it. The free tree is
 * keyed by block size and keeps the total of free bytes as blocks enter and leave it. A block must
 * therefore leave the tree before its size changes, and have its final size before it is inserted.
 */
#include "platform/nt/snapshot/log_space.h"

#include <initializer_list>

namespace snapshot {

void change_log_layout(log_view v, ULONG bytes_per_sector) {
    const ULONG rounded = v.size() & ~3u;
    // For 4096 bytes the pool is 4096 - 64 - 20 = 4012 bytes, and the last sentinel sits at 4076.
    const ULONG pool = rounded - log_pool_start - log_sentinel_size;
    v.set_u32(log_size_at, v.size());
    v.set_u32(log_bytes_per_sector_at, bytes_per_sector);
    v.set_u32(log_flags_at, 0);
    for (ULONG anchor : {log_data_anchor_at, log_free_anchor_at}) {
        v.set_link(anchor + node_left_at, 0);
        v.set_link(anchor + node_right_at, 0);
    }
    v.set_u32(log_free_total_at, 0);

    v.set_u32(log_first_sentinel + block_previous_size_at, 0);
    v.set_u32(log_first_sentinel + block_size_at, log_sentinel_size | log_in_use);
    v.set_u32(log_pool_start + block_previous_size_at, log_sentinel_size);
    v.set_u32(log_pool_start + block_size_at, pool);
    log_tree(v, log_order::by_size).insert(log_pool_start);
    const ULONG last = log_pool_start + pool;
    v.set_u32(last + block_previous_size_at, pool);
    v.set_u32(last + block_size_at, log_sentinel_size | log_in_use);
}

UCHAR change_log_fill_percent(log_view v) {
    const std::uint64_t size = v.u32(log_size_at);
    if (!size) return 100;
    // An empty log of 4096 bytes gives 100 - 401200 / 4096 = 100 - 97 = 3.
    return static_cast<UCHAR>(100 - std::uint64_t(v.free_total()) * 100 / size);
}

void change_log_free(log_view v, ULONG at, ULONG size, bool take_previous) {
    log_tree free_tree(v, log_order::by_size);
    const ULONG next = at + size;
    if (!v.block_in_use(next)) {
        free_tree.remove(next);
        size += v.block_size(next);
    }
    if (take_previous) {
        const ULONG previous = at - v.previous_size(at);
        if (previous != at && !v.block_in_use(previous)) {
            free_tree.remove(previous);
            size += v.block_size(previous);
            at = previous;
        }
    }
    // A region of 40 bytes at 100, between free blocks of 36 at 64 and 60 at 140, becomes one
    // block of 136 at 64, and the block at 200 records 136.
    v.set_u32(at + size + block_previous_size_at, size);
    v.set_u32(at + block_size_at, size);
    free_tree.insert(at);
}

}  // namespace snapshot
