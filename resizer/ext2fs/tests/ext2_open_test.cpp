#include <gtest/gtest.h>

#include <cstring>

#include "resizer/ext2fs/tests/ext2_fixture.h"

using namespace ext2test;
using resizer::Ext2fsProcessor;
using resizer::Ext3fsProcessor;
using resizer::PartitionDescriptor;

namespace {

template <class P>
Outcome open_as(const std::string& image, uint32_t sector_size = 512, uint32_t size = 0) {
    Bound<P> v(image, sector_size, true, 0, size);
    return outcome_of([&] { v.fs->Open(); });
}

std::string uuid_hex(const uint8_t* bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

// Each kind opens its own volumes and describes them as dumpe2fs does; the
// other kind calls them "Invalid format" so that detection moves on.
TEST(Ext2Open, FiguresOfEachVariantMatchDumpe2fs) {
    testsupport::temp_dir dir;
    struct Row {
        const char* mkfs;
        uint32_t block_size;
        uint64_t bytes;
        uint32_t sector_size;
        bool ext3;
        uint32_t options;  // sparse 0x02, filetype 0x04, large_file 0x08, ext_attr 0x10
    } rows[] = {
        {"-t ext2 -L one", 1024, 64 * kMiB, 512, false, 0x1E},
        {"-t ext2 -L two", 2048, 64 * kMiB, 512, false, 0x1E},
        {"-t ext2 -L four", 4096, 64 * kMiB, 512, false, 0x1E},
        {"-t ext3 -L journal1k", 1024, 64 * kMiB, 512, true, 0x1E},
        {"-t ext3", 4096, 64 * kMiB, 512, true, 0x1E},
        {"-t ext2", 4096, 64 * kMiB, 2048, false, 0x1E},
        {"-t ext2", 4096, 64 * kMiB, 4096, false, 0x1E},
        {"-t ext2 -O ^sparse_super,^filetype,^large_file,^ext_attr", 1024, 64 * kMiB, 512, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.mkfs) + " -b " + std::to_string(r.block_size) + " sectors " +
                     std::to_string(r.sector_size));
        const std::string image = dir.file("v.img");
        make_volume(image, r.bytes, std::string(r.mkfs) + " " + plain_options(r.block_size));
        auto ref = dumpe2fs(image);

        Outcome own, other;
        PartitionDescriptor d;
        if (r.ext3) {
            Bound<Ext3fsProcessor> v(image, r.sector_size);
            own = outcome_of([&] { v.fs->Open(); });
            v.fs->Fill(d);
            other = open_as<Ext2fsProcessor>(image, r.sector_size);
        } else {
            Bound<Ext2fsProcessor> v(image, r.sector_size);
            own = outcome_of([&] { v.fs->Open(); });
            v.fs->Fill(d);
            other = open_as<Ext3fsProcessor>(image, r.sector_size);
        }
        ASSERT_EQ(own.code, 0) << own.text;
        EXPECT_EQ(other.code, 5);
        EXPECT_EQ(other.cls, 'I');

        EXPECT_EQ(d.fs, r.ext3 ? 2 : 3);
        EXPECT_EQ(d.blocks, number(ref, "Block count"));
        EXPECT_EQ(d.blocks_free, number(ref, "Free blocks"));
        EXPECT_EQ(d.inodes, number(ref, "Inode count"));
        EXPECT_EQ(d.inodes_free, number(ref, "Free inodes"));
        EXPECT_EQ(uint64_t(d.block) * r.sector_size, number(ref, "Block size"));
        EXPECT_EQ(uint64_t(d.fs_size) * r.sector_size, r.bytes);
        EXPECT_EQ(d.inode, 128u);
        EXPECT_EQ(d.inode_bytes,
                  number(ref, "Blocks per group") * 128 / number(ref, "Inode blocks per group"));
        EXPECT_EQ(d.options, r.options);
        const std::string name =
            ref["Filesystem volume name"] == "<none>" ? "" : ref["Filesystem volume name"];
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.label)), name);
        EXPECT_EQ(uuid_hex(d.sernum), ref["Filesystem UUID"]);
    }
}

TEST(Ext2Open, RevisionZeroHasTenReservedInodes) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("r0.img");
    make_volume(image, 64 * kMiB, "-t ext2 -r 0 -b 1024");
    Bound<Ext2fsProcessor> v(image);
    ASSERT_EQ(outcome_of([&] { v.fs->Open(); }).code, 0);
    EXPECT_EQ(v.fs->ReservedInodes, 10u);
    EXPECT_EQ(v.fs->ReservedInodeBlocks, 2u);
    EXPECT_EQ(v.fs->InodesPerBlock, 8u);
    EXPECT_EQ(v.fs->Options, 0u);
    EXPECT_EQ(v.fs->JournalInode, 0xFFFFFFFFu);
}

