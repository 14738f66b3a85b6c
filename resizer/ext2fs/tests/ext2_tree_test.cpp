// Volumes filled by the kernel through a loop mount, checked in full, and
// the figures compared with what find and dumpe2fs say of the same volume.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "resizer/ext2fs/tests/ext2_fixture.h"
#include "tools/testsupport/long_tests.h"

using namespace ext2test;
using resizer::Ext2fsProcessor;
using resizer::Ext3fsProcessor;
using resizer::PartitionDescriptor;

namespace {

// The highest block that a file uses: neither free nor group metadata, by
// dumpe2fs's listing of every group.
uint64_t highest_file_block(const std::string& image) {
    // Each group is scanned from its last block down. The loop compares before it decrements, so
    // for a group of blocks 1 to 8192 the body sees 8192 first and 1 last, and never a wrapped
    // value even when a group begins at 0.
    const GroupRanges ranges = group_ranges(image);
    uint64_t highest = 0;
    for (const auto& g : ranges.groups)
        for (uint64_t b = g.second + 1; b-- > g.first;)
            if (!in_ranges(ranges.free, b) && !in_ranges(ranges.metadata, b)) {
                // The first hit is the highest in this group; later groups can still raise the
                // result. With no file block at all the function returns 0.
                highest = std::max(highest, b);
                break;
            }
    return highest;
}

}  // namespace

