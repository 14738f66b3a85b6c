#include "wiper/tests/string_out_file.h"
#include "wiper/tests/wiper_test_support.h"

#include <gtest/gtest.h>

namespace {

// What a wipe does with an algorithm: each pass's kind and count, with the
// bytes a Write writes (a random pattern by its length); pattern names and
// identities are not part of it.
std::string passes_picture(WAlgorithm& a) {
    std::string s;
    for (const auto& pass : a.passes()) {
        s += pass->kind() == WPassKind::Write ? " W" : " V";
        s += std::to_string(pass->repeatCount());
        if (WPattern* p = pass->pattern()) {
            if (p->kind() == WPatternKind::Random) {
                s += " r";
                s += std::to_string(p->length());
            } else {
                s += ' ';
                s += wiper_test::hex(pattern_data(*p), p->length());
            }
        }
    }
    return s;
}

std::string saved(WContainer& c) {
    string_out_file out;
    c.save(out);
    return out.bytes;
}

}  // namespace

// Parse, save, parse: the passes come back; the differences are those the
// file format cannot carry.
TEST(AlgorithmFileRoundTrip, PassesSurviveAndOnlyTheKnownDifferencesShow) {
    struct row {
        const char* what;
        std::string text;
        const char* first;   // container picture of the first reading
        const char* second;  // and of the reading of what was saved
        bool same_passes = true;
    } rows[] = {
        {"a named pattern used by several passes", "[a]\r\np=0x01:0x02\r\nw=p,2\r\nv=previous\r\nw=p\r\n",
         "cp= | 1 [a] {p=0102} W2>0 V1 W1>0", "cp= | 1 [a] {0102 0102} W2>0 V1 W1>1"},
        {"random patterns", "[a]\r\nr=random,600\r\nw=r,3\r\nw=random,5\r\n",
         "cp= | 1 [a] {r=r512 r5} W3>0 W1>1", "cp= | 1 [a] {r512 r5} W3>0 W1>1"},
        {"the complement of the pattern the Write before used", "[a]\r\nq=0x0F\r\nw=q\r\nw=!q\r\n",
         "cp= | 1 [a] {q=0F !F0} W1>0 W1>1", "cp= | 1 [a] {0F !F0} W1>0 W1>1"},
        // Written as "!previous", it reads back as the complement of the
        // Write before it.
        {"the complement of another pattern", "[a]\r\nq=0x0F\r\nw=1\r\nw=!q\r\n",
         "cp= | 1 [a] {q=0F 01 !F0} W1>1 W1>2", "cp= | 1 [a] {01 !FE} W1>0 W1>1", false},
        {"a description", "[a]\r\n;one\r\n;two\r\nw=1\r\n", "cp= | 1 [a] \"one two \" {01} W1>0",
         "cp= | 1 [a] \"one two \" {01} W1>0"},
        {"counts", "[a]\r\nw=1,0\r\nw=2,255\r\nw=3,-1\r\n", "cp= | 1 [a] {01 02 03} W1>0 W255>1 W1>2",
         "cp= | 1 [a] {01 02 03} W1>0 W255>1 W1>2"},
        {"code page and numbers", "[common]\r\ncp=ibm-850\r\n[x]\r\nw=1\r\n[y]\r\nv=1\r\n",
         "cp=ibm-850 | 1 [x] {01} W1>0 | 2 [y] {01} V1", "cp=ibm-850 | 1 [x] {01} W1>0 | 2 [y] {00} V1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        wiper_test::counting_random random;
        WContainer first;
        ASSERT_TRUE(first.parse(r.text.data(), r.text.size(), &random));
        EXPECT_EQ(wiper_test::container_picture(first), r.first);
        std::string text = saved(first);
        WContainer second;
        ASSERT_TRUE(second.parse(text.data(), text.size(), &random)) << text;
        EXPECT_EQ(wiper_test::container_picture(second), r.second) << text;
        ASSERT_EQ(first.algorithmCount(), second.algorithmCount());
        for (std::size_t i = 0; i < first.algorithmCount(); ++i)
            EXPECT_EQ(passes_picture(*second.algorithmAt(i)) == passes_picture(*first.algorithmAt(i)),
                      r.same_passes)
                << passes_picture(*first.algorithmAt(i)) << " /" << passes_picture(*second.algorithmAt(i));
    }
}

TEST(AlgorithmFileRoundTrip, WhatTheFormatCannotCarry) {
    wiper_test::counting_random random;
    WContainer c;
    c.addAlgorithm(1, "a]b");
    auto custom = std::make_unique<WAlgorithm>(0, "custom", nullptr);
    auto p = custom->patternFromNumber(0x33, nullptr);
    auto pass = std::make_unique<WPass>(1, WPassKind::Write);
    pass->setPattern(p.get(), 2);
    custom->addPattern(std::move(p));
    custom->addPass(std::move(pass));
    c.appendAlgorithm(std::move(custom));
    std::string text = saved(c);
    WContainer back;
    ASSERT_TRUE(back.parse(text.data(), text.size(), &random)) << text;
    // A name is cut at "]"; numbers follow the order in the file.
    EXPECT_EQ(wiper_test::container_picture(back), "cp= | 1 [a] {} | 2 [custom] {33} W2>0");
}
