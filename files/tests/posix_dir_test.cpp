// The POSIX directory: its path rule, operation codes, listings checked
// against find(1) and stat(1), and symbolic links followed by bytes.
#include "files/posix/binary_identifier.h"
#include "files/posix/posix_dir.h"
#include "files/tests/file_test_support.h"
#include "tools/testsupport/temp_dir.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using file_test::read_file;
using file_test::run;
using file_test::wide;
using file_test::write_file;

namespace {

std::string native(i_dir* d) {
    auto* p = dynamic_cast<posix_dir*>(d);
    return p ? p->native_path() : "<none>";
}

// bind makes the file at path and it outlives the close, which leaves a socket entry to list. The
// copy stops one byte short of the array, so the zero from a{} still ends the name.
void make_socket(const std::string& path) {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(s);
}

}  // namespace

// An absolute name replaces the directory, empty parts and "." fall away, and ".." at the root
// stays there: "/a/b" with "../../../c" climbs to "/a", "/" and "/" again, which gives "/c".
TEST(PosixDir, PathRule) {
    struct {
        const char* dir;
        const char16_t* name;
        const char* result;
    } cases[] = {
        {"/a/b", u"../../../c", "/c"},
        {"/a/b", u"/x//y/./z", "/x/y/z"},
        {"/", u"..", "/"},
        {"/a", u"..", "/"},
        {"/a", u"d/e", "/a/d/e"},
        {"/a", u".", "/a"},
        {"/", u"x/", "/x"},
    };
    for (const auto& c : cases) {
        posix_dir d(c.dir);
        std::unique_ptr<i_dir> r(d.open_dir(c.name));
        EXPECT_EQ(native(r.get()), c.result) << c.dir << " + " << file_test::narrow(c.name);
        EXPECT_EQ(d.error, 0u);
    }
    posix_dir root("/"), ab("/a/b");
    EXPECT_EQ(std::u16string(root.path()), u"/");
    EXPECT_EQ(std::u16string(ab.path()), u"/a/b/");
}

