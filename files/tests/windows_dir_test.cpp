// The drive-letter path syntax, through a minimal directory that only
// reaches resolve and valid_name.
#include "files/drives/windows_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace windows_dir_test {

namespace {

// The overrides answer null or a fixed value, so the tests need no real drive. The using lines
// make the inherited open_rw and open_write overloads visible again, which the overrides here
// would otherwise hide, and open up resolve and valid_name to the tests.
class test_dir : public windows_dir {
public:
    // Stores the path as given, without resolve, so a test can start from any base. The bases used
    // here are empty or end in a separator.
    explicit test_dir(std::u16string path) { wide_path = std::move(path); }

    using rio_dir::open_rw;
    using rio_dir::open_write;
    using windows_dir::resolve;
    using windows_dir::valid_name;

    // open_dir answers a directory on the resolved path; the rest is not
    // needed to reach the syntax.
    test_dir* open_dir(const char16_t* name) override {
        std::u16string r;
        if (!resolve(r, name)) return nullptr;
        // The new directory belongs to the caller; r is already in resolved form and goes in
        // unchanged.
        return new test_dir(r);
    }
    i_dir* open_dir(iterator*) override { return nullptr; }
    si_file* open_file(const char16_t*) override { return nullptr; }
    si_file* open_file(iterator*) override { return nullptr; }
    iterator* entries() override { return nullptr; }
    iterator* find(const char16_t*) override { return nullptr; }
    iterator* find(const identifier*) override { return nullptr; }
    // A fresh object on each call, which the caller must delete.
    iterator* self_entry() override { return new root_iterator; }
    std::uint32_t relation(i_dir*) override { return 2; }
    std::int32_t compare(const identifier*, const identifier*) override { return 1; }
    o_file* create(const char16_t*) override { return nullptr; }
    void remove(const char16_t*) override {}
    void rename(const char16_t*, const char16_t*) override {}
    void make_dir(const char16_t*) override {}
    void remove_dir(const char16_t*) override {}
    ro_file* open_write(iterator*) override { return nullptr; }
    ro_file* open_write(const char16_t*) override { return nullptr; }
    rio_file* open_rw(const char16_t*) override { return nullptr; }
    rio_file* open_rw(iterator*) override { return nullptr; }
};

// Cannot be mistaken for a result, as '<' is refused in names. An empty string would not do,
// because climbing above a drive resolves to exactly that.
const std::u16string untouched = u"<untouched>";

// The result of resolve, untouched for a refusal, "throws" for file_error.
std::u16string resolved(const std::u16string& base, const std::u16string& path) {
    test_dir d(base);
    std::u16string r = untouched;
    try {
        if (!d.resolve(r, path.c_str())) {
            // A refusal must leave the output argument alone, not just answer false.
            EXPECT_EQ(r, untouched);
        }
    } catch (file_error e) {
        // Another file_error value fails the test here, even though the text returned is the same.
        EXPECT_EQ(e, file_error_reserved_name);
        return u"throws";
    }
    return r;
}

std::string show(const std::u16string& s) {
    std::string out;
    for (char16_t u : s) out += u < 0x80 ? static_cast<char>(u) : '?';
    // Only for failure messages: units from 0x80 up become '?', so the printed path may differ
    // from the one tested.
    return out;
}

}  // namespace

