/*
 * Formats sparse images through ReiserFSProcessor and compares what it reports and writes with
 * figures worked out by hand, with reiserfsck and debugreiserfs, and with the processor's own
 * check. The expected figures rest on one layout: with a single bitmap block, a new volume uses
 * blocks 0 to 8211, the last being the root leaf. Images are bound first, then planned, then
 * formatted, and a refusal shows up as an Error thrown by the plan. FormatImage runs that sequence
 * for tests that need only the finished volume, while PlanNew makes the calls itself to look at
 * the plan before anything is written.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "resizer/library/error.h"
#include "resizer/reiserfs/reiserfs_records.h"
#include "resizer/reiserfs/tests/reiserfs_images.h"

namespace resizer::reiserfs_test {
namespace {

// A null label leaves label_given untouched, so the plan sees a request without a label. A block
// of 0 leaves the block size to the plan, and other values count sectors per block.
FormatParameters Params(const char* label = nullptr, std::uint8_t block = 0, bool minimal = false) {
    FormatParameters p;
    p.kind = kKindReiserFS;
    p.block = block;
    p.minimal = minimal;
    if (label) {
        p.label_given = 1;
        // strncpy fills the rest of the field with zeros, and a label as long as the field gets no
        // terminator.
        std::strncpy(reinterpret_cast<char*>(p.label), label, sizeof p.label);
    }
    return p;
}

// Plans and writes a new volume over the whole image.
PartitionDescriptor FormatImage(const std::string& path, const FormatParameters& params,
                                std::uint32_t sector_size = 512) {
    // The bound disk lives only until the return, so the image is no longer held open here when
    // the outside tools read it.
    Bound b = Bind(path, sector_size);
    b.fs->Plan(params, nullptr);
    b.fs->Format();
    PartitionDescriptor d;
    b.fs->Fill(d);
    return d;
}

struct FormatCase {
    const char* name;
    std::uint64_t bytes;
};

// googletest finds this by overload and prints the row's name in place of its raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatSizes : public ::testing::TestWithParam<FormatCase> {};

// New volumes are judged by the format's own checker and debugger, then by
// our own full check.
TEST_P(FormatSizes, NewVolumeIsWhatTheFormatsToolsExpect) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    MakeSparse(img, GetParam().bytes);
    PartitionDescriptor made = FormatImage(img, Params("NEWVOL"));
    // Whole 4096-byte blocks, rounded down to a multiple of 8: 300 MiB gives 76800.
    const std::uint32_t blocks = static_cast<std::uint32_t>(GetParam().bytes / 4096 / 8 * 8);
    // One bitmap block covers 32768 blocks, so 76800 blocks need 76799 / 32768 + 1 = 3.
    const std::uint32_t bitmaps = (blocks - 1) / 32768 + 1;
    EXPECT_EQ(made.blocks, blocks);
    // 8211 is the 8212 blocks in use at the front less the first bitmap, which the bitmap count
    // already holds. For 64 MiB that leaves 16384 - 1 - 8211 = 8172 free.
    EXPECT_EQ(made.blocks_free, blocks - bitmaps - 8211);
    // In 512-byte sectors: the volume can shrink to just behind the root leaf, block 8211.
    EXPECT_EQ(made.safe_shrink_size, 8212u * 8);

    std::string out;
    EXPECT_EQ(Fsck(img, &out), 0) << out;
    EXPECT_NE(out.find("No corruptions found"), std::string::npos) << out;
    const std::string dbg = Debug(img);
    // DebugNumber gives ~0 when the label is missing, so a report without the line fails the
    // comparison.
    EXPECT_EQ(DebugNumber(dbg, "Count of blocks on the device:"), blocks);
    EXPECT_EQ(DebugNumber(dbg, "Root block:"), 8211u);
    EXPECT_EQ(DebugNumber(dbg, "Tree height:"), 2u);
    // The journal starts at block 18 and takes 8193 blocks, which puts the first block behind it
    // at 18 + 8193 = 8211, the root block expected above.
    EXPECT_NE(dbg.find("Size 8193 blocks (including 1 for journal header) (first block 18)"),
              std::string::npos)
        << dbg;
    EXPECT_EQ(
        DebugNumber(dbg, "Free blocks (count of blocks - used [journal, bitmaps, data, reserved] blocks):"),
        blocks - bitmaps - 8211);
    EXPECT_NE(dbg.find("Objectid map size 2, max 972"), std::string::npos);
    EXPECT_NE(dbg.find("Hash function used to sort names: \"r5\""), std::string::npos);
    EXPECT_EQ(DebugNumber(dbg, "sb_version:"), 2u);
    EXPECT_EQ(DebugLine(dbg, "LABEL: "), "NEWVOL");

    const std::string tree = Debug(img, true);
    // An empty directory's 48 bytes are two 16-byte entry heads plus the names "." and "..", each
    // padded to 8 bytes.
    EXPECT_NE(tree.find("mode drwxr-xr-x, size 48, nlink 3"), std::string::npos) << tree;
    EXPECT_NE(tree.find("blocks 1"), std::string::npos);
    EXPECT_NE(tree.find("\".  "), std::string::npos);
    EXPECT_NE(tree.find("\"..  "), std::string::npos);

    // A fresh processor opens the image, so these figures come from the disk and not from the
    // state left by the format.
    Bound b = OpenVolume(img);
    b.fs->Check(false, false, nullptr);
    PartitionDescriptor checked;
    b.fs->Fill(checked);
    EXPECT_EQ(checked.files, 0u);
    EXPECT_EQ(checked.dirs, 1u);
    EXPECT_EQ(checked.blocks_free, made.blocks_free);
    EXPECT_EQ(checked.safe_shrink_size, 8212u * 8);
}

INSTANTIATE_TEST_SUITE_P(Reiser, FormatSizes,
                         ::testing::Values(FormatCase{"mib64", 64ull << 20},
                                           FormatCase{"mib300", 300ull << 20},
                                           FormatCase{"gib2", 2ull << 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused row sets only the code; its block figures stay 0 and are not compared.
struct PlanCase {
    const char* name;
    std::uint32_t sectors;
    std::uint32_t sector_size;
    std::uint8_t block;
    bool minimal;
    std::uint8_t code;     // 0: planned
    std::uint32_t blocks;  // when planned
    std::uint32_t blocks_free;
    std::uint32_t sectors_per_block;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class PlanNew : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanNew, SizesBlocksAndRefusals) {
    const PlanCase& c = GetParam();
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    MakeSparse(img, std::uint64_t{c.sectors} * c.sector_size);
    Bound b = Bind(img, c.sector_size);
    // A refusal ends the test in the handler, so everything below the try block applies to planned
    // rows alone.
    try {
        b.fs->Plan(Params(nullptr, c.block, c.minimal), nullptr);
        ASSERT_EQ(c.code, 0) << "planned although it should fail";
    } catch (const Error& e) {
        ASSERT_EQ(e.code(), c.code) << e.text();
        return;
    }
    EXPECT_EQ(b.fs->blocks, c.blocks);
    EXPECT_EQ(b.fs->blocks_free, c.blocks_free);
    EXPECT_EQ(b.fs->block, c.sectors_per_block);
    // The size is in sectors of the bound disk: 9000 blocks take 18000 sectors of 2048 bytes.
    EXPECT_EQ(b.fs->fs_size, c.blocks * c.sectors_per_block);
    b.fs->Format();
    std::string out;
    EXPECT_EQ(Fsck(img, &out), 0) << out;
}

// The smallest row has 8216 blocks, of which 8216 - 8212 = 4 are free. One block less rounds down
// to 8208, below the 8212 needed, and is refused with code 7. The minimal row is not rounded to a
// multiple of 8 and ends at exactly 8212 with nothing free.
INSTANTIATE_TEST_SUITE_P(Reiser, PlanNew,
                         ::testing::Values(PlanCase{"smallest", 8216 * 8, 512, 0, false, 0, 8216, 4, 8},
                                           PlanCase{"one_block_short", 8215 * 8, 512, 0, false, 7, 0, 0, 0},
                                           PlanCase{"minimal", 9000 * 8, 512, 0, true, 0, 8212, 0, 8},
                                           PlanCase{"block8", 9000 * 8, 512, 8, false, 0, 9000, 788, 8},
                                           PlanCase{"block4", 9000 * 8, 512, 4, false, 7, 0, 0, 0},
                                           PlanCase{"sector2048", 9000 * 2, 2048, 0, false, 0, 9000, 788, 2},
                                           PlanCase{"sector4096", 9000, 4096, 0, false, 0, 9000, 788, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Both images have the same size and parameters, so the serials cannot differ because of the
// input. They are compared in the descriptors and again as debugreiserfs reads them from disk.
TEST(ReiserFormat, TwoFormatsGetTwoSerials) {
    testsupport::temp_dir dir;
    const std::string a = dir.file("a.img"), b = dir.file("b.img");
    MakeSparse(a, 64ull << 20);
    MakeSparse(b, 64ull << 20);
    PartitionDescriptor da = FormatImage(a, Params()), db = FormatImage(b, Params());
    EXPECT_NE(std::memcmp(da.sernum, db.sernum, 16), 0);
    EXPECT_NE(DebugLine(Debug(a), "UUID: "), DebugLine(Debug(b), "UUID: "));
}

// The root directory's times come from the processor's clock.
TEST(ReiserFormat, RootTimesComeFromTheClock) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    MakeSparse(img, 64ull << 20);
    // The setter returns the clock it replaces, which is put back after the format so that later
    // tests do not run on the fixed time.
    const TimestampClock old = SetTimestampClock([]() -> std::uint32_t { return 1234567890; });
    FormatImage(img, Params());
    SetTimestampClock(old);
    const auto image = ReadFile(img);
    // Item bodies in a leaf are packed from the block's end, so the first item, the root
    // directory's 44-byte stat data, fills the last bytes of block 8211: offset 8211 * 4096 +
    // 4052.
    const std::size_t sd = std::size_t{8211} * 4096 + 4096 - 44;
    const auto stat = reiserfs::load<reiserfs::StatData>(image.data(), sd);
    EXPECT_EQ(stat.atime, 1234567890u);
    EXPECT_EQ(stat.mtime, 1234567890u);
    EXPECT_EQ(stat.ctime, 1234567890u);
    EXPECT_EQ(stat.blocks, 1u);
}

}  // namespace
}  // namespace resizer::reiserfs_test
