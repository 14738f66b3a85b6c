// Progress bars, single-line progress texts and pages of the boot screen,
// read back from the stand-in's screen file.

#include "bootexec/messages/message_catalogue.h"
#include "bootexec/screens/screen_state.h"
#include "bootexec/screens/size_text.h"
#include "bootexec/screens/file_system_name.h"
#include "bootexec/screens/label_text.h"
#include "bootexec/screens/operation_screens.h"
#include "bootexec/screens/prompts.h"
#include "bootexec/support/display.h"
#include "bootexec/support/keyboard.h"
#include "platform/nt/platform_version.h"
#include "bootexec/tests/screen_file.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace screens_test {

namespace {

using screen_file::with_screen;

// Drives the boot screen's drawing and prompt functions and compares the exact bytes they leave in
// screen.txt, carriage returns included. Screen state, message overrides and the version word are
// global to the process, so the fixture resets them before and after its tests, and tests without
// the fixture reset what they depend on themselves. The fixture's root supplies the screen for
// plain drawing, while prompts run in a separate root that can also have a keyboard. Operation
// tests queue their screens, scale the weights, and then step from one operation to the next with
// close_bars.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        reset_screen();
        clear_message_overrides();
        set_os_version_word(4);
    }
    void TearDown() override {
        reset_screen();
        clear_message_overrides();
        set_os_version_word(4);
    }
    std::string shown() const { return root.read("screen.txt"); }
    ntnative::test_root root{with_screen()};
};

// A bar has 28 cells and a percentage padded to three places, so its width stays constant and a
// later bar drawn after a carriage return covers the earlier one completely.
const std::string half = "[##############..............]  50%";
const std::string empty = "[............................]   0%";
const std::string full = "[############################] 100%";

std::string quarter_of_4() { return "[#######.....................]  25%"; }

// Both strings go in with explicit lengths. A failed ASSERT_TRUE leaves just this helper, so the
// calling test carries on with the default text and is still marked as failed.
void override_text(message_key key, const std::string& text) {
    const char* name = message_name(key);
    ASSERT_TRUE(apply_message_override(name, std::strlen(name), text.data(), text.size()));
}

}  // namespace

TEST_F(Screens, BarsByValueAndMaximum) {
    struct row {
        std::uint32_t v, m;
        std::string picture;
    };
    // Cells and percentage are rounded down: 1 of 3 is 9.33 cells and 33.3 percent, shown as 9 and
    // 33. One step short of the 32-bit maximum therefore still shows 27 cells and 99%. A value
    // above its maximum, and a maximum of 0, both count as full.
    const std::vector<row> rows = {
        {1, 2, half},
        {0, 2, empty},
        {0, 0, full},
        {3, 2, full},
        {0xFFFFFFFFu, 0xFFFFFFFFu, full},
        {0xFFFFFFFEu, 0xFFFFFFFFu, "[###########################.]  99%"},
        {1, 3, "[#########...................]  33%"},
    };
    std::string expected;
    for (const row& r : rows) {
        print_progress_bar(progress_bar::of(r.v, r.m));
        expected += r.picture + "|";
        display_char('|');
    }
    EXPECT_EQ(shown(), expected);
}

TEST_F(Screens, SingleLineProgress) {
    single_line_progress(message_key::TEXT_PROGRESS_LOCK, 0, 2);
    single_line_progress(message_key::TEXT_PROGRESS_LOCK, 0, 2);  // unchanged: not redrawn
    // Another label while the line is open draws nothing.
    single_line_progress(message_key::TEXT_PROGRESS_ANALYZE, 1, 4);
    single_line_progress(message_key::TEXT_PROGRESS_LOCK, 1, 2);
    // Reaching the maximum ends the line with a newline and clears line_open, which is what lets
    // the next call print its label again.
    single_line_progress(message_key::TEXT_PROGRESS_LOCK, 2, 2);
    EXPECT_FALSE(screen().line_open);
    // The same label after it closed opens a new line.
    single_line_progress(message_key::TEXT_PROGRESS_LOCK, 0, 0);
    // Suppressed bars draw nothing, and a label without text never draws.
    screen().mode = bar_mode::suppressed;
    single_line_progress(message_key::TEXT_PROGRESS_CHECK, 0, 1);
    screen().mode = bar_mode::single_lines;
    single_line_progress(message_key::TEXT_VAR_SHUTDOWN, 0, 1);
    EXPECT_EQ(shown(), "Locking partitions:\n\r  " + empty + "\r  " + half + "\r  " + full + "\n" +
                           "Locking partitions:\n\r  " + full + "\n");
}

