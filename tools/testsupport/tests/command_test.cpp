// run_command: the program's output, its input, its error stream and its
// exit status, and a program that cannot be run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/testsupport/command.h"

namespace {

using testsupport::run_command;

TEST(RunCommand, OutputInputStatusAndMissingPrograms) {
    const struct {
        const char* what;
        std::vector<std::string> argv;
        std::string input;
        bool capture_err;
        int status;
        std::string out;
        std::string err;
    } rows[] = {
        {"output", {"printf", "a%sb", "-"}, "", false, 0, "a-b", ""},
        {"input passed on", {"cat"}, "line 1\nline 2\n", false, 0, "line 1\nline 2\n", ""},
        {"error stream", {"sh", "-c", "echo out; echo err >&2; exit 3"}, "", true, 3, "out\n", "err\n"},
        {"input not read", {"true"}, std::string(1 << 20, 'x'), false, 0, "", ""},
        {"no such program", {"/nonexistent/program"}, "", true, 127, "", ""},
        {"not in PATH", {"no-such-program-anywhere"}, "", false, 127, "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto result = run_command(r.argv, r.input, r.capture_err);
        EXPECT_EQ(result.status, r.status);
        EXPECT_EQ(result.out, r.out);
        EXPECT_EQ(result.err, r.err);
    }
}

// Both streams are drained together: a program that fills the error pipe
// before it writes its output does not stall.
TEST(RunCommand, LargeOutputOnBothStreams) {
    const auto result =
        run_command({"sh", "-c", "head -c 300000 /dev/zero >&2; head -c 200000 /dev/zero"}, "", true);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err.size(), 300000u);
    EXPECT_EQ(result.out.size(), 200000u);
}

// A program killed by a signal has no exit status.
TEST(RunCommand, KilledProgram) { EXPECT_EQ(run_command({"sh", "-c", "kill -9 $$"}).status, -1); }

}  // namespace
