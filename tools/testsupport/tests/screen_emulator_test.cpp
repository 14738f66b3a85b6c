// The text screen that tests replay printed bytes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/testsupport/screen_emulator.h"

namespace {

using testsupport::screen_emulator;

// Compares whole transcripts on a screen ten columns wide. The cursor's line is part of a
// transcript, so input ending in a line feed yields one more empty line.
TEST(ScreenEmulator, ReplaysReturnsLineFeedsAndWraps) {
    struct row {
        const char* name;
        std::string bytes;
        std::string transcript;
    };
    // In "abcdef\rXY" the return only moves the cursor to column 0; X and Y replace a and b, and
    // "cdef" stays.
    const std::vector<row> rows = {
        {"nothing printed: one empty line", "", "\n"},
        {"a return overwrites from the line's start", "Locking:\n\r  [..]  0%\r  [##] 50%\n",
         "Locking:\n  [##] 50%\n\n"},
        {"a shorter overwrite keeps the rest", "abcdef\rXY", "XYcdef\n"},
        {"the eleventh character wraps", std::string(10, 'a') + "bc", std::string(10, 'a') + "\nbc\n"},
        {"a full line and a line feed make no empty line", std::string(10, 'a') + "\nb",
         std::string(10, 'a') + "\nb\n"},
        {"trailing blanks are left out", "a   \n  \n", "a\n\n\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new screen for each row, since lines and cursor carry over between feeds.
        screen_emulator screen(10, 3);
        screen.feed(r.bytes);
        EXPECT_EQ(screen.transcript(), r.transcript);
    }
}

TEST(ScreenEmulator, ScreenIsTheLastRowsAndScrollBackKeepsAll) {
    screen_emulator screen(80, 3);
    screen.feed("one\ntwo\nthree\nfour\nfive");
    // Five lines on three rows: the first visible index is 5 - 3 = 2, "three".
    EXPECT_EQ(screen.visible(), (std::vector<std::string>{"three", "four", "five"}));
    EXPECT_EQ(screen.transcript(), "one\ntwo\nthree\nfour\nfive\n");
    EXPECT_EQ(screen.line_count(), 5u);

    // With fewer lines than rows, the result isn't padded.
    screen_emulator shorter(80, 25);
    shorter.feed("a\nb");
    EXPECT_EQ(shorter.visible(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
