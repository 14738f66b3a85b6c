// Which sectors the processors read, seen through a logging disk, and how
// detection through the engine's entry names each kind.
#include <gtest/gtest.h>

#include <set>

#include "resizer/ext2fs/tests/ext2_fixture.h"
#include "resizer/processors.h"
#include "resizer/generic/iface.h"
#include "resizer/generic/kinds.h"
#include "tools/testsupport/fault_disk.h"

using namespace ext2test;
using resizer::Ext2fsProcessor;
using resizer::Ext3fsProcessor;
using resizer::PartitionDescriptor;

namespace {

constexpr uint32_t kRead = 2;

// A processor over a logging disk over an image.
template <class P>
struct Logged {
    std::unique_ptr<testsupport::image_disk> image;
    std::unique_ptr<testsupport::fault_disk> disk;
    P fs;
    Logged(const std::string& path, uint32_t sector_size = 512) {
        image = testsupport::image_disk::open(path, sector_size, true);
        disk = std::make_unique<testsupport::fault_disk>(*image);
        fs.Init(disk.get(), sector_size, 0, uint32_t(image->sectors()), nullptr, nullptr, nullptr);
    }
    // The blocks read since the log was cleared, one entry per block.
    std::vector<uint32_t> blocks_read() const {
        std::vector<uint32_t> out;
        for (const auto& c : disk->log())
            if (c.op == kRead)
                for (uint32_t s = c.lba; s < c.lba + c.count; s += fs.block) out.push_back(s / fs.block);
        return out;
    }
};

}  // namespace

TEST(Ext2Io, SuperblockIsReadAtByte1024WhateverTheSectorSize) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("k4.img");
    make_volume(image, 64 * kMiB, "-t ext2 " + plain_options(4096));
    struct Row {
        uint32_t sector_size, lba, count;
    } rows[] = {{512, 2, 2}, {2048, 0, 1}, {4096, 0, 1}};
    for (const auto& r : rows) {
        Logged<Ext2fsProcessor> v(image, r.sector_size);
        v.fs.Open();
        ASSERT_FALSE(v.disk->log().empty());
        EXPECT_EQ(v.disk->log().front(), (testsupport::fault_disk::call{kRead, r.lba, r.count}))
            << r.sector_size;
        EXPECT_EQ(v.disk->log().size(), 1u) << "Open reads the superblock only";
        EXPECT_EQ(v.fs.block, 4096 / r.sector_size);
    }
}

TEST(Ext2Io, QuickCheckReadsSuperblockDescriptorsAndOneTableBlock) {
    testsupport::temp_dir dir;
    const std::string ext3 = dir.file("j.img"), ext2 = dir.file("e.img");
    make_volume(ext3, 64 * kMiB, "-t ext3 " + plain_options(1024));
    make_volume(ext2, 64 * kMiB, "-t ext2 " + plain_options(1024));

    Logged<Ext3fsProcessor> j(ext3);
    j.fs.Open();
    j.fs.Check(true, false, nullptr);
    // Superblock (block 1), the descriptor table (block 2), then the table
    // block of the journal inode (inode 8 of group 0's table).
    const uint32_t table = j.fs.GroupDescriptor(0).inode_table.get();
    EXPECT_EQ(j.blocks_read(), (std::vector<uint32_t>{1, 2, table}));

    Logged<Ext2fsProcessor> e(ext2);
    e.fs.Open();
    e.fs.Check(true, false, nullptr);
    EXPECT_EQ(e.blocks_read(), (std::vector<uint32_t>{1, 2}));
}

TEST(Ext2Io, CheckWithEarlierFiguresReadsOnlyTableBlocksOfUsedInodes) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("v.img");
    make_volume(image, 64 * kMiB, "-t ext2 " + plain_options(1024));
    // Used inodes in group 0 and, through a directory spread by debugfs, a few more.
    std::vector<std::string> requests;
    for (int i = 0; i < 40; ++i) requests.push_back("mkdir d" + std::to_string(i));
    debugfs_write(image, requests);

    Logged<Ext2fsProcessor> full(image);
    full.fs.Open();
    full.fs.Check(false, false, nullptr);
    PartitionDescriptor previous;
    full.fs.Fill(previous);
    // Table blocks that hold a used inode, and every block of the reserved ones.
    std::set<uint32_t> expected;
    for (uint32_t i = 0; i < full.fs.InodeCount; ++i)
        if (full.fs.InodeBitmap.Test(i) || i < full.fs.ReservedInodes)
            expected.insert(full.fs.InodeTableBlock(i / full.fs.InodesPerBlock));
    ASSERT_GT(expected.size(), 2u);

    Logged<Ext2fsProcessor> again(image);
    again.fs.Open();
    again.disk->clear_log();
    again.fs.Check(false, false, &previous);
    std::set<uint32_t> tables_read;
    for (uint32_t b : again.blocks_read())
        for (uint32_t g = 0; g < again.fs.GroupCount; ++g) {
            const uint32_t t = again.fs.GroupDescriptor(g).inode_table.get();
            if (b >= t && b < t + again.fs.InodeTableBlocks) tables_read.insert(b);
        }
    EXPECT_EQ(tables_read, expected);
}

// Detection through the entry: each kind found without being named, the
// wrong kind refused, and a superblock error that stops detection keeps the
// kind that recognised it.
TEST(Ext2Io, DetectionThroughTheEntryNamesEachKind) {
    resizer::RegisterNoFSProcessor();
    resizer::RegisterExt3fsProcessor();
    resizer::RegisterExt2fsProcessor();
    resizer::SetEngineEnabled(true);
    testsupport::temp_dir dir;
    const std::string image = dir.file("v.img");
    struct Row {
        const char* what;
        std::string mkfs;
        std::vector<std::string> requests;
        resizer::FileSystemKind given;  // 0: detect
        resizer::FileSystemKind fs;     // the kind the descriptor names afterwards
        int code;
    } rows[] = {
        {"ext2 detected", "-t ext2 " + plain_options(1024), {}, 0, 3, 0},
        {"ext3 detected", "-t ext3 " + plain_options(4096), {}, 0, 2, 0},
        // Not recognised: the descriptor keeps no kind.
        {"ext3 named as ext2", "-t ext3 " + plain_options(1024), {}, 3, 0, 5},
        {"ext2 named as ext3", "-t ext2 " + plain_options(1024), {}, 2, 0, 5},
        {"default ext2 detected", "-t ext2 -I 256 -b 4096", {}, 0, 3, 10},
        {"ext3 needing recovery", "-t ext3 " + plain_options(1024), {"feature needs_recovery"}, 0, 2, 30},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        make_volume(image, 64 * kMiB, r.mkfs);
        if (!r.requests.empty()) debugfs_write(image, r.requests);
        auto disk = testsupport::image_disk::open(image, 512, true);
        PartitionDescriptor d;
        d.drive = disk.get();
        d.sector_size = 512;
        d.size = uint32_t(disk->sectors());
        d.fs = r.given;
        d.detect = r.given == 0;
        const resizer::EngineMessage* m = resizer::CheckPartition(&d);
        EXPECT_EQ(m ? m->code : 0, r.code) << (m ? m->text : "");
        EXPECT_EQ(d.fs, r.fs);
    }
}
