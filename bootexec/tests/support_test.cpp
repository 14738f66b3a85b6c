// The native support layer over the stand-in: strings, the boot screen,
// keys, the OS version, symbolic links, time and random numbers.

#include "bootexec/support/display.h"
#include "bootexec/support/keyboard.h"
#include "platform/nt/native_time.h"
#include "bootexec/support/new_handler.h"
#include "platform/nt/nt_string.h"
#include "platform/nt/platform_version.h"
#include "platform/nt/symbolic_link.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace ntnative;

namespace {

TEST(SupportString, ConvertsBothWays) {
    test_root root;
    nt_string from_byte("caf\xE9");
    EXPECT_EQ(std::u16string(from_byte.wide()), u"caf\u00E9");
    EXPECT_EQ(from_byte.unicode()->Length, 8);
    nt_string from_wide(u"caf\u00E9 \u20AC");
    EXPECT_EQ(std::string(from_wide.ansi()), "caf\xE9 ?");  // no 8-bit form of the euro sign
    nt_string from_counted(*from_byte.unicode());
    EXPECT_EQ(std::string(from_counted.ansi()), "caf\xE9");
    nt_string mixed("ab");
    mixed.append(u"\u00E9").append("!");
    EXPECT_EQ(std::string(mixed.ansi()), "ab\xE9!");
    EXPECT_EQ(mixed.length(), 4u);
    nt_string copy(mixed), assigned;
    assigned = copy;
    // Changing the copy after the assignment shows that the two strings don't share a buffer.
    copy.append("x");
    EXPECT_EQ(std::string(assigned.ansi()), "ab\xE9!");
    EXPECT_EQ(std::string(nt_string('\r').ansi()), "\r");
    EXPECT_EQ(calls("RtlxAnsiStringToUnicodeSize"), 0u);
}

TEST(SupportString, MultiByteCodePageAsksTheSize) {
    options o;
    o.multibyte_code_page = true;
    test_root root(o);
    nt_string text("\xE9t\xE9");
    EXPECT_EQ(std::u16string(text.wide()), u"\u00E9t\u00E9");
    // With a multi-byte code page the length can't be derived from the character count, so each
    // conversion asks the system for the size once. The single-byte case above makes no such call.
    EXPECT_EQ(calls("RtlxAnsiStringToUnicodeSize"), 1u);
    nt_string back(u"\u00E9");
    EXPECT_EQ(std::string(back.ansi()), "\xE9");
    EXPECT_EQ(calls("RtlxUnicodeStringToAnsiSize"), 1u);
}

TEST(SupportString, FormattedResultMustFitTheScratchBuffer) {
    test_root root;
    struct row {
        std::size_t width;
        std::size_t expected_length;
    };
    // The angle brackets add 2 to the width: 4093 gives 4095 characters, the longest result here
    // that fits, and 4094 gives 4096, which doesn't. A result that doesn't fit leaves the string
    // empty; it is neither cut short nor left at "old".
    for (row r : {row{10, 12}, row{4093, 4095}, row{4094, 0}, row{5000, 0}}) {
        nt_string s("old");
        s.format("<%*s>", static_cast<int>(r.width), "");
        EXPECT_EQ(s.length(), r.expected_length) << r.width;
        EXPECT_EQ(std::string(s.ansi()).size(), r.expected_length) << r.width;
    }
    nt_string s;
    s.format("%s %u %lu", "disk", 3u, static_cast<unsigned long>(4000000000u));
    EXPECT_EQ(std::string(s.ansi()), "disk 3 4000000000");
}

TEST(SupportScreen, PrintsExactlyWhatIsAsked) {
    struct row {
        const char* name;
        std::function<void()> print;
        const char* screen;
    };
    // Just display_text ends the line, even for a null pointer; the printf and character forms add
    // nothing. The screen file holds UTF-8, so the single byte E9 comes back as two bytes.
    const std::vector<row> rows = {
        {"no text", [] { display_text(nullptr); }, "\n"},
        {"a line", [] { display_text("Completed"); }, "Completed\n"},
        {"formatted", [] { display_printf("%u%%", 5u); }, "5%"},
        {"carriage return", [] { display_printf("\r[%s]", "##"); }, "\r[##]"},
        {"one character", [] { display_char('\r'); }, "\r"},
        {"latin-1 byte", [] { display_text("\xE9"); }, "\xC3\xA9\n"},
    };
    for (const row& r : rows) {
        options o;
        o.screen = "screen.txt";
        test_root root(o);
        r.print();
        EXPECT_EQ(root.read("screen.txt"), r.screen) << r.name;
    }
}

TEST(SupportKeyboard, SkipsKeysWithoutCharacters) {
    options o;
    o.keyboard = "keys.txt";
    o.keyboard_raw = true;
    o.screen = "screen.txt";
    test_root root(o);
    keyboard_testing::forget();
    // Each raw line is a scan code and its flags, where 1 marks a release. The release of 19 is
    // skipped and its later press gives r; the two presses of 30 with no release between them give
    // two letters.
    root.write("keys.txt",
               "0 0\n29 0\n42 0\n54 0\n55 0\n56 0\n58 0\n59 0\n87 0\n"  // no character
               "19 1\n"                                                 // a release
               "19 0\n12 0\n13 0\n41 0\n28 0\n30 0\n30 0\n57 0\n");
    std::string keys;
    while (char c = wait_key()) keys += c;
    EXPECT_EQ(keys, "r_+`\naa ");
    EXPECT_EQ(root.read("screen.txt"), "r_+`\naa ");
    EXPECT_EQ(wait_key(), 0);  // the end of input answers at once, again
    std::string events = root.events();
    const std::string open_line =
        "OPEN \\Device\\KeyboardClass0 access=0x80100080 attributes=0x80 share=0x0 disposition=1 "
        "options=0x21\n";
    // The open has to be the first event and must not occur again, so the device is opened once
    // and kept open over all the reads, even past the end of input.
    EXPECT_EQ(events.find(open_line), 0u) << events;
    EXPECT_EQ(events.find(open_line, 1), std::string::npos) << events;
}

TEST(SupportKeyboard, TypedTextAndNoKeyboard) {
    {
        options o;
        o.keyboard = "keys.txt";
        test_root root(o);
        keyboard_testing::forget();
        root.write("keys.txt", "ri\n");
        EXPECT_EQ(wait_key(), 'r');
        EXPECT_EQ(wait_key(), 'i');
        EXPECT_EQ(wait_key(), '\n');
        EXPECT_EQ(wait_key(), 0);
    }
    test_root root;
    keyboard_testing::forget();
    KEYBOARD_INPUT_DATA record;
    EXPECT_FALSE(nt_success(read_keyboard(record)));
    EXPECT_EQ(wait_key(), 0);
}

TEST(SupportKeyboard, ReadsAPipe) {
    options o;
    o.keyboard = "keys.pipe";
    test_root root(o);
    keyboard_testing::forget();
    ASSERT_EQ(::mkfifo(root.path("keys.pipe").c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs its own
    // thread. The temporary stream closes at the end of the statement, which gives the second
    // wait_key its end of input.
    std::thread typist([&] { std::ofstream(root.path("keys.pipe")) << "a"; });
    EXPECT_EQ(wait_key(), 'a');
    EXPECT_EQ(wait_key(), 0);  // the writer has gone
    typist.join();
}

TEST(SupportPlatform, VersionWord) {
    KPlatform first;
    EXPECT_EQ(first.version, 4u);
    EXPECT_EQ(first.major(), 4u);
    EXPECT_EQ(first.minor(), 0u);
    EXPECT_EQ(first.build, 0u);
    // 0x0A28 is 2600, 01 the minor and 05 the major version. An object copies the word when it is
    // constructed, so the earlier one still reports 4 afterwards.
    set_os_version_word(0x0A280105);  // 5.1, build 2600
    KPlatform later;
    EXPECT_EQ(later.major(), 5u);
    EXPECT_EQ(later.minor(), 1u);
    EXPECT_EQ(later.build, 2600u);
    EXPECT_EQ(first.version, 4u);
    set_os_version_word(4);
}

TEST(SupportLink, LongTargetReadOnceThenKept) {
    test_root root;
    std::u16string target = u"\\Device\\" + std::u16string(292, u'v');
    ASSERT_EQ(target.size(), 300u);
    // The link is registered with a capital Q and opened with a small q, so the name lookup must
    // ignore case.
    add_symbolic_link(u"\\??\\Q:", target);
    symbolic_link link(nt_string("\\??\\q:"));
    nt_string out;
    ASSERT_EQ(link.query_target(out), STATUS_SUCCESS);
    EXPECT_EQ(std::u16string(out.wide()), target);
    // The long target takes two query calls. The second query_target is answered from the kept
    // result, so the counts below stay the same and the handle has been closed once.
    EXPECT_EQ(calls("ZwQuerySymbolicLinkObject"), 2u);
    nt_string again;
    ASSERT_EQ(link.query_target(again), STATUS_SUCCESS);
    EXPECT_EQ(std::u16string(again.wide()), target);
    EXPECT_EQ(calls("ZwQuerySymbolicLinkObject"), 2u);
    EXPECT_EQ(calls("ZwOpenSymbolicLinkObject"), 1u);
    EXPECT_EQ(calls("ZwClose"), 1u);

    symbolic_link missing(nt_string("\\??\\Z:"));
    EXPECT_EQ(missing.query_target(out), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(std::u16string(out.wide()), target);  // untouched
}

constexpr std::int64_t new_year_2026 = 1767225600;

TEST(SupportTime, FixedClock) {
    struct row {
        std::int32_t tz_minutes;
        int hours;
    };
    // The seconds stay in UTC whatever the zone; the offset enters in native_localtime, where 60
    // minutes turn hour 0 into hour 1. Years count from 1900, months from 0 and weekdays from
    // Sunday, so Thursday, 1 January 2026 is 126, 0 and 4.
    for (row r : {row{0, 0}, row{60, 1}}) {
        options o;
        o.fixed_clock = true;
        o.clock_seconds = new_year_2026;
        o.tz_minutes = r.tz_minutes;
        test_root root(o);
        ULONG out = 0;
        EXPECT_EQ(native_time(&out), 1767225600u);
        EXPECT_EQ(out, 1767225600u);
        native_timeb now{};
        native_ftime(&now);
        EXPECT_EQ(now.time, 1767225600u);
        EXPECT_EQ(now.millitm, 0);
        native_tm* local = native_localtime(out);
        EXPECT_EQ(local->tm_mday, 1);
        EXPECT_EQ(local->tm_mon, 0);
        EXPECT_EQ(local->tm_year, 126);
        EXPECT_EQ(local->tm_wday, 4);
        EXPECT_EQ(local->tm_hour, r.hours);
        EXPECT_EQ(local->tm_min, 0);
        EXPECT_EQ(local->tm_yday, 0);
        EXPECT_EQ(local->tm_isdst, 0);
    }
}

TEST(SupportTime, CalendarEdges) {
    test_root root;
    struct row {
        ULONG seconds;
        int year, month, day, weekday, hour, minute, second;
    };
    // The rows are the epoch, the leap day of 2000 (a century year divisible by 400), the last
    // second of 29 February 2024, and the largest 32-bit value, 7 February 2106 at 06:28:15. The
    // last one fails if the seconds are treated as signed.
    for (row r : {row{0, 70, 0, 1, 4, 0, 0, 0}, row{951782400, 100, 1, 29, 2, 0, 0, 0},
                  row{1709251199, 124, 1, 29, 4, 23, 59, 59}, row{0xFFFFFFFF, 206, 1, 7, 0, 6, 28, 15}}) {
        native_tm* t = native_localtime(r.seconds);
        EXPECT_EQ(t->tm_year, r.year) << r.seconds;
        EXPECT_EQ(t->tm_mon, r.month) << r.seconds;
        EXPECT_EQ(t->tm_mday, r.day) << r.seconds;
        EXPECT_EQ(t->tm_wday, r.weekday) << r.seconds;
        EXPECT_EQ(t->tm_hour, r.hour) << r.seconds;
        EXPECT_EQ(t->tm_min, r.minute) << r.seconds;
        EXPECT_EQ(t->tm_sec, r.second) << r.seconds;
    }
}

TEST(SupportRandom, RangesAndFill) {
    options o;
    o.fixed_clock = true;
    o.clock_seconds = new_year_2026;
    test_root root(o);
    native_srand(0xFFFFFFFF);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        int r = native_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        seen.insert(r);
    }
    // A generator stuck in a short cycle would pass the range checks but not this one.
    EXPECT_GT(seen.size(), 5000u);
    std::vector<unsigned char> bytes(64 * 1024, 0);
    fill_random_bytes(bytes.data(), bytes.size());
    std::set<unsigned char> values(bytes.begin(), bytes.end());
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(calls("ZwQuerySystemTime"), 1u);  // seeded once from the clock
    fill_random_bytes(bytes.data(), 16);
    EXPECT_EQ(calls("ZwQuerySystemTime"), 1u);
}

void first_handler() {}
void second_handler() {}

TEST(SupportMemory, NewHandlerExchange) {
    EXPECT_EQ(native_set_new_handler(first_handler), nullptr);
    EXPECT_EQ(native_set_new_handler(second_handler), first_handler);
    EXPECT_EQ(native_current_new_handler(), second_handler);
    // Each call returns the handler it replaces. Putting null back restores the state that the
    // first expectation needs when the test is repeated in one process.
    EXPECT_EQ(native_set_new_handler(nullptr), second_handler);
}

}  // namespace
