/*
 * Checks the text that a WContainer saves, down to spacing and line ends. The table test parses a
 * small source, may alter the first algorithm in memory, saves through the file layer and has cmp
 * compare the result with the expected bytes. The other two tests save into a string_out_file
 * instead, one to parse the output again, the other to see how a write that falls short is
 * recorded.
 */
#include "wiper/algorithm_file.h"
#include "wiper/tests/string_out_file.h"
#include "wiper/tests/wiper_test_support.h"
#include "files/posix/posix_dir.h"
#include "tools/testsupport/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const std::string head = "[COMMON]\r\nCP = 1250\r\n\r\n[a]\r\n";

// A description of 150 bytes with blanks at 60, 75 and 140.
std::string description_150() {
    // The blank at 60 comes too early to cut at and the one at 75 is the first from 70 on, so the
    // first line takes 75 bytes and drops that blank. The remaining 74 bytes stay whole, since the
    // blank at 140 is only at 64 there.
    std::string d(150, 'x');
    d[60] = d[75] = d[140] = ' ';
    return d;
}

// Saves the container through the file layer into dir/name.
bool save_to(WContainer& c, const std::string& dir, const char16_t* name) {
    posix_dir d(dir);
    std::unique_ptr<o_file> f(d.create(name));
    if (!f) return false;
    c.save(*f);
    // The outcome is read from the file's error, because save can return true even after a short
    // write.
    return f->error == 0;
}

}  // namespace

TEST(AlgorithmFileWriter, ByteForByte) {
    struct row {
        const char* what;
        std::string read;                         // parsed first
        std::function<void(WAlgorithm&)> change;  // then changed in memory
        // This is the writer's own form, not an echo of the input: a count of 1 is dropped, 900
        // becomes 255, and the pat line is not written back.
        std::string written;
    } rows[] = {
        {"the sample saves to its own bytes", "[COMMON]\r\nCP = 1250\r\n\r\n[Zero]\r\nwrite  =0x00\r\n",
         nullptr, "[COMMON]\r\nCP = 1250\r\n\r\n[Zero]\r\nwrite  =0x00\r\n"},
        {"random 512", head + "w=random,512\r\n", nullptr, head + "write  =random, 512\r\n"},
        {"verify twice", head + "w=1\r\nv=previous,2\r\n", nullptr,
         head + "write  =0x01\r\nverify = previous ,2\r\n"},
        {"bytes three times", head + "w=0:255,3\r\n", nullptr, head + "write  =0x00:0xFF ,3\r\n"},
        {"complements of any source", head + "pat=5\r\nw=1\r\nw=!pat\r\nw=!\r\n", nullptr,
         head + "write  =0x01\r\nwrite  =!previous\r\nwrite  =!previous\r\n"},
        {"high byte", head + "w=0x80\r\n", nullptr, head + "write  =0x80\r\n"},
        {"counts", head + "w=1,1\r\nw=1,255\r\nw=1,900\r\n", nullptr,
         head + "write  =0x01\r\nwrite  =0x01 ,255\r\nwrite  =0x01 ,255\r\n"},
        {"long description cut at a blank from 70 on", head,
         [](WAlgorithm& a) { a.setDescription(description_150().c_str()); },
         head + ";" + description_150().substr(0, 75) + "\r\n;" + description_150().substr(76) + "\r\n"},
        {"newline in a description", head, [](WAlgorithm& a) { a.setDescription("two\nlines"); },
         head + ";two\\nlines\r\n"},
        {"no pattern", head + "w=1\r\n", [](WAlgorithm& a) { a.passes()[0]->setPattern(nullptr, 1); },
         head + "write  =\r\n"},
    };
    testsupport::temp_dir t;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        wiper_test::counting_random random;
        WContainer c;
        ASSERT_TRUE(c.parse(r.read.data(), r.read.size(), &random));
        // A row with nullptr holds an empty function, and calling that would throw.
        if (r.change) r.change(*c.algorithmAt(0));
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before cmp reads them.
        std::ofstream(t.file("expected"), std::ios::binary) << r.written;
        ASSERT_TRUE(save_to(c, t.path(), u"saved"));
        EXPECT_EQ(std::system(("cmp -s '" + t.file("expected") + "' '" + t.file("saved") + "'").c_str()), 0)
            << wiper_test::container_picture(c);
    }
}

TEST(AlgorithmFileWriter, DescriptionNewlineReadsBack) {
    WContainer c;
    wiper_test::counting_random random;
    c.addAlgorithm(1, "a");
    c.algorithmAt(0)->setDescription("two\nlines");
    string_out_file out;
    c.save(out);
    WContainer back;
    ASSERT_TRUE(back.parse(out.bytes.data(), out.bytes.size(), &random));
    // The blank at the end comes from reading, as the saved line has none.
    EXPECT_STREQ(back.algorithmAt(0)->description(), "two\nlines ");
}

TEST(AlgorithmFileWriter, ShortWriteLeavesItsMark) {
    const char text[] = "[a]\r\nw=1,3\r\n";
    wiper_test::counting_random random;
    WContainer c;
    ASSERT_TRUE(c.parse(text, sizeof text - 1, &random));
    // Takes three bytes in all, so the first line already falls short.
    string_out_file shortened(3);
    EXPECT_TRUE(c.save(shortened));
    EXPECT_EQ(shortened.error, algorithm_file_short_write);
    EXPECT_EQ(shortened.bytes, "[CO") << "nothing is written after the first short write";

    // A file's own error stays.
    string_out_file failed;
    failed.error = fe_write;
    write_line(failed, "x");
    EXPECT_EQ(failed.error, fe_write);
}