// Each volume is described three ways: by counting through the mounted tree, by dumpe2fs, and by
// the descriptor that the processor fills after a full check. The first two serve as the reference
// for the third.
TEST(Ext2Tree, FullCheckFiguresEqualTheTreeAndDumpe2fs) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (shell("command -v setfattr").status != 0) GTEST_SKIP() << "needs setfattr (Debian package attr)";
    testsupport::temp_dir dir;
    struct Row {
        const char* what;
        std::string mkfs;
        uint64_t bytes;
        uint32_t block_size;
        // The big flag is handed to fill_tree and also selects the expected options and the
        // expected mark for a file above 4 GiB.
        bool ext3, big;
    } rows[] = {
        {"ext2, 1 KiB blocks", "-t ext2 " + plain_options(1024), 64 * kMiB, 1024, false, true},
        {"ext2, 2 KiB blocks", "-t ext2 " + plain_options(2048), 64 * kMiB, 2048, false, true},
        {"ext2, 4 KiB blocks", "-t ext2 " + plain_options(4096), 64 * kMiB, 4096, false, true},
        {"ext3, 1 KiB blocks", "-t ext3 " + plain_options(1024), 64 * kMiB, 1024, true, true},
        {"ext3, 4 KiB blocks", "-t ext3 " + plain_options(4096), 64 * kMiB, 4096, true, true},
        {"ext2, 4 KiB blocks, sparse 1 GiB", "-t ext2 " + plain_options(4096), 1024 * kMiB, 4096, false,
         true},
        {"revision 0", "-t ext2 -r 0 -b 1024", 64 * kMiB, 1024, false, false},
    };
    // `make test` checks three of the volumes: 1 KiB blocks with a journal,
    // 4 KiB blocks over many groups, and revision 0; every row runs under
    // `make test-long`.
    const std::set<std::string> short_rows = {"ext3, 1 KiB blocks", "ext2, 4 KiB blocks, sparse 1 GiB",
                                              "revision 0"};
    for (const auto& r : rows) {
        if (!testsupport::long_tests_enabled() && !short_rows.count(r.what)) continue;
        SCOPED_TRACE(r.what);
        const std::string image = dir.file("tree.img");
        make_volume(image, r.bytes, r.mkfs);
        std::map<std::string, uint64_t> tree;
        {
            // The inner scope ends the mount before the image is read again. e2fsck and the
            // processor open the file directly and would otherwise see a volume still in use by
            // the kernel.
            loop_mount mount(image, dir.file("mnt"));
            ASSERT_TRUE(mount.ok()) << mount.error();
            const ShellResult fill = fill_tree(mount.dir(), r.block_size, r.big);
            ASSERT_EQ(fill.status, 0) << fill.out;
            // kCount is only the body of a shell function, so it is wrapped in one here and called
            // with the mount directory as its argument.
            const ShellResult count =
                shell(std::string("count() {\n") + kCount + "\n}\ncount " + quote(mount.dir()));
            ASSERT_EQ(count.status, 0) << count.out;
            tree = key_values(count.out);
        }
        ASSERT_EQ(e2fsck_status(image), 0) << "the kernel left the volume unclean";
        auto ref = dumpe2fs(image);

        PartitionDescriptor d;
        Outcome got;
        uint32_t min_blocks = 0;
        // The branches differ only in the processor class. The descriptor and MinBlocks are copied
        // out because the processor lives no longer than its branch.
        if (r.ext3) {
            Bound<Ext3fsProcessor> v(image);
            got = outcome_of([&] {
                v.fs->Open();
                v.fs->Check(false, false, nullptr);
            });
            v.fs->Fill(d);
            min_blocks = v.fs->MinBlocks;
        } else {
            Bound<Ext2fsProcessor> v(image);
            got = outcome_of([&] {
                v.fs->Open();
                v.fs->Check(false, false, nullptr);
            });
            v.fs->Fill(d);
            min_blocks = v.fs->MinBlocks;
        }
        ASSERT_EQ(got.code, 0) << got.text;
        EXPECT_EQ(d.fs_warnings, 0u);
        EXPECT_EQ(d.files, tree["files"]);
        EXPECT_EQ(d.dirs, tree["dirs"]);
        // A file's first name is not counted as a hard link: one file with three names adds 3 to
        // the names, 1 to the files and so 2 links.
        EXPECT_EQ(d.links_hard, tree["names"] - tree["files"]);
        EXPECT_EQ(d.links_sym, tree["sym"]);
        EXPECT_EQ(d.devs_blk, tree["blk"]);
        EXPECT_EQ(d.devs_char, tree["chr"]);
        EXPECT_EQ(d.fifos, tree["fifo"]);
        EXPECT_EQ(d.sockets, tree["sock"]);
        EXPECT_EQ(d.useful, tree["useful"]);
        EXPECT_EQ(d.blocks, number(ref, "Block count"));
        EXPECT_EQ(d.blocks_free, number(ref, "Free blocks"));
        EXPECT_EQ(d.inodes, number(ref, "Inode count"));
        EXPECT_EQ(d.inodes_free, number(ref, "Free inodes"));
        // The descriptor gives the block size in sectors, so a 1 KiB block is 2.
        EXPECT_EQ(uint64_t(d.block) * 512, number(ref, "Block size"));
        EXPECT_EQ(d.journal, r.ext3 ? number(ref, "Total journal blocks") : 0);
        // Bytes of volume per inode. The block size cancels out of group bytes over inodes per
        // group, leaving the 128 bytes of an inode: 8192 blocks with 256 inode blocks per group
        // give 8192 * 128 / 256 = 4096.
        EXPECT_EQ(d.inode_bytes,
                  number(ref, "Blocks per group") * 128 / number(ref, "Inode blocks per group"));
        EXPECT_EQ(d.kind_private[2], r.big ? 1u : 0u) << "a file above 4 GiB";
        const uint32_t expected_options = r.big ? 0x1E : 0;
        EXPECT_EQ(d.options, expected_options) << ref["Filesystem features"];
        // Blocks are numbered from 0, so a volume that keeps block n where it is needs at least n
        // + 1 blocks; hence strictly greater.
        EXPECT_GT(min_blocks, highest_file_block(image));
        // MinBlocks counts blocks and the descriptor counts sectors, hence the factor.
        EXPECT_EQ(d.safe_shrink_size, min_blocks * d.block);
    }
}
