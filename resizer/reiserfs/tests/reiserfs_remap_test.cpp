// Where blocks go, over layouts held in memory: no volume is read.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "resizer/library/rank_index.h"
#include "resizer/reiserfs/fs_reis.h"
#include "resizer/reiserfs/tests/reiserfs_images.h"

namespace resizer::reiserfs_test {
namespace {

constexpr std::uint32_t B = 32768;  // blocks per bitmap block of 4 KiB
constexpr std::uint32_t kFdb = 8211;

// Gives a processor the figures of a checked volume of `blocks` 4 KiB blocks:
// used blocks drawn at `density`, every 40th of them a tree node.
void MakeChecked(ReiserFSProcessor& p, std::uint32_t blocks, double density, unsigned seed) {
    p.block = 8;
    p.sb_block = 16;
    p.first_data_block = kFdb;
    p.journal_size = 8192;
    p.blocks = blocks;
    p.fs_size = blocks * 8;
    p.used.Resize(blocks);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coin(0, 1);
    for (std::uint32_t b = kFdb; b < blocks; ++b)
        if (b % B != 0 && coin(rng) < density) p.used.Set(b);
    p.used_rank = std::make_unique<RankIndex>(p.used);
    const std::uint32_t n = p.used_rank->total();
    p.nodes.Resize(n);
    for (std::uint32_t r = 0; r < n; r += 40) p.nodes.Set(r);
    p.root = p.used_rank->select(0);
    const std::uint32_t bitmaps = (blocks - 1) / B + 1;
    p.blocks_free = blocks - bitmaps - (kFdb - 1 + n);
    p.used_end = p.used_rank->select(n - 1) + 1;
    p.scanned = 1;
}

std::vector<std::uint32_t> UsedOf(const ReiserFSProcessor& p) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t b = 0; b < p.blocks; ++b)
        if (p.used.Test(b)) out.push_back(b);
    return out;
}

TEST(ReiserRemap, LinearToBlockSkipsEveryBitmapPosition) {
    ReiserFSProcessor p;
    p.block = 8;
    p.sector_size = 512;
    p.first_data_block = kFdb;
    std::uint32_t prev = p.LinearToBlock(0);
    EXPECT_EQ(prev, kFdb);
    for (std::uint32_t i = 1; i < 3 * B; ++i) {
        const std::uint32_t b = p.LinearToBlock(i);
        ASSERT_NE(b % B, 0u) << i;
        ASSERT_EQ(b - prev, (b - 1) % B == 0 ? 2u : 1u) << i;
        ASSERT_EQ(p.DataSlotsBelow(b), i);
        prev = b;
    }
}

// A zone laid by hand: the source's [zs, ze) stands on the destination's
// [dzs, dze); the slot sequence is worked out block by block here.
struct ZoneCase {
    const char* name;
    std::uint32_t zs, ze, dzs;  // source zone and destination zone start
    std::uint32_t dst_blocks;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ReiserZoneSlots : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ReiserZoneSlots, FollowTheSlotSequence) {
    const ZoneCase& c = GetParam();
    ReiserFSProcessor src, dst;
    src.sector_size = dst.sector_size = 512;
    MakeChecked(src, c.ze + 1000, 0.5, 7);
    dst.block = 8;
    dst.first_data_block = kFdb;
    dst.blocks = c.dst_blocks;
    src.destination = &dst;
    src.zone_start = c.zs;
    src.zone_end = c.ze;
    dst.zone_start = c.dzs;
    dst.zone_end = c.dzs + (c.ze - c.zs);
    dst.zone_first_bitmap = std::min((c.dzs + B - 1) / B * B, dst.zone_end);
    dst.slots_before_zone = dst.DataSlotsBelow(dst.zone_start);
    dst.linear_at_zone_end = dst.DataSlotsBelow(dst.zone_end);

    // Usable free slots of the zone: free in the source and no destination bitmap position.
    std::vector<std::uint32_t> zone_slots;
    for (std::uint32_t s = c.zs; s < c.ze; ++s)
        if (!src.used.Test(s) && (s - c.zs + c.dzs) % B != 0) zone_slots.push_back(s);
    src.free_in_zone = static_cast<std::uint32_t>(zone_slots.size());
    for (std::uint32_t j = 0; j < zone_slots.size(); ++j) ASSERT_EQ(src.ZoneSlot(j), zone_slots[j]) << j;

    // Destination slots in packing order: data slots before the zone, the
    // zone's slots in place, then data slots from the zone end on.
    std::vector<std::uint32_t> order;
    for (std::uint32_t d = kFdb; d < dst.zone_start; ++d)
        if (d % B != 0) order.push_back(d);
    for (std::uint32_t s : zone_slots) order.push_back(s - c.zs + c.dzs);
    for (std::uint32_t d = dst.zone_end; order.size() < zone_slots.size() + 3 * B; ++d)
        if (d % B != 0) order.push_back(d);
    for (std::uint32_t p = 0; p < order.size(); ++p) ASSERT_EQ(src.PackedToBlock(p), order[p]) << p;
}

