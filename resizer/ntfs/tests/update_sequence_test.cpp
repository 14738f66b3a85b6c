/*
 * Checks the sector-tail protection on synthetic records of 2 and 8 sectors. MakeBlock fills a
 * buffer with repeatable random bytes and a matching array header, ApplyUpdateSequence stamps it
 * in place, and VerifyUpdateSequence must either restore the tails or refuse a deliberately
 * damaged block. A copy taken before stamping gives the true tails to compare with.
 */
#include "resizer/ntfs/update_sequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "resizer/ntfs/le_field.h"

namespace {

using resizer::le16;
using resizer::RecordAt;

struct Block {
    std::vector<uint8_t> bytes;
    uint32_t sectors;
    uint16_t offset;
};

// A record-shaped buffer with random contents and a consistent array header.
Block MakeBlock(uint32_t sectors, uint16_t offset, uint16_t number) {
    Block b{std::vector<uint8_t>(sectors * 512), sectors, offset};
    // Seeding from the arguments makes the contents repeat from run to run. The header words are
    // written after the fill, which would otherwise destroy them.
    std::mt19937 random(sectors * 7 + number);
    for (auto& byte : b.bytes) byte = static_cast<uint8_t>(random());
    std::memcpy(b.bytes.data(), sectors == 2 ? "FILE" : "INDX", 4);
    *RecordAt<le16>(b.bytes.data(), 4) = offset;
    *RecordAt<le16>(b.bytes.data(), 6) = static_cast<uint16_t>(sectors + 1);
    *RecordAt<le16>(b.bytes.data(), offset) = number;
    return b;
}

uint16_t Word(const Block& b, uint32_t at) { return *RecordAt<le16>(b.bytes.data(), at); }

TEST(UpdateSequence, ApplyStampsEverySectorAndVerifyRestores) {
    struct Row {
        uint32_t sectors;
        uint16_t offset;
        uint16_t before;
        uint16_t after;
    };
    // The number goes up by one but skips 0: 0xFFFE becomes 0xFFFF, while 0xFFFF wraps to 1.
    const Row rows[] = {
        {2, 0x2A, 0xFFFE, 0xFFFF}, {2, 0x30, 0xFFFF, 1}, {2, 0x2A, 0, 1},
        {8, 0x28, 0xFFFE, 0xFFFF}, {8, 0x28, 0xFFFF, 1}, {8, 0x28, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.sectors << " sectors, number " << row.before);
        Block b = MakeBlock(row.sectors, row.offset, row.before);
        const std::vector<uint8_t> original = b.bytes;
        resizer::ApplyUpdateSequence(b.bytes.data());
        EXPECT_EQ(Word(b, row.offset), row.after);
        for (uint32_t i = 0; i < row.sectors; ++i) {
            // The true word now sits in array entry i + 1, as entry 0 is the number itself.
            EXPECT_EQ(Word(b, i * 512 + 510), row.after);
            EXPECT_EQ(Word(b, row.offset + 2 * (i + 1)),
                      original[i * 512 + 510] | original[i * 512 + 511] << 8);
        }
        ASSERT_TRUE(resizer::VerifyUpdateSequence(b.bytes.data(), 0x28, row.sectors));
        // Everything outside the array is back as it was; the array keeps
        // the new number and the saved tails.
        std::vector<uint8_t> expected = original;
        *RecordAt<le16>(expected.data(), row.offset) = row.after;
        // The tails in b are restored by now, so they supply the saved words expected in the
        // array; the comparison below in turn checks those tails against the original.
        for (uint32_t i = 0; i < row.sectors; ++i)
            *RecordAt<le16>(expected.data(), row.offset + 2 * (i + 1)) = Word(b, i * 512 + 510);
        EXPECT_EQ(b.bytes, expected);
    }
}

TEST(UpdateSequence, VerifyRefusesBadGeometryAndTornSectors) {
    enum Fault {
        kCountLow,
        kCountHigh,
        kOffsetBelowLowest,
        kOffsetAtHighest,
        kOffsetAboveHighest,
        kNumberZero,
        kSecondSectorTorn
    };
    struct Row {
        const char* name;
        Fault fault;
        bool answer;
    };
    const Row rows[] = {
        {"count = sectors", kCountLow, false},
        {"count = sectors + 2", kCountHigh, false},
        {"offset 0x28 against 0x2A", kOffsetBelowLowest, false},
        {"offset 0x1F8 = 0x1FC - 2 * 2", kOffsetAtHighest, true},
        {"offset 0x1FA", kOffsetAboveHighest, false},
        {"sequence number 0", kNumberZero, false},
        {"second sector torn", kSecondSectorTorn, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Two sectors need three entries, 6 bytes. From 0x1F8 they end at 0x1FD, just before the
        // first tail at 0x1FE; from 0x1FA they would cover it.
        const uint16_t offset = row.fault == kOffsetBelowLowest    ? 0x28
                                : row.fault == kOffsetAtHighest    ? 0x1F8
                                : row.fault == kOffsetAboveHighest ? 0x1FA
                                                                   : 0x2A;
        Block b = MakeBlock(2, offset, 0x1234);
        const std::vector<uint8_t> original = b.bytes;
        // At 0x1FA the last array entry is the first tail itself, and stamping would overwrite the
        // number there with the second sector's tail.
        if (row.fault != kOffsetAboveHighest) resizer::ApplyUpdateSequence(b.bytes.data());
        // The count is damaged after stamping, because ApplyUpdateSequence takes its number of
        // sectors from this word.
        if (row.fault == kCountLow) *RecordAt<le16>(b.bytes.data(), 6) = 2;
        if (row.fault == kCountHigh) *RecordAt<le16>(b.bytes.data(), 6) = 4;
        // Number and tails are zeroed together so that they still match, leaving the zero number
        // as the only ground for refusal.
        if (row.fault == kNumberZero) {
            *RecordAt<le16>(b.bytes.data(), offset) = 0;
            *RecordAt<le16>(b.bytes.data(), 510) = 0;
            *RecordAt<le16>(b.bytes.data(), 1022) = 0;
        }
        // The stamped number is 0x1235, so flipping the lowest bit leaves 0x1234 in the second
        // tail.
        if (row.fault == kSecondSectorTorn) b.bytes[1022] ^= 1;
        EXPECT_EQ(resizer::VerifyUpdateSequence(b.bytes.data(), 0x2A, 2), row.answer);
        if (row.fault == kSecondSectorTorn) {
            // The first sector was already restored when the second failed.
            EXPECT_EQ(Word(b, 510), original[510] | original[511] << 8);
        }
    }
}

}  // namespace
