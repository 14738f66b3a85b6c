/*
 * Checks how numbers and texts become pattern bytes, how passes are counted and validated, and how
 * a container numbers its algorithms and what survives a clear. The helpers append passes numbered
 * from the current pass count, and the algorithm owns both the passes and their patterns. Byte
 * checks go through pattern_data, so they also exercise the filling on first request.
 */
#include "wiper/container.h"
#include "wiper/tests/wiper_test_support.h"

#include <gtest/gtest.h>

using wiper_test::hex;

namespace {

// A null pattern becomes "none", so a table row can expect a failed lookup.
std::string bytes_of(WPattern* p) { return p ? hex(pattern_data(*p), p->length()) : "none"; }

// Appends a pass writing a new pattern made from text.
WPass* add_write(WAlgorithm& a, const char* text, int count = 1) {
    auto p = a.patternFromText(text, nullptr, nullptr);
    auto pass = std::make_unique<WPass>(a.passCount() + 1, WPassKind::Write);
    // The pass gets the raw pointer before the move below; it stays good because moving a
    // unique_ptr transfers ownership and leaves the pattern where it is.
    pass->setPattern(p.get(), count);
    a.addPattern(std::move(p));
    a.addPass(std::move(pass));
    return a.passes().back().get();
}

WPass* add_verify(WAlgorithm& a, int count = 1) {
    auto pass = std::make_unique<WPass>(a.passCount() + 1, WPassKind::Verify);
    // Without a pattern of its own, this pass makes "!previous" look further back for a Write.
    pass->setPattern(nullptr, count);
    a.addPass(std::move(pass));
    return a.passes().back().get();
}

}  // namespace

TEST(WipeAlgorithm, BytesFromNumbersAndTexts) {
    WAlgorithm a(1, "a", nullptr);
    // Only the low byte of a number is kept: 0x1234 gives 34, and 256, which is 0x100, gives 00.
    EXPECT_EQ(bytes_of(a.patternFromNumber(0x1234, nullptr).get()), "34");
    EXPECT_EQ(bytes_of(a.patternFromNumber(256, nullptr).get()), "00");
    // An item gives one byte: octal 020 is 16, hence 10, and decimal 30 is 1E. Text without a
    // leading number reads as 0, and -1 leaves FF as its low byte.
    struct {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"0x10:020:30", "10101E"},  // hexadecimal, octal, decimal
        {"1::2", "010002"},         // an empty item is 0
        {"abc", "00"},
        {"-1", "FF"},
        {"0x", "00"},
        {"4294967296", "FF"},   // beyond 32 bits: all bits set
        {"12ab:0XfF", "0CFF"},  // conversion stops at the first stray byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes_of(a.patternFromText(c.text, nullptr, nullptr).get()), c.bytes) << c.text;
}

TEST(WipeAlgorithm, ComplementOfPreviousOrNamedPattern) {
    WAlgorithm a(1, "a", nullptr);
    WPass* write = add_write(a, "0x00:0xFF:0x55");
    WPass* verify = add_verify(a);
    // The name shares its first letters with the keyword "previous", so the rows below show where
    // the keyword ends and a name begins. "!prevx" finds this pattern by the beginning of its name
    // and inverts 0F to F0, while "!prevz" matches neither and gives no pattern.
    auto named = a.patternFromText("0x0F", "prevxy", nullptr);
    a.addPattern(std::move(named));
    struct {
        const char* text;
        WPass* previous;
        const char* bytes;
    } cases[] = {
        {"!", write, "FF00AA"},          {"!PREV", write, "FF00AA"},
        {"!previous", verify, "FF00AA"},                            // a Verify pass: the Write before it
        {"!prevx", write, "F0"},                                    // no beginning of "previous": a name
        {"!prevz", write, "none"},       {"!", nullptr, "FF00AA"},  // no pass given: the first pattern
    };
    for (const auto& c : cases)
        EXPECT_EQ(bytes_of(a.patternFromText(c.text, nullptr, c.previous).get()), c.bytes) << c.text;
}

TEST(WipeAlgorithm, FindPatternByBeginningOfName) {
    WAlgorithm a(1, "a", nullptr);
    // "abc" goes in first, so looking up "ab" must return it: the first match by beginning wins
    // over a later exact name. An empty beginning matches the first pattern.
    for (const char* name : {"abc", "ab"}) a.addPattern(a.patternFromNumber(0, name));
    EXPECT_STREQ(a.findPattern("ab", 2)->name(), "abc");
    EXPECT_STREQ(a.findPattern("", 0)->name(), "abc");
    EXPECT_EQ(a.findPattern("abd", 3), nullptr);
}

