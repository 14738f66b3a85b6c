// New ext2 and ext3 volumes written by the engine and judged by e2fsck,
// dumpe2fs and debugfs.
#include <gtest/gtest.h>

#include <cstring>

#include "resizer/ext2fs/ext2_layout.h"
#include "resizer/ext2fs/ext2_records.h"
#include "resizer/ext2fs/tests/ext2_fixture.h"
#include "resizer/generic/iface.h"
#include "tools/testsupport/fault_disk.h"

using namespace ext2test;
using namespace resizer;

namespace {

// Formats image files as ext2 or ext3 and compares the result with expected figures, error codes
// and bytes. Table-driven cases go through format_image, which creates the image, calls
// FormatPartition and returns the engine's message with the descriptor. Two tests run a processor
// directly, calling Init, Plan and Format on a fault_disk whose log tells zeroed sectors from
// written ones. Finished volumes then go to expect_judged_clean or e2fsck_status. Tests that fix
// the clock and serial source save the previous ones and put them back.
struct Formatted {
    const EngineMessage* message = nullptr;
    PartitionDescriptor out;
};

// Formats a whole image of `bytes` bytes through the engine's entry.
Formatted format_image(const std::string& image, uint64_t bytes, FileSystemKind kind,
                       FormatParameters params = {}, uint32_t sector_size = 512) {
    // The old file is removed first because truncate alone would keep its contents. The new image
    // reads as zeros, so a nonzero byte was put there by the format.
    shell("rm -f " + quote(image) + " && truncate -s " + std::to_string(bytes) + " " + quote(image));
    register_ext2_kinds();
    auto disk = testsupport::image_disk::open(image, sector_size, false);
    Formatted f;
    f.out.drive = disk.get();
    f.out.sector_size = sector_size;
    f.out.size = uint32_t(bytes / sector_size);
    params.kind = kind;
    f.message = FormatPartition(&f.out, &params);
    // The disk object dies when this function returns, while the descriptor goes back to the
    // caller.
    f.out.drive = nullptr;
    return f;
}

// What e2fsck prints beyond its pass and summary lines.
std::string e2fsck_extra(const std::string& image, const char* mode) {
    // The patterns drop the pass headings, the version banner and the closing file count, so an
    // empty result means e2fsck had nothing to report. The final true covers grep's status of 1
    // when no line is left.
    return shell("e2fsck " + std::string(mode) + " " + quote(image) +
                 " 2>&1 | grep -v -e '^Pass [1-5]' -e '^e2fsck 1' -e ' files (' ; true")
        .out;
}

// Judges the volume first with -fn, which only reads, then with -fy, which may write. The second
// run therefore works on a copy, and the image stays as the engine left it for later checks.
void expect_judged_clean(const std::string& image) {
    EXPECT_EQ(e2fsck_status(image), 0);
    EXPECT_EQ(e2fsck_extra(image, "-fn"), "");
    const std::string copy = image + ".copy";
    shell("cp " + quote(image) + " " + quote(copy));
    // It still stamps its check time: its output tells whether it fixed anything.
    EXPECT_EQ(e2fsck_extra(copy, "-fy"), "") << "e2fsck -fy changed something";
}

}  // namespace

