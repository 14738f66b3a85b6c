// The wildcard matcher of file filters, judged by the C library's fnmatch(3)
// on random patterns and names, and by hand where it goes beyond it
// (alternatives, UTF-16 names).
#include "toolkit/FXWString.h"
#include "toolkit/fox/fxfilematch.h"
#include "toolkit/tests/icu_environment.h"

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

int fnmatchFlags(FXuint flags) {
    int f = 0;
    if (flags & FILEMATCH_FILE_NAME) f |= FNM_PATHNAME;
    if (flags & FILEMATCH_NOESCAPE) f |= FNM_NOESCAPE;
    if (flags & FILEMATCH_PERIOD) f |= FNM_PERIOD;
    if (flags & FILEMATCH_CASEFOLD) f |= FNM_CASEFOLD;
    return f;
}

// Names and literals from few characters, so that patterns hit often:
// letters of both cases, '.', '/', '-' and the characters that only a
// pattern makes special.
const std::string nameChars = "abcAB./-x*?[]\\";
const std::string literalChars = "abcAB./-x]";

std::string randomName(std::mt19937& rng) {
    std::uniform_int_distribution<int> len(0, 8), pick(0, int(nameChars.size()) - 1);
    std::string s;
    for (int n = len(rng); n > 0; --n) s += nameChars[size_t(pick(rng))];
    return s;
}

char randomFrom(std::mt19937& rng, const std::string& chars) {
    return chars[std::uniform_int_distribution<size_t>(0, chars.size() - 1)(rng)];
}

// A pattern of wildcards, sets, ranges, quoted characters and literals. A
// quoted '/' is left out: it would only test how fnmatch lets a '*' end
// right before a '/', which a file filter never asks.
std::string randomPattern(std::mt19937& rng) {
    std::uniform_int_distribution<int> len(0, 7), kind(0, 9);
    const std::string setChars = "abcxAB.-/";
    std::string p;
    for (int n = len(rng); n > 0; --n) {
        switch (kind(rng)) {
        case 0:
        case 1: p += '*'; break;
        case 2: p += '?'; break;
        case 3:
            p += std::string("[") + randomFrom(rng, setChars) + '-' + randomFrom(rng, setChars) + ']';
            break;
        case 4: p += std::string("[!") + randomFrom(rng, setChars) + ']'; break;
        case 5: p += std::string("[") + randomFrom(rng, setChars) + randomFrom(rng, "]x") + ']'; break;
        case 6: p += std::string("\\") + randomFrom(rng, "abx*?[]\\."); break;
        default: p += randomFrom(rng, literalChars); break;
        }
    }
    return p;
}