// What each kind answers for volumes it must refuse.
TEST(Ext2Open, RefusalsCarryTheirCodeAndClass) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("v.img");
    const std::string ext2 = "-t ext2 " + plain_options(1024);
    const std::string ext3 = "-t ext3 " + plain_options(1024);
    struct Row {
        const char* what;
        std::string mkfs;
        std::vector<std::string> debugfs;
        Outcome as_ext2, as_ext3;
    } rows[] = {
        {"default ext2: 256-byte inodes, resize_inode, dir_index",
         "-t ext2 -I 256 -b 4096",
         {},
         {10, 'S'},
         {5, 'I'}},
        {"default ext3", "-t ext3 -I 256 -b 4096", {}, {5, 'I'}, {10, 'S'}},
        {"journal needs recovery", ext3, {"feature needs_recovery"}, {5, 'I'}, {30, 'S'}},
        {"made by another system", ext2, {"ssv creator_os 1"}, {10, 'S'}, {5, 'I'}},
        {"revision 2", ext2, {"ssv rev_level 2"}, {10, 'S'}, {5, 'I'}},
        {"unknown incompatible feature", ext2, {"feature extent"}, {10, 'S'}, {5, 'I'}},
        {"journal inode and device both 0", ext3, {"ssv journal_inum 0"}, {5, 'I'}, {5, 'I'}},
        {"journal in inode 9", ext3, {"ssv journal_inum 9"}, {5, 'I'}, {5, 'I'}},
        {"journal inode and device both set", ext3, {"ssv journal_dev 0x0801"}, {5, 'I'}, {5, 'I'}},
        {"block-size field 3", ext2, {"ssv log_block_size 3"}, {5, 'I'}, {5, 'I'}},
        {"inode count off by one group", ext2, {"ssv inodes_count 2048"}, {5, 'I'}, {5, 'I'}},
        {"first inode 10", ext2, {"ssv first_ino 10"}, {5, 'I'}, {5, 'I'}},
        {"inode size 64", ext2, {"ssv inode_size 64"}, {5, 'I'}, {5, 'I'}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        make_volume(image, 64 * kMiB, r.mkfs);
        if (!r.debugfs.empty()) debugfs_write(image, r.debugfs);
        const Outcome a = open_as<Ext2fsProcessor>(image), b = open_as<Ext3fsProcessor>(image);
        EXPECT_EQ(a.code, r.as_ext2.code) << a.text;
        EXPECT_EQ(a.cls, r.as_ext2.cls);
        EXPECT_EQ(b.code, r.as_ext3.code) << b.text;
        EXPECT_EQ(b.cls, r.as_ext3.cls);
    }

    // A superblock without the magic number.
    make_volume(image, 64 * kMiB, ext2);
    poke(image, 1024 + 0x38, "\x54\xEF");
    EXPECT_EQ(open_as<Ext2fsProcessor>(image).cls, 'I');
    EXPECT_EQ(open_as<Ext3fsProcessor>(image).cls, 'I');

    // An external journal device: not a volume for ext2, a version ext3 does not take.
    const ShellResult made = shell("rm -f " + image + "; truncate -s 8M " + image +
                                   " && mke2fs -q -F -O journal_dev -b 1024 " + image);
    ASSERT_EQ(made.status, 0) << made.out;
    const Outcome a = open_as<Ext2fsProcessor>(image), b = open_as<Ext3fsProcessor>(image);
    EXPECT_EQ(a.code, 5);
    EXPECT_EQ(a.cls, 'I');
    EXPECT_EQ(b.code, 10);
    EXPECT_EQ(b.cls, 'S');
}

TEST(Ext2Open, PartitionAndSectorSizeLimits) {
    testsupport::temp_dir dir;
    const std::string k1 = dir.file("k1.img"), k4 = dir.file("k4.img");
    make_volume(k1, 64 * kMiB, "-t ext2 " + plain_options(1024));
    make_volume(k4, 64 * kMiB, "-t ext3 " + plain_options(4096));
    const uint32_t sectors = 64 * kMiB / 512;

    struct Row {
        const char* what;
        Outcome got;
        Outcome expected;
    } rows[] = {
        {"one sector short", open_as<Ext2fsProcessor>(k1, 512, sectors - 1), {6, 'S'}},
        {"ext3 one block short", open_as<Ext3fsProcessor>(k4, 512, sectors - 8), {6, 'S'}},
        {"exact size", open_as<Ext2fsProcessor>(k1, 512, sectors), {0, 0}},
        {"too small for a superblock", open_as<Ext2fsProcessor>(k1, 512, 3), {5, 'I'}},
        {"1 KiB blocks on 2048-byte sectors", open_as<Ext2fsProcessor>(k1, 2048), {5, 'I'}},
        {"4 KiB blocks on 2048-byte sectors", open_as<Ext3fsProcessor>(k4, 2048), {0, 0}},
        {"4 KiB blocks on 4096-byte sectors", open_as<Ext3fsProcessor>(k4, 4096), {0, 0}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.got.code, r.expected.code) << r.what << ": " << r.got.text;
        EXPECT_EQ(r.got.cls, r.expected.cls) << r.what;
    }

    for (uint32_t sector_size : {512u, 2048u, 4096u}) {
        Bound<Ext3fsProcessor> v(k4, sector_size);
        v.fs->Open();
        EXPECT_EQ(v.fs->block, 4096 / sector_size);
        EXPECT_EQ(v.fs->fs_size, 64 * kMiB / sector_size);
    }
}