// The rows leave the block size to the engine, so they also pin where its default changes: 500 MiB
// still gets 1024-byte blocks, 600 MiB gets 4096.
TEST(Ext2Format, NewVolumesHaveTheLayoutOfTheRules) {
    testsupport::temp_dir dir;
    const uint64_t K = 1024;
    struct Row {
        uint64_t bytes;
        FileSystemKind kind;
        bool minimal;
        // For 2 MiB of ext2, 2048 blocks lose 1 before the superblock, the superblock, 1
        // descriptor block, 2 bitmaps, 31 blocks of inodes (248 of 128 bytes) and 2 directory
        // blocks, leaving 2010. The ext3 journal takes 1029 more, leaving 981.
        uint32_t block_size, groups, inodes, free_blocks, journal, blocks;
    } rows[] = {
        {2 * kMiB, kKindExt2, false, 1024, 1, 248, 2010, 0, 2048},
        {2 * kMiB, kKindExt3, false, 1024, 1, 248, 981, 1024, 2048},
        {20000 * K, kKindExt3, false, 1024, 3, 6144, 18190, 1024, 20000},
        {100 * kMiB, kKindExt2, false, 1024, 13, 26624, 99031, 0, 102400},
        {100000 * K, kKindExt3, false, 1024, 13, 26624, 92518, 4096, 100000},
        {500 * kMiB, kKindExt2, false, 1024, 63, 129024, 495716, 0, 512000},
        {600 * kMiB, kKindExt2, false, 4096, 5, 81920, 151022, 0, 153600},
        {600 * kMiB, kKindExt3, false, 4096, 5, 81920, 146921, 4096, 153600},
        {1024 * kMiB, kKindExt2, false, 4096, 8, 131072, 258020, 0, 262144},
        {1200000 * K, kKindExt3, false, 4096, 10, 163840, 286645, 8192, 300000},
        {100 * kMiB, kKindExt2, true, 1024, 1, 16, 0, 0, 9},
        {100 * kMiB, kKindExt3, true, 1024, 1, 16, 0, 1024, 1038},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.bytes / K) + " KiB, kind " + std::to_string(r.kind) +
                     (r.minimal ? ", minimal" : ""));
        const std::string image = dir.file("new.img");
        FormatParameters params;
        params.minimal = r.minimal;
        const Formatted f = format_image(image, r.bytes, r.kind, params);
        ASSERT_EQ(f.message, nullptr) << f.message->text;
        expect_judged_clean(image);

        auto sb = dumpe2fs(image);
        EXPECT_EQ(number(sb, "Block size"), r.block_size);
        EXPECT_EQ(number(sb, "Block count"), r.blocks);
        EXPECT_EQ(number(sb, "Inode count"), r.inodes);
        EXPECT_EQ(number(sb, "Free blocks"), r.free_blocks);
        // Every group holds the same number of inodes, so the division gives the group count:
        // 26624 / 2048 = 13.
        EXPECT_EQ(number(sb, "Inode count") / number(sb, "Inodes per group"), r.groups);
        // Inodes 1 to 10 are reserved and lost+found takes number 11.
        EXPECT_EQ(number(sb, "Free inodes"), r.inodes - 11);
        EXPECT_EQ(sb["Filesystem revision #"].substr(0, 1), "1");
        EXPECT_EQ(sb["Filesystem features"],
                  r.kind == kKindExt3 ? "has_journal filetype sparse_super" : "filetype sparse_super");
        EXPECT_EQ(number(sb, "Maximum mount count"), 20u);
        EXPECT_EQ(number(sb, "Check interval"), 15552000u);
        // One block each for root and lost+found, plus the journal with its indirect blocks.
        // Pointers are 4 bytes, so a block holds block_size / 4 of them.
        const uint64_t used_data =
            2 + (r.journal ? ext2::BlocksWithIndirect(r.journal, r.block_size / 4) : 0);
        // The reserve is a twentieth, rounded down, of the space before the directories and
        // journal took their share. Both 2 MiB rows give 2012 / 20 = 100, although ext3 has far
        // fewer blocks free.
        EXPECT_EQ(number(sb, "Reserved block count"), (r.free_blocks + used_data) / 20);
        EXPECT_EQ(f.out.blocks_free, r.free_blocks);
        EXPECT_EQ(f.out.journal, r.journal);

        const std::string root = debugfs(image, "ls -l /");
        EXPECT_NE(root.find("40755 (2)"), std::string::npos) << root;
        EXPECT_NE(root.find("40700 (2)"), std::string::npos) << root;
        // Root's links are its own . and .. entries' share (its name in the parent, which is
        // itself, and .) and the .. inside lost+found.
        EXPECT_NE(debugfs(image, "stat /").find("Links: 3"), std::string::npos);
        // The superblock sits at byte 1024 whatever the block size. Larger blocks make it share
        // block 0 with the boot area, which must stay zero.
        if (r.block_size > 1024) {
            EXPECT_EQ(read_file(image, 0, 1024), std::string(1024, '\0'));
        }
        if (r.journal) {
            EXPECT_EQ(number(sb, "Total journal blocks"), r.journal);
            EXPECT_EQ(sb["Journal backup"], "inode blocks");
            EXPECT_EQ(sb["Journal sequence"], "0x00000001");
            EXPECT_EQ(sb["Journal start"], "0");
        }
    }
}

