// The remapping functions of a prepared relocation (nothing written): blocks
// and inodes land once each on the new layout, and the destination's maps
// count exactly what the source uses.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "resizer/ext2fs/ext2_relocation.h"
#include "resizer/ext2fs/tests/ext2_fixture.h"

using namespace ext2test;
using namespace resizer;

// The images are built once and shared by the rows. That works because a row only plans and
// prepares a relocation, then questions the remapping functions in memory.
TEST(Ext2Remap, BlocksAndInodesLandOnceOnTheNewLayout) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("v.img"), other = dir.file("o.img");
    make_volume(image, 16 * kMiB, "-t ext2 " + plain_options(1024));
    std::vector<std::string> requests = {"mkdir a", "mkdir b"};
    for (int i = 0; i < 40; ++i)
        requests.push_back("write /etc/services " + std::string(i % 2 ? "a" : "b") + "/f" +
                           std::to_string(i));
    debugfs_write(image, requests);
    // Growing the files makes room for the rows without touching the file system inside. 40 MiB is
    // 81920 sectors, enough for the grow to 65536 and for the move that ends at 8192 + 32768 =
    // 40960.
    ASSERT_EQ(shell("truncate -s 40M " + quote(image) + " && truncate -s 32M " + quote(other)).status, 0);
    struct Row {
        const char* what;
        bool other_disk;
        uint32_t begin, size;
        bool ext3;
    } rows[] = {
        {"shrink in place", false, 0, 12000, false}, {"move up by half a group", false, 8192, 32768, false},
        {"grow in place", false, 0, 65536, false},   {"copy to another disk", true, 0, 20000, false},
        {"add a journal", false, 0, 40000, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto disk = testsupport::image_disk::open(image, 512, true);
        auto disk2 = testsupport::image_disk::open(other, 512, true);
        Ext2fsProcessor src;
        src.Init(disk.get(), 512, 0, 32768, nullptr, nullptr, nullptr);
        // The order matters: Plan lays out the destination from the opened and checked source, and
        // PrepareRelocation needs that finished layout. Reloc is read only after it.
        src.Open();
        src.Check(false, false, nullptr);
        std::unique_ptr<Ext2fsProcessor> dst =
            r.ext3 ? std::make_unique<Ext3fsProcessor>() : std::make_unique<Ext2fsProcessor>();
        dst->Init(r.other_disk ? disk2.get() : disk.get(), 512, r.begin, r.size, nullptr, nullptr, nullptr);
        FormatParameters params;
        dst->Plan(params, &src);
        src.PrepareRelocation(*dst);
        const ext2::Relocation& rel = *src.Reloc;

        std::set<uint32_t> targets;
        uint32_t stay = 0;
        for (uint32_t b = 1; b < src.blocks; ++b) {
            // SU and DD are asked with the shift added to the block number, which puts source and
            // destination blocks on a common scale. Free source blocks are skipped because
            // RemapBlock throws on them.
            if (!rel.SU.Has(b + rel.src_shift)) continue;
            const uint32_t d = src.RemapBlock(b);
            // A failed insert means that two source blocks were sent to the same place, where one
            // would overwrite the other.
            EXPECT_TRUE(targets.insert(d).second) << "block " << b;
            EXPECT_TRUE(rel.DD.Has(d + rel.dst_shift)) << "block " << b;
            // A block whose present position already belongs to the destination's data area must
            // keep it. Comparing shifted numbers is needed, as the same position can have
            // different block numbers in the two volumes.
            if (rel.DD.Has(b + rel.src_shift)) {
                EXPECT_EQ(d + rel.dst_shift, b + rel.src_shift);
                ++stay;
            }
        }
        uint32_t used_blocks = 0;
        for (uint32_t d = 0; d < dst->blocks; ++d)
            if (rel.DD.Has(d + rel.dst_shift)) used_blocks += src.DestBlockIsUsed(d);
        // The destination's used data blocks must be exactly the ones that stay, those counted by
        // DI and DU, and the new journal, which is zero unless a journal is added. DestBlockIsUsed
        // is asked only about blocks in DD, since it throws for others.
        EXPECT_EQ(used_blocks, stay + rel.DI.Size() + rel.DU.Size() + src.PeerJournalBlocks);
        EXPECT_EQ(src.PeerJournalBlocks, r.ext3 ? dst->JournalTotalBlocks : 0u);

        std::set<uint32_t> inodes;
        uint32_t used_inodes = 0;
        for (uint32_t i = 0; i < src.InodeCount; ++i) {
            // Inode indexes start at 0 here, and reserved inodes count as used whatever their
            // bitmap bit says.
            if (i >= src.ReservedInodes && !src.InodeBitmap.Test(i)) continue;
            ++used_inodes;
            const uint32_t j = src.RemapInode(i);
            EXPECT_TRUE(inodes.insert(j).second) << "inode " << i;
            EXPECT_LT(j, dst->InodeCount);
            EXPECT_EQ(src.InodeInt2Src(src.InodeSrc2Int(i)), i);
        }
        uint32_t dest_used = 0;
        for (uint32_t j = 0; j < dst->InodeCount; ++j) dest_used += src.DestInodeIsUsed(j);
        // Together with the unique targets above, equal totals show that the destination marks no
        // extra inode and misses none.
        EXPECT_EQ(dest_used, used_inodes);

        // Zero means "not found yet", which is unambiguous because both searches start above it.
        // The source needs a free block and a free inode, or the two "free" cases below would not
        // get the errors they expect.
        uint32_t free_block = 0, free_inode = 0;
        for (uint32_t b = 1; b < src.blocks && !free_block; ++b)
            if (!rel.SU.Has(b + rel.src_shift)) free_block = b;
        for (uint32_t i = src.ReservedInodes; i < src.InodeCount && !free_inode; ++i)
            if (!src.InodeBitmap.Test(i)) free_inode = i;
        // A bitmap block is metadata of the new layout, so DestBlockIsUsed has to reject it.
        const uint32_t dst_bitmap = dst->NewBlockBitmapBlock(0);
        // The cases cover both ends of the block range, the first index past the inode range, and
        // free items inside the ranges. The lambdas capture by reference, so they must run before
        // this iteration ends.
        const struct {
            std::function<void()> call;
            const char* text;
        } errors[] = {
            {[&] { src.RemapBlock(0); }, "Internal error: invalid block in RemapBlock in ext2fs/fs_ext2r"},
            {[&] { src.RemapBlock(src.blocks); },
             "Internal error: invalid block in RemapBlock in ext2fs/fs_ext2r"},
            {[&] { src.RemapBlock(free_block); },
             "Internal error: free block in RemapBlock in ext2fs/fs_ext2r"},
            {[&] { src.InodeSrc2Int(src.InodeCount); },
             "Internal error: invalid inode in InodeSrc2Int in ext2fs/fs_ext2r"},
            {[&] { src.InodeSrc2Int(free_inode); },
             "Internal error: free inode in InodeSrc2Int in ext2fs/fs_ext2r"},
            {[&] { src.InodeInt2Src(0xFFFFFF00); },
             "Internal error: invalid inode in InodeInt2Src in ext2fs/fs_ext2r"},
            {[&] { src.DestInodeIsUsed(dst->InodeCount); },
             "Internal error: invalid inode in DestInodeIsUsed in ext2fs/fs_ext2r"},
            {[&] { src.DestBlockIsUsed(dst_bitmap); },
             "Internal error: specified block is not dest data block in ext2fs/fs_ext2r"},
        };
        for (const auto& e : errors) EXPECT_EQ(outcome_of(e.call).text, e.text);
    }
}
