/*
 * Runs the ReiserFS processor against whole volumes in temporary image files and compares the
 * results byte for byte. Mkfs and RunFixture build an image, OpenVolume binds a processor to it,
 * and the outcome is judged from outside the processor, by Fsck, Debug or the raw bytes of the
 * image. Volumes are bound in an inner scope, so the binding has ended before the image is read
 * back. The last test needs no image: it sets the figures by hand and works on a superblock held
 * in memory.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "resizer/library/error.h"
#include "resizer/reiserfs/reiserfs_records.h"
#include "resizer/reiserfs/tests/reiserfs_images.h"
#include "resizer/testsupport/minimal_processor.h"

namespace resizer::reiserfs_test {
namespace {

// strncpy fills the rest of the field with zeros, so no stale bytes follow a short label; a text
// as long as the field would be left without a terminator.
FormatParameters Label(const char* text) {
    FormatParameters p;
    p.label_given = 1;
    std::strncpy(reinterpret_cast<char*>(p.label), text, sizeof p.label);
    return p;
}

TEST(ReiserLabel, WritesOnlyTheLabelField) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Mkfs(img, 64ull << 20, {"-l", "OLD"});
    const auto before = ReadFile(img);
    {
        Bound b = OpenVolume(img);
        b.fs->SetLabel(Label("NEW"));
        PartitionDescriptor d;
        b.fs->Fill(d);
        EXPECT_STREQ(reinterpret_cast<const char*>(d.label), "NEW");
    }
    const auto after = ReadFile(img);
    EXPECT_EQ(DebugLine(Debug(img), "LABEL: "), "NEW");
    std::string out;
    EXPECT_EQ(Fsck(img, &out), 0) << out;
    ASSERT_EQ(before.size(), after.size());
    // The superblock starts at 64 KiB and its label at offset 100, which gives 65536 + 100 =
    // 65636; the field is 16 bytes long, so byte 65651 is the last that may differ.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) {
            EXPECT_TRUE(i >= 65636 && i < 65652) << "byte " << i << " changed";
        }
}

// Two ways to end without a write: a 3.5 volume refuses the label with error 9, and parameters
// that give no label leave a 3.6 volume alone. The sector counts and the unchanged images both
// have to agree.
TEST(ReiserLabel, OldFormatAndNoLabelWriteNothing) {
    testsupport::temp_dir dir;
    const std::string v35 = dir.file("a.img"), v36 = dir.file("b.img");
    Mkfs(v35, 64ull << 20, {"--format", "3.5"});
    Mkfs(v36, 64ull << 20);
    const auto before35 = ReadFile(v35), before36 = ReadFile(v36);
    {
        Bound b = OpenVolume(v35);
        try {
            b.fs->SetLabel(Label("NEW"));
            ADD_FAILURE() << "a 3.5 volume took a label";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 9);
        }
        EXPECT_EQ(b.fs->sectors_written, 0u);
        Bound c = OpenVolume(v36);
        c.fs->SetLabel(FormatParameters{});
        EXPECT_EQ(c.fs->sectors_written, 0u);
    }
    EXPECT_EQ(ReadFile(v35), before35);
    EXPECT_EQ(ReadFile(v36), before36);
}

// The blocks that the on-disk bitmaps mark used, read straight from the image.
std::vector<bool> UsedBlocks(const std::vector<std::uint8_t>& image, std::uint32_t blocks) {
    std::vector<bool> used(blocks);
    for (std::uint32_t b = 0; b < blocks; ++b) {
        // The first bitmap lies in block 17, right after the superblock's block 16; each later one
        // is the first block of the range it covers. Block 40000 has k = 1, so its map is block
        // 32768 and its bit 7232, which is bit 0 of byte 904.
        const std::uint32_t k = b / 32768, map = k == 0 ? 17 : k * 32768, bit = b % 32768;
        used[b] = (image[std::size_t{map} * 4096 + bit / 8] >> (bit % 8)) & 1;
    }
    return used;
}

TEST(ReiserBackup, CopiesExactlyTheUsedBlocksToTheirPlaces) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img"), copy = dir.file("backup.img");
    // 300 MiB make 76800 blocks and so three bitmap ranges, which takes UsedBlocks through both of
    // its map positions.
    Mkfs(img, 300ull << 20);
    RunFixture({"build", img, "--seed", "9", "--files", "200", "--dirs", "8", "--max-size", "40000",
                "--height", "3", "--scatter", "random"});
    MakeSparse(copy, 300ull << 20);
    std::uint32_t blocks = 0, blocks_free = 0;
    {
        Bound src = OpenVolume(img);
        src.fs->batch_bytes = 5 * (4096 + 4);  // several batches
        auto target = testsupport::image_disk::open(copy, 512);
        testing::MinimalProcessor backup(0);
        backup.Init(target.get(), 512, 0, static_cast<std::uint32_t>(target->sectors()), nullptr, nullptr,
                    nullptr);
        src.fs->Backup(backup);
        blocks = src.fs->blocks;
        blocks_free = src.fs->blocks_free;
        // The count catches what the comparison below cannot see: a free block full of zeros that
        // was copied, or a used block written twice.
        EXPECT_EQ(backup.sectors_written, (blocks - blocks_free) * 8);
    }
    const auto a = ReadFile(img), b = ReadFile(copy);
    const auto used = UsedBlocks(a, blocks);
    const std::vector<std::uint8_t> zero(4096, 0);
    for (std::uint32_t x = 0; x < blocks; ++x) {
        const auto* pa = a.data() + std::size_t{x} * 4096;
        const auto* pb = b.data() + std::size_t{x} * 4096;
        if (used[x]) {
            ASSERT_EQ(std::memcmp(pa, pb, 4096), 0) << "used block " << x;
        } else {
            ASSERT_EQ(std::memcmp(zero.data(), pb, 4096), 0) << "free block " << x;
        }
    }
    std::string out;
    EXPECT_EQ(Fsck(copy, &out), 0) << out;
}

// Fill, LoadDescriptor into a second processor, Fill: nothing is lost.
TEST(ReiserDescriptor, RecordedFiguresComeBackWhole) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Mkfs(img, 64ull << 20, {"-l", "REC"});
    RunFixture({"build", img, "--seed", "4", "--files", "50", "--dirs", "4", "--height", "3"});
    Bound a = OpenVolume(img);
    a.fs->Check(false, false, nullptr);
    PartitionDescriptor first;
    a.fs->Fill(first);
    // Without this, a descriptor whose file count was never filled in would pass the comparison
    // below.
    EXPECT_GT(first.files, 0u);

    ReiserFSProcessor loaded;
    loaded.Init(a.disk.get(), 0, 0, static_cast<std::uint32_t>(a.disk->sectors()), nullptr, nullptr, nullptr);
    loaded.LoadDescriptor(first);
    EXPECT_EQ(loaded.sb_block, 16u);
    PartitionDescriptor second;
    loaded.Fill(second);
    const auto* x = reinterpret_cast<const std::uint8_t*>(&first);
    const auto* y = reinterpret_cast<const std::uint8_t*>(&second);
    // Comparing raw bytes covers each field without naming it, padding included.
    for (std::size_t i = 0; i < sizeof first; ++i) EXPECT_EQ(x[i], y[i]) << "descriptor byte " << i;

    first.options = kOptionReiser35;
    loaded.LoadDescriptor(first);
    EXPECT_EQ(loaded.old_format, 1);
}

// Usable blocks are all blocks less the free ones and one bitmap per started range of 32768. Going
// from 32768 to 32769 blocks gains nothing: both give 32667, as the extra block is taken by the
// second bitmap.
TEST(ReiserFigures, UsableBlocksAndSuperblockUpdate) {
    ReiserFSProcessor fs;
    fs.sector_size = 512;
    fs.block = 8;
    struct {
        std::uint32_t blocks, free, usable;
    } rows[] = {
        {32768, 100, 32768 - 1 - 100}, {32769, 100, 32769 - 2 - 100}, {76800, 1000, 76800 - 3 - 1000}};
    for (auto& r : rows) {
        fs.blocks = r.blocks;
        fs.blocks_free = r.free;
        EXPECT_EQ(fs.GetUsableBlocks(), r.usable) << r.blocks;
    }

    fs.blocks = 76800;
    fs.blocks_free = 500;
    fs.root = 9000;
    std::memset(fs.serial, 0x5A, sizeof fs.serial);
    std::memset(fs.label, 0, sizeof fs.label);
    std::memcpy(fs.label, "FIGURES", 7);
    for (std::uint8_t old : {0, 1}) {
        fs.old_format = old;
        // The fill differs from the values set above, so a byte that was written stands out from
        // one left alone.
        std::vector<std::uint8_t> sb(204, 0xAB);
        const auto before = sb;
        fs.UpdateSuperblock(sb.data());
        const auto s = reiserfs::load<reiserfs::Superblock>(sb.data(), 0);
        EXPECT_EQ(s.block_count, 76800u);
        EXPECT_EQ(s.free_blocks, 500u);
        EXPECT_EQ(s.root_block, 9000u);
        EXPECT_EQ(s.bitmap_count, 3u);
        const bool identity = std::memcmp(sb.data() + 84, before.data() + 84, 32) != 0;
        EXPECT_EQ(identity, old == 0);
        if (!old) {
            EXPECT_EQ(sb[84], 0x5A);
            // Seven letters and nine zeros: the zeros show that the whole field is written, not
            // just the text.
            EXPECT_EQ(std::memcmp(sb.data() + 100, "FIGURES\0\0\0\0\0\0\0\0\0", 16), 0);
        }
        // Nothing else of the superblock changes.
        for (std::size_t i = 0; i < sb.size(); ++i) {
            // Bytes 0 to 11 hold the block count, free blocks and root, 70 and 71 the bitmap
            // count; 84 to 115 hold serial and label, which the old format must keep untouched.
            const bool figure = i < 12 || (i >= 70 && i < 72) || (!old && i >= 84 && i < 116);
            if (!figure) {
                EXPECT_EQ(sb[i], before[i]) << "byte " << i;
            }
        }
    }
}

}  // namespace
}  // namespace resizer::reiserfs_test
