// The zip reader against archives made by zip(1) and checked by unzip(1),
// and against archives the tests damage on purpose.
#include "files/archive/zip_file.h"
#include "files/posix/posix_dir.h"
#include "files/tests/file_test_support.h"
#include "files/tests/memory_file.h"
#include "base/little_endian.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sstream>

using file_test::read_file;
using file_test::run;
using file_test::sh;
using file_test::write_file;

namespace {

// The fixture entries: an empty file, a file below a folder, 1 MB of text
// and 100 KB of random bytes.
void make_entries(const std::string& dir) {
    write_file(dir + "/empty", "");
    ::mkdir((dir + "/sub").c_str(), 0755);
    // Adding the folder with zip -r also creates an entry "sub/" of its own, so the archives hold
    // five records for these four files.
    write_file(dir + "/sub/x.txt", "inside a folder\n");
    std::string text;
    // The running number keeps the lines from being identical, while the text still compresses
    // well.
    for (int i = 0; text.size() < 1000000; ++i) text += "line " + std::to_string(i) + " of the text entry\n";
    // The loop can overshoot by part of a line; the cut makes the size exact.
    text.resize(1000000);
    write_file(dir + "/text.txt", text);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::string noise(100 * 1024, '\0');
    for (auto& c : noise) c = static_cast<char>(rng());
    write_file(dir + "/random.bin", noise);
}

// Reads an entry to its end in chunks of changing odd sizes.
std::string read_all(si_file& f, std::uint32_t& last_error) {
    // The largest size equals the buffer's length; a larger one added here needs a larger buffer
    // below. The single-byte and three-byte reads make the following chunks start at uneven
    // positions.
    static const std::uint32_t sizes[] = {1, 4099, 65537, 3, 511};
    std::string out;
    std::vector<char> buf(65537);
    for (int i = 0;; ++i) {
        std::uint32_t done = 0;
        f.read(buf.data(), sizes[i % 5], done);
        // Zero bytes mean either the end or a failure. The loop stops for both, and the error
        // handed back tells them apart.
        if (done == 0) break;
        out.append(buf.data(), done);
    }
    last_error = f.error;
    return out;
}

// The order of the members matters: zip holds a pointer to file, so file must be built first and
// destroyed last.
struct archive_in_memory {
    explicit archive_in_memory(std::string bytes) : file(std::move(bytes)), zip(&file) {}
    memory_file file;
    zip_file zip;
};

// The error word an entry ends with after being read to its end.
std::uint32_t entry_outcome(const std::string& archive, const char16_t* name) {
    // Failures at different stages stay distinguishable. An archive that does not open gives its
    // own error, an entry that is not handed out gives 100 plus the error, and otherwise the
    // entry's error after reading is returned. A missing name, with error 2, would thus give 102.
    archive_in_memory a(archive);
    if (a.zip.error) return a.zip.error;
    std::unique_ptr<si_file> f(a.zip.open_file(name));
    if (!f) return 100 + a.zip.error;
    std::uint32_t error = 0;
    read_all(*f, error);
    return error;
}

// The search runs from the back, so an earlier end record, as in joined archives, is passed over.
// The archive must contain one, since the result is used as an offset unchecked.
std::size_t end_record_at(const std::string& z) { return z.rfind(std::string("PK\x05\x06", 4)); }

std::size_t directory_at(const std::string& z) {
    // The field at offset 16 of the end record holds the directory's position. It equals the
    // position in the string only when nothing was put in front of the archive.
    return le32(reinterpret_cast<const std::uint8_t*>(z.data()) + end_record_at(z) + 16);
}

void patch32(std::string& z, std::size_t at, std::uint32_t v) {
    // Overwrites four bytes in place, so every other offset in the archive stays valid. The string
    // must reach at least to at + 4.
    put_le32(reinterpret_cast<std::uint8_t*>(z.data()) + at, v);
}

void patch16(std::string& z, std::size_t at, std::uint16_t v) {
    put_le16(reinterpret_cast<std::uint8_t*>(z.data()) + at, v);
}

}  // namespace

// Each test gets a new fixture object and so its own temporary directory. Files that one test adds
// or patches cannot reach another.
class ZipFile : public ::testing::Test {
protected:
    void SetUp() override {
        make_entries(t.path());
        // The same entries are packed twice, first stored and then deflated, so a test can run
        // over both forms. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(sh(t.path(), "zip -q -0 -r stored.zip empty sub text.txt random.bin"));
        ASSERT_TRUE(sh(t.path(), "zip -q -9 -r deflated.zip empty sub text.txt random.bin"));
    }
    // Answers a copy of the archive, which a test may damage freely.
    std::string bytes(const std::string& name) { return read_file(t.file(name)); }
    testsupport::temp_dir t;
};

