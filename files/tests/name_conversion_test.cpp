// File names between UTF-16 and the kernel's bytes: every byte string comes
// back unchanged, whatever the code page decodes.
#include "files/posix/posix_dir.h"
#include "files/tests/file_test_support.h"
#include "files/text/name_conversion.h"
#include "tools/testsupport/temp_dir.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

// Selects the code page for the enclosing block and resets it at the end. The setting is global,
// so the object needs a name; a temporary would reset it at once.
struct code_page {
    explicit code_page(const char* name) { name_conversion_testing::reset(name); }
    ~code_page() { name_conversion_testing::reset(nullptr); }
};

std::string to_bytes(const std::u16string& text) {
    auto b = name_to_bytes(text.c_str());
    // The marker keeps a failed conversion apart from an empty name in the comparisons.
    return b ? std::string(b.get()) : std::string("<null>");
}

std::u16string from_bytes(const std::string& bytes) {
    auto t = name_from_bytes(bytes.c_str());
    return t ? std::u16string(t.get()) : std::u16string(u"<null>");
}

}  // namespace

TEST(NameConversion, Utf8BothWays) {
    code_page cp("utf8");
    // A byte that does not decode becomes U+F800 plus its value, so 0xE9 gives U+F8E9. EF A3 A9 is
    // the valid UTF-8 form of that same mark; decoded normally it would be confused with the
    // single byte, so its three bytes are marked one by one.
    struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xC3\xA9", u"\u00E9"},
        {"\xE9", u"\uF8E9"},
        {"\xEF\xA3\xA9", u"\uF8EF\uF8A3\uF8A9"},
        {"a\xE9"
         "b\xC3\xA9",
         u"a\uF8E9b\u00E9"},
        {"\xC3", u"\uF8C3"},
        {"plain.txt", u"plain.txt"},
        {"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_bytes(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(to_bytes(c.text), c.bytes) << c.bytes;
    }
    // A mark beside a character that the code page does not hold at all.
    EXPECT_EQ(to_bytes(u"\uF8E9\U0001F600"), "\xE9\xF0\x9F\x98\x80");
    EXPECT_EQ(name_to_bytes(nullptr), nullptr);
    EXPECT_EQ(name_from_bytes(nullptr), nullptr);
}

TEST(NameConversion, SameBytesBeforeAndAfterTheConverterOpens) {
    const std::u16string texts[] = {u"abc/def", u"\uF8E9x", u""};
    std::map<std::u16string, std::string> before;
    {
        code_page cp("utf8");
        for (const auto& t : texts) before[t] = to_bytes(t);
        // Plain ASCII, a marked byte and the empty name are all converted without opening the
        // converter.
        EXPECT_FALSE(name_converter_is_open());
        open_name_converter();
        EXPECT_TRUE(name_converter_is_open());
        for (const auto& t : texts) EXPECT_EQ(to_bytes(t), before[t]);
    }
    EXPECT_EQ(before[u"\uF8E9x"], "\xE9x");
    EXPECT_EQ(before[u""], "");
    // A fresh reset closes the converter again. The accented letter below cannot be converted
    // without it, so that conversion has to open it.
    code_page cp("utf8");
    EXPECT_EQ(to_bytes(u"\u00E9"), "\xC3\xA9");
    EXPECT_TRUE(name_converter_is_open());
}

TEST(NameConversion, CharacterOutsideTheCodePage) {
    code_page cp("US-ASCII");
    // A real character missing from the code page makes the conversion fail, while a mark always
    // turns back into its byte.
    EXPECT_EQ(name_to_bytes(u"\u00E9"), nullptr);
    EXPECT_EQ(from_bytes("\xE9"), u"\uF8E9");
    EXPECT_EQ(to_bytes(u"\uF8E9"), "\xE9");
}

TEST(NameConversion, RandomBytesRoundTrip) {
    for (const char* page : {"utf8", "US-ASCII", "ISO-8859-1", "windows-1252"}) {
        SCOPED_TRACE(page);
        code_page cp(page);
        std::mt19937 rng(1234);
        // Zero is left out because it would end the name early. The fixed seed gives each code
        // page the same byte strings.
        std::uniform_int_distribution<int> length(1, 40), byte(1, 255);
        int failures = 0;
        for (int i = 0; i < 20000 && failures < 5; ++i) {
            std::string s(static_cast<std::size_t>(length(rng)), '\0');
            for (auto& c : s) c = static_cast<char>(byte(rng));
            auto text = name_from_bytes(s.c_str());
            ASSERT_TRUE(text);
            auto back = name_to_bytes(text.get());
            if (!back || back.get() != s) {
                ++failures;
                ADD_FAILURE() << "bytes do not come back, case " << i;
            }
        }
    }
}

TEST(NameConversion, FilesWithUndecodableNames) {
    code_page cp("utf8");
    open_name_converter();
    testsupport::temp_dir t;
    // Decoded plainly, the first and the last name would both read U+F8E9, and the listing could
    // not tell the two files apart.
    const std::set<std::string> names = {"\xE9", "\xC3\xA9", "\xEF\xA3\xA9"};
    for (const auto& n : names) file_test::write_file(t.file(n), "content of " + n);

    posix_dir d(t.path());
    std::vector<std::u16string> listed;
    std::unique_ptr<i_dir::iterator> it(d.entries());
    ASSERT_TRUE(it);
    for (; it->error == 0; it->next()) listed.emplace_back(it->name());
    // The iterator is given up before the loop below renames and removes entries of the directory
    // it was reading.
    it.reset();
    ASSERT_EQ(listed.size(), 3u);

    std::set<std::string> seen;
    for (const auto& name : listed) {
        std::string bytes = to_bytes(name);
        seen.insert(bytes);
        std::unique_ptr<si_file> f(d.open_file(name.c_str()));
        ASSERT_TRUE(f) << bytes;
        char buf[64];
        std::uint32_t done = 0;
        f->read(buf, sizeof buf, done);
        EXPECT_EQ(std::string(buf, done), "content of " + bytes);
        f.reset();
        // Going to a plain name and back tests the marked name once as the source and once as the
        // target.
        d.rename(name.c_str(), u"moved");
        EXPECT_EQ(d.error, 0u);
        d.rename(u"moved", name.c_str());
        EXPECT_EQ(d.error, 0u);
        // Opens the file by its raw bytes, without the conversion, to show that the rename
        // restored the exact name.
        EXPECT_EQ(file_test::read_file(t.file(bytes)), "content of " + bytes);
        d.remove(name.c_str());
        EXPECT_EQ(d.error, 0u);
    }
    EXPECT_EQ(seen, names);

    // Counts with readdir directly, so a remove that reported success but missed its file would
    // show up here.
    DIR* raw = ::opendir(t.path().c_str());
    ASSERT_TRUE(raw);
    int left = 0;
    while (dirent* e = ::readdir(raw))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++left;
    ::closedir(raw);
    EXPECT_EQ(left, 0);
}