TEST_F(Screens, TwoBarsRedraw) {
    screen().mode = bar_mode::two_bars;
    screen().bar1 = progress_bar::of(1, 2);
    screen().bar2 = progress_bar::full();
    // Both bars share one line, which begins with a carriage return and has no newline, so that
    // the next drawing overwrites it.
    draw_progress();
    EXPECT_EQ(shown(), "\r" + half + "  " + full);
}

TEST_F(Screens, RowsByVersionWord) {
    struct row {
        std::uint32_t word, rows;
    };
    // The low byte is the major version, the next byte the minor version and the high word the
    // build. The build can matter: version 4.0 gives 50 rows with build 0 but 25 with build 40000,
    // whereas 5.1 gives 23 with or without build 2600.
    const std::vector<row> rows = {
        {0x0004, 50},
        {0x0005, 31},
        {0x0105, 23},
        {0x0205, 31},
        {0x0305, 31},
        {0x0106, 25},
        {0x0006, 25},
        {(40000u << 16) | 0x0004, 25},
        {(2600u << 16) | 0x0105, 23},
    };
    for (const row& r : rows) EXPECT_EQ(screen_rows(r.word), r.rows) << std::hex << r.word;
}

TEST_F(Screens, NewPageFillsBelowTheTitle) {
    struct row {
        const char* name;
        std::uint32_t version;
        std::string title;  // empty: the default
        bool full;
        std::string page;
        std::int32_t left;
    };
    const std::string title = "Quenmar BOOTSTEP";
    // On 25 rows a full page puts 24 minus the title's line count newlines before the title, and
    // 23 minus that count rows remain: a one-line title gives 23 and 22, a two-line title 22 and
    // 21. The title of 23 newlines counts as 24 lines, which leaves no fill and a result of -1.
    // Taller titles keep that -1 instead of going further down, so callers must expect a negative
    // count.
    const std::vector<row> rows = {
        {"default_title_25_rows", 0x0106, "", true, std::string(23, '\n') + title + "\n\n", 22},
        {"short_page", 0x0106, "", false, "\n" + title + "\n\n", 22},
        {"two_line_title", 0x0106, "A\nB", true, std::string(22, '\n') + "A\nB\n\n", 21},
        {"title_as_tall_as_the_screen", 0x0106, std::string(23, '\n'), true, std::string(23, '\n') + "\n\n",
         -1},
        {"title_taller_than_the_screen", 0x0106, std::string(60, '\n'), true, std::string(60, '\n') + "\n\n",
         -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        clear_message_overrides();
        if (!r.title.empty()) override_text(message_key::TEXT_VAR_TITLE, r.title);
        set_os_version_word(r.version);
        // Emptying the file keeps the previous row's page out of this row's comparison.
        root.write("screen.txt", "");
        std::int32_t left = new_page(r.full);
        EXPECT_EQ(left, r.left);
        EXPECT_EQ(shown(), r.page);
    }
}

TEST_F(Screens, SizeTexts) {
    struct row {
        std::uint64_t count;
        std::uint32_t unit;
        const char* text;
    };
    // The unit changes at 1000, not at 1024, although each step divides by 1024: 999 stays in
    // bytes, while 1000 is 0.98 KB and shows as "1 KB". Below ten one decimal is kept unless it is
    // zero, so 7680 gives 7.5 KB; 12345678 is 11.77 MB and becomes 12 MB. The largest row needs
    // the full 64-bit product of count and unit.
    const std::vector<row> rows = {
        {8225280, 512, "3.9 GB"},
        {2048, 512, "1 MB"},
        {1, 512, "512 bytes"},
        {12345678, 1, "12 MB"},
        {7680, 1, "7.5 KB"},
        {1000, 1, "1 KB"},
        {999, 1, "999 bytes"},
        {100, 1, "100 bytes"},
        {5, 1, "5 bytes"},
        {0, 1, "0 bytes"},
        {0xFFFFFFFFu, 4096, "16 TB"},
        {0xFFFFFFFFu, 0xFFFFFFFFu, "16777216 TB"},  // the unit stops at TB
        {1024000, 1, "1 MB"},
        {1075, 1, "1.1 KB"},
        {10240, 1, "10 KB"},
        {8, 512, "4 KB"},
    };
    for (const row& r : rows)
        EXPECT_STREQ(size_text_of(r.count, r.unit).text, r.text) << r.count << "*" << r.unit;
    print_size_line(2048, 512);
    EXPECT_EQ(shown(), "1 MB\n");
}

namespace {

struct prompt_run {
    std::string screen;
    std::uint32_t answer;
};

// Runs the prompt on a fresh system whose keyboard types keys (nullptr: no
// keyboard at all).
template <typename Prompt>
prompt_run run_with_keys(const char* keys, Prompt prompt) {
    // The keyboard state outlives a test root. Forgetting it here keeps an earlier root's keyboard
    // from answering this prompt, and forgetting it again afterwards leaves none of this run's
    // state to the next test.
    keyboard_testing::forget();
    ntnative::options o = with_screen();
    if (keys) o.keyboard = "keys.txt";
    ntnative::test_root root(o);
    if (keys) root.write("keys.txt", keys);
    std::uint32_t answer = prompt();
    keyboard_testing::forget();
    return {root.read("screen.txt"), answer};
}

}  // namespace

TEST(ScreenPrompts, DiskErrorPrompt) {
    struct row {
        const char* name;
        const char* keys;
        std::uint32_t disk, operation, sector;
        std::string screen;
        std::uint32_t answer;
    };
    const std::string choices = " (Retry, Ignore, ignore All) ";
    // Operations 2, 3 and 5 select read, write and sync, and 4 falls back to "operate". The
    // answers are 5 for r, 2 for i, 3 for a and 1 when the keyboard fails. Keys that don't answer
    // are echoed too, so "1 qa" appears in full before its a ends the prompt.
    const std::vector<row> rows = {
        {"read_retry_after_other_keys", "xr", 1, 2, 12345,
         "\rERROR: Unable to read disk 1 sector 12345" + choices + "xr\r", 5},
        {"skip", "i", 1, 2, 7, "\rERROR: Unable to read disk 1 sector 7" + choices + "i\r", 2},
        {"ignore_all", "a", 2, 3, 7, "\rERROR: Unable to write disk 2 sector 7" + choices + "a\r", 3},
        {"sync_has_no_sector", "r", 1, 5, 7, "\rERROR: Unable to sync disk 1" + choices + "r\r", 5},
        {"other_operation", "r", 1, 4, 7, "\rERROR: Unable to operate disk 1 sector 7" + choices + "r\r", 5},
        {"unknown_disk_shows_0", "r", 0, 2, 7, "\rERROR: Unable to read disk 0 sector 7" + choices + "r\r",
         5},
        // Only lower-case letters answer.
        {"upper_case_and_digits_ignored", "1 qa", 1, 2, 7,
         "\rERROR: Unable to read disk 1 sector 7" + choices + "1 qa\r", 3},
        // A keyboard that fails, at once or after some keys, aborts.
        {"no_keyboard_aborts", nullptr, 1, 2, 7, "\rERROR: Unable to read disk 1 sector 7" + choices + "\r",
         1},
        {"keyboard_ends_aborts", "xyz", 1, 2, 7,
         "\rERROR: Unable to read disk 1 sector 7" + choices + "xyz\r", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        reset_screen();
        prompt_run run =
            run_with_keys(r.keys, [&] { return disk_error_prompt(r.disk, r.operation, r.sector); });
        EXPECT_EQ(run.screen, r.screen);
        EXPECT_EQ(run.answer, r.answer);
    }
}

TEST(ScreenPrompts, PromptRedrawsTheBars) {
    reset_screen();
    screen().mode = bar_mode::two_bars;
    screen().bar1 = progress_bar::of(1, 2);
    screen().bar2 = progress_bar::full();
    // After the answer the carriage return moves back to the line's start, and in two-bar mode
    // both bars are then drawn again from the saved state.
    prompt_run run = run_with_keys("r", [] { return disk_error_prompt(1, 5, 0); });
    EXPECT_EQ(run.screen,
              "\rERROR: Unable to sync disk 1 (Retry, Ignore, ignore All) r\r" + half + "  " + full);
    reset_screen();
}

TEST(ScreenPrompts, EngineErrorsAndLockAnswers) {
    reset_screen();
    // Code 17 is dropped without waiting for a key, since a key read would have echoed the x. Code
    // 6 prints its text as data, with %n and %s unexpanded, and then waits.
    prompt_run check = run_with_keys("x", [] {
        engine_error_display(17, "Read error");
        return 0u;
    });
    EXPECT_EQ(check.screen, "");
    prompt_run shown = run_with_keys("x", [] {
        engine_error_display(6, "Read error %n%s");
        return 0u;
    });
    EXPECT_EQ(shown.screen, "\rOPERATION ERROR: Read error %n%sx\r");
    EXPECT_EQ(lock_answer(1), 6u);
    EXPECT_EQ(lock_answer(3), 6u);
    EXPECT_EQ(lock_answer(0), 2u);
    EXPECT_EQ(lock_answer(4), 2u);
}

TEST_F(Screens, TwoBarsFollowTheOperations) {
    clear_operation_screens();
    add_operation_screen("Operation 1", 1);
    add_operation_screen("Operation 2", 3);
    scale_operation_weights();
    EXPECT_EQ(total_operation_weight(), 4u);
    EXPECT_EQ(current_operation_screen(), nullptr);
    const std::string quarter = "[#######.....................]  25%";

    // Before the first close_bars no operation is current. Each call completes the current one, if
    // there is one, moves to the next and returns the total so far, so this first call just starts
    // operation 1 at 0 of 4.
    EXPECT_EQ(close_bars(), progress_bar::of(0, 4));  // single-line mode: nothing drawn
    EXPECT_STREQ(current_operation_screen(), "Operation 1");
    EXPECT_EQ(current_operation_index(), 1u);
    screen().mode = bar_mode::two_bars;
    update_bars(progress_bar::of(0, 1), progress_bar::of(0, 4));
    // Operation 1 weighs 1 of 4. Its half-way share, 1 * 1 / 2, is 0 in whole numbers, so bar 1
    // shows 50% while the total stays at 0%.
    operation_progress(1, 2);
    operation_progress(1, 2);  // unchanged: not redrawn
    operation_progress(5, 0);  // no total: bar 1 full, the total bar stays
    // Closing adds the finished operation's whole weight, redraws because the total moved from 0%
    // to 25%, ends the line and returns to single-line mode. Two-bar mode must therefore be set
    // again for the next operation.
    EXPECT_EQ(close_bars(), progress_bar::of(1, 4));
    EXPECT_EQ(screen().mode, bar_mode::single_lines);
    EXPECT_STREQ(current_operation_screen(), "Operation 2");
    screen().mode = bar_mode::two_bars;
    update_bars(progress_bar::of(0, 1), progress_bar::of(1, 4));
    operation_progress(3, 3);
    // Both bars are already full here, so closing adds just the newline.
    EXPECT_EQ(close_bars(), progress_bar::full());
    EXPECT_EQ(current_operation_screen(), nullptr);
    EXPECT_EQ(shown(), "\r" + empty + "  " + empty + "\r" + half + "  " + empty + "\r" + full + "  " + empty +
                           "\r" + full + "  " + quarter + "\n" + "\r" + empty + "  " + quarter + "\r" + full +
                           "  " + full + "\n");
    clear_operation_screens();
    EXPECT_EQ(operation_count(), 0u);
}

TEST_F(Screens, WeightsBeyond32BitsAreScaled) {
    clear_operation_screens();
    add_operation_screen("a", 0xFFFFFFFFu);
    add_operation_screen("b", 0xFFFFFFFFu);
    add_operation_screen("c", 2);
    // The weights add up to 2^33, and halving would still leave 2^32, one more than 32 bits hold.
    // Division by 3 turns them into 1431655765, 1431655765 and 0.
    scale_operation_weights();  // divided by 3
    EXPECT_EQ(total_operation_weight(), 2u * 1431655765u);
    close_bars();
    operation_progress(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(screen().bar2, progress_bar::of(1, 2));
    EXPECT_EQ(close_bars(), progress_bar::of(1, 2));
    operation_progress(7, 7);
    EXPECT_EQ(close_bars(), progress_bar::full());
    // The third weight was scaled down to 0, so this operation leaves the total full.
    operation_progress(1, 1);
    EXPECT_EQ(screen().bar2, progress_bar::full());
    EXPECT_EQ(close_bars(), progress_bar::full());
    clear_operation_screens();
}

TEST(ScreenTexts, LabelTexts) {
    struct row {
        const char* name;
        std::string bytes;  // nullptr label when empty
        std::uint32_t kind;
        std::string text;
    };
    std::string ntfs;
    // The braces build a two-character string, the byte and a zero, which gives little-endian
    // 16-bit text. Parentheses would select the constructor that takes a count and a character.
    for (char c : std::string("Daten\x01") + std::string(26, ' ')) ntfs += std::string{c, '\0'};
    ntfs[2] = '\xE9';  // U+00E9 in place of "a"
    ntfs[3] = '\0';
    ntfs[4] = '\x41';  // U+0441: above Latin-1
    ntfs[5] = '\x04';
    // The kind sets the length and the width: 11 bytes for 5 and 6, 16 bytes for 1 and 3, and 32
    // 16-bit units for 4. Control characters and zeros become spaces, and characters above ASCII
    // become question marks, so the length is kept. Percent signs pass through unchanged.
    const std::vector<row> rows = {
        {"fat_controls_and_high_bytes", std::string("A\x01\x1F \xE9%n%s%x", 11), 5, "A   ?%n%s%x"},
        {"fat32_stops_at_11", "ABCDEFGHIJKLMNOP", 6, "ABCDEFGHIJK"},
        {"ext2_16_bytes", "abcdefghijklmnopqr", 3, "abcdefghijklmnop"},
        {"reiserfs_zero_padding", std::string("root\0\0\0\0\0\0\0\0\0\0\0\0", 16), 1, "root            "},
        {"ntfs_16_bit", ntfs, 4, "D??en " + std::string(26, ' ')},
        {"swap_has_none", "LABEL", 7, ""},
        {"no_pointer", "", 5, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string padded = r.bytes + std::string(64, 'Z');  // never read past the kind's length
        EXPECT_EQ(std::string(label_text_of(r.bytes.empty() ? nullptr : padded.data(), r.kind).text), r.text);
    }
}

TEST_F(Screens, OperationScreenShowsItsTextsAsTheyAre) {
    struct row {
        const char* name;
        std::string title2;  // override of the count's place, or empty
        std::string title;   // override of the page title, or empty
        std::string expected;
    };
    const std::string body = "Changing partition label\n\n  Volume label:        %n%s%x\n";
    const std::string bars =
        " Current operation progress:                Total progress:\n\r" + empty + "  " + quarter_of_4();
    const std::vector<row> rows = {
        {"default_texts", "", "",
         "\nQuenmar BOOTSTEP\n\nOperation 2 of 3\n  " + body + std::string(16, '\n') + bars},
        {"count_moved_by_override", " von %u\n  ", "",
         "\nQuenmar BOOTSTEP\n\nOperation 2 von 3\n  " + body + std::string(16, '\n') + bars},
        {"override_with_other_conversions", " %s %n\n  ", "",
         "\nQuenmar BOOTSTEP\n\nOperation 2 of 3\n  " + body + std::string(16, '\n') + bars},
        {"title_taller_than_the_screen", "", std::string(60, '\n'),
         "\n" + std::string(60, '\n') + "\n\nOperation 2 of 3\n  " + body + bars},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        clear_message_overrides();
        reset_screen();
        if (!r.title2.empty()) override_text(message_key::TEXT_PARAM_TITLE2, r.title2);
        if (!r.title.empty()) override_text(message_key::TEXT_VAR_TITLE, r.title);
        set_os_version_word(0x0106);  // 25 rows
        clear_operation_screens();
        add_operation_screen("Creating partition\n\n", 1);
        add_operation_screen(("Changing partition label\n\n  Volume label:        %n%s%x\n"), 1);
        add_operation_screen("Deleting partition\n\n", 2);
        scale_operation_weights();
        close_bars();
        // The first close started operation 1; this one finishes it and makes operation 2 current.
        // With weights 1, 1 and 2 the total is 1 of 4, the 25% in the expected bars.
        progress_bar total = close_bars();
        root.write("screen.txt", "");
        show_operation_screen(total);
        EXPECT_EQ(screen().mode, bar_mode::two_bars);
        EXPECT_EQ(shown(), r.expected);
    }
    clear_operation_screens();
}

TEST(ScreenTexts, FileSystemNames) {
    struct row {
        std::uint32_t kind, fat_type;
        const char* name;
    };
    // The second number matters for kind 5 alone, where 12 gives FAT12 and both 16 and 0 give
    // FAT16. Kinds beyond the known ones read as "None".
    const std::vector<row> rows = {
        {0, 0, "None"},   {1, 0, "ReiserFS"},   {2, 0, "Ext3"},   {3, 0, "Ext2"},
        {4, 0, "NTFS"},   {5, 12, "FAT12"},     {5, 16, "FAT16"}, {5, 0, "FAT16"},
        {6, 32, "FAT32"}, {7, 0, "Linux Swap"}, {8, 0, "None"},   {0xFFFFFFFFu, 12, "None"},
    };
    clear_message_overrides();
    for (const row& r : rows)
        EXPECT_STREQ(file_system_name(r.kind, r.fat_type), r.name) << r.kind << "/" << r.fat_type;
    override_text(message_key::TEXT_FS_LINUXSWAP, "Auslagerung");
    EXPECT_STREQ(file_system_name(7, 0), "Auslagerung");
    clear_message_overrides();
}

}  // namespace screens_test