TEST(FileMatch, AgreesWithFnmatch) {
    std::mt19937 rng(20261214);
    const FXuint flagSets[] = {
        0,
        FILEMATCH_FILE_NAME,
        FILEMATCH_NOESCAPE,
        FILEMATCH_PERIOD,
        FILEMATCH_CASEFOLD,
        FILEMATCH_FILE_NAME | FILEMATCH_NOESCAPE,
        FILEMATCH_FILE_NAME | FILEMATCH_PERIOD,
        FILEMATCH_FILE_NAME | FILEMATCH_NOESCAPE | FILEMATCH_PERIOD | FILEMATCH_CASEFOLD};
    int matches = 0, failures = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string pattern = randomPattern(rng);
        FXuint flags = flagSets[size_t(i) % (sizeof flagSets / sizeof flagSets[0])];
        // Half the names come from the pattern itself, so that matches are
        // common enough to mean something.
        std::string name = randomName(rng);
        if (i % 2) {
            name.clear();
            for (char c : pattern)
                if (c != '*' && c != '?' && c != '[' && c != ']' && c != '\\' && c != '!') name += c;
        }
        bool expected = ::fnmatch(pattern.c_str(), name.c_str(), fnmatchFlags(flags)) == 0;
        bool narrowAnswer = fxfilematch(pattern.c_str(), name.c_str(), flags);
        bool wideAnswer =
            fxfilematch(FXWString(pattern.c_str(), -1, US_INV), FXWString(name.c_str(), -1, US_INV), flags);
        matches += expected;
        if (narrowAnswer != expected || wideAnswer != expected) {
            if (++failures <= 20)
                ADD_FAILURE() << "pattern \"" << pattern << "\" name \"" << name << "\" flags " << flags
                              << ": fnmatch " << expected << ", 8-bit " << narrowAnswer << ", UTF-16 "
                              << wideAnswer;
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(matches, 2000) << "the cases should match often enough to test matching";
}

TEST(FileMatch, AlternativesAndFilterFlags) {
    const FXuint filter = FILEMATCH_FILE_NAME | FILEMATCH_NOESCAPE;
    struct Case {
        const char* pattern;
        const char* name;
        FXuint flags;
        bool match;
    } cases[] = {
        {"*.txt,*.ini", "a.ini", filter, true},
        {"*.txt|*.ini", "a.ini", filter, true},
        {"*.txt,*.ini", "a.txt", filter, true},
        {"*.txt,*.ini", "a.bak", filter, false},
        {"*.txt|*.ini", "a.bak", filter, false},
        {"*", "a/b", filter, false},
        {"*", "a/b", 0, true},
        {"*/*", "a/b", filter, true},
        {"*.txt,", "", filter, true},    // an empty alternative matches the empty name
        {"[,|]", ",", filter, true},     // a set keeps its ',' and '|'
        {"a\\,b", "a,b", 0, true},       // a quoted ',' is a character
        {"a\\,b", "a\\", filter, true},  // unless '\' is ordinary: then it divides
        {"[ab", "[ab", 0, true},         // a '[' without ']' is a character
        {"*.EXE", "SETUP.EXE", filter, true},
        {"*.exe", "SETUP.EXE", filter, false},
        {"*.exe", "SETUP.EXE", filter | FILEMATCH_CASEFOLD, true},
        {".*", ".profile", FILEMATCH_PERIOD, true},
        {"*", ".profile", FILEMATCH_PERIOD, false},
        {"a/*", "a/.b", FILEMATCH_PERIOD | FILEMATCH_FILE_NAME, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bool(fxfilematch(c.pattern, c.name, c.flags)), c.match) << c.pattern << " / " << c.name;
        EXPECT_EQ(bool(fxfilematch(FXWString(c.pattern, -1, US_INV), FXWString(c.name, -1, US_INV), c.flags)),
                  c.match)
            << c.pattern << " / " << c.name;
    }
    EXPECT_FALSE(fxfilematch(nullptr, "a"));
    EXPECT_FALSE(fxfilematch("*", nullptr));
}

TEST(FileMatch, WideNames) {
    // Upper-cased names as the file browser's filters see them, and case
    // folding beyond ASCII.
    EXPECT_TRUE(fxfilematch(FXWString(u"*.TXT"), FXWString(u"\u00C9T\u00C9.TXT")));
    EXPECT_TRUE(fxfilematch(FXWString(u"?t?.txt"), FXWString(u"\u00E9t\u00E9.txt")));
    EXPECT_TRUE(fxfilematch(FXWString(u"\u00e9*"), FXWString(u"\u00C9T\u00C9"), FILEMATCH_CASEFOLD));
    EXPECT_FALSE(fxfilematch(FXWString(u"\u00e9*"), FXWString(u"\u00C9T\u00C9"), 0));
    EXPECT_TRUE(fxfilematch(FXWString(u"[\u00e0-\u00ff]"), FXWString(u"\u00e9")));
}

TEST(FileMatch, ManyStarsStayFast) {
    // Remembering only the last star keeps this linear in practice; trying
    // every split would take far beyond any test's patience.
    std::string name(4000, 'a');
    EXPECT_FALSE(fxfilematch("*a*a*a*a*a*a*a*a*a*a*b", name.c_str(), 0));
    EXPECT_TRUE(fxfilematch("*a*a*a*a*a*a*a*a*a*a*", name.c_str(), 0));
}

}  // namespace
