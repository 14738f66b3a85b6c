/*
 * Checks a rank and select index over a bitmap, and two searches that work without the index,
 * against slow loops that look at one bit at a time. Random bitmaps are built in two forms with
 * the same content, one packed for the code under test and one plain for the loops. A second test
 * uses fixed numbers for the limits, the partly filled last block and the empty bitmap.
 */
#include "resizer/library/rank_index.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using resizer::RankIndex;
constexpr uint32_t kNone = RankIndex::kNone;

struct Bits {
    std::vector<uint32_t> words;
    std::vector<bool> plain;
};

Bits random_bits(uint32_t n, int percent, std::mt19937& rng) {
    Bits b;
    // The size n / 32 + 2 leaves at least one spare zero word after the last bit and gives n = 0 a
    // non-empty buffer. For n = 33 it makes three words, of which two hold bits.
    b.words.assign(n / 32 + 2, 0);
    b.plain.assign(n, false);
    std::uniform_int_distribution<int> d(0, 99);
    for (uint32_t i = 0; i < n; ++i)
        if (d(rng) < percent) {
            b.plain[i] = true;
            // Bit i lives in word i / 32, lowest bit first: position 33 is bit 1 of word 1.
            b.words[i / 32] |= 1u << (i % 32);
        }
    return b;
}

uint32_t plain_count(const Bits& b, uint32_t from, uint32_t to) {
    uint32_t n = 0;
    for (uint32_t i = from; i < to && i < b.plain.size(); ++i) n += b.plain[i];
    return n;
}

// Positions at or beyond the bitmap's end read as clear.
uint32_t plain_select(const Bits& b, uint32_t start, uint32_t k, uint64_t limit, bool set) {
    for (uint64_t i = start; i < limit; ++i) {
        bool bit = i < b.plain.size() && b.plain[i];
        // k counts from 0 and drops only on a matching bit, because && skips the decrement
        // otherwise; k = 0 returns the first match.
        if (bit == set && k-- == 0) return static_cast<uint32_t>(i);
    }
    return kNone;
}

// Every answer of the index and of the index-free searches equals a plain bit
// count, over sizes around the block and word boundaries and four densities.
TEST(RankIndex, AgreesWithPlainCounting) {
    std::mt19937 rng(1234);
    std::vector<uint32_t> sizes = {0, 1, 31, 32, 33, 127, 128, 129, 255, 256, 257, 383, 500, 1000};
    for (int i = 0; i < 8; ++i) sizes.push_back(std::uniform_int_distribution<uint32_t>(0, 1000)(rng));
    for (uint32_t n : sizes)
        for (int percent : {0, 1, 50, 100}) {
            SCOPED_TRACE("n=" + std::to_string(n) + " density=" + std::to_string(percent));
            Bits b = random_bits(n, percent, rng);
            RankIndex index(b.words.data(), n);
            uint32_t total = plain_count(b, 0, n);
            ASSERT_EQ(index.total(), total);
            // x runs past n to show that rank stays at the total there.
            for (uint32_t x = 0; x <= n + 2; ++x)
                ASSERT_EQ(index.rank(x), plain_count(b, 0, x)) << "rank " << x;
            // No set bit has the number total or total + 1, so both must give kNone.
            for (uint32_t k = 0; k <= total + 1; ++k)
                ASSERT_EQ(index.select(k), plain_select(b, 0, k, n, true)) << "select " << k;
            std::uniform_int_distribution<uint32_t> pos(0, n + 3);
            for (int t = 0; t < 300; ++t) {
                // Draws reach n + 3, and from may exceed to or limit; an inverted range has to
                // count as 0.
                uint32_t from = pos(rng), to = pos(rng), k = pos(rng) % 40, limit = pos(rng);
                ASSERT_EQ(index.count(from, to), from < to ? plain_count(b, from, to) : 0)
                    << "count " << from << " " << to;
                ASSERT_EQ(resizer::select_from(b.words.data(), n, from, k, limit),
                          plain_select(b, from, k, std::min(n, limit), true))
                    << "select_from " << from << " " << k << " " << limit;
                // Here limit is not cut to n, since positions past the end are clear and count.
                ASSERT_EQ(resizer::select_clear_from(b.words.data(), n, from, k, limit),
                          plain_select(b, from, k, limit, false))
                    << "select_clear_from " << from << " " << k << " " << limit;
            }
        }
}

TEST(RankIndex, LimitsAndFullBlocks) {
    // 200 bits all set: the final partial block of 72 bits counts as a whole
    // block, so a fully set range is recognised up to the end.
    std::vector<uint32_t> words(8, 0);
    // Words 0 to 5 become full, word 6 gets its low 8 bits for positions 192 to 199, and word 7
    // stays zero.
    for (uint32_t i = 0; i < 200; ++i) words[i / 32] |= 1u << (i % 32);
    RankIndex index(words.data(), 200);
    EXPECT_EQ(index.blocks(), 2u);
    EXPECT_EQ(index.block_count(1), 128u);
    EXPECT_EQ(index.block_count(2), 256u);
    EXPECT_EQ(index.total(), 200u);
    EXPECT_EQ(index.count(5, 300), 195u);
    EXPECT_EQ(index.select(199), 199u);
    EXPECT_EQ(index.select(200), kNone);

    // Clear positions beyond the end count for select_clear_from, up to limit.
    EXPECT_EQ(resizer::select_clear_from(words.data(), 200, 0, 0, 300), 200u);
    EXPECT_EQ(resizer::select_clear_from(words.data(), 200, 250, 3, 300), 253u);
    // The clear positions below the limit are 200 to 299, which is k = 0 to 99, so k = 100 finds
    // none.
    EXPECT_EQ(resizer::select_clear_from(words.data(), 200, 0, 100, 300), kNone);
    EXPECT_EQ(resizer::select_clear_from(words.data(), 200, 0, 0, 0xFFFFFFFF), 200u);
    EXPECT_EQ(resizer::select_from(words.data(), 200, 150, 49, 0xFFFFFFFF), 199u);
    EXPECT_EQ(resizer::select_from(words.data(), 200, 150, 50, 0xFFFFFFFF), kNone);

    // An empty bitmap answers nothing.
    RankIndex empty(nullptr, 0);
    EXPECT_EQ(empty.total(), 0u);
    EXPECT_EQ(empty.rank(10), 0u);
    EXPECT_EQ(empty.count(0, 10), 0u);
    EXPECT_EQ(empty.select(0), kNone);
    EXPECT_EQ(resizer::select_from(nullptr, 0, 0, 0, 10), kNone);
    // With no bits at all every position is clear, so k = 4 from position 0 is position 4, and the
    // null pointer must not be read.
    EXPECT_EQ(resizer::select_clear_from(nullptr, 0, 0, 4, 10), 4u);
}

}  // namespace
