// The plain registry's files: system directories first, the user's own
// files under ~/.foxrc last, and saving through a temporary file. HOME,
// FOXDIR and PATH name directories of the test's own. The toolkit keeps the
// home directory once read, so each test needs a process of its own (CTest
// runs them so); a test that finds another home already read skips.
#include "toolkit/FXRegistry.h"
#include "toolkit/fxfilenames.h"
#include "toolkit/tests/icu_environment.h"
#include "toolkit/tests/settings_files.h"
#include "tools/testsupport/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using settings_test::narrow;
using settings_test::wide;

// Records the files opened for writing, and writes them as usual.
class WatchedRegistry : public FXRegistry {
public:
    using FXRegistry::FXRegistry;
    // Paths appear in the order they were opened, so comparing the whole vector also catches an
    // extra or repeated open.
    std::vector<std::string> written;

protected:
    // The path is noted before the base class tries the open, so a failed attempt is recorded too.
    // An empty list therefore means that write() gave up before it reached this step.
    void* openWrite(void** handle, const FXWString& filename) override {
        written.push_back(narrow(filename));
        return FXRegistry::openWrite(handle, filename);
    }
};

// PATH names a directory that is not created, so a test finds system files through FOXDIR unless
// it changes PATH itself.
class UserSettings : public ::testing::Test {
protected:
    void SetUp() override {
        home = root.file("home");
        foxdir = root.file("foxdir");
        fs::create_directories(home);
        fs::create_directories(foxdir);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("FOXDIR", foxdir.c_str(), 1);
        ::setenv("PATH", root.file("nopath").c_str(), 1);
        FXWString h;
        // This call must follow the setenv calls, because the first read fixes the home for the
        // rest of the process. A skip in SetUp also keeps the test body from running, so no test
        // writes into some other home.
        fxgethomedir(h);
        if (narrow(h) != home) GTEST_SKIP() << "another home directory was read before in this process";
    }

    // Creates missing parent directories and replaces a file that is already there.
    void put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    }
    // A missing file gives the same empty string as an empty one, so tests check for absence with
    // fs::exists instead.
    std::string get(const std::string& path) {
        std::stringstream out;
        out << std::ifstream(path).rdbuf();
        return out.str();
    }

    testsupport::temp_dir root;
    std::string home, foxdir;
};

TEST_F(UserSettings, TheUsersValuesWinAndAloneAreSaved) {
    put(foxdir + "/Desktop", "[desk]\nx=desktop\n");
    put(foxdir + "/V/V", "[vendor]\ny=vendor\n");
    put(foxdir + "/V/A", "[s]\nboth=system\nsys=only\n");
    put(home + "/.foxrc/V/A", "[s]\nboth=user\n");
    WatchedRegistry r(u"A", u"V");
    EXPECT_TRUE(r.read());
    EXPECT_EQ(narrow(r.readStringEntry(u"s", u"both", u"")), "user");
    EXPECT_EQ(narrow(r.readStringEntry(u"s", u"sys", u"")), "only");
    EXPECT_EQ(narrow(r.readStringEntry(u"desk", u"x", u"")), "desktop");
    EXPECT_EQ(narrow(r.readStringEntry(u"vendor", u"y", u"")), "vendor");
    // Merging values from files does not count as a change; only the entry written below does.
    EXPECT_FALSE(r.isModified());

    r.writeIntEntry(u"s", u"more", 1);
    EXPECT_TRUE(r.write());
    EXPECT_FALSE(r.isModified());
    // The temporary file lies beside its target, with the process id as suffix: process 4242
    // writes A_4242, which then takes the place of A.
    std::string temp = home + "/.foxrc/V/A_" + std::to_string(::getpid());
    EXPECT_EQ(r.written, std::vector<std::string>{temp});
    EXPECT_FALSE(fs::exists(temp));
    // Section and key names come out in upper case. SYS is missing because its value came from a
    // system file and was not changed here.
    EXPECT_EQ(get(home + "/.foxrc/V/A"), "[S]\nBOTH=user\nMORE=1\n\n");
    EXPECT_EQ(get(foxdir + "/V/A"), "[s]\nboth=system\nsys=only\n") << "system files are never written";
}

