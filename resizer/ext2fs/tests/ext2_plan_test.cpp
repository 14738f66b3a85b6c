// Layout planning: the fitting of groups and inode tables, the bitmap
// template of a fresh group, the journal's internal checks, and the plans of
// resized copies made from the descriptors of checked volumes.
#include <gtest/gtest.h>

#include <cstring>

#include "resizer/ext2fs/ext2_layout.h"
#include "resizer/ext2fs/tests/ext2_fixture.h"
#include "resizer/generic/iface.h"

using namespace ext2test;
using namespace resizer;

namespace {

bool bit(const std::vector<uint8_t>& map, uint32_t j) { return map[j / 8] >> (j % 8) & 1; }

// A processor with the fixed rules of a new 1 KiB-block layout and nothing else.
void one_kib_layout(Ext2fsProcessor& p, uint32_t blocks, uint32_t used_data, uint32_t needed_tables) {
    p.Init(nullptr, 512, 0, blocks * 2, nullptr, nullptr, nullptr);
    p.block = 2;
    p.FirstDataBlock = 1;
    p.BlocksPerGroup = 8192;
    p.InodesPerBlock = 8;
    p.PointersPerBlock = 256;
    p.Options = 0x06;
    p.UsedDataBlocks = used_data;
    p.NeededTableBlocks = needed_tables;
    p.blocks = blocks;
    p.GroupCount = (blocks - 2) / p.BlocksPerGroup + 1;
}

}  // namespace

TEST(Ext2Plan, FittingOfGroupsAndInodeTables) {
    struct Row {
        const char* what;
        uint32_t blocks, bytes_per_inode, used_data, needed_tables, blocks_per_group;
        bool fits;
        uint32_t groups, blocks_after, table_blocks, free_blocks;
    } rows[] = {
        // The last group would end inside its inode table: it is dropped.
        {"last group without a data block", 8193 + 200, 0, 2, 2, 8192, true, 1, 8193, 256, 7930},
        // Too much data: e is raised until the tables leave room.
        {"one group, tables shrink for data", 300, 1024, 270, 2, 8192, true, 1, 300, 25, 0},
        {"need stops the shrinking", 300, 1024, 270, 40, 8192, false, 1, 300, 0, 0},
        // A volume ending on a group boundary keeps its groups and shrinks the tables.
        {"B a multiple of the group size", 128, 1024, 2, 120, 64, false, 2, 128, 0, 0},
        {"a given ratio below the block size is raised", 8193, 512, 2, 2, 8192, true, 1, 8193, 1024, 7162},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Ext2fsProcessor p;
        one_kib_layout(p, r.blocks, r.used_data, r.needed_tables);
        p.BlocksPerGroup = r.blocks_per_group;
        p.GroupCount = (r.blocks - 2) / r.blocks_per_group + 1;
        const uint32_t groups_before = p.GroupCount;
        EXPECT_EQ(p.DoCalculateParameters(FormatParameters{}, r.bytes_per_inode), r.fits);
        if (!r.fits) {
            EXPECT_EQ(p.GroupCount, groups_before);
            EXPECT_EQ(p.blocks, r.blocks);
            continue;
        }
        EXPECT_EQ(p.GroupCount, r.groups);
        EXPECT_EQ(p.blocks, r.blocks_after);
        EXPECT_EQ(p.InodeTableBlocks, r.table_blocks);
        EXPECT_EQ(p.blocks_free, r.free_blocks);
    }
}