TEST_F(ZipFile, EntriesMatchUnzip) {
    posix_dir d(t.path());
    for (const char* archive : {"stored.zip", "deflated.zip"}) {
        SCOPED_TRACE(archive);
        // The reader works through this file by pointer, so the file is declared first and
        // outlives it.
        std::unique_ptr<ri_file> file(d.open_rw(file_test::wide(archive).c_str()));
        ASSERT_TRUE(file);
        zip_file zip(file.get());
        ASSERT_EQ(zip.error, 0u);

        // unzip -lv: Length Method Size ... Name
        std::map<std::string, std::pair<std::uint64_t, std::uint64_t>> listed;
        std::istringstream lv(run("unzip -lv '" + t.file(archive) + "'"));
        for (std::string line; std::getline(lv, line);) {
            std::istringstream f(line);
            std::string length, method, size, cmpr, date, time, crc, name;
            // Only entry lines pass this filter. The heading and the rulers do not start with a
            // digit, and the total line has fewer than eight fields. Names are read up to a space,
            // which holds for the fixture's names.
            if (f >> length >> method >> size >> cmpr >> date >> time >> crc >> name &&
                std::isdigit(static_cast<unsigned char>(length[0])) && crc.size() == 8)
                listed[name] = {std::stoull(length), std::stoull(size)};
        }
        std::unique_ptr<i_dir::iterator> it(zip.entries());
        ASSERT_TRUE(it);
        int files = 0;
        // The iterator already stands on the first entry when it is handed out, so next() comes
        // after the body. A nonzero error ends the loop, and the check after it tells the normal
        // end, 2, from a failure.
        for (; it->error == 0; it->next()) {
            std::string name = file_test::narrow(it->name());
            // Must stop here on an unknown name, because listed[name] below would quietly insert a
            // pair of zeros.
            ASSERT_TRUE(listed.count(name)) << name;
            EXPECT_EQ(it->size(), listed[name].first) << name;
            EXPECT_EQ(it->allocated(), listed[name].second) << name;
            EXPECT_EQ(it->kind(), 0u);
            EXPECT_EQ(it->identifier(), nullptr);
            // The folder entry is compared with the listing but not opened, which is why the count
            // below is 4 and not 5.
            if (name.back() == '/') continue;
            ++files;
            std::unique_ptr<si_file> f(zip.open_file(it.get()));
            ASSERT_TRUE(f) << name;
            EXPECT_EQ(f->size(), listed[name].first);
            std::uint32_t error = 99;
            std::string got = read_all(*f, error);
            EXPECT_EQ(error, 0u) << name;
            // Compared as a bool, so that a mismatch does not print a megabyte of text.
            EXPECT_TRUE(got == run("unzip -p '" + t.file(archive) + "' '" + name + "'")) << name;
            std::uint32_t done = 7;
            char c;
            // Reading on after the end must give zero bytes and no error. The preset 7 shows that
            // the count is really written.
            f->read(&c, 1, done);
            EXPECT_EQ(done, 0u);
            EXPECT_EQ(f->error, 0u);
        }
        EXPECT_EQ(files, 4);
        EXPECT_EQ(it->error, 2u);

        // Two entries read interleaved.
        std::unique_ptr<si_file> a(zip.open_file(u"text.txt")), b(zip.open_file(u"random.bin"));
        ASSERT_TRUE(a && b);
        std::string got_a, got_b;
        char buf[1000];
        // Both counts start at 1 to enter the loop, which runs until both entries deliver nothing
        // in the same round. The shorter one, random.bin, ends long before the text, and its
        // further reads must keep answering 0. Content would get mixed if the entries shared one
        // position in the archive.
        for (std::uint32_t da = 1, db = 1; da || db;) {
            a->read(buf, 777, da);
            got_a.append(buf, da);
            b->read(buf, 1000, db);
            got_b.append(buf, db);
        }
        EXPECT_EQ(a->error + b->error, 0u);
        EXPECT_TRUE(got_a == read_file(t.file("text.txt")));
        EXPECT_TRUE(got_b == read_file(t.file("random.bin")));
    }
}

