// The file, directory and environment calls with UTF-16 names, judged by
// what stat(2), readdir(3) and the environment say. Everything happens in a
// directory of the test's own; no device node is ever made.
#include "toolkit/FXWString.h"
#include "toolkit/fxwfiles.h"
#include "toolkit/tests/icu_environment.h"
#include "tools/testsupport/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts through ICU directly and not through a call under test, so the wide names handed to the
// wrappers do not depend on the wrappers' own conversion.
FXWString wide(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

// Reads up to the first 0 unit, so the buffer must be terminated. toUTF8String appends to out and
// returns a reference to it, which the return copies before out goes away.
std::string narrow(const FXwchar* units) {
    std::string out;
    return icu::UnicodeString(units).toUTF8String(out);
}

// Uses lstat, so a symbolic link is judged as the link itself and not as what it points to. The
// answer is false both for a missing name and for a name of another file type.
bool exists(const std::string& path, mode_t type) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

class WideFiles : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so no test meets the files of another
    // one.
    testsupport::temp_dir dir;
    // Gives the wide form of the very path dir.file returns, so a wrapper call and the plain C
    // call that checks it name the same file.
    FXWString at(const std::string& name) const { return wide(dir.file(name)); }
};

TEST_F(WideFiles, MakeRenameAndRemove) {
    ASSERT_EQ(fxmkdir(at("d\u00e9"), 0755), 0);
    EXPECT_TRUE(exists(dir.file("d\u00e9"), S_IFDIR)) << "the name reaches the disk as UTF-8";
    struct stat st;
    ASSERT_EQ(fxstat(at("d\u00e9"), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));

    EXPECT_EQ(fxrename(at("d\u00e9"), at("moved")), 0);
    EXPECT_FALSE(exists(dir.file("d\u00e9"), S_IFDIR));
    EXPECT_TRUE(exists(dir.file("moved"), S_IFDIR));
    EXPECT_EQ(fxrmdir(at("moved")), 0);
    EXPECT_FALSE(exists(dir.file("moved"), S_IFDIR));

    FXint fd = fxopen(at("f"), O_CREAT | O_WRONLY, 0640);
    ASSERT_GE(fd, 0);
    // The 13 bytes are nine for "line one" with its newline, one for "l", two for U+00E9 in UTF-8
    // and one for the last newline.
    ASSERT_EQ(::write(fd, "line one\nl\u00e9\n", 13), 13);
    ::close(fd);
    ASSERT_EQ(::stat(dir.file("f").c_str(), &st), 0);
    // The mask can be read only by setting a new one, so it is set to 0 and put back at once. With
    // a mask of 077, for example, the 0640 asked for becomes 0600 on the disk.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0640u & ~mask);

    // Unlike creation, chmod is not subject to the umask, so the mode is expected back exactly as
    // given.
    EXPECT_EQ(fxchmod(at("f"), 0400), 0);
    ASSERT_EQ(::stat(dir.file("f").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0400u);
    EXPECT_EQ(fxaccess(at("f"), F_OK), 0);
    // errno is read straight after the failing call, before another library call can change it.
    EXPECT_EQ(fxaccess(at("absent"), F_OK), -1);
    EXPECT_EQ(errno, ENOENT);

    EXPECT_EQ(fxremove(at("f")), 0);
    EXPECT_FALSE(exists(dir.file("f"), S_IFREG));
    // The second removal fails because the first one took the name away, which also shows that the
    // first success was real.
    EXPECT_EQ(fxremove(at("f")), -1);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(WideFiles, FifoLinksAndSymlinks) {
    ASSERT_EQ(fxmkfifo(at("fifo"), 0600), 0);
    EXPECT_TRUE(exists(dir.file("fifo"), S_IFIFO));
    // mknod is exercised with a FIFO only: a device node made by root could
    // alias a real disk.
    ASSERT_EQ(fxmknod(at("fifo2"), S_IFIFO | 0600, 0), 0);
    EXPECT_TRUE(exists(dir.file("fifo2"), S_IFIFO));

    // A hard link needs an existing file, so an empty one is made with plain stdio before fxlink
    // is called.
    FILE* f = std::fopen(dir.file("target").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(fxlink(at("target"), at("hard")), 0);
    struct stat a, b;
    ASSERT_EQ(::stat(dir.file("target").c_str(), &a), 0);
    ASSERT_EQ(::stat(dir.file("hard").c_str(), &b), 0);
    // Equal inode numbers show that both names stand for one file and that nothing was copied. The
    // link count of 2 is "target" plus "hard".
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);

    // The link text is stored as given and need not name an existing file. Nothing called "térget"
    // exists here, so only lstat and readlink can look at the link; a following stat would fail.
    ASSERT_EQ(fxsymlink(wide("t\u00e9rget"), at("soft")), 0);
    EXPECT_TRUE(exists(dir.file("soft"), S_IFLNK));
    struct stat l;
    ASSERT_EQ(fxlstat(at("soft"), &l), 0);
    EXPECT_TRUE(S_ISLNK(l.st_mode));
    FXwchar buf[32];
    // The filler makes a missing terminator visible: narrow would run on into the '#' units and
    // the comparison below would fail.
    std::fill(buf, buf + 32, u'#');
    // The answer counts bytes: "t", two for U+00E9, "rget".
    EXPECT_EQ(fxreadlink(at("soft"), buf, 32), 7);
    // The 7 returned above is not an index into buf. The text is six units long, so its terminator
    // stands at buf[6].
    EXPECT_EQ(narrow(buf), "t\u00e9rget");
    // readlink(2) answers EINVAL for a file that exists but is no symbolic link, as opposed to
    // ENOENT for a missing one.
    EXPECT_EQ(fxreadlink(at("target"), buf, 32), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(WideFiles, StreamsAndLines) {
    FILE* f = fxfopen(at("lines"), u"w");
    ASSERT_NE(f, nullptr);
    // Plain fputs puts the UTF-8 bytes on the disk, so reading them back through fxfgets tests the
    // decoding and not a round trip of the wrappers.
    std::fputs("first\nsecond l\u00e9\n", f);
    std::fclose(f);

    f = fxfopen(at("lines"), u"r");
    ASSERT_NE(f, nullptr);
    FXwchar line[64];
    ASSERT_EQ(fxfgets(line, 64, f), line);
    EXPECT_EQ(narrow(line), "first\n");
    ASSERT_EQ(fxfgets(line, 64, f), line);
    EXPECT_EQ(narrow(line), "second l\u00e9\n");
    EXPECT_EQ(fxfgets(line, 64, f), nullptr);
    std::fclose(f);

    f = fxfopen(at("lines"), u"r");
    ASSERT_NE(f, nullptr);
    // A count of 4 leaves room for three bytes and the terminator, so "first" is cut to "fir" and
    // the rest of the line stays in the stream.
    ASSERT_EQ(fxfgets(line, 4, f), line);
    EXPECT_EQ(narrow(line), "fir") << "at most n - 1 bytes and a terminator";
    std::fclose(f);

    EXPECT_EQ(fxfopen(at("absent"), u"r"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // The file exists, so the failure comes from the empty mode alone.
    EXPECT_EQ(fxfopen(at("lines"), u""), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(WideFiles, WorkingDirectory) {
    // With a null buffer and size 0 the C library allocates the result with malloc, hence
    // std::free below. The path is kept because the test has to go back to it at the end.
    char* saved = ::getcwd(NULL, 0);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(::mkdir(dir.file("w\u00e9").c_str(), 0755), 0);
    ASSERT_EQ(fxchdir(at("w\u00e9")), 0);
    char* now = ::getcwd(NULL, 0);
    // The expected text comes from getcwd and not from dir.file, because getcwd resolves symbolic
    // links and the temporary directory may be reached through one.
    std::string expected = now;
    std::free(now);

    FXwchar buf[512];
    ASSERT_EQ(fxgetcwd(buf, 512), buf);
    EXPECT_EQ(narrow(buf), expected);

    // A null buffer makes fxgetcwd allocate the result, and the caller owns it. It is released
    // with delete[], not with free as for the C library's getcwd.
    FXwchar* fitted = fxgetcwd(NULL, 0);
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(narrow(fitted), expected);
    delete[] fitted;

    // A null buffer with a size given also yields an array that the caller must delete[].
    FXwchar* sized = fxgetcwd(NULL, 512);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(narrow(sized), expected);
    delete[] sized;

    // The path ends in "/wé", which is three units already, so three units can never hold it
    // together with a terminator.
    EXPECT_EQ(fxgetcwd(buf, 3), nullptr);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(fxchdir(at("absent")), -1);
    EXPECT_EQ(errno, ENOENT);

    // Goes back before the fixture removes its directory; otherwise the tests that follow in this
    // process would run in a directory that is gone.
    ASSERT_EQ(::chdir(saved), 0);
    std::free(saved);
}

TEST_F(WideFiles, DirectoryEntriesMatchReaddir) {
    // The names cover characters of one, two and three UTF-8 bytes: plain letters, U+00E9 and
    // U+20AC.
    for (const char* name : {"plain", "caf\u00e9", "\u20ac"})
        std::fclose(std::fopen(dir.file(name).c_str(), "w"));
    // A name of 250 bytes comes close to the usual limit of 255, so a short name buffer in the
    // entry would show as a difference between the sets.
    std::string longName(250, 'x');
    std::fclose(std::fopen(dir.file(longName).c_str(), "w"));

    // Sets make the order of the two listings irrelevant. The entries "." and ".." need no special
    // case, since both loops collect them. Inode numbers are cut to FXuint on the plain side to
    // match the type of the wide entry.
    std::set<std::pair<std::string, FXuint>> want, got;
    DIR* d = ::opendir(dir.path().c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = ::readdir(d)) want.insert({e->d_name, static_cast<FXuint>(e->d_ino)});
    ::closedir(d);

    d = fxopendir(wide(dir.path()));
    ASSERT_NE(d, nullptr);
    bool sawUnit = false;
    while (fxwdirent* e = fxreaddir(d)) {
        // Name and number are copied out before the next read, since readdir may reuse the storage
        // of its entry.
        got.insert({narrow(e->d_name), e->d_ino});
        // In "café" the accented letter is at index 3 and the terminator at index 4. Bytes widened
        // one by one would give 0xC3 and 0xA9 there instead.
        sawUnit |= e->d_name[3] == 0x00E9 && e->d_name[4] == 0;
    }
    ::closedir(d);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(sawUnit) << "U+00E9 comes back as one unit";

    EXPECT_EQ(fxopendir(at("absent")), nullptr);
    EXPECT_EQ(errno, ENOENT);
    // Clearing errno first ensures that EBADF comes from the null stream and is not left over.
    errno = 0;
    EXPECT_EQ(fxreaddir(NULL), nullptr);
    EXPECT_EQ(errno, EBADF);
}

TEST(WideEnvironment, Values) {
    ::setenv("WSTRING_TEST_SET", "v\u00e9", 1);
    ::unsetenv("WSTRING_TEST_UNSET");
    ::setenv("WSTRING_TEST_LONG", std::string(2000, 'y').c_str(), 1);
    ::setenv("WSTRING_T\u00c9ST", "accented name", 1);

    const FXwchar* v = fxgetenv(u"WSTRING_TEST_SET");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(narrow(v), "v\u00e9");
    EXPECT_EQ(fxgetenv(u"WSTRING_TEST_UNSET"), nullptr);
    v = fxgetenv(u"WSTRING_TEST_LONG");
    ASSERT_NE(v, nullptr);
    // A long value is cut to 1023 units and not refused: of the 2000 letters set above, 977 are
    // lost without an error.
    EXPECT_EQ(narrow(v), std::string(1023, 'y'));
    // A name with a unit of two bytes needs more than a byte per unit.
    v = fxgetenv(u"WSTRING_T\u00c9ST");
    // The name has 12 units but 13 UTF-8 bytes, because U+00C9 takes two. A buffer sized by units
    // would lose the last letter and find no such variable.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(narrow(v), "accented name");

    ::unsetenv("WSTRING_TEST_SET");
    ::unsetenv("WSTRING_TEST_LONG");
    ::unsetenv("WSTRING_T\u00c9ST");
}

// Names that the wrappers refuse before the C library sees them: the empty
// name (getenv and opendir would crash on the null pointer it used to
// become), a name with a 0 unit (the C library would see only its start) and
// one the code page cannot hold (a substitution character names another
// file). Each answers the failure value with its errno.
TEST_F(WideFiles, RefusedNames) {
    // Decoy files the refused names must never reach.
    std::fclose(std::fopen(dir.file("a").c_str(), "w"));
    // These three bytes are U+FFFD in UTF-8, the name a lossy conversion of the lone surrogate
    // would reach. The decoy "a" is likewise what remains of the name with a 0 unit when it is cut
    // there.
    std::fclose(std::fopen(dir.file("\xef\xbf\xbd").c_str(), "w"));
    // The array has no terminator and is always passed with its length of 3, since a scan for the
    // end would stop at the 0 in the middle.
    const FXwchar withZero[] = {u'a', 0, u'b'};
    struct {
        const char* what;
        FXWString name;
        int error;
    } names[] = {
        {"empty", FXWString(), ENOENT},
        {"0 unit", at("") + FXWString(withZero, 3), EINVAL},
        {"lone surrogate", at("") + FXWString(static_cast<FXwchar>(0xD800)), EILSEQ},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.what);
        struct stat st;
        FXwchar buf[8];
        const FXWString other = at("other");
        // The call under test runs while the arguments are evaluated, so errno still holds its
        // result when the body reads it. Resetting it afterwards keeps one call's error from
        // satisfying the check of the next.
        auto expectRefused = [&](const char* call, bool failed) {
            EXPECT_TRUE(failed) << call;
            EXPECT_EQ(errno, n.error) << call;
            errno = 0;
        };
        errno = 0;
        expectRefused("stat", fxstat(n.name, &st) == -1);
        expectRefused("lstat", fxlstat(n.name, &st) == -1);
        expectRefused("chmod", fxchmod(n.name, 0777) == -1);
        expectRefused("access", fxaccess(n.name, F_OK) == -1);
        expectRefused("rename from", fxrename(n.name, other) == -1);
        // "other" does not exist, so a rename passed on to the system would answer ENOENT. For the
        // two names that expect EINVAL or EILSEQ this shows the refusal came first.
        expectRefused("rename to", fxrename(other, n.name) == -1);
        expectRefused("remove", fxremove(n.name) == -1);
        expectRefused("chdir", fxchdir(n.name) == -1);
        expectRefused("mkdir", fxmkdir(n.name, 0755) == -1);
        expectRefused("rmdir", fxrmdir(n.name) == -1);
        expectRefused("link", fxlink(n.name, other) == -1);
        expectRefused("symlink", fxsymlink(other, n.name) == -1);
        // O_NONBLOCK keeps an open from hanging should the name lead to a FIFO after all.
        expectRefused("open", fxopen(n.name, O_RDONLY | O_NONBLOCK) == -1);
        expectRefused("open with mode", fxopen(n.name, O_CREAT | O_WRONLY | O_NONBLOCK, 0600) == -1);
        expectRefused("fopen", fxfopen(n.name, u"r") == NULL);
        expectRefused("opendir", fxopendir(n.name) == NULL);
        expectRefused("readlink", fxreadlink(n.name, buf, 8) == -1);
        expectRefused("getenv", fxgetenv(n.name) == NULL);
        // Last: a FIFO wrongly made would block the opens above.
        expectRefused("mkfifo", fxmkfifo(n.name, 0600) == -1);
        expectRefused("mknod", fxmknod(n.name, S_IFIFO | 0600, 0) == -1);
    }
    // The decoys survive only if neither fxremove nor fxrename acted on a shortened or substituted
    // name.
    EXPECT_TRUE(exists(dir.file("a"), S_IFREG));
    EXPECT_TRUE(exists(dir.file("\xef\xbf\xbd"), S_IFREG));
    EXPECT_FALSE(exists(dir.file("other"), S_IFREG));
}

}  // namespace