TEST(WindowsDir, Resolve) {
    // The first string holds 254 units and the second 256. With its dot the first makes a
    // component of 255, which is accepted and then loses the dot; 256 units are refused.
    const std::u16string name255(254, u'n'), name256 = name255 + u"nn";
    struct {
        std::u16string base, path, result;
    } cases[] = {
        {u"D:\\A\\", u"d:foo", u"D:\\A\\foo\\"},
        {u"D:\\A\\", u"e:", u"E:\\"},
        {u"D:\\A\\", u"d:", u"D:\\A\\"},
        {u"D:\\A\\", u"d:\\", u"D:\\"},
        {u"D:\\A\\", u"D:/x/./y", u"D:\\x\\y\\"},
        {u"", u"c:", u"C:\\"},
        {u"C:\\A\\B\\", u"\\x", u"C:\\x\\"},
        {u"C:\\A\\", u"..\\..\\..", u""},
        {u"C:\\A\\", u"..", u"C:\\"},
        {u"\\\\HOST\\SHARE\\", u"..", u"\\\\HOST\\"},
        {u"\\\\HOST\\", u"..", u""},
        {u"\\\\HOST\\SHARE\\", u"\\y", u"\\\\HOST\\SHARE\\y\\"},
        {u"\\\\HOST\\SHARE\\DIR\\", u"/y", u"\\\\HOST\\SHARE\\y\\"},
        {u"C:\\", u"name. . .", u"C:\\name\\"},
        {u"C:\\", name255 + u".", u"C:\\" + name255 + u"\\"},
        {u"C:\\", u"com0", u"C:\\com0\\"},
        {u"C:\\", u"com10", u"C:\\com10\\"},
        {u"C:\\", u"console", u"C:\\console\\"},
        {u"C:\\", u"auxx", u"C:\\auxx\\"},
        {u"C:\\", u"q:", u"Q:\\"},
        {u"X:\\", u"\\\\host", u"\\\\host\\"},
        {u"X:\\", u"\\\\?\\UNC\\host\\share", u"\\\\host\\share\\"},
        {u"X:\\", u"//?/unc/host/share", u"\\\\host\\share\\"},
        {u"X:\\", u"\\\\?\\long\\path", u"\\\\?\\long\\path\\"},
        // Refused: the result stays untouched.
        {u"", u"\\x", untouched},
        {u"", u"name", untouched},
        {u"C:\\", u"...", untouched},
        {u"C:\\", u". .", untouched},
        {u"C:\\", u"a*b", untouched},
        {u"C:\\", u"x\\a:b", untouched},
        {u"C:\\", u"a<b", untouched},
        {u"C:\\", name256, untouched},
        {u"C:\\", u"", untouched},
        {u"C:\\", u"\\\\", untouched},
        {u"C:\\", u"\\\\?\\", untouched},
        {u"C:\\", u"\\\\?\\C:\\x", untouched},
        {u"\\\\HOST\\", u"\\y", untouched},
        // Reserved device names throw.
        {u"C:\\", u"con", u"throws"},
        {u"C:\\", u"Con.txt", u"throws"},
        {u"C:\\", u"CON.", u"throws"},
        {u"C:\\", u"lpt9", u"throws"},
        {u"C:\\", u"nul  .x", u"throws"},
        {u"C:\\", u"LPT1 .X", u"throws"},
        {u"C:\\", u"prn   ", u"throws"},
        {u"C:\\", u"x\\aux\\y", u"throws"},
    };
    // A new directory is built for each row, so the rows do not depend on their order.
    for (const auto& c : cases)
        EXPECT_EQ(resolved(c.base, c.path), c.result) << show(c.base) << " + " << show(c.path);
}

TEST(WindowsDir, ValidNames) {
    struct {
        std::u16string base, name;
        bool valid;
    } cases[] = {
        {u"", u"c:", true},        {u"", u"Z:", true},         {u"", u"c:\\", false},
        {u"", u"cc:", false},      {u"", u"1:", false},        {u"C:\\", u"a b", true},
        {u"C:\\", u"a.b", true},   {u"C:\\", u" . ", false},   {u"C:\\", u"a:b", false},
        {u"C:\\", u"a\\b", false}, {u"C:\\", u"a\x01", false}, {u"C:\\", u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test_dir(c.base).valid_name(c.name.c_str()), c.valid)
            << show(c.base) << " " << show(c.name);
}

TEST(WindowsDir, RootIteratorAndParents) {
    // The empty path stands for the level above the drives, the same one that resolve answers for
    // ".." on C:\.
    test_dir drives(u"");
    std::unique_ptr<i_dir::iterator> root(drives.self_entry());
    EXPECT_EQ(std::u16string(root->name()), u"");
    EXPECT_EQ(root->kind(), 16u);
    EXPECT_EQ(root->size() + root->allocated(), 0u);
    EXPECT_EQ(root->identifier(), nullptr);
    // Moving on leaves the error at 0 here, whereas the archive iterator in the zip tests reports
    // 2 at its end.
    root->next();
    EXPECT_EQ(root->error, 0u);

    test_dir d(u"D:\\A\\");
    EXPECT_EQ(std::u16string(d.path()), u"D:\\A\\");
    EXPECT_EQ(d.separator(), u'\\');
    EXPECT_TRUE(d.is_separator(u'/'));
    // The cursor column counts the units taken up by the head. For x\y/z that is 4, which leaves
    // "z" as the last name; "plain" has no head, so the directory itself is opened and the cursor
    // stays.
    struct {
        const char16_t* path;
        const char16_t* opened;
        std::size_t cursor;
    } cases[] = {
        {u"C:file", u"C:\\", 2},
        {u"x\\y/z", u"D:\\A\\x\\y\\", 4},
        {u"plain", u"D:\\A\\", 0},
    };
    for (const auto& c : cases) {
        const char16_t* cursor = c.path;
        std::unique_ptr<rio_dir> p(d.open_parent(cursor));
        ASSERT_TRUE(p);
        EXPECT_EQ(std::u16string(p->path()), c.opened);
        // Compares addresses, not text: the cursor must still point into the caller's own string.
        EXPECT_EQ(cursor, c.path + c.cursor);
        // The writable side answers the same way.
        cursor = c.path;
        // The call goes through an o_dir pointer so that the open_parent of that class is chosen.
        o_dir* writable = &d;
        std::unique_ptr<o_dir> w(writable->open_parent(cursor));
        EXPECT_TRUE(w);
        EXPECT_EQ(cursor, c.path + c.cursor);
    }
    // A refused head leaves the cursor.
    const char16_t* bad = u"a*b\\c";
    EXPECT_EQ(d.open_parent(bad), nullptr);
    // The name a*b before the separator is what gets refused, and the caller can still report the
    // whole path.
    EXPECT_EQ(std::u16string(bad), u"a*b\\c");
}

}  // namespace windows_dir_test