TEST_F(UserSettings, WithoutAVendorTheApplicationFileLiesInTheDirectory) {
    put(foxdir + "/A", "[s]\nk=system\n");
    put(home + "/.foxrc/A", "[s]\nmine=1\n");
    FXRegistry r(u"A");
    EXPECT_TRUE(r.read());
    EXPECT_EQ(narrow(r.readStringEntry(u"s", u"k", u"")), "system");
    // Changing a value that came from a system file makes it the user's own, so K is saved next to
    // MINE.
    r.writeStringEntry(u"s", u"k", u"changed");
    EXPECT_TRUE(r.write());
    EXPECT_EQ(get(home + "/.foxrc/A"), "[S]\nMINE=1\nK=changed\n\n");
}

TEST_F(UserSettings, SystemFilesAreFoundAlongThePath) {
    // Files in these fixed directories could answer the search before PATH does.
    for (const char* d : {"/etc/foxrc", "/usr/lib/foxrc", "/usr/local/lib/foxrc"})
        if (fs::exists(d)) GTEST_SKIP() << d << " exists on this machine";
    // An empty FOXDIR reads nothing, so the search goes on.
    put(root.file("p2/foxrc/Desktop"), "[desk]\nx=\"from path\"\n");
    // p1 exists but holds no foxrc, so the search has to pass over it and reach p2.
    fs::create_directories(root.file("p1"));
    ::setenv("PATH", (root.file("p1") + ":" + root.file("p2")).c_str(), 1);
    FXRegistry r(u"A", u"V");
    EXPECT_TRUE(r.read());
    EXPECT_EQ(narrow(r.readStringEntry(u"desk", u"x", u"")), "from path");

    ::unsetenv("FOXDIR");
    // A fresh registry, so the value cannot be left over from the first read.
    FXRegistry again(u"A", u"V");
    EXPECT_TRUE(again.read());
    EXPECT_EQ(narrow(again.readStringEntry(u"desk", u"x", u"")), "from path");
}

TEST_F(UserSettings, NothingReadNothingChangedNothingWritten) {
    FXRegistry r(u"A", u"V");
    // With no file found read() reports false, yet write() succeeds because there is nothing to
    // save, and it does not even create .foxrc.
    EXPECT_FALSE(r.read());
    EXPECT_TRUE(r.write());
    EXPECT_FALSE(fs::exists(home + "/.foxrc"));
}

TEST_F(UserSettings, AnEmptyApplicationKeyIsNotSaved) {
    WatchedRegistry r(u"", u"V");
    r.writeStringEntry(u"s", u"k", u"v");
    EXPECT_FALSE(r.write());
    EXPECT_TRUE(r.written.empty());
    EXPECT_FALSE(fs::exists(home + "/.foxrc"));
    // A refused save leaves the entry pending.
    EXPECT_TRUE(r.isModified());
}

TEST_F(UserSettings, AFileInPlaceOfTheDirectoryFails) {
    put(home + "/.foxrc", "not a directory");
    WatchedRegistry r(u"A", u"V");
    // Without a change write() would succeed before looking at the directory.
    r.writeStringEntry(u"s", u"k", u"v");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(r.write());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), home + "/.foxrc: is not a directory.\n");
    EXPECT_TRUE(r.written.empty());
    EXPECT_TRUE(r.isModified());

    // The same registry is still modified, so the second write() tries again. Now .foxrc is a real
    // directory and the check fails one level down, at the vendor.
    fs::remove(home + "/.foxrc");
    put(home + "/.foxrc/V", "not a directory either");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(r.write());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), home + "/.foxrc/V: is not a directory.\n");
}

TEST_F(UserSettings, AFailedMoveKeepsTheSettingsModified) {
    // A directory in place of the target: the finished file cannot replace it.
    put(home + "/.foxrc/V/A/inside", "");
    FXRegistry r(u"A", u"V");
    r.writeStringEntry(u"s", u"k", u"v");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(r.write());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Unable to save registry.\n");
    EXPECT_TRUE(r.isModified());
    // The obstacle must survive the failed move.
    EXPECT_TRUE(fs::is_directory(home + "/.foxrc/V/A"));
}

TEST_F(UserSettings, AHomeThatCannotHoldTheDirectoryFails) {
    // This works because the home is still empty; fs::remove does not delete a filled directory.
    fs::remove(home);
    FXRegistry r(u"A");
    r.writeStringEntry(u"s", u"k", u"v");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(r.write());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), home + "/.foxrc: unable to create directory.\n");
    // Saving creates .foxrc but not the home above it.
    EXPECT_FALSE(fs::exists(home));
}

}  // namespace