TEST(Ext2Plan, BlockBitmapTemplateOfFreshGroups) {
    // 20000 blocks of 1 KiB: groups 0 and 1 keep copies, group 2 (partial,
    // ends at block 19999) keeps one only without sparse copies.
    struct Row {
        const char* what;
        uint32_t mask, group;
        std::vector<std::pair<uint32_t, bool>> bits;
    } rows[] = {
        {"group 0", 0, 0, {{0, true}, {1, true}, {2, true}, {259, true}, {260, false}, {8191, false}}},
        {"partial last group",
         0,
         2,
         {{0, true}, {257, true}, {258, false}, {3614, false}, {3615, true}, {8191, true}}},
        {"partial last group with a copy",
         0x02,
         2,
         {{1, true}, {259, true}, {260, false}, {3614, false}, {3615, true}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Ext2fsProcessor p;
        p.Init(nullptr, 512, 0, 40000, nullptr, nullptr, nullptr);
        FormatParameters params;
        params.ext2_options_mask = r.mask;
        p.Plan(params, nullptr);
        ASSERT_EQ(p.GroupCount, 3u);
        ASSERT_EQ(p.InodeTableBlocks, 256u);
        std::vector<uint8_t> map(1024);
        p.BlockBitmapTemplate(r.group, map.data());
        for (const auto& [j, set] : r.bits) EXPECT_EQ(bit(map, j), set) << "bit " << j;
    }
}

TEST(Ext2Plan, JournalInternalErrors) {
    Ext3fsProcessor p;
    p.Init(nullptr, 512, 0, 40000, nullptr, nullptr, nullptr);
    p.Plan(FormatParameters{}, nullptr);
    uint8_t inode[128];
    struct Row {
        const char* what;
        std::function<void()> run;
        const char* text;
    } rows[] = {
        {"journal inode without a block list", [&] { p.MakeJournalInode(inode); },
         "Internal error: journal block list is not initialized in ext2fs/fs_ext2"},
        {"a block list one entry short",
         [&] {
             p.JournalBlockList.assign(p.JournalTotalBlocks - 1, 100);
             p.WriteJournalAndSuperblocks();
         },
         "Internal error: total journal size is miscalculated in ext2fs/fs_ext2"},
        {"a journal beyond one double-indirect block",
         [&] {
             p.JournalBlocks = 70000;
             p.JournalBlockList.assign(10, 100);
             p.WriteJournalAndSuperblocks();
         },
         "Internal error: too many indirect blocks for journal in ext2fs/fs_ext2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(outcome_of(r.run).text, r.text);
    }
    EXPECT_EQ(p.sectors_written, 0u);
}

TEST(Ext2Plan, ResizePlansFromCheckedVolumes) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    if (shell("command -v setfattr").status != 0) GTEST_SKIP() << "needs setfattr (Debian package attr)";
    register_ext2_kinds();
    testsupport::temp_dir dir;
    const std::string ext2 = dir.file("ext2.img"), ext3 = dir.file("ext3.img");
    make_volume(ext2, 64 * kMiB, "-t ext2 -L name " + plain_options(1024));
    make_volume(ext3, 64 * kMiB, "-t ext3 -L name " + plain_options(1024));
    for (const std::string& image : {ext2, ext3}) {
        loop_mount mount(image, dir.file("mnt"));
        ASSERT_TRUE(mount.ok()) << mount.error();
        const ShellResult fill = fill_tree(mount.dir(), 1024, image == ext2);
        ASSERT_EQ(fill.status, 0) << fill.out;
        // More data than one group holds.
        ASSERT_EQ(shell("head -c 12000000 /dev/urandom > " + quote(mount.dir() + "/twelve")).status, 0);
    }
    auto disk2 = testsupport::image_disk::open(ext2, 512);
    auto disk3 = testsupport::image_disk::open(ext3, 512);
    auto checked = [](testsupport::image_disk& disk, FileSystemKind kind) {
        PartitionDescriptor d;
        d.drive = &disk;
        d.sector_size = 512;
        d.size = uint32_t(disk.sectors());
        d.fs = kind;
        const EngineMessage* m = RepairPartition(&d);
        EXPECT_EQ(m, nullptr) << m->text;
        return d;
    };
    const PartitionDescriptor src2 = checked(*disk2, kKindExt2), src3 = checked(*disk3, kKindExt3);
    ASSERT_EQ(src2.kind_private[2], 1u) << "the 5 GiB file";

    struct Plan {
        const EngineMessage* message;
        PartitionDescriptor out;
    };
    auto plan = [](const PartitionDescriptor& source, FileSystemKind kind, uint32_t size,
                   FormatParameters params, uint32_t sector_size = 512) {
        Plan r;
        r.out.sector_size = sector_size;
        r.out.size = size;
        params.kind = kind;
        r.message = PlanResize(&r.out, &source, &params);
        return r;
    };
    const uint32_t size = 64 * 2048;
    FormatParameters none;

    {
        SCOPED_TRACE("minimal: no free block, two groups, one block less is too small");
        FormatParameters minimal;
        minimal.minimal = 1;
        const Plan m = plan(src2, kKindExt2, size, minimal);
        ASSERT_EQ(m.message, nullptr) << m.message->text;
        EXPECT_EQ(m.out.blocks_free, 0u);
        EXPECT_EQ((m.out.blocks - 2) / 8192 + 1, 2u);
        EXPECT_EQ(m.out.fs_size, m.out.blocks * 2 + 1) << "planned without a drive: sectors given back";
        EXPECT_EQ(plan(src2, kKindExt2, m.out.fs_size, none).message, nullptr);
        const Plan less = plan(src2, kKindExt2, m.out.fs_size - 2, none);
        ASSERT_NE(less.message, nullptr);
        EXPECT_EQ(less.message->code, 8);
    }
    {
        SCOPED_TRACE("journal figures");
        const Plan same = plan(src3, kKindExt3, size, none);
        ASSERT_EQ(same.message, nullptr);
        EXPECT_EQ(same.out.journal, src3.journal);
        EXPECT_EQ(same.out.kind_private[1], src3.kind_private[1]);
        EXPECT_EQ(same.out.kind_private[0], src3.kind_private[0]);
        const Plan dropped = plan(src3, kKindExt2, size, none);
        ASSERT_EQ(dropped.message, nullptr);
        EXPECT_EQ(dropped.out.journal, 0u);
        EXPECT_EQ(dropped.out.kind_private[0], src3.kind_private[0] - src3.kind_private[1]);
        EXPECT_EQ(dropped.out.blocks_free, same.out.blocks_free + src3.kind_private[1]);
        const Plan added = plan(src2, kKindExt3, size, none);
        ASSERT_EQ(added.message, nullptr);
        EXPECT_EQ(added.out.journal, 4096u) << "65536 blocks: the journal grows to 4096 blocks";
        EXPECT_EQ(added.out.kind_private[1], ext2::BlocksWithIndirect(4096, 256));
        EXPECT_EQ(added.out.kind_private[0], src2.kind_private[0] + ext2::BlocksWithIndirect(4096, 256));
        const Plan small = plan(src2, kKindExt3, 20000 * 2, none);
        ASSERT_EQ(small.message, nullptr);
        EXPECT_EQ(small.out.journal, 1024u);
    }
    {
        SCOPED_TRACE("options, identity, refusals");
        FormatParameters no_large;
        no_large.ext2_options_mask = 0x08;
        const Plan refused = plan(src2, kKindExt2, size, no_large);
        ASSERT_NE(refused.message, nullptr);
        EXPECT_EQ(refused.message->code, 8);
        FormatParameters attr_off;
        attr_off.ext2_options_mask = 0x10;
        const Plan kept = plan(src2, kKindExt2, size, attr_off);
        ASSERT_EQ(kept.message, nullptr);
        EXPECT_EQ(kept.out.options, src2.options);

        const Plan same = plan(src2, kKindExt2, size, none);
        ASSERT_EQ(same.message, nullptr);
        EXPECT_EQ(same.out.inode_bytes, src2.inode_bytes) << "the recorded ratio";
        EXPECT_EQ(std::memcmp(same.out.label, src2.label, 64), 0);
        EXPECT_EQ(std::memcmp(same.out.sernum, src2.sernum, 16), 0);
        FormatParameters fresh;
        fresh.new_identity = 1;
        fresh.label_given = 1;
        std::memcpy(fresh.label, "given", 5);
        const Plan other = plan(src2, kKindExt2, size, fresh);
        ASSERT_EQ(other.message, nullptr);
        EXPECT_NE(std::memcmp(other.out.sernum, src2.sernum, 16), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(other.out.label)), "given");

        PartitionDescriptor not_ext2 = src2;
        not_ext2.fs = kKindNone;
        FormatParameters block8;
        block8.block = 8;
        const struct {
            const char* what;
            Plan got;
        } refusals[] = {
            {"another kind", plan(not_ext2, kKindExt2, size, none)},
            {"1 KiB blocks onto 2048-byte sectors", plan(src2, kKindExt2, size / 4, none, 2048)},
            {"a block code unlike the source's", plan(src2, kKindExt2, size, block8)},
        };
        for (const auto& r : refusals) {
            SCOPED_TRACE(r.what);
            ASSERT_NE(r.got.message, nullptr);
            EXPECT_EQ(r.got.message->code, 8);
        }
    }
    {
        SCOPED_TRACE("switching file types marks the source; overlapping ranges go onto the block grid");
        Bound<Ext2fsProcessor> source(ext2);
        source.fs->Open();
        source.fs->Check(false, false, nullptr);
        FormatParameters switch_off;
        switch_off.ext2_options_mask = 0x04;
        for (bool nofit : {false, true}) {
            SCOPED_TRACE(nofit ? "nofit" : "fit");
            Ext2fsProcessor dst;
            dst.Init(source.disk.get(), 512, 1, size - 1, nullptr, nullptr, nullptr);
            switch_off.nofit = nofit;
            const Outcome got = outcome_of([&] { dst.Plan(switch_off, source.fs.get()); });
            if (nofit) {
                EXPECT_EQ(got.code, 8);
                continue;
            }
            ASSERT_EQ(got.code, 0) << got.text;
            EXPECT_EQ(source.fs->FiletypeChanged, 1);
            EXPECT_EQ(dst.start, 2u);
            EXPECT_EQ(dst.partition_size, size - 2);
            EXPECT_EQ(dst.fs_size, dst.blocks * 2);
            EXPECT_EQ(dst.Options & 0x04, 0u);
        }
    }
}