INSTANTIATE_TEST_SUITE_P(
    Reiser, ReiserZoneSlots,
    ::testing::Values(ZoneCase{"inside_one_range", 9000, 20000, 9100, 120000},
                      ZoneCase{"across_bitmap_positions", 30000, 70000, 30500, 120000},
                      ZoneCase{"start_on_a_bitmap_position", 40000, 60000, B, 120000},
                      ZoneCase{"end_on_a_bitmap_position", 40000, 60000, 2 * B - 20000, 120000},
                      ZoneCase{"moved_left_by_a_range", 70000, 90000, 70000 - B - 5, 120000}),
    [](const auto& info) { return std::string(info.param.name); });

// Plans made on processors bound to sparse images (nothing is read: the
// source counts as checked), then every used block remapped.
struct PlanCase {
    const char* name;
    std::uint32_t src_start, dst_start, dst_size;  // sectors
    bool other_drive;
    bool zone;  // a kept zone is expected
};
void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class ReiserRemapPlans : public ::testing::TestWithParam<PlanCase> {};

constexpr std::uint32_t kSrcBlocks = 120000;

TEST_P(ReiserRemapPlans, RemapIsInjectiveAndKeepsTheZone) {
    const PlanCase& c = GetParam();
    testsupport::temp_dir dir;
    auto disk = testsupport::image_disk::create(dir.file("d.img"), 4'000'000);
    auto other = testsupport::image_disk::create(dir.file("o.img"), 4'000'000);
    ReiserFSProcessor src, dst;
    src.Init(disk.get(), 0, c.src_start, kSrcBlocks * 8, nullptr, nullptr, nullptr);
    dst.Init(c.other_drive ? other.get() : disk.get(), 0, c.dst_start, c.dst_size, nullptr, nullptr, nullptr);
    MakeChecked(src, kSrcBlocks, 0.45, 11);
    FormatParameters params;
    params.kind = kKindReiserFS;
    dst.Plan(params, &src);
    ASSERT_EQ(dst.used_end, 0u) << "not a resize in place";
    EXPECT_EQ(dst.zone_end != 0, c.zone);
    EXPECT_EQ(src.zone_end != 0, c.zone);
    src.destination = &dst;

    std::vector<bool> taken(dst.blocks);
    std::uint32_t stayed = 0;
    for (std::uint32_t b : UsedOf(src)) {
        const std::uint32_t d = src.RemapBlock(b);
        ASSERT_LT(d, dst.blocks) << b;
        ASSERT_GE(d, kFdb) << b;
        ASSERT_NE(d % B, 0u) << b;
        ASSERT_FALSE(taken[d]) << "two blocks on " << d;
        taken[d] = true;
        const bool in_zone = src.zone_end != 0 && b >= src.zone_start && b < src.zone_end;
        const std::uint32_t place = b - src.zone_start + dst.zone_start;
        if (in_zone && place % B != 0) {
            EXPECT_EQ(d, place) << "a zone block keeps its place";
            EXPECT_FALSE(src.BlockIsCopied(b));
            ++stayed;
        } else {
            EXPECT_TRUE(src.BlockIsCopied(b));
        }
    }
    EXPECT_EQ(stayed != 0, c.zone);
}

