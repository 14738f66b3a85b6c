// The layout compiler as a program: the shipped table, its round trip, and
// the tables it refuses.
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using testsupport::command_result;

// The program's path goes in front of args, so a call lists its arguments just as a shell line
// would.
command_result qkbdc(const std::vector<std::string>& args) {
    std::vector<std::string> argv{testsupport::tool_path("qkbdc")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_command(argv, "", true);
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string shipped_table() {
    return testsupport::beside_program(SOURCE_DIR) + "/graphics/data/keyboard.txt";
}

// The size adds up as 4 bytes of head, 3632 of records, 60 for acute and 104 for grave and
// circumflex, 3800 in all. Another dead pair in the shipped table adds 4 bytes and needs this sum
// changed.
TEST(Qkbdc, CompilesTheShippedTableAndDumpsItBackUnchanged) {
    testsupport::temp_dir dir;
    std::string out = dir.file("keyboard.kbd");
    command_result made = qkbdc({shipped_table(), "-o", out});
    ASSERT_EQ(made.status, 0) << made.err;
    std::string file = read_all(out);
    // Two layouts; the dead tables of DE (acute 12 pairs, grave and
    // circumflex 10 each) after the records.
    ASSERT_EQ(file.size(), 4u + 2 * 1816 + (12 + 12 * 4) + 2 * (12 + 10 * 4));
    // The layout count is read low byte first from the start of the head.
    EXPECT_EQ(uint8_t(file[0]) | uint8_t(file[1]) << 8, 2);
    command_result dumped = qkbdc({"--dump", out});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    // This holds only while keyboard.txt itself stays in canonical form; a comment line or a
    // 0xNNNN spelling added there makes the dump differ.
    EXPECT_EQ(dumped.out, read_all(shipped_table()));
    // The build's own copy is the same file.
    EXPECT_EQ(read_all(testsupport::beside_program(KEYBOARD_LAYOUTS)), file);
}

TEST(Qkbdc, ReadsEveryKeysymSpellingAndWritesTheCanonicalOne) {
    testsupport::temp_dir dir;
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // table before qkbdc opens it.
    std::ofstream(dir.file("t.txt")) << "# a comment\n"
                                        "layout Eight888\n"
                                        "\n"
                                        "16 q q Q 0x0040 - caps altgrcaps\n"
                                        "17 0xFFBE space minus 0x00E9 Ä\n"
                                        "79 KP_End KP_End KP_End num=KP_1/KP_1\n"
                                        "13 0x60 ` 0x007E\n"
                                        "dead ` ==a space=` e=0x00E8\n";
    ASSERT_EQ(qkbdc({dir.file("t.txt"), "-o", dir.file("t.kbd")}).status, 0);
    command_result dumped = qkbdc({"--dump", dir.file("t.kbd")});
    // Code 13 was given last and comes back first, since dump orders keys by code. The "-" after
    // 0x0040 vanishes because nothing typed follows it, 0xFFBE becomes F1, and "==a" shows that a
    // base may itself be the equals sign.
    EXPECT_EQ(dumped.out,
              "layout Eight888\n"
              "13 ` ` ~\n"
              "16 q q Q @ caps altgrcaps\n"
              "17 F1 space minus é Ä\n"
              "79 KP_End KP_End KP_End num=KP_1/KP_1\n"
              "dead ` ==a space=` e=è\n");
}

TEST(Qkbdc, RefusesBadTablesNamingTheLine) {
    const std::string keys = "layout A\n30 a a A\n";
    std::string many_dead = keys;
    for (int i = 0; i < 128; ++i) many_dead += "dead a\n";
    struct row {
        const char* what;
        std::string table;
        std::string line;
    } rows[] = {
        {"a code above 127", keys + "128 b b B\n", "line 3:"},
        {"a name over 8 units", "layout NINEUNITS\n", "line 1:"},
        {"an unknown keysym name", keys + "31 s s Shift_Q\n", "line 3:"},
        {"a malformed number", keys + "31 s s 0x12345\n", "line 3:"},
        {"a dead line for a keysym no key types", keys + "dead ´ a=á\n", "line 3:"},
        {"a 128th dead table", many_dead, "line 130:"},
        {"a key line before any layout", "30 a a A\n", "line 1:"},
        {"a code given twice", keys + "30 b b B\n", "line 3:"},
    };
    for (const row& r : rows) {
        testsupport::temp_dir dir;
        std::ofstream(dir.file("t.txt")) << r.table;
        command_result c = qkbdc({dir.file("t.txt"), "-o", dir.file("t.kbd")});
        EXPECT_EQ(c.status, 1) << r.what;
        EXPECT_NE(c.err.find(r.line), std::string::npos) << r.what << ": " << c.err;
        // The program parses the whole table before it opens the output, so a refused table leaves
        // no file.
        EXPECT_FALSE(std::filesystem::exists(dir.file("t.kbd"))) << r.what;
    }
    EXPECT_EQ(qkbdc({}).status, 2);
}

}  // namespace