// Twelve direct pointers leave 1012 of the 1024 journal blocks. At 1 KiB one indirect block covers
// 256, and the other 756 need a double indirect block with 3 indirect ones below it: 1024 + 1 + 1
// + 3 = 1029. At 4 KiB a single indirect block holds 1024 pointers and covers them all, giving
// 1025.
TEST(Ext2Format, JournalInodeOfAThousandBlocks) {
    testsupport::temp_dir dir;
    struct Row {
        uint32_t block;  // sectors per block
        uint32_t total;
        const char* indirect;
    } rows[] = {{2, 1029, "(IND):"}, {8, 1025, "(IND):"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.total);
        const std::string image = dir.file("j.img");
        FormatParameters params;
        params.block = uint8_t(r.block);
        ASSERT_EQ(format_image(image, 8 * kMiB, kKindExt3, params).message, nullptr);
        const std::string stat = debugfs(image, "stat <8>");
        EXPECT_NE(stat.find("Links: 1"), std::string::npos) << stat;
        // Blockcount is in 512-byte units and includes the indirect blocks: 1029 * 2 = 2058 and
        // 1025 * 8 = 8200.
        EXPECT_NE(stat.find("Blockcount: " + std::to_string(r.total * r.block)), std::string::npos) << stat;
        size_t indirect = 0;
        // The opening bracket is part of the pattern, so (DIND) is not counted as well.
        for (size_t at = stat.find("(IND)"); at != std::string::npos; at = stat.find("(IND)", at + 1))
            ++indirect;
        const bool dind = stat.find("(DIND)") != std::string::npos;
        EXPECT_EQ(indirect, r.total == 1029 ? 4u : 1u);
        EXPECT_EQ(dind, r.total == 1029);
        expect_judged_clean(image);
    }
}

