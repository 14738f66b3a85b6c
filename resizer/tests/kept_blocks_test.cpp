#include "resizer/generic/kept_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace resizer {
namespace {

constexpr std::uint32_t kBlockBytes = 4096;

// The bytes a test block holds: its number in every word, so that a block
// found in another's place shows.
std::vector<std::uint8_t> BlockBytes(std::uint32_t block) {
    std::vector<std::uint8_t> bytes(kBlockBytes);
    for (std::uint32_t i = 0; i < kBlockBytes; ++i) bytes[i] = std::uint8_t(block >> (8 * (i % 4)));
    return bytes;
}

// Blocks kept in an order of their own (some megabytes of them), then found
// by number, each with its own bytes; past the budget nothing more is kept,
// and a write since the check makes every block unknown.
TEST(KeptBlocks, ManyBlocksComeBackWithTheirBytesWithinTheBudget) {
    struct Row {
        const char* name;
        std::uint32_t offered;
        std::uint32_t budget_blocks;  // 0: the default budget
    };
    for (const Row row :
         {Row{"all kept", 1000, 0}, Row{"budget of 700", 1000, 700}, Row{"budget of 1", 5, 1}}) {
        SCOPED_TRACE(row.name);
        KeptBlocks kept;
        if (row.budget_blocks) kept.byte_limit = std::size_t{row.budget_blocks} * kBlockBytes;
        kept.Start(kBlockBytes);
        std::vector<std::uint32_t> order;
        for (std::uint32_t k = 0; k < row.offered; ++k) order.push_back((k * 7919u) % 100000u + 10u);
        for (std::uint32_t block : order) kept.Keep(block, BlockBytes(block).data());
        const std::uint32_t expected = row.budget_blocks ? row.budget_blocks : row.offered;
        EXPECT_EQ(kept.Find(order[0], 0), nullptr) << "nothing is found before the check ends";
        kept.Finish(0);
        ASSERT_EQ(kept.Count(), expected);
        for (std::uint32_t k = 0; k < row.offered; ++k) {
            const std::uint8_t* found = kept.Find(order[k], 0);
            if (k >= expected) {
                EXPECT_EQ(found, nullptr) << "block " << order[k] << " past the budget";
                continue;
            }
            ASSERT_NE(found, nullptr) << "block " << order[k];
            EXPECT_EQ(std::vector<std::uint8_t>(found, found + kBlockBytes), BlockBytes(order[k]))
                << "block " << order[k];
        }
        EXPECT_EQ(kept.Find(order[0], 8), nullptr) << "written since the check";
        EXPECT_EQ(kept.Find(5, 0), nullptr) << "never kept";
        kept.Forget();
        EXPECT_EQ(kept.Count(), 0u);
        EXPECT_EQ(kept.Find(order[0], 0), nullptr);
    }
}

}  // namespace
}  // namespace resizer
