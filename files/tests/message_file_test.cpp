// Message files as qmsgc writes them and as the loader reads them.
#include "files/archive/zip_file.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/tests/file_test_support.h"
#include "files/tests/memory_file.h"
#include "base/little_endian.h"
#include "tools/testsupport/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

using file_test::qmsgc;
using file_test::read_file;
using file_test::run;
using file_test::write_file;

namespace {

// A list in the form qmsgc --dump writes: escapes, UTF-8, a character
// outside the BMP, the code-page names as 8-bit entries.
std::string scourwell_list() {
    // The doubled backslashes reach qmsgc as escapes, while the \x bytes reach it as raw UTF-8.
    // The last number, 1533, fills the final slot of the 1534 entries. The text must match the
    // dump byte for byte, so a changed entry has to be written the way the dump writes it.
    return "0 First text\n"
           "1 caf\xC3\xA9 \\\\ back\\nslash\\ttab\n"
           "163 utf8,ibm-850\n"
           "289 ibm-850\n"
           "291 ibm-850\n"
           "293 ISO-8859-1\n"
           "700 \\u0001 control and \xF0\x9F\x98\x80\n"
           "1433 UTF-16LE\n"
           "1533 last\n";
}

struct loaded {
    bool ok;
    std::string fault;
    message_texts texts;
};

// The file object is gone when this returns, so the loaded texts must not depend on it.
loaded load(const std::string& bytes, std::uint32_t count) {
    memory_file f(bytes);
    loaded l;
    l.ok = load_message_file(f, count, l.texts, l.fault);
    return l;
}

std::u16string text_of(const loaded& l, std::uint32_t n) { return l.texts.entries.at(n); }

// The 8-bit entries sit in the same table of char16_t pointers as the texts, so the pointer is
// turned back into one to bytes.
std::string bytes_of(const loaded& l, std::uint32_t n) {
    return reinterpret_cast<const char*>(l.texts.entries.at(n));
}

}  // namespace

class MessageFile : public ::testing::Test {
protected:
    // Leaves out.msg and err in the fixture's directory, where the tests look at them afterwards.
    // Every call within a test uses the same file names, so a later call replaces the earlier
    // output.
    std::string make(const std::string& list, const std::string& args, int* status = nullptr) {
        write_file(t.file("list.txt"), list);
        std::string cmd = qmsgc() + " " + args + " '" + t.file("list.txt") + "' '" + t.file("out.msg") +
                          "' 2>'" + t.file("err") + "'";
        int rc = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code. A run ended by a signal is
        // reported as -1 and so matches neither 0 nor 1.
        if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        return read_file(t.file("out.msg"));
    }
    testsupport::temp_dir t;
};

TEST_F(MessageFile, WrittenAndListedBack) {
    std::string file = make(scourwell_list(), "--program scourwell");
    // Reads the header without the loader: two 4-byte numbers, the entry count and the size of the
    // text area. od uses the host's byte order.
    std::istringstream header(run("od -An -tu4 -N8 '" + t.file("out.msg") + "'"));
    std::uint32_t count = 0, area = 0;
    header >> count >> area;
    EXPECT_EQ(count, 1534u);
    // 8 header bytes and 1534 offsets of 4 bytes put the text area at byte 6144.
    EXPECT_EQ(file.size(), 8 + 4 * 1534 + area);

    auto* p = reinterpret_cast<const std::uint8_t*>(file.data());
    const std::uint8_t* area_start = p + 8 + 4 * 1534;
    for (std::uint32_t i = 0; i < 1534; ++i) {
        // Offsets count from the start of the text area and must be even, because the texts are
        // read as 16-bit units.
        std::uint32_t off = le32(p + 8 + 4 * i);
        ASSERT_EQ(off % 2, 0u) << i;
        bool ended = false;
        // Steps by whole units; testing u + 1 keeps both bytes inside the area.
        for (std::uint32_t u = off; u + 1 < area && !ended; u += 2)
            ended = area_start[u] == 0 && area_start[u + 1] == 0;
        EXPECT_TRUE(ended) << i;
    }
    // The 8-bit entries are bytes, padded to end in a whole 0 unit.
    std::uint32_t off291 = le32(p + 8 + 4 * 291);
    // The name takes bytes 0 to 6 and byte 7 ends it. Read as 16-bit units, bytes 6 and 7 are not
    // zero together, so bytes 8 and 9 supply the zero unit that the walk above needs.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(area_start + off291), 10),
              std::string("ibm-850\0\0\0", 10));

    EXPECT_EQ(run(qmsgc() + " --dump '" + t.file("out.msg") + "'"), scourwell_list());

    loaded l = load(file, 1534);
    ASSERT_TRUE(l.ok) << l.fault;
    EXPECT_EQ(text_of(l, 0), u"First text");
    EXPECT_EQ(text_of(l, 1), u"caf\u00E9 \\ back\nslash\ttab");
    EXPECT_EQ(text_of(l, 700), u"\u0001 control and \U0001F600");
    // Number 2 is not in the list; such gaps load as empty texts, not as null.
    EXPECT_EQ(text_of(l, 2), u"");
    EXPECT_EQ(bytes_of(l, 163), "utf8,ibm-850");
    EXPECT_EQ(bytes_of(l, 293), "ISO-8859-1");
    EXPECT_EQ(bytes_of(l, 1433), "UTF-16LE");
}

