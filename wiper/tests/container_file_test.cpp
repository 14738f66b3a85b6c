/*
 * Checks how a container takes its default code page from the message table, loads whole files,
 * and makes a random source when given none. The files are real ones in a temporary directory,
 * except for an in-memory one that overstates its size. The message table and profile are globals,
 * which the first test sets and later puts back to null.
 */
#include "wiper/program_random.h"
#include "wiper/tests/wiper_test_support.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/posix/posix_dir.h"
#include "files/tests/file_test_support.h"
#include "files/tests/memory_file.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A file whose size promises more than a read delivers.
class overstated_file : public memory_file {
public:
    overstated_file(std::string bytes, std::uint64_t claimed)
        : memory_file(std::move(bytes)), claimed_(claimed) {}
    // Only the size is overstated; reads are inherited and end with the real bytes.
    std::uint64_t size() override { return claimed_; }

private:
    std::uint64_t claimed_;
};

}  // namespace

TEST(WipeContainerFile, DefaultCodePageIsMessage290) {
    testsupport::temp_dir t;
    file_test::write_file(t.file("list"), "290 windows-1252\n");
    // Compiles the one-line list into the binary form that load_message_file reads.
    ASSERT_TRUE(file_test::sh(t.path(), file_test::qmsgc() + " --program scourwell list s.msg"));
    memory_file file(file_test::read_file(t.file("s.msg")));
    message_texts texts;
    std::string fault;
    ASSERT_TRUE(load_message_file(file, scourwell_messages.count, texts, fault)) << fault;
    // The table points into texts, so texts has to outlive its use.
    message_table = texts.entries.data();
    program_message_profile = &scourwell_messages;
    {
        WContainer c;
        EXPECT_STREQ(c.codePage(), "windows-1252");
        // Added before the parse, so it takes the default code page; [b] comes after cp=1250 and
        // takes that one.
        c.addAlgorithm(1, "a");
        EXPECT_STREQ(c.algorithmAt(0)->codePage(), "windows-1252");
        const char text[] = "[common]\r\ncp=1250\r\n[b]\r\n";
        wiper_test::counting_random random;
        ASSERT_TRUE(c.parse(text, sizeof text - 1, &random));
        EXPECT_STREQ(c.algorithmAt(0)->codePage(), "windows-1252") << "a copy made when the algorithm was";
        EXPECT_STREQ(c.algorithmAt(1)->codePage(), "1250");
    }
    // Cleared while texts still exists. A container made from here on has no message to read and
    // starts with an empty code page.
    message_table = nullptr;
    program_message_profile = nullptr;
    WContainer without_table;
    EXPECT_STREQ(without_table.codePage(), "");
}

TEST(WipeContainerFile, LoadReadsTheWholeFile) {
    testsupport::temp_dir t;
    const std::string sample = "[COMMON]\r\nCP = 1250\r\n\r\n[Zero]\r\nwrite  =0x00\r\n";
    // Loading fails without an algorithm even if a code page was read. A bad line also fails it,
    // but what came before that line stays in the container.
    struct {
        const char* what;
        std::string bytes;
        bool loaded;
        std::string picture;
    } cases[] = {
        {"the sample", sample, true, "cp=1250 | 1 [Zero] {00} W1>0"},
        {"no algorithm", "[common]\r\ncp=1250\r\n", false, "cp=1250"},
        {"empty", "", false, "cp="},
        {"a bad line after an algorithm", "[a]\r\nw=1\r\nbad\r\n", false, "cp= | 1 [a] {01} W1>0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file_test::write_file(t.file("alg.ini"), c.bytes);
        posix_dir dir(t.path());
        std::unique_ptr<si_file> f(dir.open_file(u"alg.ini"));
        ASSERT_TRUE(f);
        wiper_test::counting_random random;
        WContainer container;
        EXPECT_EQ(container.load(*f, &random), c.loaded);
        // Refused text is not a file error, so this holds for the failing rows too.
        EXPECT_EQ(f->error, 0u);
        EXPECT_EQ(wiper_test::container_picture(container), c.picture);
    }

    // A short read marks the file and parses what came.
    overstated_file cut("[a]\r\nw=1\r\n[b]", 100);
    WContainer container;
    wiper_test::counting_random random;
    // 13 bytes arrive of the 100 promised. The load still succeeds, and [b] becomes an algorithm
    // although no line end follows it.
    EXPECT_TRUE(container.load(cut, &random));
    EXPECT_EQ(cut.error, fe_end);
    EXPECT_EQ(wiper_test::container_picture(container), "cp= | 1 [a] {01} W1>0 | 2 [b] {}");
}

TEST(WipeContainerFile, ParseWithoutSourceMakesItsOwn) {
    // Opened before the parse, because the program's random source reads its seed when
    // constructed. Zero seed bytes make the words below repeatable.
    wiper_test::seed_scope zero("/dev/zero");
    WContainer c;
    const char text[] = "[a]\r\nw=random,4\r\n";
    ASSERT_TRUE(c.parse(text, sizeof text - 1, nullptr));
    WRandom* own = c.randomSource();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(dynamic_cast<WProgramRandom*>(own), nullptr);
    WPattern& p = *c.algorithmAt(0)->patterns()[0];
    EXPECT_EQ(p.randomSource(), own);
    EXPECT_EQ(wiper_test::hex(pattern_data(p), 4), "F3002618");
    // A second file read into the same container draws on from the same
    // source, which the algorithms of the first still borrow.
    ASSERT_TRUE(c.parse(text, sizeof text - 1, nullptr));
    EXPECT_EQ(c.randomSource(), own);
    // The first pattern used one word for its 4 bytes and a second for its empty remainder, so
    // this one starts at the third word, 0x301b6622, lowest byte first.
    EXPECT_EQ(wiper_test::hex(pattern_data(*c.algorithmAt(1)->patterns()[0]), 4), "22661B30");
    c.clear();
    EXPECT_EQ(c.randomSource(), nullptr);
}