// The block field counts sectors, and 0 leaves the choice to the engine. A row with a nonzero code
// ends after the code is compared, since there is no volume to judge.
TEST(Ext2Format, OptionsAndRefusals) {
    testsupport::temp_dir dir;
    struct Row {
        const char* what;
        uint64_t bytes;
        FileSystemKind kind;
        uint32_t sector_size;
        uint8_t block;
        bool minimal;
        // The mask picks the feature bits the caller decides and options gives their values: mask
        // 0x04 with options 0 turns file types off, and bits outside the mask keep their defaults.
        // The ext_attr row sets its bit in both and still gets the default features.
        uint32_t inode_bytes, options, mask;
        int code;              // engine code, 0 done
        uint32_t block_size;   // expected
        const char* features;  // expected, or null
    } rows[] = {
        {"--block 2", 100 * kMiB, kKindExt2, 512, 2, false, 0, 0, 0, 0, 1024, nullptr},
        {"--block 4", 100 * kMiB, kKindExt2, 512, 4, false, 0, 0, 0, 0, 2048, nullptr},
        {"--block 8", 100 * kMiB, kKindExt2, 512, 8, false, 0, 0, 0, 0, 4096, nullptr},
        {"--block 3", 100 * kMiB, kKindExt2, 512, 3, false, 0, 0, 0, 7, 0, nullptr},
        {"2048-byte sectors", 100 * kMiB, kKindExt2, 2048, 0, false, 0, 0, 0, 0, 2048, nullptr},
        {"2048-byte sectors, --block 1", 100 * kMiB, kKindExt3, 2048, 1, false, 0, 0, 0, 0, 2048, nullptr},
        {"4096-byte sectors", 100 * kMiB, kKindExt2, 4096, 0, false, 0, 0, 0, 0, 4096, nullptr},
        {"4096-byte sectors, minimal", 100 * kMiB, kKindExt3, 4096, 0, true, 0, 0, 0, 0, 4096, nullptr},
        {"minimal, 1 GiB", 1024 * kMiB, kKindExt2, 512, 0, true, 0, 0, 0, 0, 1024, nullptr},
        {"-filetype", 100 * kMiB, kKindExt2, 512, 0, false, 0, 0, 0x04, 0, 1024, "sparse_super"},
        {"-sparse_super", 100 * kMiB, kKindExt2, 512, 0, false, 0, 0, 0x02, 0, 1024, "filetype"},
        {"+large_file", 100 * kMiB, kKindExt3, 512, 0, false, 0, 0x08, 0x08, 0, 1024,
         "has_journal filetype sparse_super large_file"},
        {"ext_attr cannot be chosen", 100 * kMiB, kKindExt2, 512, 0, false, 0, 0x10, 0x10, 0, 1024,
         "filetype sparse_super"},
        {"one block", 1024, kKindExt2, 512, 0, false, 0, 0, 0, 7, 0, nullptr},
        {"ext3 on 1 MiB", kMiB, kKindExt3, 512, 0, false, 0, 0, 0, 8, 0, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string image = dir.file("o.img");
        FormatParameters params;
        params.block = r.block;
        params.minimal = r.minimal;
        params.inode_bytes = r.inode_bytes;
        params.ext2_options = r.options;
        params.ext2_options_mask = r.mask;
        const Formatted f = format_image(image, r.bytes, r.kind, params, r.sector_size);
        EXPECT_EQ(f.message ? f.message->code : 0, r.code);
        if (r.code) continue;
        expect_judged_clean(image);
        auto sb = dumpe2fs(image);
        EXPECT_EQ(number(sb, "Block size"), r.block_size);
        if (r.features) {
            EXPECT_EQ(sb["Filesystem features"], r.features);
        }
        // Without sparse_super every group carries a superblock copy, so dumpe2fs must list one
        // per group, 13 at this size.
        if (r.mask == 0x02) {
            EXPECT_EQ(shell("dumpe2fs " + quote(image) + " 2>/dev/null | grep -c 'superblock at'").out,
                      std::to_string(number(sb, "Inode count") / number(sb, "Inodes per group")) + "\n");
        }
        if (r.mask == 0x04) {
            // Without file types every entry's type byte is 0.
            const uint32_t root_block = block_of(image, "/");
            // The 44 bytes span three entries: 12 each for . and .., then 8 + 10 rounded up to 20
            // for lost+found. The type is byte 7 of an entry.
            const std::string data = read_file(image, uint64_t(root_block) * r.block_size, 44);
            EXPECT_EQ(data[7], 0);
            EXPECT_EQ(data[12 + 7], 0);
            EXPECT_EQ(data[24 + 7], 0);
        }
    }
}

TEST(Ext2Format, BytesPerInodeAndLabel) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("i.img");
    FormatParameters params;
    params.inode_bytes = 16384;
    params.label_given = 1;
    // A label longer than the superblock's field is refused, not cut.
    std::memcpy(params.label, "a label of 17 by!", 17);
    const EngineMessage* refused = format_image(image, 100 * kMiB, kKindExt2, params).message;
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->code, msg::UnableToSetLabel.code);
    // Ending the text at index 16 leaves 16 characters, the most the superblock's field can take.
    params.label[16] = 0;
    ASSERT_EQ(format_image(image, 100 * kMiB, kKindExt2, params).message, nullptr);
    auto sb = dumpe2fs(image);
    // A full group is 8192 blocks of 1 KiB, or 8 MiB, which at 16384 bytes per inode gives 512
    // inodes. At 128 bytes each they fill 64 blocks, and 13 groups make 6656.
    EXPECT_EQ(number(sb, "Inode blocks per group"), 64u);
    EXPECT_EQ(number(sb, "Inode count"), 6656u);
    EXPECT_EQ(sb["Filesystem volume name"], "a label of 17 by");
    expect_judged_clean(image);
}

TEST(Ext2Format, SameClockAndSerialGiveTheSameImage) {
    testsupport::temp_dir dir;
    const std::string a = dir.file("a.img"), b = dir.file("b.img");
    ASSERT_EQ(format_image(a, 20 * kMiB, kKindExt3).message, nullptr);
    ASSERT_EQ(format_image(b, 20 * kMiB, kKindExt3).message, nullptr);
    // With the default serial source two volumes must differ, so the equality further down comes
    // from the fixed sources.
    EXPECT_NE(dumpe2fs(a)["Filesystem UUID"], dumpe2fs(b)["Filesystem UUID"]);

    const TimestampClock clock = SetTimestampClock([]() -> uint32_t { return 1700000000; });
    const SerialSource serial = SetSerialSource([](void* to, size_t n) { std::memset(to, 0x5A, n); });
    ASSERT_EQ(format_image(a, 20 * kMiB, kKindExt3).message, nullptr);
    ASSERT_EQ(format_image(b, 20 * kMiB, kKindExt3).message, nullptr);
    SetTimestampClock(clock);
    SetSerialSource(serial);
    EXPECT_EQ(shell("cmp " + quote(a) + " " + quote(b)).status, 0);
    EXPECT_EQ(dumpe2fs(a)["Filesystem UUID"], "5a5a5a5a-5a5a-5a5a-5a5a-5a5a5a5a5a5a");
}