TEST_F(MessageFile, LayoutsOfTheProgramsAndByHand) {
    struct {
        const char* args;
        std::string list;
        std::uint32_t count;
        // An entry that the layout stores as bytes: 264 for recover, 7 where the arguments name
        // it.
        std::uint32_t byte_entry;
    } cases[] = {
        {"--program recover", "264 ibm-437\n266 ISO-8859-15\n1453 x\n", 1454, 264},
        {"--count 10 --bytes 3 7", "# comment line\n3 abc\n7 de\n9 \\u00e9\n", 10, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        int status = -1;
        std::string file = make(c.list, c.args, &status);
        ASSERT_EQ(status, 0) << read_file(t.file("err"));
        loaded l = load(file, c.count);
        ASSERT_TRUE(l.ok) << l.fault;
        EXPECT_EQ(l.texts.entries.size(), c.count);
        EXPECT_FALSE(bytes_of(l, c.byte_entry).empty());
    }
    loaded by_hand = load(make("3 abc\n7 de\n9 \\u00e9\n", "--count 10 --bytes 3 7"), 10);
    EXPECT_EQ(bytes_of(by_hand, 7), "de");
    EXPECT_EQ(text_of(by_hand, 9), u"\u00E9");
}

TEST_F(MessageFile, BadListsAreRefused) {
    struct {
        std::string list;
        const char* args;
        const char* message;
    } cases[] = {
        {"1 a\n# c\n1 b\n", "--program scourwell", "line 3:"},
        {"1534 x\n", "--program scourwell", "line 1:"},
        {"1453 x\n1454 y\n", "--program recover", "line 2:"},
        {"2 a\\qb\n", "--program scourwell", "line 1:"},
        {"2 a\\u12\n", "--program scourwell", "line 1:"},
        {"5 x\n291 ibm-8\xC3\xA9\n", "--program scourwell", "line 2:"},
        {"264 \\u00e9\n", "--program recover", "line 1:"},
        {"x text\n", "--program scourwell", "line 1:"},
        {"3 bad \xC3\n", "--program scourwell", "line 1:"},
    };
    for (const auto& c : cases) {
        int status = -1;
        make(c.list, c.args, &status);
        EXPECT_EQ(status, 1) << c.list;
        // rfind with position 0 can match only at the start, so the message has to begin with the
        // line number.
        EXPECT_EQ(read_file(t.file("err")).rfind(c.message, 0), 0u) << read_file(t.file("err"));
    }
}

TEST_F(MessageFile, DamagedFilesAreRefused) {
    const std::string good = make("0 zero\n5 five\n9 nine\n", "--count 10");
    const std::uint32_t area = le32(reinterpret_cast<const std::uint8_t*>(good.data()) + 4);
    // Changes one offset in a copy of the good file; entry 5 has its offset at byte 8 + 4 * 5 =
    // 28.
    auto with_offset = [&](std::uint32_t entry, std::uint32_t off) {
        std::string b = good;
        put_le32(reinterpret_cast<std::uint8_t*>(b.data()) + 8 + 4 * entry, off);
        return b;
    };
    auto with_area = [&](std::uint32_t size) {
        std::string b = good;
        put_le32(reinterpret_cast<std::uint8_t*>(b.data()) + 4, size);
        return b;
    };
    // The last text's terminator made non-zero: it runs to the area's end.
    std::string unended = good;
    unended[unended.size() - 1] = 'x';
    struct {
        const char* what;
        std::string bytes;
        std::uint32_t count;
    } cases[] = {
        {"another count", good, 11},
        {"cut by 10 bytes", good.substr(0, good.size() - 10), 10},
        {"cut inside the offsets", good.substr(0, 8 + 4 * 5), 10},
        {"cut inside the header", good.substr(0, 6), 10},
        {"offset at the area's end", with_offset(5, area), 10},
        {"offset past the area", with_offset(5, 0x7FFFFFF0), 10},
        {"odd offset", with_offset(5, 3), 10},
        {"no 0 unit before the end", unended, 10},
        {"area beyond the file", with_area(0xFFFFFFF0), 10},
        {"a huge count",
         [&] {
             std::string b = good;
             // Header and caller agree on this count, so comparing the two cannot catch it. Its
             // offsets would take 4 * 0x40000000 = 2^32 bytes, which is 0 in 32-bit arithmetic.
             put_le32(reinterpret_cast<std::uint8_t*>(b.data()), 0x40000000);
             return b;
         }(),
         0x40000000},
    };
    for (const auto& c : cases) {
        loaded l = load(c.bytes, c.count);
        EXPECT_FALSE(l.ok) << c.what;
        EXPECT_FALSE(l.fault.empty()) << c.what;
        // A refused file must leave no entries behind, not a partly filled table.
        EXPECT_TRUE(l.texts.entries.empty()) << c.what;
    }
    // Bytes after the text area are no fault; only a file that is too short is.
    EXPECT_TRUE(load(good + "extra bytes", 10).ok);

    // Through an archive entry: one flipped byte fails by its CRC.
    write_file(t.file("m.msg"), good);
    // Stored without compression, so one byte changed in the archive is one byte changed in the
    // message file.
    ASSERT_TRUE(file_test::sh(t.path(), "zip -q -0 m.zip m.msg"));
    std::string z = read_file(t.file("m.zip"));
    for (bool flipped : {false, true}) {
        std::string archive = z;
        std::size_t local = archive.find("PK\x03\x04");
        // The data follows the 30 fixed bytes of the local header, the 5 bytes of the name m.msg
        // and the extra field, whose length is at offset 28.
        std::size_t data =
            local + 30 + 5 + le16(reinterpret_cast<const std::uint8_t*>(archive.data()) + local + 28);
        if (flipped) archive[data + 20] ^= 1;
        // Declared before zip and entry, so it is destroyed after both of them.
        memory_file f(archive);
        zip_file zip(&f);
        std::unique_ptr<si_file> entry(zip.open_file(u"m.msg"));
        ASSERT_TRUE(entry);
        message_texts texts;
        std::string fault;
        EXPECT_EQ(load_message_file(*entry, 10, texts, fault), !flipped) << fault;
    }
}
