// UTF-16 at the boundary to the C library's 32-bit wchar_t functions.
#include "toolkit/FXWString.h"
#include "toolkit/fxwidechar.h"
#include "toolkit/tests/icu_environment.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// A value that is neither 0 nor part of the test texts, so elements a call did not write can be
// told from copied ones and from a terminator.
constexpr wchar_t fill = 0x7777;
constexpr FXwchar ufill = 0x7777;

TEST(WideChars, WidenAndNarrowUnitByUnit) {
    // A surrogate pair stays two elements; narrowing keeps the low 16 bits.
    const FXwchar text[] = {u'a', 0xD83D, 0xDE00, u'\u00e9', 0};
    // One element more than the five copied; the sixth must still hold the filler afterwards.
    wchar_t wide[6];
    std::fill(wide, wide + 6, fill);
    fxucstowcs(wide, text);
    const wchar_t wantWide[] = {L'a', 0xD83D, 0xDE00, 0xE9, 0, fill};
    EXPECT_EQ(std::memcmp(wide, wantWide, sizeof wide), 0);

    FXwchar back[6];
    std::fill(back, back + 6, ufill);
    fxwcstoucs(back, wide);
    // Compares only the five units of text. The sixth is checked by itself on the next line.
    EXPECT_EQ(std::memcmp(back, text, sizeof text), 0);
    EXPECT_EQ(back[5], ufill);

    // 0x1F600 loses its high bits and becomes 0xF600; it is not split into a surrogate pair.
    const wchar_t big[] = {0x1F600, 0};
    fxwcstoucs(back, big);
    EXPECT_EQ(back[0], 0xF600);
    EXPECT_EQ(back[1], 0);
}

TEST(WideChars, CountedFormsCopyTheTerminatorOnlyWithinN) {
    wchar_t wide[6];
    std::fill(wide, wide + 6, fill);
    // The count runs out before the end of the text, so two elements are written and no
    // terminator; the caller has to add one.
    fxucsntowcs(wide, u"abcd", 2);
    EXPECT_EQ(wide[1], L'b');
    EXPECT_EQ(wide[2], fill);
    // The copy ends after the terminator although the count allows five elements. wcsncpy would
    // fill the rest with zeros.
    fxucsntowcs(wide, u"ab", 5);
    EXPECT_EQ(wide[2], 0);
    EXPECT_EQ(wide[3], fill) << "nothing is written behind the terminator";

    FXwchar units[6];
    std::fill(units, units + 6, ufill);
    fxwcsntoucs(units, L"abcd", 3);
    EXPECT_EQ(units[2], u'c');
    EXPECT_EQ(units[3], ufill);
}

TEST(WideChars, PrintIntoACountedBuffer) {
    struct {
        const char* what;
        const char16_t* format;
        int value;
        int result;
        const char16_t* text;
    } cases[] = {
        {"7 units fit 8 with the terminator", u"abc%04d", 12, 7, u"abc0012"},
        {"8 units do not fit", u"abc%05d", 12, -1, u""},
        {"short", u"%d", 5, 1, u"5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Nine units for a count of 8: the ninth is a guard that must keep its filler.
        FXwchar dst[9];
        std::fill(dst, dst + 9, ufill);
        EXPECT_EQ(fxswprintf(dst, 8, c.format, c.value), c.result);
        // The failing row expects an empty text, so a result that does not fit still leaves a
        // terminated buffer and no partial number.
        EXPECT_EQ(FXWString(dst), FXWString(c.text));
        EXPECT_EQ(dst[8], ufill) << "nothing beyond the 8 units";
    }
    FXwchar dst[16];
    // The conversions follow the C library's wide functions: %ls takes a wchar_t string and %s a
    // narrow one. The four units are "w", U+00E9, "|" and "b".
    EXPECT_EQ(fxswprintf(dst, 16, u"%ls|%s", L"w\u00e9", "b"), 4);
    EXPECT_EQ(FXWString(dst), FXWString(u"w\u00e9|b"));
}

TEST(WideChars, Scan) {
    int n = 0;
    EXPECT_EQ(fxswscanf(u"12 ab", u"%d", &n), 1);
    EXPECT_EQ(n, 12);
    wchar_t word[8] = {};
    // The format may also be a wchar_t string. The width 7 leaves the eighth element of word for
    // the terminator, and %ls stores wchar_t elements, not UTF-16 units.
    EXPECT_EQ(fxswscanf(u"12 ab", L"%d %7ls", &n, word), 2);
    EXPECT_EQ(std::wstring(word), L"ab");
}

TEST(WideChars, TimeFormat) {
    struct tm t = {};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 stand for December 2026.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 13;
    t.tm_hour = 9;
    t.tm_min = 5;
    FXwchar dst[20];
    EXPECT_EQ(fxwcsftime(dst, 20, FXWString(u"%Y-%m-%d %H:%M"), &t), 16u);
    EXPECT_EQ(FXWString(dst), FXWString(u"2026-12-13 09:05"));
    // The date needs ten units and a terminator, so a count of 5 gives 0.
    EXPECT_EQ(fxwcsftime(dst, 5, FXWString(u"%Y-%m-%d"), &t), 0u);
    EXPECT_EQ(dst[0], 0) << "a result that does not fit leaves an empty text";
}

TEST(WideChars, PrintToAStream) {
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // fxvfwprintf takes a va_list, which only a variadic function can build, hence this small
    // wrapper.
    auto print = [&](const FXwchar* format, ...) {
        va_list args;
        va_start(args, format);
        int r = fxvfwprintf(f, format, args);
        va_end(args);
        return r;
    };
    EXPECT_EQ(print(u"%d:%ls", 42, L"ok"), 5);
    // A stream open for update needs a repositioning call between writing and reading. Reading
    // then uses fgetws because the wide print has already given the stream wide orientation.
    std::rewind(f);
    wchar_t line[16] = {};
    ASSERT_NE(std::fgetws(line, 16, f), nullptr);
    EXPECT_EQ(std::wstring(line), L"42:ok");
    std::fclose(f);
}

}  // namespace
