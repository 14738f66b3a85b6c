// The native image's heap and 64-bit number parsing, over the stand-in of
// the native calls; the parser is held against the C library's strtoull.

#include "bootexec/native/c_numbers.h"
#include "bootexec/native/program_heap.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace ntnative;

namespace {

// Tests the address itself, so it holds for a block of size 0 too.
bool aligned16(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

// Byte i gets seed + i modulo 256, so a shifted or cut copy no longer matches holds: with seed 9
// and size 64 the bytes run from 9 to 72.
void fill(void* block, std::size_t size, unsigned char seed) {
    auto* bytes = static_cast<unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i);
}

// The counterpart of fill with the same seed; a size of 0 is true without a byte being read.
bool holds(const void* block, std::size_t size, unsigned char seed) {
    const auto* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<unsigned char>(seed + i)) return false;
    return true;
}

TEST(NativeHeap, BlocksAreAlignedDistinctAndKeepTheirContentsWhenResized) {
    test_root root;
    // Size 0 must give a real block of its own; 16 and 17 sit on either side of the alignment
    // step.
    std::vector<std::size_t> sizes{0, 1, 7, 16, 17, 100, 4096};
    std::vector<void*> blocks;
    std::set<void*> distinct;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        void* block = heap_allocate(sizes[i]);
        ASSERT_NE(block, nullptr) << sizes[i];
        EXPECT_TRUE(aligned16(block)) << sizes[i];
        fill(block, sizes[i], static_cast<unsigned char>(i * 31));
        blocks.push_back(block);
        distinct.insert(block);
    }
    // The set drops duplicates, so equal counts mean that no two live blocks share an address.
    EXPECT_EQ(distinct.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto seed = static_cast<unsigned char>(i * 31);
        // Every size grows, 0 to 40 and 4096 to 12328. Only the first sizes[i] bytes were filled,
        // so only those are compared.
        void* grown = heap_resize(blocks[i], sizes[i] * 3 + 40);
        ASSERT_NE(grown, nullptr);
        EXPECT_TRUE(aligned16(grown));
        EXPECT_TRUE(holds(grown, sizes[i], seed)) << sizes[i];
        // The + 1 keeps the new size above 0, as a resize to 0 would free the block and give null.
        void* shrunk = heap_resize(grown, sizes[i] / 2 + 1);
        ASSERT_NE(shrunk, nullptr);
        // Compares the smaller of the new and the filled size: 51 bytes for 100, 1 for 1, and none
        // for 0, whose new byte was never filled.
        EXPECT_TRUE(holds(shrunk, sizes[i] / 2 + 1 < sizes[i] ? sizes[i] / 2 + 1 : sizes[i], seed)) << sizes[i];
        blocks[i] = shrunk;
    }
    for (void* block : blocks) heap_release(block);
    heap_release(nullptr);
}

TEST(NativeHeap, RequestsThatOverflowGiveNoBlockAndAFailedGrowthKeepsTheOld) {
    test_root root;
    EXPECT_EQ(heap_allocate(SIZE_MAX), nullptr);
    EXPECT_EQ(heap_allocate(SIZE_MAX - 16), nullptr);
    // The product wraps to exactly 0 in size_t, so a bare multiplication would ask for an empty
    // block and succeed; both argument orders are tried.
    EXPECT_EQ(heap_allocate_zeroed(SIZE_MAX / 2 + 1, 2), nullptr);
    EXPECT_EQ(heap_allocate_zeroed(2, SIZE_MAX / 2 + 1), nullptr);

    void* block = heap_allocate(64);
    ASSERT_NE(block, nullptr);
    fill(block, 64, 9);
    // Null here means failure and the old block still belongs to the caller, unlike the null from
    // a resize to 0 below.
    EXPECT_EQ(heap_resize(block, SIZE_MAX - 4), nullptr);
    EXPECT_TRUE(holds(block, 64, 9));
    EXPECT_EQ(heap_resize(block, 0), nullptr);  // frees it

    void* from_null = heap_resize(nullptr, 10);
    ASSERT_NE(from_null, nullptr);
    heap_release(from_null);

    void* zeroed = heap_allocate_zeroed(37, 3);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(aligned16(zeroed));
    // 37 * 3 = 111 bytes, the whole of the zeroed block.
    std::vector<unsigned char> zeros(111, 0);
    EXPECT_EQ(std::memcmp(zeroed, zeros.data(), zeros.size()), 0);
    heap_release(zeroed);
}

TEST(NativeNumbers, ParsesAsTheCLibrary) {
    struct row {
        const char* text;
        int base;
        unsigned long long value;
        std::size_t consumed;
        bool out_of_range;
    };
    // Base 0 takes the base from the prefix: "017" is octal, 1 * 8 + 7 = 15, and "08" stops at the
    // 8 after one character. "-1" wraps to the largest value without a range error.
    const row rows[] = {
        {"123", 10, 123, 3, false},
        {"  \t+42 rest", 0, 42, 6, false},
        {"-1", 10, ~0ULL, 2, false},
        {"0x1B2C3D4E", 0, 0x1B2C3D4E, 10, false},
        {"0X1f", 16, 31, 4, false},
        {"1f", 16, 31, 2, false},
        {"017", 0, 15, 3, false},
        {"08", 0, 0, 1, false},
        {"0x", 0, 0, 1, false},
        {"0xg", 16, 0, 1, false},
        {"4294967296", 0, 4294967296ULL, 10, false},
        {"18446744073709551615", 10, ~0ULL, 20, false},
        {"18446744073709551616", 10, ~0ULL, 20, true},
        {"0x10000000000000000", 0, ~0ULL, 19, true},
        {"z", 36, 35, 1, false},
        {"101", 2, 5, 3, false},
        {"abc", 10, 0, 0, false},
        {"", 0, 0, 0, false},
        {"-", 10, 0, 0, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string("\"") + r.text + "\" base " + std::to_string(r.base));
        char* end = nullptr;
        // Starts as the opposite of the expected flag, so the row fails if the parser leaves it
        // unwritten.
        bool out_of_range = !r.out_of_range;
        EXPECT_EQ(parse_unsigned_64(r.text, &end, r.base, out_of_range), r.value);
        EXPECT_EQ(static_cast<std::size_t>(end - r.text), r.consumed);
        EXPECT_EQ(out_of_range, r.out_of_range);

        // strtoull sets errno on overflow but does not clear it on success, so a value left by an
        // earlier row would count as ERANGE.
        errno = 0;
        char* c_end = nullptr;
        EXPECT_EQ(std::strtoull(r.text, &c_end, r.base), r.value);
        EXPECT_EQ(c_end, end);
        EXPECT_EQ(errno == ERANGE, r.out_of_range);
    }
    // Starts true so that the parser has to clear it; a null end pointer must be accepted.
    bool out_of_range = true;
    EXPECT_EQ(parse_unsigned_64("7", nullptr, 0, out_of_range), 7u);
    EXPECT_FALSE(out_of_range);
}

}  // namespace
