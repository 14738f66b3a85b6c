// Copies, moves and resizes of populated volumes through the engine's entry,
// each judged by the format's checker and the fixture tool's listing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "resizer/reiserfs/tests/reiserfs_relocation.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/fault_disk.h"

namespace resizer::reiserfs_test {
namespace {

constexpr std::uint32_t kPart = 2048;    // sectors: 1 MiB
constexpr std::uint32_t kMove = 131072;  // sectors: 64 MiB

// Where an operation puts the volume, worked out from the source's figures.
struct Placement {
    bool other_disk = false;          // the destination is an image of its own
    std::uint32_t src_begin = kPart;  // 0: the source image as it is
    std::uint32_t dst_begin = kPart;
    std::uint32_t dst_size = 0;
    std::uint32_t dst_sector_size = 512;
    bool minimal = false, nofit = false, new_identity = false;
};

struct Operation {
    const char* name;
    std::function<Placement(const PartitionDescriptor& src)> place;
    // Row-specific facts about the result.
    std::function<void(const std::string& disk, const PartitionDescriptor& src,
                       const PartitionDescriptor& out, const Listing&)>
        expect;
};

std::uint32_t Sectors(const PartitionDescriptor& d) { return d.blocks * d.block; }
std::uint32_t UsedBlocks(const PartitionDescriptor& d) { return d.blocks - d.blocks_free; }
std::uint32_t Bitmaps(std::uint32_t blocks) { return (blocks - 1) / kBitmapSpan + 1; }

void Packed(const std::string& disk, const PartitionDescriptor&, const PartitionDescriptor& out,
            const Listing& l) {
    ExpectPacked(disk, out, l);
}

const Operation kOperations[] = {
    {"copy_alone_to_larger_image",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.other_disk = true;
         p.src_begin = 0;
         p.dst_begin = 0;
         p.dst_size = Sectors(s) / 3 * 4;
         return p;
     },
     [](auto& disk, auto& s, auto& out, auto& l) {
         Packed(disk, s, out, l);
         EXPECT_EQ(0, std::memcmp(out.sernum, s.sernum, 16));
         EXPECT_EQ(out.blocks, Sectors(s) / 3 * 4 / 8);
     }},
    {"copy_to_smaller_image_new_identity",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.other_disk = true;
         p.dst_size = UsedBlocks(s) / 10 * 11 * 8;
         p.new_identity = true;
         return p;
     },
     [](auto& disk, auto& s, auto& out, auto& l) {
         Packed(disk, s, out, l);
         if (s.options == 0) {
             EXPECT_NE(0, std::memcmp(out.sernum, s.sernum, 16)) << "a fresh UUID";
         }
     }},
    {"minimal",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.other_disk = true;
         p.dst_size = Sectors(s);
         p.minimal = true;
         return p;
     },
     [](auto& disk, auto& s, auto& out, auto& l) {
         Packed(disk, s, out, l);
         EXPECT_EQ(out.blocks_free, 0u);
         EXPECT_EQ(out.blocks, UsedBlocks(s) - Bitmaps(s.blocks) + Bitmaps(out.blocks));
     }},
    {"grow_in_place",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.dst_size = Sectors(s) / 2 * 3 + 5;
         return p;
     },
     [](auto&, auto& s, auto& out, auto&) {
         EXPECT_EQ(out.begin, kPart);
         EXPECT_EQ(out.blocks, (Sectors(s) / 2 * 3 + 5) / 8) << "not rounded to 8";
     }},
    {"shrink_in_place_above_safe_size",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.dst_size = s.safe_shrink_size + 8 * 9;
         return p;
     },
     [](auto&, auto& s, auto& out, auto&) { EXPECT_EQ(out.blocks, s.safe_shrink_size / 8 + 9); }},
    {"shrink_in_place_below_safe_size",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.dst_size = (UsedBlocks(s) + (s.safe_shrink_size / 8 - UsedBlocks(s)) / 2) * 8;
         return p;
     },
     [](auto&, auto& s, auto& out, auto&) { EXPECT_LT(out.blocks, s.safe_shrink_size / 8); }},
    {"move_right",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.dst_begin = kPart + kMove;
         p.dst_size = Sectors(s);
         return p;
     },
     nullptr},
    {"move_left",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.src_begin = kPart + kMove;
         p.dst_size = Sectors(s);
         return p;
     },
     nullptr},
    {"move_by_three_sectors",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.dst_begin = kPart + 3;
         p.dst_size = Sectors(s);
         return p;
     },
     [](auto&, auto& s, auto& out, auto&) {
         EXPECT_EQ(out.begin, kPart + 8) << "onto the source's block grid";
         EXPECT_EQ(out.size, Sectors(s) - 5);
     }},
    {"move_by_three_sectors_nofit",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.dst_begin = kPart + 3;
         p.dst_size = Sectors(s);
         p.nofit = true;
         return p;
     },
     [](auto& disk, auto& s, auto& out, auto& l) {
         EXPECT_EQ(out.begin, kPart + 3);
         Packed(disk, s, out, l);
     }},
    {"copy_to_4096_byte_sectors",
     [](const PartitionDescriptor& s) {
         Placement p;
         p.other_disk = true;
         p.dst_begin = kPart / 8;
         p.dst_size = Sectors(s) / 8;
         p.dst_sector_size = 4096;
         return p;
     },
     [](auto& disk, auto& s, auto& out, auto& l) {
         EXPECT_EQ(out.block, 1u);
         EXPECT_EQ(out.sector_size, 4096u);
         Packed(disk, s, out, l);
     }},
};

