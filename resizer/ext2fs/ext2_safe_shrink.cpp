/*
 * Finds the last group that must remain, then takes the largest block count its contents demand.
 */
#include "resizer/ext2fs/ext2_safe_shrink.h"

#include <algorithm>

namespace resizer::ext2 {

uint32_t SafeShrinkBlocks(const SafeShrinkInput& in) {
    const uint32_t t = in.last_inode / in.inodes_per_block;  // table block ordinal of the last inode
    // Raising the highest block to at least first_data_block keeps the subtraction from wrapping
    // when no file uses a block.
    const uint32_t data_group =
        (std::max(in.highest_used_block, in.first_data_block) - in.first_data_block) / in.blocks_per_group;
    const uint32_t g = std::max(t / in.inode_table_blocks, data_group);
    const GroupDesc gd = in.descriptor(g);
    uint64_t min_blocks =
        uint64_t(std::max({in.highest_used_block, gd.block_bitmap.get(), gd.inode_bitmap.get()})) + 1;
    if (g == 0) {
        min_blocks = std::max({min_blocks, uint64_t(gd.inode_table.get()) + t + 1,
                               uint64_t(t + 1) * in.inodes_per_block + in.first_data_block});
    } else {
        min_blocks = std::max(min_blocks, uint64_t(gd.inode_table.get()) + in.inode_table_blocks);
    }
    // The sums are 64-bit, so an oversized result saturates here instead of wrapping.
    return uint32_t(std::min<uint64_t>(min_blocks, 0xFFFFFFFF));
}

}  // namespace resizer::ext2