// The codes are 0 for the same path, 1 for a target inside the directory and 2 for the rest, a
// parent and null included.
TEST(PosixDir, Relation) {
    posix_dir a("/a"), root("/");
    posix_dir ab("/ab"), a_b("/a/b"), a2("/a");
    file_test::bare_dir other;
    // "/ab" starts with the text of "/a" but does not lie in it, so a comparison of prefixes must
    // also look for the slash. The root differs: its path already ends in one.
    struct {
        posix_dir& from;
        i_dir* to;
        std::uint32_t expected;
    } cases[] = {
        {a, &ab, 2},   {a, &a_b, 1}, {a, &a2, 0},    {a, &a, 0},
        {root, &a, 1}, {a_b, &a, 2}, {a, &other, 2}, {a, nullptr, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.from.relation(c.to), c.expected) << c.from.native_path() << " to " << native(c.to);
}

TEST(PosixDir, OperationCodes) {
    testsupport::temp_dir t;
    write_file(t.file("f"), "0123456789");
    ::mkdir(t.file("full").c_str(), 0755);
    write_file(t.file("full/x"), "");
    ::mkdir(t.file("empty").c_str(), 0755);
    posix_dir d(t.path());

    // open_dir hands back an object although nothing exists at the path; the absence shows at
    // entries(), which returns null and sets 7.
    std::unique_ptr<posix_dir> missing(d.open_dir(u"missing"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->entries(), nullptr);
    EXPECT_EQ(missing->error, 7u);

    struct {
        const char* what;
        std::function<bool()> call;
        // The code depends on the operation, not just on the cause: the name "missing" gives 1
        // from find, 8 from remove and 9 from rename.
        std::uint32_t code;
    } cases[] = {
        {"find missing", [&] { return d.find(u"missing") == nullptr; }, 1},
        {"create in missing dir", [&] { return d.create(u"missing/f") == nullptr; }, 10},
        {"open_file in missing dir", [&] { return d.open_file(u"missing/f") == nullptr; }, 7},
        {"remove missing",
         [&] {
             d.remove(u"missing");
             return true;
         },
         8},
        {"rename missing",
         [&] {
             d.rename(u"missing", u"other");
             return true;
         },
         9},
        {"make_dir existing",
         [&] {
             d.make_dir(u"full");
             return true;
         },
         10},
        {"remove_dir non-empty",
         [&] {
             d.remove_dir(u"full");
             return true;
         },
         8},
        {"find by no identifier",
         [&] { return d.find(static_cast<const i_dir::identifier*>(nullptr)) == nullptr; }, 7},
        {"open_file of no entry",
         [&] { return d.open_file(static_cast<i_dir::iterator*>(nullptr)) == nullptr; }, 7},
        {"name not in code page", [&] { return d.open_file(u"\xD800") == nullptr; }, 6},
        {"make_dir new",
         [&] {
             // The next row removes this directory again, so the two must stay in this order.
             d.make_dir(u"new");
             return true;
         },
         0},
        {"remove_dir new",
         [&] {
             d.remove_dir(u"new");
             return true;
         },
         0},
    };
    for (const auto& c : cases) {
        // 99 is none of the expected codes, so a call that leaves error alone fails its row, and
        // the rows expecting 0 show that success clears an earlier error.
        d.error = 99;
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(d.error, c.code) << c.what;
    }

    std::unique_ptr<posix_dir> empty(d.open_dir(u"empty"));
    // Unlike the missing directory above, an empty one yields an iterator. It stands at the end at
    // once, with 2 in its own error and 0 in the directory's.
    std::unique_ptr<i_dir::iterator> none(empty->entries());
    ASSERT_TRUE(none);
    EXPECT_EQ(empty->error, 0u);
    EXPECT_EQ(none->error, 2u);

    // Opening for writing neither creates nor shortens.
    std::unique_ptr<o_file> w(d.open_write(u"f"));
    ASSERT_TRUE(w);
    std::uint32_t done = 0;
    // Two bytes go over the first two of ten, so "0123456789" becomes "ab23456789"; a file
    // shortened on opening would hold just "ab".
    w->write("ab", 2, done);
    w->flush();
    EXPECT_EQ(w->error, 0u);
    w.reset();
    write_file(t.file("expected"), "ab23456789");
    EXPECT_EQ(run("cmp " + t.file("f") + " " + t.file("expected") + " && echo same"), "same\n");
    EXPECT_EQ(d.open_write(u"nothere"), nullptr);
    EXPECT_EQ(d.error, 7u);
}

TEST(PosixDir, ListingMatchesFind) {
    testsupport::temp_dir t;
    // A subdirectory with a fixed name, because self_entry is checked against "d" below.
    const std::string D = t.file("d");
    ::mkdir(D.c_str(), 0750);
    // 5000 is no multiple of 512, so mixing up size() and allocated() would show.
    write_file(D + "/file", std::string(5000, 'z'));
    write_file(D + "/.hidden", "h");
    ::chmod((D + "/.hidden").c_str(), 0600);
    ::mkdir((D + "/sub").c_str(), 0711);
    ASSERT_EQ(::symlink("file", (D + "/link").c_str()), 0);
    ASSERT_EQ(::mkfifo((D + "/fifo").c_str(), 0640), 0);
    make_socket(D + "/sock");

    std::multiset<std::string> expected;
    std::istringstream found(run("find " + D + " -mindepth 1 -maxdepth 1 -printf '%f %s %b %y %T@ %m\\n'"));
    for (std::string line; std::getline(found, line);) {
        // Whole seconds: cut the fraction of %T@.
        std::size_t dot = line.rfind('.');
        std::size_t space = line.rfind(' ');
        // The mode has no dot, so the last dot is the one in the time: "file 5000 16 f
        // 1700000000.25 644" becomes "file 5000 16 f 1700000000 644".
        expected.insert(line.substr(0, dot) + line.substr(space));
    }
    ASSERT_EQ(expected.size(), 6u);

    // Indexed by kind(), this gives find's %y letter: 0 is a regular file, 1 a character device, 5
    // a link, 7 a directory. A change to the kind numbers must be made here too.
    const char letters[] = "fcbpsl?d";
    posix_dir d(D);
    std::multiset<std::string> listed;
    std::unique_ptr<i_dir::iterator> it(d.entries());
    ASSERT_TRUE(it);
    // entries() already stands on the first entry, so next() comes after the body. The loop ends
    // on any error; the check for 2 afterwards tells the normal end from a failure.
    for (; it->error == 0; it->next()) {
        std::string name = file_test::narrow(it->name());
        std::uint32_t kind_before = it->kind();
        std::ostringstream line;
        // Units are brought to those of find: bytes to 512-byte blocks, milliseconds to seconds,
        // and the mode cut to its permission bits in octal.
        line << name << ' ' << it->size() << ' ' << it->allocated() / 512 << ' ' << letters[it->kind()] << ' '
             << it->modified() / 1000 << ' ' << std::oct << (it->mode() & 07777);
        EXPECT_EQ(it->kind(), kind_before) << name;
        EXPECT_EQ(it->is_hidden(), name == ".hidden") << name;
        EXPECT_EQ(it->links(), name == "sub" ? 2u : 1u) << name;
        EXPECT_EQ(it->user(), ::getuid()) << name;
        listed.insert(line.str());
    }
    EXPECT_EQ(it->error, 2u);
    EXPECT_EQ(listed, expected);

    posix_dir dev("/dev");
    std::unique_ptr<i_dir::iterator> null(dev.find(u"null"));
    ASSERT_TRUE(null);
    EXPECT_EQ(null->kind(), 1u);
    EXPECT_EQ(std::u16string(null->name()), u"null");
    // An iterator from find holds one entry and cannot move on: next() gives 14 here, not the 2
    // that marks the end of a listing.
    null->next();
    EXPECT_EQ(null->error, 14u);

    std::unique_ptr<i_dir::iterator> self(d.self_entry());
    ASSERT_TRUE(self);
    EXPECT_EQ(std::u16string(self->name()), u"d");
    EXPECT_EQ(self->kind(), 7u);
    posix_dir root("/");
    std::unique_ptr<i_dir::iterator> root_entry(root.self_entry());
    ASSERT_TRUE(root_entry);
    EXPECT_EQ(std::u16string(root_entry->name()), u"/");
}

TEST(PosixDir, SpaceMatchesStat) {
    testsupport::temp_dir t;
    posix_dir d(t.path());
    struct figures {
        std::uint64_t unit = 0, blocks = 0, bfree = 0, bavail = 0;
    };
    auto stat_figures = [&t] {
        figures f;
        // If stat prints nothing usable the figures stay 0, which the check of before.unit
        // catches.
        std::istringstream s(run("stat -f -c '%S %b %f %a' " + t.path()));
        s >> f.unit >> f.blocks >> f.bfree >> f.bavail;
        return f;
    };
    // Other processes write and remove files on the same file system while
    // this runs. The figures are read between two readings of stat, again
    // until the two agree (nothing changed meanwhile), fifty tries at most;
    // then they must lie between the two, give or take the margin.
    std::uint64_t total = 0, free = 0, avail = 0;
    figures before, after;
    for (int tries = 0; tries < 50; ++tries) {
        before = stat_figures();
        d.space(total, free, avail);
        after = stat_figures();
        if (before.bfree == after.bfree && before.bavail == after.bavail) break;
    }
    EXPECT_EQ(d.error, 0u);
    ASSERT_NE(before.unit, 0u);
    EXPECT_EQ(total, before.unit * before.blocks);
    const std::uint64_t margin = 64ull * 1024 * 1024;
    auto between = [margin](std::uint64_t got, std::uint64_t a, std::uint64_t b) {
        // The margin is added on both sides and never subtracted, since the values are unsigned
        // and a small one would wrap round. Free space may grow or shrink between the readings,
        // hence min and max.
        return got + margin >= std::min(a, b) && got <= std::max(a, b) + margin;
    };
    EXPECT_TRUE(between(free, before.unit * before.bfree, after.unit * after.bfree))
        << free << " against " << before.unit * before.bfree << " and " << after.unit * after.bfree;
    EXPECT_TRUE(between(avail, before.unit * before.bavail, after.unit * after.bavail))
        << avail << " against " << before.unit * before.bavail << " and " << after.unit * after.bavail;

    posix_dir gone(t.file("missing"));
    // The variables still hold the figures from above, so the zero sum shows that a failed call
    // clears them.
    gone.space(total, free, avail);
    EXPECT_EQ(gone.error, 1u);
    EXPECT_EQ(total + free + avail, 0u);
}

TEST(PosixDir, ResolveLink) {
    testsupport::temp_dir t;
    const std::string T = t.path();
    ::mkdir((T + "/x").c_str(), 0755);
    ::mkdir((T + "/a").c_str(), 0755);
    write_file(T + "/x/t", "target");
    write_file(T + "/file", "file");
    ::symlink("l2", (T + "/l1").c_str());
    ::symlink("file", (T + "/l2").c_str());
    ::symlink("../x/t", (T + "/a/rel").c_str());
    ::symlink((T + "/x/t").c_str(), (T + "/abs").c_str());
    ::symlink("nowhere", (T + "/dangling").c_str());
    // The chain runs from L0 to L130, which does not exist. The expected answer for L0 is L128:
    // after 128 steps following stops, and the name reached is handed back although it is still a
    // link.
    for (int i = 0; i < 130; ++i) {
        const std::string next = 'L' + std::to_string(i + 1);
        ::symlink(next.c_str(), (T + "/L" + std::to_string(i)).c_str());
    }
    ::symlink("b", (T + "/a/loop_a").c_str());
    ::symlink("loop_a", (T + "/a/b").c_str());

    // Relative targets count from the link's own directory, so "../x/t" in "/a" leads to "/x". A
    // target need not exist. The loop of two also fits 128 steps: an even number ends where it
    // began, at loop_a.
    struct {
        const char* dir;
        const char16_t* link;
        std::string result_dir;
        const char* result_name;
    } cases[] = {
        {"", u"l1", T, "file"},          {"/a", u"rel", T + "/x", "t"}, {"", u"abs", T + "/x", "t"},
        {"", u"dangling", T, "nowhere"}, {"", u"L0", T, "L128"},        {"/a", u"loop_a", T + "/a", "loop_a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(file_test::narrow(c.link));
        posix_dir d(T + c.dir);
        std::unique_ptr<i_dir::iterator> it(d.find(c.link));
        ASSERT_TRUE(it);
        i_dir* dir = nullptr;
        i_dir::identifier* id = nullptr;
        ASSERT_TRUE(it->resolve_link(dir, id));
        std::unique_ptr<i_dir> dir_owner(dir);
        std::unique_ptr<i_dir::identifier> id_owner(id);
        EXPECT_EQ(native(dir), c.result_dir);
        auto* b = dynamic_cast<binary_identifier*>(id);
        ASSERT_TRUE(b);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(b->bytes())), c.result_name);
        // The length includes the closing zero, so "file" counts 5.
        EXPECT_EQ(b->length(), std::strlen(c.result_name) + 1);
        // A second call hands back the same answer.
        i_dir* dir2 = nullptr;
        i_dir::identifier* id2 = nullptr;
        // The caller owns what each call hands out, so the second pair gets owners of its own, and
        // the identifiers are compared by content.
        ASSERT_TRUE(it->resolve_link(dir2, id2));
        std::unique_ptr<i_dir> d2(dir2);
        std::unique_ptr<i_dir::identifier> i2(id2);
        EXPECT_EQ(native(dir2), c.result_dir);
        EXPECT_EQ(dir->compare(id, id2), 0);
    }

    // Not a link: false, nothing handed back.
    posix_dir d(T);
    std::unique_ptr<i_dir::iterator> plain(d.find(u"file"));
    i_dir* none_dir = nullptr;
    i_dir::identifier* none_id = nullptr;
    EXPECT_FALSE(plain->resolve_link(none_dir, none_id));
    EXPECT_EQ(none_dir, nullptr);
}

TEST(PosixDir, IdentifiersNameEntries) {
    testsupport::temp_dir t;
    write_file(t.file("one"), "1");
    write_file(t.file("two"), "22");
    posix_dir d(t.path());
    std::unique_ptr<i_dir::identifier> kept;
    std::vector<std::unique_ptr<i_dir::identifier>> all;
    {
        std::unique_ptr<i_dir::iterator> it(d.entries());
        for (; it->error == 0; it->next()) {
            std::unique_ptr<i_dir::identifier> id(it->identifier());
            ASSERT_TRUE(id);
            std::unique_ptr<i_dir::iterator> again(d.find(id.get()));
            ASSERT_TRUE(again);
            EXPECT_EQ(std::u16string(again->name()), std::u16string(it->name()));
            EXPECT_EQ(again->size(), it->size());
            // The clone must be taken before the move below, which leaves id null.
            if (std::u16string(it->name()) == u"two") kept.reset(id->clone());
            all.push_back(std::move(id));
        }
    }
    ASSERT_TRUE(kept);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NE(d.compare(all[0].get(), all[1].get()), 0);
    std::unique_ptr<i_dir::iterator> two(d.find(kept.get()));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    // Each source is destroyed before its clone is read, so a clone that merely pointed at the
    // bytes of the original would fail here.
    all.clear();
    std::unique_ptr<i_dir::identifier> copy(kept->clone());
    kept.reset();
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(dynamic_cast<binary_identifier*>(copy.get())->bytes())),
        "two");
    binary_identifier empty(nullptr, 0);
    EXPECT_EQ(empty.bytes(), nullptr);
    std::unique_ptr<i_dir::identifier> empty_copy(empty.clone());
}

