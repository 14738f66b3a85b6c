#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "resizer/ext2fs/ext2_layout.h"
#include "resizer/ext2fs/ext2_safe_shrink.h"
#include "resizer/library/error.h"

using namespace resizer::ext2;

TEST(Ext2Layout, SuperblockCopiesSitInGroupsZeroOneAndPowersOfThreeFiveSeven) {
    std::vector<uint32_t> with_copy;
    for (uint32_t g = 0; g < 50; ++g)
        if (HasSuperblockCopy(g, true)) with_copy.push_back(g);
    EXPECT_EQ(with_copy, (std::vector<uint32_t>{0, 1, 3, 5, 7, 9, 25, 27, 49}));
    EXPECT_EQ(CountSuperblockCopies(50, true), 9u);

    struct Row {
        uint32_t groups;
        bool sparse;
        uint32_t copies;
    } rows[] = {{1, true, 1},  {2, true, 2},  {3, true, 2},    {4, true, 3},
                {26, true, 7}, {28, true, 8}, {50, false, 50}, {344, true, 2 + 5 + 3 + 3},
                {7, false, 7}};
    for (const auto& r : rows) {
        uint32_t counted = 0;
        for (uint32_t g = 0; g < r.groups; ++g) counted += HasSuperblockCopy(g, r.sparse);
        EXPECT_EQ(CountSuperblockCopies(r.groups, r.sparse), r.copies) << r.groups << " groups";
        EXPECT_EQ(counted, r.copies) << r.groups << " groups";
    }
}

TEST(Ext2Layout, BlocksWithIndirectCountsEveryIndirectLevel) {
    struct Row {
        uint32_t n, p, expected;
    } rows[] = {
        {0, 256, 0},
        {12, 256, 12},
        {12, 1024, 12},
        {13, 256, 14},
        {13, 1024, 14},
        {268, 256, 269},
        {269, 256, 272},  // a second-level block and the double-indirect root
        {268 + 65536, 256, 268 + 65536 + 1 + 256 + 1},
        {268 + 65536 + 1, 256, 268 + 65536 + 1 + (1 + 256 + 1) + 1 + 1 + 1},
        {1036, 1024, 1037},
        {1037, 1024, 1040},
    };
    for (const auto& r : rows) EXPECT_EQ(BlocksWithIndirect(r.n, r.p), r.expected) << r.n << " / " << r.p;

    try {
        BlocksWithIndirect(0xFFFFFFFF, 256);
        FAIL() << "no error beyond the triple-indirect reach";
    } catch (const resizer::Error& e) {
        EXPECT_EQ(e.code(), 1);
        EXPECT_STREQ(e.text(), "Internal error: too many indirect blocks in ext2fs/fs_ext2");
    }
}

TEST(Ext2Layout, SafeShrinkKeepsTheGroupOfTheLastUsedBlockOrInode) {
    // Four groups of 8192 blocks (1 KiB blocks), 256 table blocks, 8 inodes per
    // block: group g's bitmaps at its start + 2 and + 3, its table at + 4.
    auto descriptor = [](uint32_t g) {
        GroupDesc gd{};
        const uint32_t s = 1 + g * 8192;
        gd.block_bitmap.set(s + 2);
        gd.inode_bitmap.set(s + 3);
        gd.inode_table.set(s + 4);
        return gd;
    };
    struct Row {
        const char* what;
        uint32_t highest_block, last_inode, expected;
    } rows[] = {
        // Group 0: up to the table block of the last inode, at least the data.
        {"data beyond the table in group 0", 5000, 10, 5001},
        {"inode table block 40 in group 0", 100, 40 * 8 + 3, std::max(5u + 40 + 1, 41u * 8 + 1)},
        {"reserved inodes only, no data", 0, 10, std::max(5u + 1 + 1, 2u * 8 + 1)},
        // Group 3 (blocks 24577...): its bitmaps and whole table stay.
        {"data in group 3 before its table", 24578, 10, 24577 + 4 + 256},
        {"data in group 3 after its table", 30000, 10, 30001},
        {"last inode in group 3, data in group 0", 700, 3 * 2048 + 5, 24577 + 4 + 256},
    };
    for (const auto& r : rows) {
        SafeShrinkInput in;
        in.highest_used_block = r.highest_block;
        in.last_inode = r.last_inode;
        in.inodes_per_block = 8;
        in.inode_table_blocks = 256;
        in.blocks_per_group = 8192;
        in.first_data_block = 1;
        in.descriptor = descriptor;
        EXPECT_EQ(SafeShrinkBlocks(in), r.expected) << r.what;
    }
}