// Runs the processor itself so that its counters can be set against the log of the disk it wrote
// through. The failing case goes through FormatPartition, where the error comes back as an engine
// message.
TEST(Ext2Format, CountsEverySectorItWritesAndWritesSuperblocksLast) {
    testsupport::temp_dir dir;
    for (FileSystemKind kind : {kKindExt2, kKindExt3}) {
        const std::string image = dir.file("w.img");
        shell("rm -f " + quote(image) + " && truncate -s 30M " + quote(image));
        auto inner = testsupport::image_disk::open(image, 512, false);
        testsupport::fault_disk disk(*inner);
        {
            Ext2fsProcessor p2;
            Ext3fsProcessor p3;
            // A reference to the base class lets the same calls reach either processor without
            // slicing the ext3 one.
            Ext2fsProcessor& p = kind == kKindExt3 ? p3 : p2;
            p.Init(&disk, 512, 0, 30 * 2048, nullptr, nullptr, nullptr);
            p.Plan(FormatParameters{}, nullptr);
            p.Format();
            EXPECT_EQ(p.sectors_written, p.progress_total);
            uint64_t logged = 0;
            // Zeroed sectors count like written ones, because the planned total includes both.
            for (const auto& c : disk.log()) logged += c.op == disk_write || c.op == disk_zero ? c.count : 0;
            EXPECT_EQ(logged, p.progress_total);
            // The primary superblock is written after every other block.
            ASSERT_FALSE(disk.log().empty());
            uint32_t last_non_super = 0, first_super = ~0u;
            for (size_t i = 0; i < disk.log().size(); ++i) {
                const auto& c = disk.log()[i];
                if (c.op != disk_write) continue;
                if (c.lba == 2) first_super = std::min<uint32_t>(first_super, uint32_t(i));
            }
            for (size_t i = 0; i < first_super && i < disk.log().size(); ++i)
                if (disk.log()[i].op == disk_write) last_non_super = uint32_t(i);
            EXPECT_LT(last_non_super, first_super);
            EXPECT_EQ(disk.log().back().op, uint32_t(disk_write));
        }
        expect_judged_clean(image);

        // A write error stops the format before any superblock is written.
        shell("rm -f " + quote(image) + " && truncate -s 30M " + quote(image));
        auto inner2 = testsupport::image_disk::open(image, 512, false);
        testsupport::fault_disk failing(*inner2);
        // Inside group 0's inode table, which the drive zeroes; a drive that
        // cannot has the zeros written.
        failing.fail(disk_zero, 2 * 200, testsupport::fault_disk::always);
        // Both operations have to fail here, since a refused zero request alone would be made good
        // by this write.
        failing.fail(disk_write, 2 * 200, testsupport::fault_disk::always);
        PartitionDescriptor out;
        out.drive = &failing;
        out.sector_size = 512;
        out.size = 30 * 2048;
        FormatParameters params;
        params.kind = kind;
        register_ext2_kinds();
        const EngineMessage* m = FormatPartition(&out, &params);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->code, 4);
        EXPECT_EQ(read_file(image, 1024, 1024), std::string(1024, '\0')) << "a superblock was written";
    }
}