TEST(PosixFile, IsRegularAsksTheOpenDescriptor) {
    testsupport::temp_dir t;
    write_file(t.file("f"), "x");
    ::mkdir(t.file("d").c_str(), 0755);
    ::symlink(t.file("f").c_str(), t.file("link").c_str());
    posix_dir d(t.path());
    // Opening follows the link, so "link" answers for its target. A directory and a device open as
    // well, which is why a caller that needs a plain file has to ask is_regular().
    struct {
        const char16_t* name;
        bool regular;
    } cases[] = {{u"f", true}, {u"link", true}, {u"d", false}, {u"/dev/null", false}};
    for (const auto& c : cases) {
        std::unique_ptr<posix_file> file(d.open_file(c.name));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->is_regular(), c.regular);
    }
}

// An exclusive create makes only new files: an existing file keeps its bytes,
// a link (dangling or not) is neither followed nor replaced.
TEST(PosixDir, CreateNewNeverTouchesWhatExists) {
    testsupport::temp_dir t;
    write_file(t.file("old.ini"), "keep me");
    ASSERT_EQ(::symlink("nowhere", t.file("dangling.ini").c_str()), 0);
    ASSERT_EQ(::symlink("old.ini", t.file("link.ini").c_str()), 0);
    posix_dir d(t.path());

    for (const char16_t* taken : {u"old.ini", u"dangling.ini", u"link.ini"}) {
        SCOPED_TRACE(std::string(taken, taken + std::char_traits<char16_t>::length(taken)).c_str());
        EXPECT_EQ(d.create_new(taken), nullptr);
        EXPECT_EQ(d.error, 10u);
    }
    EXPECT_EQ(read_file(t.file("old.ini")), "keep me");
    // Creating without exclusivity would follow the dangling link and make "nowhere". lstat looks
    // at the names themselves, so it shows both that no target appeared and that the link is still
    // a link.
    struct stat st {};
    EXPECT_NE(::lstat(t.file("nowhere").c_str(), &st), 0) << "the link's target was made";
    ASSERT_EQ(::lstat(t.file("dangling.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    std::unique_ptr<posix_file> fresh(d.create_new(u"fresh.ini"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(d.error, 0u);
    fresh.reset();
    EXPECT_EQ(read_file(t.file("fresh.ini")), "");
}
