// Users, permissions and file names, judged against stat(1), id(1) and the
// files a test makes in a directory of its own.
#include "toolkit/FXWString.h"
#include "toolkit/fox/fxfileops.h"
#include "toolkit/fxfilenames.h"
#include "toolkit/fxwfiles.h"
#include "toolkit/tests/icu_environment.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace filenames_test {

namespace {

// The tables below hold UTF-8 literals while the toolkit takes UTF-16 text, so paths and
// expectations pass through here on the way in and through narrow() on the way back.
FXWString wide(const std::string& utf8) { return icu::UnicodeString::fromUTF8(utf8); }

// toUTF8String appends to out and returns a reference to it, so out has to start empty; the return
// copies it before the local is gone.
std::string narrow(const FXWString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// Command output ends in a line feed that the toolkit's strings lack: "root\n" becomes "root".
// Only the end is trimmed, and an empty string is left alone.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// ASSERT_GE can only be used in a function returning void, and its failure leaves just this
// helper, not the calling test. A file that already exists keeps its content, since O_TRUNC is not
// given.
void touch(const std::string& path) {
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

// The environment variable and the working directory as they were.
class SavedProcessState {
public:
    // The value of HOME is copied because a later setenv may invalidate the pointer getenv
    // returned. hadHome tells an unset variable from an empty one, which the string alone could
    // not do.
    SavedProcessState() {
        if (const char* h = std::getenv("HOME")) home = h, hadHome = true;
        char buf[4096];
        if (::getcwd(buf, sizeof buf)) cwd = buf;
    }
    // An unset HOME is removed again rather than set to "". An empty cwd means getcwd failed at
    // the start, and then the directory is left as it is.
    ~SavedProcessState() {
        if (hadHome)
            ::setenv("HOME", home.c_str(), 1);
        else
            ::unsetenv("HOME");
        if (!cwd.empty()) (void)::chdir(cwd.c_str());
    }

private:
    std::string home, cwd;
    bool hadHome = false;
};

class FileNames : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so saved is built before dir and outlives it: HOME
    // and the working directory are put back after dir's destructor has run. This happens even
    // when an ASSERT leaves a test early.
    SavedProcessState saved;
    testsupport::temp_dir dir;
    FXWString at(const std::string& name) const { return wide(dir.file(name)); }
};

// One entry of each kind is made in the test's directory, and the text built from its st_mode is
// compared with what the stat command prints. Modes that are awkward to create, or on which the
// two differ, are passed as plain numbers afterwards.
TEST_F(FileNames, PermissionsAsStatShowsThem) {
    touch(dir.file("file"));
    ASSERT_EQ(::mkdir(dir.file("dir").c_str(), 0750), 0);
    ASSERT_EQ(::symlink("file", dir.file("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockPath = dir.file("sock");
    // sun_path is a fixed array and strcpy does not check its size. Strictly less leaves room for
    // the terminating zero.
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // In these modes the execute bit under each special bit is on, so both sides write small
    // letters: 04755 gives "-rwsr-xr-x", 02755 "-rwxr-sr-x" and 01777 "-rwxrwxrwt".
    struct Special {
        const char* name;
        mode_t mode;
    } specials[] = {{"suid", 04755}, {"sgid", 02755}, {"sticky", 01777}};
    for (const Special& s : specials) {
        touch(dir.file(s.name));
        // The mode given to open is cut by the umask and was 0644 anyway; chmod sets exactly the
        // bits asked for.
        ASSERT_EQ(::chmod(dir.file(s.name).c_str(), s.mode), 0);
    }

    for (const char* name : {"file", "dir", "link", "fifo", "sock", "suid", "sgid", "sticky"}) {
        struct stat st;
        // lstat describes the link itself, as the stat command does without -L. Following it would
        // give the mode of "file" and lose the leading 'l'.
        ASSERT_EQ(::lstat(dir.file(name).c_str(), &st), 0);
        FXWString perms;
        fxgetpermissions(perms, st.st_mode);
        auto stat = testsupport::run_command({"stat", "-c", "%A", dir.file(name)});
        ASSERT_EQ(stat.status, 0);
        EXPECT_EQ(narrow(perms), trimmed(stat.out)) << name;
    }
    ::close(sock);

    // Where the execute bit is off, stat writes 'S' and 'T'; the listing here
    // shows the special bit alone.
    FXWString perms;
    // 04644 has set-uid on and the owner's execute bit off. The 's' takes the place of the 'x', so
    // the owner part reads "rws" where stat would write "rwS".
    fxgetpermissions(perms, S_IFREG | 04644);
    EXPECT_EQ(narrow(perms), "-rwsr--r--");
    fxgetpermissions(perms, S_IFDIR | 01776);
    EXPECT_EQ(narrow(perms), "drwxrwxrwt");
    // Making device nodes takes privileges, but fxgetpermissions needs nothing more than the mode
    // bits, so values put together by hand will do.
    fxgetpermissions(perms, S_IFCHR | 0620);
    EXPECT_EQ(narrow(perms), "crw--w----");
    fxgetpermissions(perms, S_IFBLK | 0660);
    EXPECT_EQ(narrow(perms), "brw-rw----");
    // With no file type bits set the first column is '?', and the nine others are dashes.
    fxgetpermissions(perms, 0);
    EXPECT_EQ(narrow(perms), "?---------");
}

TEST_F(FileNames, UserAndGroupNames) {
    FXWString name;
    fxgetusername(name, 0);
    auto id = testsupport::run_command({"id", "-un", "0"});
    ASSERT_EQ(id.status, 0);
    EXPECT_EQ(narrow(name), trimmed(id.out));
    fxgetgroupname(name, 0);
    // getent prints "name:password:gid:members", so the name is what stands before the first colon
    // and no trimming is needed.
    auto group = testsupport::run_command({"getent", "group", "0"});
    ASSERT_EQ(group.status, 0);
    EXPECT_EQ(narrow(name), group.out.substr(0, group.out.find(':')));

    // Ids no database holds.
    FXuint unknown = 3999999999u;
    // The fallback to digits can be seen only if no account has this id, so that is asserted
    // first. The number lies above the signed 32-bit range: printed as signed it would read
    // -294967297.
    ASSERT_EQ(::getpwuid(unknown), nullptr);
    fxgetusername(name, unknown);
    EXPECT_EQ(narrow(name), "3999999999");
    ASSERT_EQ(::getgrgid(unknown), nullptr);
    fxgetgroupname(name, unknown);
    EXPECT_EQ(narrow(name), "3999999999");
}

// The order of the steps is the test. fxgethomedir looks at HOME until it finds a non-empty value
// and then keeps it for the rest of the process, so the first two checks need a process in which
// no earlier call has found one.
TEST_F(FileNames, HomeDirectoryIsKeptOnceSet) {
    FXWString home;
    ::unsetenv("HOME");
    fxgethomedir(home);
    EXPECT_EQ(narrow(home), "");
    ::setenv("HOME", "", 1);
    fxgethomedir(home);
    EXPECT_EQ(narrow(home), "") << "empty is no home";
    ::setenv("HOME", "/home/first", 1);
    fxgethomedir(home);
    EXPECT_EQ(narrow(home), "/home/first") << "unset and empty were read again";
    ::setenv("HOME", "/home/second", 1);
    fxgethomedir(home);
    EXPECT_EQ(narrow(home), "/home/first") << "once read it is kept";

    // The kept "/home/first" is used, although HOME now says "/home/second". A tilde expands only
    // as the first character and only when it stands alone or before a slash, so "~user/x", "/a/~"
    // and "x~" come back unchanged.
    struct Case {
        const char* path;
        const char* expanded;
    } cases[] = {{"~", "/home/first"},   {"~/x", "/home/first/x"},
                 {"~user/x", "~user/x"}, {"", ""},
                 {"/a/~", "/a/~"},       {"x~", "x~"}};
    for (const Case& c : cases) {
        // Starting from junk shows that the output is replaced, which matters most for the empty
        // path, where the result is empty too.
        FXWString out = u"junk";
        fxexpand(out, wide(c.path));
        EXPECT_EQ(narrow(out), c.expanded) << c.path;
    }
}

TEST_F(FileNames, PathPieces) {
    // The four functions share one signature, so a row names the function to call, and what is its
    // label in failure messages. A title loses only the last suffix ("x.tar.gz" gives "x.tar"),
    // and a dot in a directory name does not shorten it ("/a.b/c" gives "c").
    struct Case {
        void (*fn)(FXWString&, const FXWString&);
        const char* what;
        const char* path;
        const char* expected;
    } cases[] = {
        {fxfilepart, "filepart", "C:/x/y.txt", "y.txt"},
        {fxfilepart, "filepart", "/a/b", "b"},
        {fxfilepart, "filepart", "name", "name"},
        {fxfilepart, "filepart", "c:name", "name"},
        {fxfilepart, "filepart", "/a/", ""},
        {fxfiletitle, "filetitle", "C:/x/y.txt", "y"},
        {fxfiletitle, "filetitle", "/a.b/c", "c"},
        {fxfiletitle, "filetitle", "x.tar.gz", "x.tar"},
        {fxfileext, "fileext", "a.b/c", "b/c"},
        {fxfileext, "fileext", "x.tar.gz", "gz"},
        {fxfileext, "fileext", "none", ""},
        {fxdirpart, "dirpart", "/x/y", "/x/"},
        {fxdirpart, "dirpart", "/", "/"},
    };
    for (const Case& c : cases) {
        FXWString out = u"junk";
        c.fn(out, wide(c.path));
        EXPECT_EQ(narrow(out), c.expected) << c.what << "(" << c.path << ")";
    }

    FXWString out;
    // fxdirpart depends on the disk as well as on the text: an existing directory comes back
    // whole, while "/x/y" above is cut after its last slash, which takes for granted that no such
    // directory exists.
    fxdirpart(out, wide(dir.path()));
    EXPECT_EQ(narrow(out), dir.path()) << "a directory is its own directory part";
    // A bare name has no slash to cut at, so the change of directory has to come first. The answer
    // carries no trailing slash, unlike "/x/" in the table.
    ASSERT_EQ(fxchdir(wide(dir.path())), 0);
    fxdirpart(out, u"y");
    EXPECT_EQ(narrow(out), dir.path()) << "a bare name lies in the working directory";

    // Exactly one slash ends up between the two parts whether or not the directory brings its own.
    // An empty directory adds none, otherwise "b" would turn into the absolute "/b".
    struct Join {
        const char* dir;
        const char* name;
        const char* joined;
    } joins[] = {{"/a/", "b", "/a/b"}, {"/a", "b", "/a/b"}, {"", "b", "b"}, {"/", "b", "/b"}};
    for (const Join& j : joins) {
        fxjoinpath(out, wide(j.dir), wide(j.name));
        EXPECT_EQ(narrow(out), j.joined) << j.dir << " + " << j.name;
    }
    ::setenv("HOME", "/h", 1);
    FXWString home;
    fxgethomedir(home);
    // The home directory is kept once read, so setting HOME works here only if nothing in this
    // process read it before. After HomeDirectoryIsKeptOnceSet it is still "/home/first", and the
    // check is passed over.
    if (narrow(home) == "/h") {
        fxjoinpath(out, u"~", u"b");
        EXPECT_EQ(narrow(out), "/h/b") << "the directory is expanded";
    }

    // A root is a single slash, or one letter, a colon and a slash. "c:" lacks the slash, "1:/"
    // starts with a digit and "//" has one slash too many.
    struct Root {
        const char* path;
        bool root;
    } roots[] = {{"/", true},   {"c:/", true}, {"Z:/", true}, {"//", false},
                 {"c:", false}, {"", false},   {"/a", false}, {"1:/", false}};
    for (const Root& r : roots) EXPECT_EQ(bool(fxisroot(wide(r.path))), r.root) << r.path;
}

TEST_F(FileNames, ExistenceKindsAndIdentity) {
    touch(dir.file("f"));
    ASSERT_EQ(::mkdir(dir.file("d").c_str(), 0755), 0);
    ASSERT_EQ(::link(dir.file("f").c_str(), dir.file("hard").c_str()), 0);
    // Link targets are resolved from the directory that holds the link, so these short names work
    // whatever the working directory is.
    ASSERT_EQ(::symlink("f", dir.file("soft").c_str()), 0);
    ASSERT_EQ(::symlink("d", dir.file("softdir").c_str()), 0);
    ASSERT_EQ(::symlink("absent", dir.file("dangling").c_str()), 0);

    // All three questions follow links: "softdir" counts as a directory, and "dangling" answers
    // like "absent" because its target does not exist.
    struct Case {
        const char* name;
        bool exists, isdir, isfile;
    } cases[] = {{"f", true, false, true},          {"d", true, true, false},
                 {"soft", true, false, true},       {"softdir", true, true, false},
                 {"dangling", false, false, false}, {"absent", false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(bool(fxexists(at(c.name))), c.exists) << c.name;
        EXPECT_EQ(bool(fxisdir(at(c.name))), c.isdir) << c.name;
        EXPECT_EQ(bool(fxisfile(at(c.name))), c.isfile) << c.name;
    }
    EXPECT_FALSE(fxexists(u""));

    // A hard link is a second name for the same inode, hence identical. Unlike the checks above,
    // fxidentical does not follow a symbolic link, so "soft" differs from the file it points to.
    EXPECT_TRUE(fxidentical(at("f"), at("hard")));
    EXPECT_FALSE(fxidentical(at("f"), at("soft"))) << "a link is a file of its own";
    EXPECT_FALSE(fxidentical(at("f"), at("d")));
    EXPECT_FALSE(fxidentical(at("f"), at("absent")));
}

TEST_F(FileNames, IdentityNeedsTheSameFileSystem) {
    // The roots of /proc and /sys share inode number 1 on two file systems;
    // they are only looked at.
    struct stat p, s;
    // The case needs two existing paths with equal inode numbers on different devices. Only then
    // would a comparison by inode number alone wrongly say they are the same file.
    if (::lstat("/proc", &p) != 0 || ::lstat("/sys", &s) != 0 || p.st_ino != s.st_ino || p.st_dev == s.st_dev)
        GTEST_SKIP() << "no two roots with one inode number on this machine";
    EXPECT_FALSE(fxidentical(u"/proc", u"/sys"));
    EXPECT_TRUE(fxidentical(u"/proc", u"/proc"));
}

// Numbers are tried upward from 1 and the first free name is returned. The test takes each
// returned name itself before it asks again.
TEST_F(FileNames, BackupNamesSkipTakenOnes) {
    FXWString out;
    fxbakname(out, at("x"));
    EXPECT_EQ(narrow(out), dir.file("x.~1~"));
    touch(dir.file("x.~1~"));
    fxbakname(out, at("x"));
    EXPECT_EQ(narrow(out), dir.file("x.~2~"));
    // A dangling link holds its name too.
    ASSERT_EQ(::symlink("nowhere", dir.file("x.~2~").c_str()), 0);
    // fxexists is false for a dangling link, so a search built on it would hand out "x.~2~" again.
    fxbakname(out, at("x"));
    EXPECT_EQ(narrow(out), dir.file("x.~3~"));
}

TEST_F(FileNames, CurrentDirectoryAndMakingDirectories) {
    ASSERT_EQ(fxmakedir(at("sub"), 0700), 0);
    struct stat st;
    ASSERT_EQ(::stat(dir.file("sub").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(fxmakedir(at("sub"), 0700), -1);
    // errno is read straight after the failing call; another call in between could overwrite it.
    EXPECT_EQ(errno, EEXIST);

    ASSERT_EQ(fxchdir(at("sub")), 0);
    FXWString cwd;
    fxgetcurrentdir(cwd);
    EXPECT_EQ(narrow(cwd), dir.file("sub"));
    EXPECT_GT(fxgetpid(), 0);
    EXPECT_EQ(fxgetpid(), FXint(::getpid()));
}

TEST_F(FileNames, SearchPathAndMoveOver) {
    ASSERT_EQ(::mkdir(dir.file("a").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("b").c_str(), 0755), 0);
    touch(dir.file("b/foxrc"));
    FXWString out = u"junk";
    // The list starts with two empty entries, which must not stop the search. "b/" brings its own
    // slash, yet the result has only one, and "absent" does not exist.
    FXWString list = wide("::" + dir.file("a") + ":" + dir.file("b") + "/:" + dir.file("absent"));
    fxsearchpath(out, list, u"foxrc");
    EXPECT_EQ(narrow(out), dir.file("b/foxrc"));
    touch(dir.file("a/foxrc"));
    fxsearchpath(out, list, u"foxrc");
    EXPECT_EQ(narrow(out), dir.file("a/foxrc")) << "the first directory that holds it";
    // out still holds the previous hit here, so the empty result shows that a failed search clears
    // it.
    fxsearchpath(out, list, u"other");
    EXPECT_EQ(narrow(out), "");

    int fd = ::open(dir.file("new").c_str(), O_CREAT | O_WRONLY, 0644);
    // Three bytes mark the source. The target is empty, so its size after the move tells which of
    // the two files is there.
    ASSERT_EQ(::write(fd, "new", 3), 3);
    ::close(fd);
    touch(dir.file("old"));
    EXPECT_TRUE(fxmovefile(at("new"), at("old")));
    struct stat st;
    ASSERT_EQ(::stat(dir.file("old").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3) << "the target was replaced";
    EXPECT_NE(::access(dir.file("new").c_str(), F_OK), 0);
    // The first move took "new" away, so the second has no source and must report failure.
    EXPECT_FALSE(fxmovefile(at("new"), at("old")));
}

}  // namespace

}  // namespace filenames_test
