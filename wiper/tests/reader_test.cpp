#include "wiper/algorithm_file.h"
#include "wiper/tests/wiper_test_support.h"

#include <cstring>
#include <gtest/gtest.h>

using wiper_test::container_picture;

namespace {

struct read_case {
    std::string text;
    bool ok;
    // container_picture of what was read (up to the failing line)
    std::string picture;
};

std::string long_field(std::size_t n) { return std::string(n, '1'); }

}  // namespace

TEST(AlgorithmFileReader, FileTexts) {
    const read_case cases[] = {
        // The sample: one algorithm, code page, one Write of 00.
        {"[COMMON]\r\nCP = 1250\r\n\r\n[Zero]\r\nwrite  =0x00\r\n", true, "cp=1250 | 1 [Zero] {00} W1>0"},
        // Random patterns: length, count, default length, the upper cut.
        {"[a]\r\nwrite = random, 16\r\n", true, "cp= | 1 [a] {r16} W1>0"},
        {"[a]\r\nwrite=random,16,3\r\n", true, "cp= | 1 [a] {r16} W3>0"},
        {"[a]\r\nwrite=random\r\n", true, "cp= | 1 [a] {r1} W1>0"},
        {"[a]\r\nwrite=random,600\r\n", true, "cp= | 1 [a] {r512} W1>0"},
        {"[a]\r\nwrite=RANDOM,x,2\r\n", true, "cp= | 1 [a] {r1} W2>0"},
        // Lengths and counts below 1 are raised to 1.
        {"[a]\r\nwrite=random,0\r\nwrite=random,-5\r\n", true, "cp= | 1 [a] {r1 r1} W1>0 W1>1"},
        {"[a]\r\nwrite=0x00,0\r\nwrite=0x00,-3\r\n", true, "cp= | 1 [a] {00 00} W1>0 W1>1"},
        {"[a]\r\nwrite=1,300\r\n", true, "cp= | 1 [a] {01} W255>0"},
        // "previous": the last pass's pattern object; as the first pass,
        // the text "previous" as bytes.
        {"[a]\r\nwrite=1\r\nverify = previous ,2\r\n", true, "cp= | 1 [a] {01} W1>0 V2"},
        {"[a]\r\nwrite=1\r\nwrite=previous,2\r\n", true, "cp= | 1 [a] {01} W1>0 W2>0"},
        {"[a]\r\nwrite=previous,2\r\n", true, "cp= | 1 [a] {00} W2>0"},
        // After a Verify, "previous" is no name lookup: it becomes bytes.
        {"[a]\r\np=7\r\nw=1\r\nv=1\r\nw=previous\r\n", true, "cp= | 1 [a] {p=07 01 01 00} W1>1 V1 W1>3"},
        // Named patterns, their complements, and values never looked up as
        // names in a definition.
        {"[a]\r\npat=0x55:0xAA\r\nwrite=pat,4\r\nwrite=!pat\r\n", true,
         "cp= | 1 [a] {pat=55AA !AA55} W4>0 W1>1"},
        {"[a]\r\npat=0x55:0xAA\r\npat2=pat\r\n", true, "cp= | 1 [a] {pat=55AA pat2=00}"},
        {"[a]\r\npat=0x55\r\ncpat=!pat\r\nnone=!zz\r\n", true, "cp= | 1 [a] {pat=55 cpat=!AA}"},
        {"[a]\r\n9lives=3\r\nw=9l\r\n", true, "cp= | 1 [a] {9lives=03} W1>0"},
        {"[a]\r\nr=random,8\r\nw=r,2\r\n", true, "cp= | 1 [a] {r=r8} W2>0"},
        {"[a]\r\nw=1\r\nw=!\r\nw=!p\r\n", true, "cp= | 1 [a] {01 !FE !01} W1>0 W1>1 W1>2"},
        {"[a]\r\nw=1\r\nw=!zz\r\nw=2\r\n", false, "cp= | 1 [a] {01} W1>0"},
        // An empty value: the first pattern, else 00.
        {"[a]\r\nw=\r\n", true, "cp= | 1 [a] {00} W1>0"},
        {"[a]\r\np=0x07\r\nw=\r\n", true, "cp= | 1 [a] {p=07} W1>0"},
        // Blanks go before the key is read; tabs stay.
        {"[a]\r\nW R I T E = 0x01\r\n", true, "cp= | 1 [a] {01} W1>0"},
        {"[a]\r\nwriter=0x01\r\n", true, "cp= | 1 [a] {writer=01}"},
        {"[a]\r\nv=1\r\nVerify=2\r\n", true, "cp= | 1 [a] {01 02} V1 V1"},
        {"[a]\r\nw=\t1\r\n", true, "cp= | 1 [a] {01} W1>0"},
        {"[a]\r\nw=1\t\x80\x81\r\n", true, "cp= | 1 [a] {01} W1>0"},
        // Sections: blanks inside the brackets name an algorithm; common in
        // any case is the common section; text after "]" is ignored.
        {"[ common ]\r\n", true, "cp= | 1 [ common ] {}"},
        {"[CoMmOn]\r\ncp = ibm-852, more\r\nother=1\r\n", true, "cp=ibm-852"},
        {"[x] trailing\r\n[y]\r\n", true, "cp= | 1 [x] {} | 2 [y] {}"},
        {"# comment\r\n/ comment\r\n[a]\r\n", true, "cp= | 1 [a] {}"},
        // Description lines keep their blanks and are joined by one.
        {"[a]\r\n;first\r\n;second\r\n", true, "cp= | 1 [a] \"first second \" {}"},
        {"[a]\r\n;two\\nlines\r\n", true, "cp= | 1 [a] \"two\nlines \" {}"},
        {"[a]\r\n[common]\r\n;still a\r\n", true, "cp= | 1 [a] \"still a \" {}"},
        // A line's last byte is dropped only when it is the CR of CR LF.
        {"[a]\n;abc\n", true, "cp= | 1 [a] \"abc \" {}"},
        {"[a]\r\n;abc\r\n", true, "cp= | 1 [a] \"abc \" {}"},
        {"[a]\r\n;abc \r\n", true, "cp= | 1 [a] \"abc  \" {}"},
        {"[a]\n;abc", true, "cp= | 1 [a] \"abc \" {}"},
        // Line starts: control bytes after a line end vanish, but not before
        // the first line.
        {"\n[a]\r\n\r\n\t\x7F\r\nw=1\r\n", true, "cp= | 1 [a] {01} W1>0"},
        {"\r\n[a]\r\n", false, "cp="},
        {"   \r\n[a]\r\n", false, "cp="},
        {"\xEF\xBB\xBF[a]\r\n", false, "cp="},
        {"", true, "cp="},
        // Failures stop at their line and keep what was read before it.
        {"[a]\r\nw=1\r\n[b]\r\nw=2\r\n[c]\r\nw=3\r\nnot a key\r\n[d]\r\n", false,
         "cp= | 1 [a] {01} W1>0 | 2 [b] {02} W1>0 | 3 [c] {03} W1>0"},
        {";before\r\n[a]\r\n", false, "cp="},
        {"w=1\r\n[a]\r\n", false, "cp="},
        {"[a\r\n", false, "cp="},
        {"[common]\r\n  \r\n", false, "cp="},
        {"[a]\r\nw=" + long_field(255) + "\r\n", true, "cp= | 1 [a] {FF} W1>0"},
        {"[a]\r\nw=1\r\nw=" + long_field(256) + "\r\nw=2\r\n", false, "cp= | 1 [a] {01} W1>0"},
        {"[a]\r\nw=1,2," + long_field(256) + "\r\n", false, "cp= | 1 [a] {}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        wiper_test::counting_random random;
        WContainer container;
        EXPECT_EQ(container.parse(c.text.data(), c.text.size(), &random), c.ok);
        EXPECT_EQ(container_picture(container), c.picture);
    }
}

TEST(AlgorithmFileReader, SplitKeyValues) {
    std::string key;
    std::vector<KeyValueField> f;
    const char line[] = "k=0x1F,,-2,012,9a,0x";
    ASSERT_EQ(split_key_values(line, sizeof line - 1, ',', key, f), 6);
    EXPECT_EQ(key, "k");
    struct {
        const char* text;
        bool number;
        std::uint32_t value;
    } want[] = {{"0x1F", true, 31}, {"", true, 0},    {"-2", true, 0xFFFFFFFE},
                {"012", true, 10},  {"9a", false, 9}, {"0x", false, 0}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(f[i].text, want[i].text);
        EXPECT_EQ(f[i].is_number, want[i].number) << i;
        EXPECT_EQ(f[i].value, want[i].value) << i;
    }
    EXPECT_EQ(split_key_values("no equals", 9, ',', key, f), 0);
    EXPECT_EQ(split_key_values("=", 1, ',', key, f), 1);
    EXPECT_EQ(key, "");

    struct {
        const char* key;
        int kind;
    } keys[] = {{"", 1},  {"w", 1},      {"WR", 1},      {"write", 1}, {"writer", 0},
                {"v", 2}, {"Verify", 2}, {"verifyx", 0}, {"x", 0}};
    for (const auto& k : keys) EXPECT_EQ(classify_pass_key(k.key, std::strlen(k.key)), k.kind) << k.key;
}