INSTANTIATE_TEST_SUITE_P(
    Reiser, ReiserRemapPlans,
    ::testing::Values(PlanCase{"other_drive", 2048, 2048, kSrcBlocks * 8, true, false},
                      PlanCase{"other_drive_smaller", 2048, 0, 600000, true, false},
                      PlanCase{"move_right", 2048, 2048 + 8000 * 8, kSrcBlocks * 8, false, true},
                      PlanCase{"move_right_larger", 2048, 2048 + 8000 * 8, 1'500'000, false, true},
                      PlanCase{"move_left", 2048 + 9000 * 8, 2048, kSrcBlocks * 8, false, true},
                      PlanCase{"move_left_by_a_bitmap_span", 2048 + B * 8, 2048, kSrcBlocks * 8, false, true},
                      PlanCase{"shrink_in_place", 2048, 2048, 100000 * 8, false, true},
                      PlanCase{"move_by_three_sectors", 2048, 2051, kSrcBlocks * 8, false, true},
                      PlanCase{"beyond_the_source", 2048, 2048 + kSrcBlocks * 8, kSrcBlocks * 8, false,
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// Misuse that must end in the engine's own internal errors.
TEST(ReiserRemap, RefusalsNameWhatFailed) {
    ReiserFSProcessor src, dst;
    src.sector_size = dst.sector_size = 512;
    MakeChecked(src, 70000, 0.5, 3);
    dst.block = 8;
    dst.first_data_block = kFdb;
    dst.blocks = 70000;
    src.destination = &dst;
    std::uint32_t free_block = kFdb;
    while (src.used.Test(free_block)) ++free_block;

    struct Row {
        const char* name;
        std::function<void()> call;
        const char* text;
    };
    const Row rows[] = {
        {"remap_past_end", [&] { src.RemapBlock(70000); },
         "Internal error: invalid block in RemapBlock in reiserfs/fs_reis"},
        {"remap_free", [&] { src.RemapBlock(free_block); },
         "Internal error: free block in RemapBlock in reiserfs/fs_reis"},
        {"copied_past_end", [&] { src.BlockIsCopied(70000); },
         "Internal error: invalid block in BlockIsCopied in reiserfs/fs_reis"},
        {"copied_free", [&] { src.BlockIsCopied(free_block); },
         "Internal error: free block in BlockIsCopied in reiserfs/fs_reis"},
        {"rewrite_of_a_corrupt_node",
         [&] {
             // The first tree node, grown a level the format does not have.
             std::uint32_t node = src.used_rank->select(0);
             std::vector<std::uint8_t> buf(4096, 0);
             buf[0] = 9;
             src.WriteBlockBatch(&node, 1, buf.data());
         },
         "Internal error: node became corrupted in reiserfs/fs_reis"},
    };
    for (const Row& r : rows) {
        try {
            r.call();
            ADD_FAILURE() << r.name << " did not throw";
        } catch (const Error& e) {
            EXPECT_EQ(e.code(), 1) << r.name;
            EXPECT_STREQ(e.text(), r.text) << r.name;
        }
    }
    EXPECT_EQ(dst.sectors_written, 0u);
}

// A remap whose blocks would have to move both up and down past the split
// cannot be ordered safely and is refused before anything is read or written.
TEST(ReiserRemap, BothDirectionsPastTheSplitAreRefused) {
    testsupport::temp_dir dir;
    auto disk = testsupport::image_disk::create(dir.file("d.img"), 2'000'000);
    ReiserFSProcessor src, dst;
    src.Init(disk.get(), 0, 400000, 70000 * 8, nullptr, nullptr, nullptr);
    dst.Init(disk.get(), 0, 400000 - 100 * 8, 70000 * 8, nullptr, nullptr, nullptr);
    MakeChecked(src, 70000, 0.9, 5);
    dst.block = 8;
    dst.sb_block = 16;
    dst.first_data_block = kFdb;
    dst.blocks = 70000;
    dst.fs_size = 70000 * 8;
    // The first 1000 blocks pack 100 blocks down; the rest would land 2000
    // slots further up, above their own place.
    dst.slots_before_zone = 1000;
    dst.linear_at_zone_end = 3000;
    try {
        dst.Copy(src);
        ADD_FAILURE() << "the copy ran";
    } catch (const Error& e) {
        EXPECT_STREQ(e.text(), "Internal error: block remap function is incorrect in reiserfs/fs_reis");
    }
    EXPECT_EQ(dst.sectors_written, 0u);
}

}  // namespace
}  // namespace resizer::reiserfs_test
