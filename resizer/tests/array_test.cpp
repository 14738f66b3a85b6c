/*
 * Checks bit-packed storage of 32-bit numbers and the highest-set-bit function it is tested
 * alongside. Resize takes a count and a largest value, which fix the bit width and the byte size;
 * Set and Get then address fields that may straddle two words. Failures are caught as Error and
 * compared by text, code or message address. Each test builds its own arrays, so no state passes
 * between them.
 */
#include "resizer/library/array.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "resizer/library/error.h"
#include "resizer/library/log2.h"

namespace resizer {
namespace {

// The text is copied into a string before the exception object goes away. An exception of another
// type passes through to GoogleTest, which fails the test.
std::string FailureOf(auto&& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.text();
    }
    return "";
}

TEST(Log2FloorTest, HighestSetBit) {
    const struct {
        std::uint32_t x, expected;
    } rows[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {0x80000000u, 31}, {0xFFFFFFFFu, 31}};
    // Zero has no set bit and still gives 0, the same answer as 1, so the result alone cannot tell
    // the two apart.
    for (const auto& r : rows) EXPECT_EQ(Log2Floor(r.x), r.expected) << r.x;
}

TEST(PackedArrayTest, WidthAndStorageFollowTheLargestValue) {
    const struct {
        std::uint32_t n, m;
        std::uint8_t bits;
        std::uint32_t bytes;
    } rows[] = {
        {5, 1, 1, 8},                    // (1 x 4) / 8 + 8
        {3, 0x80000000u, 32, 16},        // (32 x 2) / 8 + 8
        {1000000, 999999, 20, 2500004},  // a million blocks, 20 bits each
        {10, 6, 3, 8},                   // (3 x 9) / 8 + 8 = 11, rounded down to 8
        {5, 0, 0, 0},                    // five zeros without storage
    };
    // The size is (bits x (n - 1)) / 8 + 8, rounded down to a multiple of 4. For a million blocks
    // 20 x 999999 / 8 is 2499997, plus 8 is 2500005, cut to 2500004.
    for (const auto& r : rows) {
        PackedArray a;
        a.Resize(r.n, r.m);
        EXPECT_EQ(a.count(), r.n);
        EXPECT_EQ(a.bits(), r.bits) << r.n << "," << r.m;
        EXPECT_EQ(a.storage_bytes(), r.bytes) << r.n << "," << r.m;
        // Shifting a 32-bit one by 32 is undefined, so the full width has its own case.
        EXPECT_EQ(a.mask(), r.bits == 32 ? 0xFFFFFFFFu : (1u << r.bits) - 1);
        for (std::uint32_t i = 0; i < r.n && i < 16; ++i) EXPECT_EQ(a.Get(i), 0u);
    }
}

TEST(PackedArrayTest, MisuseIsAnInternalError) {
    PackedArray zeros;
    zeros.Resize(5, 0);
    // Index 0 is out of range here too, yet the expected text is the one for an empty array, so
    // the emptiness test has to come before the index test.
    PackedArray empty;
    PackedArray five;
    five.Resize(5, 100);
    PackedArray limited;
    limited.Resize(4, 5);
    const struct {
        const char* name;
        std::function<void()> call;
        const char* text;
    } rows[] = {
        {"set above zero width", [&] { zeros.Set(0, 1); },
         "Internal error: invalid array value to set in library/array"},
        {"get from empty", [&] { (void)empty.Get(0); },
         "Internal error: attempt to get element from empty array in library/array"},
        {"set in empty", [&] { empty.Set(0, 0); },
         "Internal error: attempt to set element in empty array in library/array"},
        {"get past the end", [&] { (void)five.Get(5); },
         "Internal error: invalid array index to get in library/array"},
        {"set past the end", [&] { five.Set(5, 0); },
         "Internal error: invalid array index to set in library/array"},
        // The limit is the largest value asked for, not the width's mask (7).
        {"set above max_value", [&] { limited.Set(1, 6); },
         "Internal error: invalid array value to set in library/array"},
    };
    for (const auto& r : rows) EXPECT_EQ(FailureOf(r.call), r.text) << r.name;
    limited.Set(1, 5);
    EXPECT_EQ(limited.Get(1), 5u);
}

TEST(PackedArrayTest, EveryElementReadsBackAcrossWordBoundaries) {
    for (std::uint32_t m : {1u, 5u, 0xFFFFFu, 0x1FFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        PackedArray a;
        const std::uint32_t n = 67;
        a.Resize(n, m);
        // Distinct values, written in an order that makes neighbours overwrite
        // each other's words.
        auto value = [&](std::uint32_t i) {
            // The modulus is taken in 64 bits because m + 1 would wrap to 0 for m = 0xFFFFFFFF.
            // With m = 1 the odd multiplier gives 0 for even i and 1 for odd i.
            return static_cast<std::uint32_t>((i * 2654435761u) % (std::uint64_t{m} + 1));
        };
        for (std::uint32_t i = 0; i < n; i += 2) a.Set(i, value(i));
        for (std::uint32_t i = 1; i < n; i += 2) a.Set(i, value(i));
        for (std::uint32_t i = 0; i < n; ++i) ASSERT_EQ(a.Get(i), value(i)) << "m=" << m << " i=" << i;
    }
    PackedArray wide;
    wide.Resize(8, 0xFFFFF);  // 20 bits: element 3 starts at bit 60
    for (std::uint32_t i = 0; i < 8; ++i) wide.Set(i, 0xA0000 + i * 0x1111);
    for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(wide.Get(i), 0xA0000 + i * 0x1111);
    PackedArray top;
    top.Resize(3, 0x80000000u);
    top.Set(2, 0x80000000u);
    EXPECT_EQ(top.Get(2), 0x80000000u);
    EXPECT_EQ(top.Get(1), 0u);
}

TEST(PackedArrayTest, OversizedArrayIsNotEnoughMemoryAndLeavesTheArray) {
    PackedArray a;
    a.Resize(4, 3);
    a.Set(2, 3);
    try {
        a.Resize(0xFFFFFFFFu, 0xFFFFFFFFu);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 2);
        EXPECT_STREQ(e.text(), "Not enough memory");
        EXPECT_EQ(e.message(), &msg::ArrayTooLarge);
    }
    // 4 x 0xFFFFFFFE + 8 = 0x400000000 needs 35 bits; held in 32 bits it would wrap to 0 and the
    // request would look small.
    EXPECT_EQ(PackedArray::StorageBytes(0xFFFFFFFFu, 0xFFFFFFFFu), 0x400000000ull);
    // Count and contents survive only if the refusal comes before the old storage is released.
    EXPECT_EQ(a.count(), 4u);
    EXPECT_EQ(a.Get(2), 3u);
}

TEST(PackedArrayTest, ResizeToTheSameShapeZeroesAndOtherShapesRebuild) {
    PackedArray a;
    a.Resize(10, 1000);
    const std::uint32_t* storage = a.data();
    for (std::uint32_t i = 0; i < 10; ++i) a.Set(i, 1000 - i);
    a.Resize(10, 1000);
    EXPECT_EQ(a.data(), storage);
    for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(a.Get(i), 0u);
    a.Set(9, 7);
    // A largest value of 3 needs 2 bits instead of 10, and the 7 stored at index 9 must not show
    // through the new layout.
    a.Resize(12, 3);
    EXPECT_EQ(a.bits(), 2);
    EXPECT_EQ(a.Get(9), 0u);
    a.Resize(0, 3);
    EXPECT_EQ(a.count(), 0u);
    EXPECT_EQ(a.data(), nullptr);
}

}  // namespace
}  // namespace resizer
