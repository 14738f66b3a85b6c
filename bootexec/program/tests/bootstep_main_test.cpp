// The start-up pieces of the main flow under the stand-in: the image lock,
// the guard around the body and the texts of load errors.

#include <gtest/gtest.h>

#include <string>

#include "bootexec/messages/message_catalogue.h"
#include "bootexec/program/bootstep_main.h"
#include "bootexec/support/image_lock.h"
#include "platform/ntnative/testsupport/test_root.h"
#include "resizer/library/messages.h"

namespace {

// Sends the screen output to screen.txt, which the tests read back through root.read.
ntnative::options screen_file() {
    ntnative::options o;
    o.screen = "screen.txt";
    return o;
}

// Resumes one character after each match, so overlapping matches count too: "aa" is found twice in
// "aaa".
unsigned count_of(const std::string& text, const std::string& what) {
    unsigned n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// Three runs, each under its own test root: one without a refusal, one that counts the LOCK events
// as a baseline, and one in which a single lock is refused for quota.
TEST(ImageLock, EverySectionOnceAndTheQuotaRetry) {
    {
        ntnative::test_root root;
        lock_image_in_memory();
        const std::string events = root.events();
        EXPECT_GT(count_of(events, "LOCK "), 0u) << events;
        EXPECT_EQ(count_of(events, "quota exceeded"), 0u);
        EXPECT_EQ(count_of(events, "QUOTA"), 0u);
    }
    // The number of sections is taken from a run rather than written down, so the test holds when
    // the image gains or loses a section.
    unsigned sections = 0;
    {
        ntnative::test_root root;
        lock_image_in_memory();
        sections = count_of(root.events(), "LOCK ");
    }
    ntnative::options o;
    // The refused attempt is expected to log a LOCK event too, so one refusal raises the count by
    // one: with 5 sections, 6 events.
    o.lock_quota_failures = 1;
    ntnative::test_root root(o);
    lock_image_in_memory();
    const std::string events = root.events();
    // The refused lock, the grown bounds, the retry, then the other sections.
    EXPECT_EQ(count_of(events, "LOCK "), sections + 1) << events;
    ASSERT_EQ(count_of(events, "quota exceeded"), 1u) << events;
    const auto refused = events.find("quota exceeded");
    const auto grown = events.find("QUOTA working set");
    ASSERT_NE(grown, std::string::npos) << events;
    EXPECT_LT(refused, grown);
    // The retry locks the same range that was refused.
    const auto line_start = events.rfind('\n', refused) + 1;
    // On the first line of the log rfind gives npos, and npos + 1 wraps to 0, the right start. The
    // text up to " type" is then looked for after the quota event, so a retry made before the
    // bounds grew does not count.
    const std::string range = events.substr(line_start, events.find(" type", line_start) - line_start);
    EXPECT_NE(events.find(range + " type 2\n", grown), std::string::npos) << events;
}

// The exit check runs its statement in a child process, so the root is made inside it; a body that
// returns normally is then run in this process and must leave the screen empty.
TEST(MainFlowDeathTest, AnEscapingExceptionEndsTheProcessWithAStatus) {
    EXPECT_EXIT(
        {
            ntnative::test_root root(screen_file());
            run_guarded([]() -> int { throw 1; });
        },
        testing::ExitedWithCode(13), "");
    ntnative::test_root root(screen_file());
    run_guarded([]() -> int { return 0; });
    EXPECT_EQ(root.read("screen.txt"), "");
}

TEST(MainFlow, LoadErrorTexts) {
    // The number in front of a check message picks the expected wording: 1 the internal error, 2 a
    // plain error, 5 a check error.
    const resizer::EngineMessage internal{1, "bad cluster in fat/fs_fat"};
    const resizer::EngineMessage memory{2, "Not enough memory"};
    const resizer::EngineMessage check{5, "Directory corrupted"};
    struct row {
        load_result result;
        const resizer::EngineMessage* detail;
        const char* shown;
    } rows[] = {
        {load_consistency, nullptr, "ERROR: Partition configuration was changed\n"},
        {load_file_error, nullptr, "ERROR: Script file corrupted\n"},
        {load_version_error, nullptr, "ERROR: Script file from another version\n"},
        {load_no_disk, nullptr, "ERROR: Disk not found\n"},
        {load_no_partition, nullptr, "ERROR: Partition not found\n"},
        {load_unexpected_eof, nullptr, "ERROR: Unexpected end of script file\n"},
        {load_open_error, nullptr, "ERROR: Script file not found\n"},
        {load_check_error, &internal, "CHECK INTERNAL ERROR: bad cluster in fat/fs_fat\n"},
        {load_check_error, &memory, "ERROR: Not enough memory\n"},
        {load_check_error, &check, "CHECK ERROR: Directory corrupted\n"},
        {load_no_text, nullptr, "ERROR: Unknown error\n"},
        {load_no_computer, nullptr, "ERROR: Unknown error\n"},
        {static_cast<load_result>(10), nullptr, "ERROR: Unknown error\n"},
    };
    // A fresh root for each row keeps one row's text out of the next comparison.
    for (const row& r : rows) {
        ntnative::test_root root(screen_file());
        print_load_error(r.result, r.detail);
        EXPECT_EQ(root.read("screen.txt"), r.shown) << r.result;
    }
    // A check text that holds a conversion is shown as it is.
    const resizer::EngineMessage percent{5, "100%s done"};
    ntnative::test_root root(screen_file());
    print_load_error(load_check_error, &percent);
    EXPECT_EQ(root.read("screen.txt"), "CHECK ERROR: 100%s done\n");
}