class ReiserOperations : public ::testing::TestWithParam<FixtureSpec> {};

TEST_P(ReiserOperations, KeepEveryFileAndPassTheChecker) {
    RegisterReiserKinds();
    std::string chosen = std::string(",") + GetParam().operations + ",";
    if (!testsupport::long_tests_enabled()) {
        // The 192 MiB row stands for the matrix in `make test` with the part
        // below: its data is a third of the larger rows', so the listings
        // that judge every result cost a third, and its bitmaps still change
        // in number when it grows and when it is packed. Its size keeps the
        // block counts the rows expect (a third more, half as much again)
        // whole multiples of 8, as the larger rows' sizes do. The larger
        // rows and the other operations run under `make test-long`.
        if (GetParam().mib >= 300) GTEST_SKIP() << testsupport::long_run_only;
        chosen =
            ",copy_alone_to_larger_image,minimal,grow_in_place,shrink_in_place_above_safe_size,"
            "move_right,copy_to_4096_byte_sectors,";
    }
    testsupport::temp_dir dir;
    const Source src = BuildSource(dir, GetParam());
    const std::uint32_t src_sectors = Sectors(src.checked);
    const std::string disk_img = dir.file("disk.img"), other_img = dir.file("other.img");
    for (const Operation& op : kOperations) {
        if (chosen != ",all," && chosen.find(std::string(",") + op.name + ",") == std::string::npos) continue;
        SCOPED_TRACE(op.name);
        const Placement p = op.place(src.checked);
        // The source inside a partitioned disk (or alone), with a pattern in
        // its unused first 64 KiB so that sectors left behind can be told.
        std::string src_img = src.image;
        std::uint32_t src_begin = 0;
        if (p.src_begin != 0) {
            std::remove(disk_img.c_str());
            const std::uint64_t end = std::max<std::uint64_t>(p.src_begin + src_sectors,
                                                              p.other_disk ? 0 : p.dst_begin + p.dst_size);
            PartitionedDisk(disk_img, end + kPart, end - kPart);
            CopyRange(src.image, 0, disk_img, p.src_begin, src_sectors);
            const std::vector<std::uint8_t> pattern(16 * 512, 0xA5);
            Patch(disk_img, std::uint64_t{p.src_begin + 1} * 512, pattern.data(), pattern.size());
            src_img = disk_img;
            src_begin = p.src_begin;
        }
        const std::string dst_img = p.other_disk ? other_img : src_img;
        if (p.other_disk) {
            std::remove(other_img.c_str());
            MakeSparse(other_img, (std::uint64_t{p.dst_begin} + p.dst_size + 64) * p.dst_sector_size);
        }
        const auto boot_before = ReadRange(src_img, std::uint64_t{src_begin} * 512, 65536);

        auto src_disk = testsupport::image_disk::open(src_img);
        auto other_disk = p.other_disk ? testsupport::image_disk::open(dst_img, p.dst_sector_size) : nullptr;
        PartitionDescriptor source = Describe(*src_disk, src_begin, src_sectors);
        PartitionDescriptor out = Describe(p.other_disk ? *other_disk : *src_disk, p.dst_begin, p.dst_size);
        FormatParameters params;
        params.kind = kKindReiserFS;
        params.minimal = p.minimal;
        params.nofit = p.nofit;
        params.new_identity = p.new_identity;
        std::uint8_t changed = 0;
        // The source comes with the figures of a check, as the model hands it over.
        const EngineMessage* m = CheckPartition(&source);
        ASSERT_EQ(m, nullptr) << m->text;
        m = CopyPartition(&out, &source, &params, &changed);
        ASSERT_EQ(m, nullptr) << m->text;
        src_disk.reset();
        other_disk.reset();

        Listing l;
        ExpectSameVolume(dir, src, dst_img, out, &l);
        if (std::string(GetParam().format) == "3.5") {
            EXPECT_EQ(out.options, std::uint32_t{kOptionReiser35});
            EXPECT_EQ(std::vector<std::uint8_t>(out.sernum, out.sernum + 16),
                      std::vector<std::uint8_t>(16, 0));
        } else {
            EXPECT_STREQ(reinterpret_cast<const char*>(out.label), "VOLUME");
            if (!p.new_identity) {
                EXPECT_EQ(0, std::memcmp(out.sernum, src.checked.sernum, 16));
            }
        }
        if (!p.other_disk && out.begin > p.dst_begin) {
            // Sectors skipped to reach the source's grid are left as they were.
            const std::uint64_t skipped = (std::uint64_t{out.begin} - src_begin) * 512;
            const auto after = ReadRange(src_img, std::uint64_t{src_begin} * 512, 65536);
            const std::uint64_t from = (std::uint64_t{p.dst_begin} - src_begin) * 512;
            EXPECT_TRUE(
                std::equal(after.begin() + from, after.begin() + skipped, boot_before.begin() + from));
        }
        if (op.expect) op.expect(dst_img, src.checked, out, l);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reiser, ReiserOperations,
    ::testing::Values(
        FixtureSpec{"v36_192M_height3_half", "3.6", 192, "3", "half", "950", "200000", "21", "all"},
        FixtureSpec{"v36_300M_height3_half", "3.6", 300, "3", "half", "950", "600000", "21", "all"},
        FixtureSpec{
            "v36_300M_height4_random", "3.6", 300, "4", "random", "950", "600000", "22",
            "copy_to_smaller_image_new_identity,shrink_in_place_below_safe_size,move_right,move_left"},
        FixtureSpec{"v36_1G_sparse_height3_random", "3.6", 1024, "3", "random", "900", "900000", "23",
                    "move_right,move_by_three_sectors"},
        FixtureSpec{"v35_300M_height3_half", "3.5", 300, "3", "half", "950", "600000", "24",
                    "copy_alone_to_larger_image,shrink_in_place_below_safe_size,move_left,move_by_three_"
                    "sectors_nofit"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace resizer::reiserfs_test

namespace resizer::reiserfs_test {
namespace {

// A logged disk that sets the cancel byte when the first write comes: the
// check and the plan are done, nothing is written yet.
class CancelAtFirstWrite : public testsupport::fault_disk {
public:
    CancelAtFirstWrite(stddisk& inner, resizer::CancelFlag* flag) : fault_disk(inner), flag_(flag) {}
    bool io(uint32_t op, uint32_t lba, void* buffer, uint32_t count, uint32_t& done) override {
        if (op == disk_write) *flag_ = 1;
        return fault_disk::io(op, lba, buffer, count, done);
    }

private:
    resizer::CancelFlag* flag_;
};

// Refusals and interruptions: what each ends with, and what it leaves alone.
struct FailureCase {
    const char* name;
    bool same_disk;            // the destination is 64 MiB up on the source's disk
    bool pending_journal;      // a transaction waits in the source's journal
    bool checked_before;       // the source comes with figures checked before that
    std::uint32_t dst_blocks;  // 0: as many as the source
    FileSystemKind source_kind;
    std::uint8_t block;
    bool cancel;  // the cancel byte is set just before the first write
    int code;     // 0: the run succeeds
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ReiserCopyFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ReiserCopyFailures, EndAsExpectedAndLeaveTheRestAlone) {
    const FailureCase& c = GetParam();
    // A move refused for the transaction its journal holds stands for the
    // rows in `make test`: the journal written into the source, the plan's
    // refusal, and neither disk touched.
    if (!testsupport::row_runs(c.name, "pending_transaction_found_by_the_plan"))
        GTEST_SKIP() << testsupport::long_run_only;
    RegisterReiserKinds();
    testsupport::temp_dir dir;
    const Source src =
        BuildSource(dir, FixtureSpec{"small", "3.6", 300, "3", "half", "300", "400000", "41", ""});
    const std::uint32_t sectors = src.checked.blocks * 8;
    const std::string disk_img = dir.file("disk.img"), other_img = dir.file("other.img");
    PartitionedDisk(disk_img, kPart + sectors + 131072 + kPart, sectors + 131072);
    CopyRange(src.image, 0, disk_img, kPart, sectors);
    if (c.pending_journal) {
        // A transaction newer than the last flushed one, committed: a mount would replay it.
        const std::string alone = dir.file("alone.img");
        MakeSparse(alone, std::uint64_t{sectors} * 512);
        CopyRange(disk_img, kPart, alone, 0, sectors);
        RunFixture({"journal", alone, "--last-flushed", "3", "--trans-id", "4", "--offset", "10"});
        CopyRange(alone, 0, disk_img, kPart, sectors);
    }
    const std::uint32_t dst_sectors = c.dst_blocks ? c.dst_blocks * 8 : sectors;
    if (!c.same_disk) MakeSparse(other_img, (std::uint64_t{dst_sectors} + 64) * 512);
    const std::string dst_img = c.same_disk ? disk_img : other_img;
    const std::string src_before = Digest(disk_img), dst_before = Digest(dst_img);

    resizer::CancelFlag cancel{0}, never{0};
    auto inner = testsupport::image_disk::open(disk_img);
    auto other_inner = c.same_disk ? nullptr : testsupport::image_disk::open(other_img);
    // Every sector, on either disk, goes through one watched disk.
    CancelAtFirstWrite watched(c.same_disk ? *inner : *other_inner, c.cancel ? &cancel : &never);
    std::unique_ptr<CancelAtFirstWrite> watched_source =
        c.same_disk ? nullptr : std::make_unique<CancelAtFirstWrite>(*inner, c.cancel ? &cancel : &never);
    stddisk& source_disk = c.same_disk ? static_cast<stddisk&>(watched) : *watched_source;
    PartitionDescriptor source;
    source.drive = &source_disk;
    source.sector_size = 512;
    source.begin = kPart;
    source.size = sectors;
    source.fs = kKindReiserFS;
    source.cancel = &cancel;
    if (c.checked_before) {
        source = src.checked;
        source.drive = &source_disk;
        source.begin = kPart;
        source.size = sectors;
        source.cancel = &cancel;
        source.check = 1;
    }
    source.fs = c.source_kind;
    PartitionDescriptor out = source;
    out.drive = &watched;
    out.begin = c.same_disk ? kPart + 131072 : 0;
    out.size = dst_sectors;
    FormatParameters params;
    params.kind = kKindReiserFS;
    params.block = c.block;
    std::uint8_t changed = 0;
    const EngineMessage* m = CopyPartition(&out, &source, &params, &changed);
    watched_source.reset();

    if (c.code == 0) {
        ASSERT_EQ(m, nullptr) << m->text;
        ExpectSameVolume(dir, src, dst_img, out);
        return;
    }
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->code, c.code) << m->text;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(Digest(disk_img), src_before) << "the source's disk changed";
    if (!c.cancel) {
        EXPECT_EQ(Digest(dst_img), dst_before) << "the destination was written";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reiser, ReiserCopyFailures,
    ::testing::Values(
        FailureCase{"destination_too_small", false, false, false, 10000, kKindReiserFS, 0, false, 8},
        FailureCase{"source_of_another_kind", false, false, false, 0, kKindNone, 0, false, 8},
        FailureCase{"block_code_unlike_the_source", false, false, false, 0, kKindReiserFS, 4, false, 8},
        FailureCase{"cancelled_copy_to_another_disk", false, false, false, 0, kKindReiserFS, 0, true, 34},
        FailureCase{"cancel_before_an_overlapping_move", true, false, false, 0, kKindReiserFS, 0, true, 0},
        FailureCase{"pending_transaction_check_of_a_move", true, true, false, 0, kKindReiserFS, 0, false, 30},
        FailureCase{"pending_transaction_found_by_the_copy", false, true, true, 0, kKindReiserFS, 0, false,
                    30},
        FailureCase{"pending_transaction_found_by_the_plan", true, true, true, 0, kKindReiserFS, 0, false,
                    30}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace resizer::reiserfs_test

namespace resizer::reiserfs_test {
namespace {

// Planning from recorded figures, as the model asks for the smallest size a
// volume can be given and for a size too small to hold it.
TEST(ReiserPlanResize, MinimalIsTheUsedBlocksAndTooSmallIsRefused) {
    RegisterReiserKinds();
    testsupport::temp_dir dir;
    const Source src =
        BuildSource(dir, FixtureSpec{"small", "3.6", 300, "3", "random", "200", "300000", "51", ""});
    const std::uint32_t used = src.checked.blocks - src.checked.blocks_free;
    const std::uint32_t bitmaps = (src.checked.blocks - 1) / kBitmapSpan + 1;

    PartitionDescriptor out;
    out.sector_size = 512;
    out.size = src.checked.blocks * 8;
    FormatParameters params;
    params.kind = kKindReiserFS;
    params.minimal = 1;
    const EngineMessage* m = PlanResize(&out, &src.checked, &params);
    ASSERT_EQ(m, nullptr) << m->text;
    EXPECT_EQ(out.blocks, used - bitmaps + 1);
    EXPECT_EQ(out.blocks_free, 0u);
    EXPECT_EQ(out.fs_size, out.blocks * 8);

    PartitionDescriptor small;
    small.sector_size = 512;
    small.size = (used - bitmaps) * 8;
    params.minimal = 0;
    m = PlanResize(&small, &src.checked, &params);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->code, 8) << m->text;
}

}  // namespace
}  // namespace resizer::reiserfs_test