// Inode tables and the journal start as zeros. The drive zeroes them itself
// (only the table blocks that hold root, the journal and lost+found are sent
// as writes); a drive that refuses gets the zeros written, and both volumes
// are the same byte for byte, over old bytes that are not zero.
TEST(Ext2Format, ZeroedAreasAreLeftToTheDrive) {
    testsupport::temp_dir dir;
    // Both volumes of a pair need the same times and UUID, or their bytes could not match.
    const TimestampClock clock = SetTimestampClock([]() -> uint32_t { return 1700000000; });
    const SerialSource serial = SetSerialSource([](void* to, size_t n) { std::memset(to, 0x5A, n); });
    for (FileSystemKind kind : {kKindExt2, kKindExt3}) {
        std::string volumes[2];
        for (bool refused : {false, true}) {
            SCOPED_TRACE(std::string(kind == kKindExt3 ? "ext3, " : "ext2, ") +
                         (refused ? "the drive refuses to zero" : "the drive zeroes"));
            const std::string image = dir.file(refused ? "refused.img" : "zeroed.img");
            // Octal 245 is the byte 0xA5. Over it, a sector that was assumed to be zero but not
            // cleared shows up, where a fresh sparse file would hide it.
            ASSERT_EQ(shell("head -c 40M /dev/zero | tr '\\0' '\\245' > " + quote(image)).status, 0);
            auto inner = testsupport::image_disk::open(image, 512, false);
            testsupport::fault_disk disk(*inner);
            if (refused)
                for (uint32_t s = 0; s < 40 * 2048; ++s) disk.fail(disk_zero, s, testsupport::fault_disk::always);
            Ext2fsProcessor p2;
            Ext3fsProcessor p3;
            Ext2fsProcessor& p = kind == kKindExt3 ? p3 : p2;
            p.Init(&disk, 512, 0, 40 * 2048, nullptr, nullptr, nullptr);
            p.Plan(FormatParameters{}, nullptr);
            p.Format();
            ASSERT_EQ(kind == kKindExt3, p.JournalBlocks != 0);
            uint64_t zeroed = 0, written = 0;
            for (const auto& c : disk.log()) {
                zeroed += c.op == disk_zero ? c.count : 0;
                written += c.op == disk_write ? c.count : 0;
            }
            // All of the tables and the journal but four blocks at most
            // (root, journal and lost+found's table blocks, the journal's
            // own superblock).
            const uint64_t zero_area = (uint64_t(p.GroupCount) * p.InodeTableBlocks + p.JournalBlocks) * p.block;
            EXPECT_GE(zeroed, zero_area - 4 * p.block);
            EXPECT_LE(zeroed, zero_area);
            // A refused zero request stays in the log and its sectors come again as writes, so
            // writes alone reach the planned total. Otherwise zeroing and writing share it.
            EXPECT_EQ(written, refused ? p.progress_total : p.progress_total - zeroed);
            expect_judged_clean(image);
            volumes[refused] = read_file(image, 0, 40 * kMiB);
        }
        // EXPECT_EQ would try to print two 40 MiB strings on a mismatch.
        EXPECT_TRUE(volumes[0] == volumes[1]);
    }
    SetTimestampClock(clock);
    SetSerialSource(serial);
}

TEST(Ext2Format, MountedVolumeTakesATreeAndStaysClean) {
    if (const std::string why = loop_mount::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    struct Row {
        FileSystemKind kind;
        uint64_t bytes;
        uint32_t block_size;
    } rows[] = {{kKindExt2, 64 * kMiB, 1024},
                {kKindExt3, 64 * kMiB, 1024},
                {kKindExt3, 600 * kMiB, 4096},
                {kKindExt2, 3 * kMiB, 1024},
                {kKindExt3, 7700 * 1024, 1024}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.bytes) + " bytes, kind " + std::to_string(r.kind));
        const std::string image = dir.file("m.img");
        ASSERT_EQ(format_image(image, r.bytes, r.kind).message, nullptr);
        {
            // The inner block ends the mount object's life before e2fsck reads the image.
            loop_mount mount(image, dir.file("mnt"));
            ASSERT_TRUE(mount.ok()) << mount.error();
            if (r.bytes > 10 * kMiB) {
                const ShellResult fill = fill_tree(mount.dir(), r.block_size, false);
                ASSERT_EQ(fill.status, 0) << fill.out;
            } else {
                // A file of 300000 bytes takes 293 blocks of 1 KiB, 25 more than the 12 direct and
                // 256 single indirect ones, so the kernel must also allocate a double indirect
                // block on these small volumes.
                ASSERT_EQ(shell("cd " + quote(mount.dir()) +
                                " && mkdir d && head -c 300000 /dev/urandom > d/f && ls lost+found")
                              .status,
                          0);
            }
        }
        EXPECT_EQ(e2fsck_status(image), 0) << e2fsck_extra(image, "-fn");
    }
}
