/*
 * Checks the arithmetic that decides which sectors a wipe covers and how much a wipe weighs. The
 * holder test runs each row of a table through holder_wipe_range and compares first sector and
 * count on their own, so a failure shows which of the two is off. The other tests call
 * whole_disk_wipe_range and wipe_weight directly. The inputs are plain numbers and holder lists,
 * so no disk is opened.
 */
#include "wiper/wipe_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct range_case {
    std::string name;
    std::uint32_t begin;
    std::uint32_t size;
    bool free_area;
    std::vector<wipe_holder_extent> holders;
    std::uint32_t last_sector;
    wipe_range expected;
};

// Every disk below has 63 sectors per track; the table is the holder at 0.
TEST(WipeRange, HolderRangesOverHandMadeLists) {
    // A partition keeps its own 105+50, while a free area grows to its neighbours: 63+37 ends at
    // 100 and the next holder begins at 162, which gives {100, 62}.
    const std::vector<range_case> cases = {
        {"primary at 63 behind the table", 63, 937, false, {{0, 1}, {63, 937}, {1000, 9000}}, 9999, {63, 937}},
        {"free area at 63 behind the table", 63, 937, true, {{0, 1}, {63, 937}, {1000, 9000}}, 9999, {63, 937}},
        {"partition with unclaimed sectors around it", 105, 50, false,
         {{0, 1}, {63, 37}, {105, 50}, {162, 800}}, 9999, {105, 50}},
        {"free area with unclaimed sectors around it", 105, 50, true,
         {{0, 1}, {63, 37}, {105, 50}, {162, 800}}, 9999, {100, 62}},
        {"free area at 10 behind the table", 10, 90, true, {{0, 1}, {10, 90}, {100, 900}}, 9999, {10, 90}},
        {"free area at the end of the disk", 5000, 4000, true, {{0, 1}, {63, 4937}, {5000, 4000}}, 9999,
         {5000, 5000}},
        {"free area overlapped by another holder", 200, 100, true, {{0, 1}, {63, 200}, {200, 100}}, 9999,
         {200, 100}},
        {"partition overlapped by another holder", 200, 100, false, {{0, 1}, {63, 200}, {200, 100}}, 9999,
         {200, 100}},
        {"partition ending beyond 32 bits", 0xFFFFFF00u, 0x200, false, {{0, 1}}, 0xFFFFFFFEu,
         {0xFFFFFF00u, 0xFFu}},
        {"free area ending beyond 32 bits", 0xFFFFFF00u, 0x200, true, {{0, 1}, {63, 0xFFFFFF00u - 63}},
         0xFFFFFFFEu, {0xFFFFFF00u, 0xFFu}},
    };
    for (const range_case& c : cases) {
        SCOPED_TRACE(c.name);
        const wipe_range got = holder_wipe_range(c.begin, c.size, c.free_area, c.holders, c.last_sector, 63);
        EXPECT_EQ(got.first, c.expected.first);
        EXPECT_EQ(got.count, c.expected.count);
    }
}

TEST(WipeRange, WholeDiskFromZeroToItsEnd) {
    EXPECT_EQ(whole_disk_wipe_range(9999), (wipe_range{0, 10000}));
    // The count is the last sector plus one, so the highest 32-bit sector needs a count wider than
    // 32 bits.
    EXPECT_EQ(whole_disk_wipe_range(0xFFFFFFFFu), (wipe_range{0, 0x100000000ull}));
}

TEST(WipeRange, WeightIsPassesTimesSectorsHeldAt32Bits) {
    EXPECT_EQ(wipe_weight(4, 1000), 4000u);
    // 4 times 0x80000000 is 0x200000000, whose low 32 bits are zero; the weight stops at the
    // 32-bit maximum instead of wrapping.
    EXPECT_EQ(wipe_weight(4, 0x80000000ull), 0xFFFFFFFFu);
    EXPECT_EQ(wipe_weight(1, 0xFFFFFFFFull), 0xFFFFFFFFu);
    EXPECT_EQ(wipe_weight(0, 1000), 0u);
    EXPECT_EQ(wipe_weight(3, 0), 0u);
}

}  // namespace
