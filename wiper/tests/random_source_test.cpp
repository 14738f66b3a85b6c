#include "wiper/isaac.h"
#include "wiper/program_random.h"
#include "wiper/tests/wiper_test_support.h"
#include "tools/testsupport/temp_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using wiper_test::seed_scope;

TEST(ProgramRandom, ZeroSeedGivesThePublishedSequence) {
    seed_scope zero("/dev/zero");
    WProgramRandom random;
    std::vector<std::uint32_t> drawn(512);
    for (auto& w : drawn) w = random.next();
    // Results come from the last result word down: draw 257 is word 255 of
    // the second generation, draw 512 its word 0. The second generation is
    // the published reference output for the all-zero seed.
    struct {
        int draw;
        std::uint32_t word;
    } cases[] = {
        {1, 0x182600f3},   {2, 0x300b4a8d},   {3, 0x301b6622},   {4, 0xb08acd21},   {257, 0x7a68710f},
        {512, 0xf650e4c8}, {511, 0xe448e96d}, {510, 0x98db2fb4}, {509, 0xf5fad54f},
    };
    for (const auto& c : cases) EXPECT_EQ(drawn[c.draw - 1], c.word) << "draw " << c.draw;
}

TEST(ProgramRandom, SeedKeepsTheFirstOfEveryTwoBytesLeastSignificantFirst) {
    testsupport::temp_dir t;
    std::string counting;
    for (int i = 0; i < 2048; ++i) counting += static_cast<char>(i & 0xFF);
    counting += '\xEE';  // the first byte the generator must not take
    std::ofstream(t.file("seed"), std::ios::binary) << counting;
    seed_scope seam(t.file("seed"));

    WProgramRandom random;
    // The next reader of the source gets what follows the 2048 bytes.
    std::uint8_t after = 0;
    random_bytes(&after, 1);
    EXPECT_EQ(after, 0xEE);

    // Seed word i holds bytes 8i, 8i+2, 8i+4, 8i+6 of the source.
    isaac_state reference;
    for (int i = 0; i < isaac_words; ++i)
        for (int k = 0; k < 4; ++k) reference.results[i] |= std::uint32_t((8 * i + 2 * k) & 0xFF) << (8 * k);
    EXPECT_EQ(reference.results[0], 0x06040200u);
    isaac_seed(reference, true);
    for (int draw = 0; draw < 300; ++draw) {
        if (draw == isaac_words) isaac_refill(reference);
        ASSERT_EQ(random.next(), reference.results[isaac_words - 1 - draw % isaac_words])
            << "draw " << draw + 1;
    }
}

TEST(ProgramRandom, GenerationsRunOnlyWhenWordsAreDrawn) {
    seed_scope zero("/dev/zero");
    std::uint64_t before = isaac_testing::steps();
    { WProgramRandom unused; }
    EXPECT_EQ(isaac_testing::steps(), before) << "a generator never drawn from runs no step";

    WProgramRandom random;
    random.next();
    EXPECT_EQ(isaac_testing::steps(), before + 1) << "seeding makes the first generation";
    for (int i = 1; i < 256; ++i) random.next();
    EXPECT_EQ(isaac_testing::steps(), before + 1);
    random.next();
    EXPECT_EQ(isaac_testing::steps(), before + 2) << "the 257th word needs a second generation";
}
