// The process-wide current directory is made once, so each case runs in a
// freshly started copy of the test program.
#include "files/posix/current_dir.h"
#include "files/tests/file_test_support.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// Ends the child process with the exit code that EXPECT_EXIT checks. _Exit runs no destructors or
// exit handlers, so a case must clean up before calling this.
[[noreturn]] void finish(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "%s\n", what);
    std::_Exit(ok ? 0 : 1);
}

std::string make_temp() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X in place, so templ then holds the real name.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/cwdXXXXXX";
    return ::mkdtemp(templ.data()) ? templ : std::string();
}

}  // namespace

// The "threadsafe" style starts the test program anew for the child, so current_dir has not been
// called there yet. The directory must be entered before it is removed, and both must happen
// before that first call.
TEST(CurrentDir, RemovedWorkingDirectoryGivesRoot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string dir = make_temp();
            bool ok = !dir.empty() && ::chdir(dir.c_str()) == 0 && ::rmdir(dir.c_str()) == 0;
            ok = ok && std::u16string(current_dir()->path()) == u"/";
            finish(ok, "current directory is not the root");
        },
        ::testing::ExitedWithCode(0), "");
}

// The first current_dir call comes after the first chdir and fixes the directory; after moving to
// "/", the same object must come back and still find "beside" where it was written.
TEST(CurrentDir, KeepsTheFirstWorkingDirectory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string dir = make_temp();
            file_test::write_file(dir + "/beside", "first");
            bool ok = ::chdir(dir.c_str()) == 0;
            rio_dir* cwd = current_dir();
            ok = ok && ::chdir("/") == 0 && current_dir() == cwd;
            std::unique_ptr<si_file> f(cwd->open_file(u"beside"));
            char buf[16];
            std::uint32_t done = 0;
            if (f) f->read(buf, sizeof buf, done);
            ok = ok && std::string(buf, done) == "first";
            f.reset();
            ::unlink((dir + "/beside").c_str());
            ::rmdir(dir.c_str());
            finish(ok, "relative name not taken from the first directory");
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ProgramPath, ExactBytesOfTheProgramFile) {
    testsupport::temp_dir t;
    // The byte E9 followed by a space is not valid UTF-8, so any decoding of the path on the way
    // would show up in the comparison.
    const std::string dir = t.file("bin\xE9 dir");
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    const std::string copy = dir + "/probe";
    ASSERT_EQ(
        std::system(("cp '" + testsupport::beside_program(PROGRAM_PATH_PROBE) + "' '" + copy + "'").c_str()),
        0);
    EXPECT_EQ(file_test::run("'" + copy + "'"), copy);
}
