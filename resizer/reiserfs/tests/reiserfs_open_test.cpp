/*
 * Runs ReiserFS volumes made by mkreiserfs through the filesystem class's opening code. One
 * parameterised test opens intact volumes and compares the filled PartitionDescriptor with figures
 * parsed from the debugger's text. The other overwrites chosen superblock bytes, or binds a
 * shorter region, and checks whether Open succeeds or which exception and code it gives. Each case
 * builds its own image in a temporary directory, so patches never carry over from one case to
 * another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "resizer/library/error.h"
#include "resizer/reiserfs/tests/reiserfs_images.h"

namespace resizer::reiserfs_test {
namespace {

// Byte offset of the superblock in the image; the patches below add field offsets to it.
constexpr std::uint64_t kSb = 65536;

// "ef5e8d02-1b0a-40d5-8944-61287aadd365" as its 16 bytes.
std::vector<std::uint8_t> UuidBytes(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::string hex;
    // Dropping everything but hex digits removes the dashes, so pairs that follow a dash still
    // line up.
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    // Two digits make one byte, "ef" giving 0xef; the bound i + 1 leaves out an unpaired last
    // digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// One volume to make: its size, the extra mkreiserfs arguments, the sector size it is opened with,
// and whether it has the 3.5 format, which changes the expected label, serial number and options.
struct OpenCase {
    const char* name;
    std::uint64_t bytes;
    std::vector<std::string> mkfs;
    std::uint32_t sector_size;
    bool old_format;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenMade : public ::testing::TestWithParam<OpenCase> {};

// The figures of volumes made by mkreiserfs equal what its debugger reports.
TEST_P(OpenMade, FiguresEqualTheDebuggersReport) {
    const OpenCase& c = GetParam();
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Mkfs(img, c.bytes, c.mkfs);
    const std::string dbg = Debug(img);
    Bound b = OpenVolume(img, c.sector_size);
    PartitionDescriptor d;
    b.fs->Fill(d);
    // Sectors per 4 KiB block: 8, 2 or 1 for sectors of 512, 2048 or 4096 bytes.
    const std::uint32_t per_block = 4096 / c.sector_size;
    EXPECT_EQ(d.fs, kKindReiserFS);
    EXPECT_EQ(d.blocks, DebugNumber(dbg, "Count of blocks on the device:"));
    EXPECT_EQ(
        d.blocks_free,
        DebugNumber(dbg, "Free blocks (count of blocks - used [journal, bitmaps, data, reserved] blocks):"));
    EXPECT_EQ(d.block, per_block);
    // The size is in sectors: 64 MiB is 16384 blocks, so 131072 sectors of 512 bytes but 16384 of
    // 4096.
    EXPECT_EQ(d.fs_size, d.blocks * per_block);
    // The descriptor leaves out the journal header block, which the debugger's 8193 includes.
    EXPECT_EQ(d.journal, 8192u);
    EXPECT_NE(dbg.find("Size 8193 blocks (including 1 for journal header) (first block 18)"),
              std::string::npos);
    // A 3.5 volume is expected to have an empty label and an all-zero serial number, so there is
    // nothing to compare with the debugger's text.
    if (c.old_format) {
        EXPECT_EQ(d.options, 0x20u);
        EXPECT_EQ(d.label[0], 0);
        EXPECT_EQ(std::vector<std::uint8_t>(d.sernum, d.sernum + 16), std::vector<std::uint8_t>(16, 0));
    } else {
        EXPECT_EQ(d.options, 0u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.label)), DebugLine(dbg, "LABEL: "));
        EXPECT_EQ(std::vector<std::uint8_t>(d.sernum, d.sernum + 16), UuidBytes(DebugLine(dbg, "UUID: ")));
    }
}

INSTANTIATE_TEST_SUITE_P(Reiser, OpenMade,
                         ::testing::Values(OpenCase{"mib64", 64ull << 20, {}, 512, false},
                                           OpenCase{"mib300_three_bitmaps", 300ull << 20, {}, 512, false},
                                           OpenCase{"gib2_sparse", 2ull << 30, {}, 512, false},
                                           OpenCase{"label", 64ull << 20, {"-l", "LABEL"}, 512, false},
                                           OpenCase{"format35", 64ull << 20, {"--format", "3.5"}, 512, true},
                                           OpenCase{"sectors2048", 64ull << 20, {}, 2048, false},
                                           OpenCase{"sectors4096", 64ull << 20, {}, 4096, false}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Outcome { Opens, Invalid, Superblock };

struct RefusalCase {
    const char* name;
    std::function<void(const std::string&)> patch;
    // A region size, unlike a patch, tests the limits without changing the image.
    std::uint32_t sectors;  // region size, 0: the whole image
    Outcome outcome;
    // Compared only when Open throws, so the 0 of the Opens cases is a filler.
    std::uint8_t code;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// A 300 MiB volume: 76800 blocks, 3 bitmaps, first data block 8211.
constexpr std::uint32_t kBlocks = 76800;

// Limits are tested from both sides where possible: an object id capacity of (4096 - 204) / 4 =
// 973 opens and 974 is refused; 76796 free blocks open and 76797, all but the 3 bitmaps, are
// refused. The short region rounds down to 128 sectors, ending exactly where the superblock
// starts, and the last case is one sector short of the volume.
const RefusalCase kRefusals[] = {
    {"magic_jr", [](auto& i) { Text(i, kSb + 52, "ReIsEr3Fs"); }, 0, Outcome::Superblock, 10},
    {"old_superblock_at_8k",
     [](auto& i) {
         // Wiping the 204 bytes at 64 KiB leaves the magic at 8 KiB as the only one to find.
         std::vector<std::uint8_t> zero(204, 0);
         Patch(i, kSb, zero.data(), zero.size());
         Text(i, 8192 + 52, "ReIsErFs");
     },
     0, Outcome::Superblock, 10},
    {"magic35_version1",
     [](auto& i) {
         Text(i, kSb + 52, "ReIsErFs");
         Patch16(i, kSb + 72, 1);
     },
     0, Outcome::Invalid, 5},
    {"magic36_version1", [](auto& i) { Patch16(i, kSb + 72, 1); }, 0, Outcome::Superblock, 10},
    {"block_size_2048", [](auto& i) { Patch16(i, kSb + 44, 2048); }, 0, Outcome::Invalid, 5},
    {"journal_start_19", [](auto& i) { Patch32(i, kSb + 12, 19); }, 0, Outcome::Invalid, 5},
    {"oid_capacity_above_limit", [](auto& i) { Patch16(i, kSb + 46, (4096 - 204) / 4 + 1); }, 0,
     Outcome::Invalid, 5},
    {"oid_capacity_at_limit", [](auto& i) { Patch16(i, kSb + 46, (4096 - 204) / 4); }, 0, Outcome::Opens, 0},
    {"bitmap_count_off_by_one", [](auto& i) { Patch16(i, kSb + 70, 4); }, 0, Outcome::Invalid, 5},
    {"root_on_bitmap_block", [](auto& i) { Patch32(i, kSb + 8, 32768); }, 0, Outcome::Invalid, 5},
    {"root_below_first_data_block", [](auto& i) { Patch32(i, kSb + 8, 8210); }, 0, Outcome::Invalid, 5},
    {"free_equals_usable", [](auto& i) { Patch32(i, kSb + 4, kBlocks - 3); }, 0, Outcome::Invalid, 5},
    {"free_one_below_usable", [](auto& i) { Patch32(i, kSb + 4, kBlocks - 4); }, 0, Outcome::Opens, 0},
    {"region_shorter_than_superblock", [](auto&) {}, (65536 + 203) / 512, Outcome::Invalid, 5},
    {"region_below_volume", [](auto&) {}, kBlocks * 8 - 1, Outcome::Superblock, 6},
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

// Unknown structures let detection move on (InvalidFileSystem); a recognised
// but unusable superblock stops it (ErrorInSuperblock).
TEST_P(Refusals, PatchedSuperblocks) {
    const RefusalCase& c = GetParam();
    testsupport::temp_dir dir;
    const std::string img = dir.file("v.img");
    Mkfs(img, 300ull << 20);
    c.patch(img);
    // The patch must already be in the image here, and Open is called separately so that its
    // exception reaches the handlers below.
    Bound b = Bind(img, 512, 0, c.sectors);
    try {
        b.fs->Open();
        // Reached only when Open returns, so a case that expects a refusal fails here.
        EXPECT_EQ(c.outcome, Outcome::Opens);
    } catch (const InvalidFileSystem& e) {
        EXPECT_EQ(c.outcome, Outcome::Invalid) << e.text();
        EXPECT_EQ(e.code(), c.code);
    } catch (const ErrorInSuperblock& e) {
        EXPECT_EQ(c.outcome, Outcome::Superblock) << e.text();
        EXPECT_EQ(e.code(), c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(Reiser, Refusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace resizer::reiserfs_test
