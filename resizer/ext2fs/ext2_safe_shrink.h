// The smallest block count that keeps every used block and inode of a volume.
#pragma once

#include <cstdint>
#include <functional>

#include "resizer/ext2fs/ext2_records.h"

namespace resizer::ext2 {

struct SafeShrinkInput {
    uint32_t highest_used_block = 0;  // highest block a file uses (0: none)
    uint32_t last_inode = 0;          // index of the last used inode, at least the last reserved one
    uint32_t inodes_per_block = 0;
    uint32_t inode_table_blocks = 0;
    uint32_t blocks_per_group = 0;
    uint32_t first_data_block = 0;
    std::function<GroupDesc(uint32_t group)> descriptor;
};

// The group holding the last used block or the table block of the last used
// inode must stay, with its bitmaps; in group 0 only as much of the inode
// table as reaches the last used inode, in a later group the whole table.
uint32_t SafeShrinkBlocks(const SafeShrinkInput& in);

}  // namespace resizer::ext2