TEST(WipeAlgorithm, PassesCountsAndWeight) {
    WAlgorithm a(1, "a", nullptr);
    add_write(a, "0", 3);
    add_verify(a, 1);
    add_write(a, "1", 2);
    // Repeats count, not just passes: 3 + 1 + 2.
    EXPECT_EQ(a.totalPasses(), 6);
    EXPECT_EQ(a.getPass(2)->kind(), WPassKind::Verify);
    EXPECT_EQ(a.getPass(2)->pattern(), nullptr);

    // Counts are clamped to 1..255, so 300 becomes 255 while 0 and -3 become 1.
    struct {
        int asked, stored;
    } counts[] = {{300, 255}, {255, 255}, {1, 1}, {0, 1}, {-3, 1}};
    for (const auto& c : counts) {
        WPass pass(1, WPassKind::Write);
        pass.setPattern(nullptr, c.asked);
        EXPECT_EQ(pass.repeatCount(), c.stored) << c.asked;
    }

    // The argument is the number of passes that stay, so the first Write with its 3 repeats is
    // left; getPass above counts from 1 instead.
    a.removePassesFrom(1);
    EXPECT_EQ(a.passCount(), 1);
    EXPECT_EQ(a.totalPasses(), 3);
}

TEST(WipeAlgorithm, ValidOnlyWhenTheFirstPassWritesPlainBytes) {
    struct row {
        const char* what;
        void (*build)(WAlgorithm&);
        bool valid;
    } rows[] = {
        {"no passes", [](WAlgorithm&) {}, false},
        {"a write",
         [](WAlgorithm& a) {
             add_write(a, "0");
             add_verify(a);
         },
         true},
        {"a verify first",
         [](WAlgorithm& a) {
             add_verify(a);
             add_write(a, "0");
         },
         false},
        {"a complement first",
         [](WAlgorithm& a) {
             a.addPattern(a.patternFromNumber(1, "p"));
             WPass* w = add_write(a, "0");
             auto c = a.patternFromText("!p", nullptr, nullptr);
             // The first pass stays a Write and only its pattern changes, so the complement alone
             // makes this row invalid.
             w->setPattern(c.get(), 1);
             a.addPattern(std::move(c));
         },
         false},
        {"a write without pattern", [](WAlgorithm& a) { add_write(a, "0")->setPattern(nullptr, 1); }, false},
        // A pass of no known kind carries a pattern but never runs: nothing
        // adds to the weight.
        {"no pass that runs", [](WAlgorithm& a) { add_write(a, "0")->setKind(static_cast<WPassKind>(0)); },
         false},
    };
    // A fresh algorithm per row keeps one row's passes out of the next.
    for (const auto& r : rows) {
        WAlgorithm a(1, "a", nullptr);
        r.build(a);
        EXPECT_EQ(a.isValid(), r.valid) << r.what;
    }
}

TEST(WipeAlgorithm, DescriptionLines) {
    WAlgorithm a(1, "a", nullptr);
    const char line1[] = "one\\ntwo\r";
    // The length leaves out the terminating NUL and the carriage return. The backslash and n in
    // the text are two characters and come out as one line break.
    a.appendDescription(line1, sizeof line1 - 2);
    const char line2[] = "three  ";
    a.appendDescription(line2, sizeof line2 - 2);  // followed by a blank: no joining blank
    EXPECT_STREQ(a.description(), "one\ntwo three ");
}

TEST(WipeContainer, NumbersAreSignedBytesAndFoundByPosition) {
    WContainer c;
    std::string text;
    // 130 sections go past 127, the largest signed byte. The 128th algorithm, at index 127,
    // therefore gets number -128, and looking up 128 finds nothing.
    for (int i = 1; i <= 130; ++i) text += "[m" + std::to_string(i) + "]\r\n";
    ASSERT_TRUE(c.parse(text.data(), text.size(), nullptr));
    ASSERT_EQ(c.algorithmCount(), 130u);
    EXPECT_EQ(c.algorithmAt(127)->number(), -128);
    EXPECT_STREQ(c.algorithmAt(127)->name(), "m128");
    EXPECT_EQ(c.findAlgorithm(128), nullptr);
    EXPECT_EQ(c.findAlgorithm(-128), c.algorithmAt(127));
    EXPECT_EQ(c.findAlgorithm(127), c.algorithmAt(126));
    EXPECT_EQ(c.algorithmAt(130), nullptr);
}

TEST(WipeContainer, ClearKeepsCodePageAndSection) {
    wiper_test::counting_random random;
    WContainer c;
    const char text[] = "[a]\r\nw=1\r\n[common]\r\ncp=ibm-852\r\n";
    ASSERT_TRUE(c.parse(text, sizeof text - 1, &random));
    c.clear();
    EXPECT_EQ(c.algorithmCount(), 0u);
    EXPECT_EQ(c.lastNumber(), 0);
    // The container lets go of the borrowed source, so the next parse is given it again.
    EXPECT_EQ(c.randomSource(), nullptr);
    EXPECT_STREQ(c.codePage(), "ibm-852");
    // Still in the common section: a key line at the start of the next
    // file sets the code page.
    const char next[] = "cp=1250\r\n[b]\r\n";
    ASSERT_TRUE(c.parse(next, sizeof next - 1, &random));
    EXPECT_STREQ(c.codePage(), "1250");
    // Numbering starts over after a clear.
    EXPECT_EQ(c.algorithmAt(0)->number(), 1);
    EXPECT_EQ(c.algorithmAt(0)->randomSource(), &random);
}
