// The stand-in's program start: options, the process block and its image
// headers, and how the process ends.

#include "platform/ntnative/testsupport/test_root.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <vector>

namespace program_test {

using namespace ntnative;

namespace {

// Puts the root and the screen file in front of the options of the test. The list is taken by
// value, so it can be extended here.
int run_probe(const test_root& root, std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root.path(""), "--screen", root.path("screen.txt")});
    return run_program(testsupport::beside_program(NTNATIVE_PROBE), args);
}

// Counts the lines that begin with start, comparing at line starts only. A last line without a
// newline counts too and then ends the loop.
int count_lines_starting(const std::string& text, const std::string& start) {
    int n = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (text.compare(at, start.size(), start) == 0) ++n;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return n;
}

TEST(NtNativeProgram, ProcessBlockCarriesImageAndCommandLine) {
    test_root root;
    EXPECT_EQ(run_probe(root, {"--cmdline", "show"}), 0);
    EXPECT_EQ(root.read("screen.txt"), "\\??\\C:\\WINDOWS\\system32\\bootstep.exe|show\n");
    // The second run uses the same screen file, and the text expected below holds just its own
    // output, so a run must replace the screen of the one before.
    EXPECT_EQ(run_probe(root, {"--cmdline", "show", "--image", "\\??\\D:\\x.exe"}), 0);
    EXPECT_EQ(root.read("screen.txt"), "\\??\\D:\\x.exe|show\n");
}

TEST(NtNativeProgram, ImageSectionsAreTheLoadedSegments) {
    test_root root;
    ASSERT_EQ(run_probe(root, {"--cmdline", "lock-image"}), 0);
    std::string screen = root.read("screen.txt");
    int sections = 0, locked = 0, retried = 0;
    ASSERT_EQ(std::sscanf(screen.c_str(), "sections %d locked %d retried %d", &sections, &locked, &retried),
              3)
        << screen;
    // A lower bound, since the exact number of segments depends on how the probe was linked. The
    // remaining checks compare against the number that the probe printed.
    EXPECT_GE(sections, 2);
    EXPECT_EQ(locked, sections);
    EXPECT_EQ(retried, 0);
    EXPECT_EQ(count_lines_starting(root.events(), "LOCK "), sections) << root.events();
}

TEST(NtNativeProgram, LockFailsOnceForQuotaOnRequest) {
    test_root root;
    ASSERT_EQ(run_probe(root, {"--cmdline", "lock-image", "--lock-quota-failure"}), 0);
    std::string screen = root.read("screen.txt");
    int sections = 0, locked = 0, retried = 0;
    ASSERT_EQ(std::sscanf(screen.c_str(), "sections %d locked %d retried %d", &sections, &locked, &retried),
              3);
    EXPECT_EQ(locked, sections);
    // Just the first lock fails. The probe raises the quota once and its second try succeeds, so
    // the locked count still equals the number of sections.
    EXPECT_EQ(retried, 1);
    EXPECT_EQ(count_lines_starting(root.events(), "QUOTA working set "), 1) << root.events();
}

TEST(NtNativeProgram, TerminationStatusGivesTheExitCode) {
    test_root root;
    EXPECT_EQ(run_probe(root, {"--cmdline", "terminate 0"}), 0);
    EXPECT_EQ(run_probe(root, {"--cmdline", "terminate C0000001"}), 13);
    // Both runs write to the log of one root, so each status must appear exactly once after the
    // two. The log carries the full status, which the exit code 13 does not.
    EXPECT_EQ(count_lines_starting(root.events(), "TERMINATE 0x00000000"), 1) << root.events();
    EXPECT_EQ(count_lines_starting(root.events(), "TERMINATE 0xC0000001"), 1) << root.events();
}

TEST(NtNativeProgram, BadOptionsAreRefused) {
    test_root root;
    // A bad value for a known option and an unknown option end the same way, with exit code 2.
    EXPECT_EQ(run_probe(root, {"--clock", "fixed:yesterday"}), 2);
    EXPECT_EQ(run_probe(root, {"--tz-minutes", "x"}), 2);
    EXPECT_EQ(run_probe(root, {"--bogus", "1"}), 2);
}

}  // namespace

}  // namespace program_test
