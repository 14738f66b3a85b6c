#include "wiper/algorithm.h"
#include "wiper/program_random.h"
#include "wiper/tests/wiper_test_support.h"

#include <gtest/gtest.h>
#include <vector>

using wiper_test::hex;
using wiper_test::seed_scope;

namespace {

std::vector<std::uint8_t> bytes_of(WPattern& p) {
    const std::uint8_t* b = pattern_data(p);
    return std::vector<std::uint8_t>(b, b + p.length());
}

}  // namespace

TEST(WipePattern, RandomBytesAreWholeWordsThenOneMoreWord) {
    seed_scope zero("/dev/zero");
    // The zero seed's words: 0x182600f3, 0x300b4a8d, 0x301b6622, 0xb08acd21.
    struct {
        int length;
        const char* bytes;
        std::uint32_t next_word;
    } cases[] = {
        {1, "F3", 0x300b4a8d},
        {4, "F3002618", 0x301b6622},  // the remainder word is drawn all the same
        {5, "F30026188D", 0x301b6622},
        {8, "F30026188D4A0B30", 0xb08acd21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        WProgramRandom random;
        WAlgorithm a(1, "a", &random);
        auto p = a.randomPattern(c.length, nullptr);
        EXPECT_EQ(p->kind(), WPatternKind::Random);
        EXPECT_EQ(hex(bytes_of(*p)), c.bytes);
        EXPECT_EQ(a.nextRandom(), c.next_word);
    }
}

TEST(WipePattern, RandomLengthsAreOneTo512) {
    wiper_test::counting_random random;
    WAlgorithm a(1, "a", &random);
    struct {
        int asked, made;
    } cases[] = {{600, 512}, {512, 512}, {16, 16}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        auto p = a.randomPattern(c.asked, "r");
        EXPECT_EQ(p->length(), c.made) << c.asked;
        EXPECT_EQ(bytes_of(*p).size(), std::size_t(c.made));
    }
}

TEST(WipePattern, ReleaseRedrawsRandomBytesOnly) {
    wiper_test::counting_random random;
    WAlgorithm a(1, "a", &random);
    auto r = a.randomPattern(4, nullptr);
    auto fixed = a.patternFromText("0x00:0xFF:0x55", nullptr, nullptr);
    auto complement = a.newPattern(nullptr, 1, nullptr);
    complement->setSource(r.get());

    EXPECT_EQ(hex(bytes_of(*r)), "01000000");
    EXPECT_EQ(hex(bytes_of(*complement)), "FEFFFFFF");
    for (WPattern* p : {r.get(), fixed.get(), complement.get()}) release_pattern_data(*p);
    // The random pattern drew word 3 (word 2 filled the empty remainder);
    // the complement keeps the bytes it computed from the first filling.
    EXPECT_EQ(hex(bytes_of(*r)), "03000000");
    EXPECT_EQ(hex(bytes_of(*complement)), "FEFFFFFF");
    EXPECT_EQ(hex(bytes_of(*fixed)), "00FF55");
}

TEST(WipePattern, ComplementInvertsEveryByteOfItsSource) {
    WAlgorithm a(1, "a", nullptr);
    auto source = a.patternFromText("0x00:0xFF:0x55", nullptr, nullptr);
    auto c = a.newPattern("c", 1, nullptr);
    c->setSource(source.get());
    EXPECT_EQ(c->kind(), WPatternKind::Complement);
    EXPECT_EQ(c->length(), 3);
    EXPECT_EQ(hex(bytes_of(*c)), "FF00AA");
}

// Without a random source a "random" pattern has no way to get bytes; its
// memory must not reach a disk as whatever the heap held. This program's
// fresh memory is filled with 0xAA, so unfilled bytes would show.
TEST(WipePattern, WithoutBytesOrSourceReadsZero) {
    WAlgorithm a(1, "a", nullptr);
    auto r = a.randomPattern(16, nullptr);
    EXPECT_EQ(r->kind(), WPatternKind::Fixed);
    EXPECT_EQ(hex(bytes_of(*r)), std::string(32, '0'));
    auto plain = a.newPattern(nullptr, 300, nullptr);
    EXPECT_EQ(hex(bytes_of(*plain)), std::string(600, '0'));
    EXPECT_STREQ(plain->name(), "*NONAME*");
}