TEST_F(ZipFile, NamesFoldCaseAndSeparators) {
    std::string z = bytes("stored.zip");
    archive_in_memory a(z);
    std::unique_ptr<i_dir::iterator> it(a.zip.find(u"SUB\\X.TXT"));
    ASSERT_TRUE(it);
    // The iterator answers the name as it is stored, not as it was asked for.
    EXPECT_EQ(std::u16string(it->name()), u"sub/x.txt");
    // A request that is only the beginning of a stored name does not match.
    EXPECT_EQ(a.zip.find(u"sub/x.tx"), nullptr);
    EXPECT_EQ(a.zip.error, 2u);

    // Names patched in both headers: one with '\', one with bytes E9, FF.
    write_file(t.file("a_b"), "backslash");
    write_file(t.file("caf_"), "latin");
    ASSERT_TRUE(sh(t.path(), "zip -q -0 names.zip a_b caf_"));
    std::string n = bytes("names.zip");
    // Each patched name no longer matches the search, which is what ends the loop. Names keep
    // their length, so no offset moves, and the contents "backslash" and "latin" contain neither
    // search text.
    for (std::size_t at; (at = n.find("a_b")) != std::string::npos;) n[at + 1] = '\\';
    for (std::size_t at; (at = n.find("caf_")) != std::string::npos;) {
        n[at + 2] = '\xFF';
        n[at + 3] = '\xE9';
    }
    archive_in_memory b(n);
    struct {
        const char16_t* request;
        const char* content;
    } cases[] = {
        {u"a/b", "backslash"},        {u"a\\b", "backslash"},       {u"A/B", "backslash"},
        {u"ca\u00FF\u00E9", "latin"}, {u"CA\u00FF\u00E9", "latin"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<si_file> f(b.zip.open_file(c.request));
        ASSERT_TRUE(f) << file_test::narrow(c.request);
        std::uint32_t error;
        EXPECT_EQ(read_all(*f, error), c.content);
    }
    // Byte for unit: no folding above 0x7F, no decoding.
    EXPECT_EQ(b.zip.open_file(u"ca\u0178\u00E9"), nullptr);
    // U+00C9 is the capital of U+00E9, as U+0178 in the check above is that of U+00FF. Folding by
    // full Unicode rules would find both.
    EXPECT_EQ(b.zip.open_file(u"ca\u00FF\u00C9"), nullptr);
}

TEST_F(ZipFile, ArchiveVariants) {
    write_file(t.file("f1"), "first file");
    write_file(t.file("f2"), std::string(5000, 'b'));
    // Writing to a pipe, zip cannot go back to fill in the local header, so the sizes follow the
    // data. The reader must get them from the central directory.
    ASSERT_TRUE(sh(t.path(), "zip -q - f1 f2 | cat > streamed.zip"));
    // The entry read from standard input is named "-", and its size is unknown when its header is
    // written.
    ASSERT_TRUE(sh(t.path(), "printf x | zip -q - - > zip64.zip"));
    ASSERT_TRUE(sh(t.path(), "zip -q -Z bzip2 bz.zip f2"));
    // The offsets inside the archive are now 5000 too small, and the reader has to work out that
    // shift.
    ASSERT_TRUE(sh(t.path(), "head -c 5000 random.bin > prefixed.zip && cat stored.zip >> prefixed.zip"));
    // With -A the stored offsets are corrected to the true positions, so here the same prefix must
    // not be added again.
    ASSERT_TRUE(sh(t.path(), "cp prefixed.zip adjusted.zip && zip -q -A adjusted.zip"));
    // The whole first archive becomes a mere prefix of the second.
    ASSERT_TRUE(sh(t.path(), "zip -q -0 other.zip f1 && cat deflated.zip other.zip > two.zip"));

    struct {
        const char* archive;
        const char16_t* entry;
        std::string content;
        std::uint32_t error;
    } cases[] = {
        {"streamed.zip", u"f1", "first file", 0},
        {"streamed.zip", u"f2", std::string(5000, 'b'), 0},
        {"zip64.zip", u"-", "x", 0},
        {"prefixed.zip", u"sub/x.txt", "inside a folder\n", 0},
        {"adjusted.zip", u"sub/x.txt", "inside a folder\n", 0},
        {"two.zip", u"f1", "first file", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        archive_in_memory a(bytes(c.archive));
        ASSERT_EQ(a.zip.error, 0u);
        std::unique_ptr<si_file> f(a.zip.open_file(c.entry));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->size(), c.content.size());
        std::uint32_t error = 99;
        EXPECT_EQ(read_all(*f, error), c.content);
        EXPECT_EQ(error, c.error);
    }
    // The end record nearest the end: only b's entries.
    archive_in_memory two(bytes("two.zip"));
    EXPECT_EQ(two.zip.open_file(u"text.txt"), nullptr);

    // An unsupported method is handed out, failed, and delivers nothing.
    archive_in_memory bz(bytes("bz.zip"));
    std::unique_ptr<si_file> f(bz.zip.open_file(u"f2"));
    ASSERT_TRUE(f);
    // The object is not null, so a caller must look at its error before trusting an empty read.
    EXPECT_EQ(f->error, 14u);
    char c;
    std::uint32_t done = 9;
    f->read(&c, 1, done);
    EXPECT_EQ(done, 0u);

    // An entry cannot be rewound; its position stays.
    archive_in_memory s(bytes("stored.zip"));
    std::unique_ptr<si_file> e(s.zip.open_file(u"text.txt"));
    char head[5];
    e->read(head, 5, done);
    e->rewind();
    EXPECT_EQ(e->error, 14u);
    e->error = 0;
    e->read(head, 5, done);
    EXPECT_EQ(std::string(head, done), read_file(t.file("text.txt")).substr(5, 5));
}

TEST_F(ZipFile, EndRecordSearchLimits) {
    std::string z = bytes("stored.zip");
    std::size_t end = end_record_at(z);
    // An end record without a comment is 22 bytes long. The helper below relies on it being the
    // last thing in the archive.
    ASSERT_EQ(end, z.size() - 22);
    // Writes the comment's length into the record and appends as many bytes, so the archive stays
    // consistent and only the distance from the end changes.
    auto with_comment = [&](std::size_t n) {
        std::string c = z;
        patch16(c, end + 20, static_cast<std::uint16_t>(n));
        return c + std::string(n, 'c');
    };
    // The record may begin at most 65535 bytes before the end: 65513 + 22 is exactly that, and one
    // more byte puts it out of reach.
    EXPECT_EQ(archive_in_memory(with_comment(65513)).zip.error, 0u);
    EXPECT_EQ(archive_in_memory(with_comment(65514)).zip.error, 13u);

    // A complete end record of 22 bytes that announces no entries; it is refused just like a count
    // of zero in the directory test.
    std::string empty_archive("PK\x05\x06", 4);
    empty_archive.append(18, '\0');
    EXPECT_EQ(archive_in_memory(empty_archive).zip.error, 13u);
    // With n at 22 or 23 the tail holds the complete end record, but the directory it points to is
    // gone. Below that the record itself is cut, down to an empty file at 0.
    for (std::size_t n = 0; n <= 23; ++n)
        EXPECT_EQ(archive_in_memory(z.substr(z.size() - n)).zip.error, 13u) << n;
}

TEST_F(ZipFile, DamageIsRefused) {
    const std::string stored = bytes("stored.zip"), deflated = bytes("deflated.zip");
    auto data_of = [](const std::string& z, const char* name) {
        // The first occurrence of a name is in its local header, whose fixed part is 30 bytes; the
        // last is in the central directory, after 46 bytes.
        std::size_t local = z.find(name) - 30;
        // The extra field has its length at offset 28 and stands between name and data, so it has
        // to be skipped too.
        return local + 30 + std::strlen(name) +
               le16(reinterpret_cast<const std::uint8_t*>(z.data()) + local + 28);
    };
    auto flip = [&](std::string z, const char* name) {
        // One changed bit leaves the size as it was, so for a stored entry only the checksum can
        // show the damage.
        z[data_of(z, name) + 1000] ^= 0x10;
        return z;
    };
    auto local_method = [&](std::string z, const char* name) {
        // Only the local header is changed to method 12, so it contradicts the directory and gives
        // 13. In bz.zip both agree on that method, and the answer is 14, unsupported.
        patch16(z, z.find(name) - 30 + 8, 12);
        return z;
    };
    auto garbage = [&](std::string z, const char* name) {
        std::size_t at = data_of(z, name);
        // All bits set means a final block of the reserved type 3 in deflate, so the decoder fails
        // on the first bits.
        for (std::size_t i = 0; i < 64; ++i) z[at + i] = '\xFF';
        return z;
    };
    auto central = [](const std::string& z, const char* name) { return z.rfind(name) - 46; };
    // The compressed size made smaller in both headers: the stream stops
    // within its size.
    auto cut_stream = [&](std::string z, const char* name) {
        std::size_t c = central(z, name), l = z.find(name) - 30;
        // The uncompressed size is kept, so the input runs out before the promised output is
        // complete.
        std::uint32_t half = le32(reinterpret_cast<const std::uint8_t*>(z.data()) + c + 20) / 2;
        patch32(z, c + 20, half);
        patch32(z, l + 18, half);
        return z;
    };
    auto local_past_end = [&](std::string z, const char* name) {
        // Offset 42 of a directory record holds the position of the local header. The archive
        // itself still opens; the failure belongs to the entry.
        patch32(z, central(z, name) + 42, static_cast<std::uint32_t>(z.size() + 10));
        return z;
    };
    auto data_past_end = [&](std::string z, const char* name) {
        std::size_t c = central(z, name), l = z.find(name) - 30;
        // Both sizes in both headers get the same value, so nothing contradicts and only the end
        // of the file stops the read.
        for (std::size_t at : {c + 20, c + 24, l + 18, l + 22}) patch32(z, at, 0x7FFFFFFF);
        return z;
    };
    struct {
        const char* what;
        std::string archive;
        const char16_t* entry;
        std::uint32_t error;
    } cases[] = {
        {"flipped stored byte", flip(stored, "random.bin"), u"random.bin", 13},
        {"flipped deflated byte", flip(deflated, "text.txt"), u"text.txt", 13},
        {"local method only", local_method(stored, "text.txt"), u"text.txt", 13},
        {"deflate garbage", garbage(deflated, "text.txt"), u"text.txt", 13},
        {"deflate cut within its size", cut_stream(deflated, "text.txt"), u"text.txt", 13},
        {"local header past the end", local_past_end(stored, "text.txt"), u"text.txt", 1},
        {"data past the end", data_past_end(stored, "random.bin"), u"random.bin", 1},
    };
    // Damaged content or headers answer 13, while positions beyond the end of the file answer 1.
    for (const auto& c : cases) EXPECT_EQ(entry_outcome(c.archive, c.entry), c.error) << c.what;
}

TEST_F(ZipFile, MalformedDirectoryIsRefused) {
    const std::string z = bytes("stored.zip");
    const std::size_t end = end_record_at(z), dir = directory_at(z);
    const std::uint32_t dir_size = le32(reinterpret_cast<const std::uint8_t*>(z.data()) + end + 12);
    // Works on a copy, so each row has just its own damage. A width of 2 keeps the low 16 bits of
    // the value; any other width writes 32.
    auto patched = [&](std::size_t at, std::uint32_t v, int width) {
        std::string c = z;
        width == 2 ? patch16(c, at, static_cast<std::uint16_t>(v)) : patch32(c, at, v);
        return c;
    };
    struct {
        const char* what;
        std::string archive;
    } cases[] = {
        {"directory size past the end record", patched(end + 12, static_cast<std::uint32_t>(end + 1), 4)},
        {"directory offset past the end record", patched(end + 16, static_cast<std::uint32_t>(end + 1), 4)},
        {"count above the records present",
         [&] {
             // The end record counts entries twice, for this disk and in total. Both are raised
             // together, so the row fails for the missing records and not for counts that differ.
             std::string c = patched(end + 8, 200, 2);
             patch16(c, end + 10, 200);
             return c;
         }()},
        {"count of zero",
         [&] {
             // Both counts again, so that zero itself is what gets refused.
             std::string c = patched(end + 8, 0, 2);
             patch16(c, end + 10, 0);
             return c;
         }()},
        {"counts that differ", patched(end + 10, 4, 2)},
        {"a second disk", patched(end + 4, 1, 2)},
        {"name length past the directory", patched(dir + 28, dir_size, 2)},
        {"extra length past the directory", patched(dir + 30, dir_size, 2)},
        {"comment length past the directory", patched(dir + 32, dir_size, 2)},
    };
    for (const auto& c : cases) {
        archive_in_memory a(c.archive);
        // A bad directory fails the reader as a whole, and it then hands out neither a listing nor
        // an entry.
        EXPECT_EQ(a.zip.error, 13u) << c.what;
        EXPECT_EQ(a.zip.entries(), nullptr) << c.what;
        EXPECT_EQ(a.zip.open_file(u"text.txt"), nullptr) << c.what;
    }
}

TEST_F(ZipFile, OneReadersFailureStaysItsOwn) {
    // A damaged entry and a sound one read through the same archive file.
    std::string z = bytes("stored.zip");
    // The last occurrence of the name lies in the directory, so only this entry's record is
    // changed.
    std::size_t c = z.rfind("text.txt") - 46;
    patch32(z, c + 42, static_cast<std::uint32_t>(z.size() + 10));
    archive_in_memory a(z);
    std::unique_ptr<si_file> bad(a.zip.open_file(u"text.txt"));
    ASSERT_TRUE(bad);
    // The failure shows on opening, before any read. The damaged entry stays open while the sound
    // one is read.
    EXPECT_EQ(bad->error, 1u);
    std::unique_ptr<si_file> good(a.zip.open_file(u"sub/x.txt"));
    ASSERT_TRUE(good);
    std::uint32_t error = 99;
    EXPECT_EQ(read_all(*good, error), "inside a folder\n");
    EXPECT_EQ(error, 0u);
}
