// The settings file beside the program: its name, its lines read through
// the file layer, a rewrite that keeps what the run did not touch, and a
// failed rewrite that leaves the old file as it was.
#include "framework/FXQRegistry.h"
#include "framework/FXQuenmarApp.h"
#include "framework/tests/quenmar_fixture.h"
#include "tools/testsupport/command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string utf8(const FXWString& s) {
    std::string out;
    return s.toUTF8String(out);
}

// The cast to unsigned char keeps bytes above 0x7F in the range 0x80 to 0xFF. Where char is
// signed, a direct widening would turn the byte 0xE9 into 0xFFE9.
std::u16string bytes_wide(const std::string& bytes) {
    std::u16string out;
    for (char c : bytes) out.push_back(char16_t(static_cast<unsigned char>(c)));
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::string& content) {
    // The temporary stream dies at the end of this statement, so the content is flushed and the
    // file closed before the function returns and a reader opens it.
    std::ofstream(path, std::ios::binary) << content;
}

using entries = std::map<std::string, std::map<std::string, std::string>>;

// Every section and entry of the store, values in UTF-8.
entries dump(const FXSettings& s) {
    entries all;
    // The walk starts at first() and moves by next() rather than by counting, because positions in
    // the dictionary need not be contiguous; size() bounds the positions.
    for (FXint p = s.first(); p < s.size(); p = s.next(p)) {
        // Indexing creates the section at once, so a section without entries still appears, with
        // an empty map, and takes part in comparisons.
        auto& section = all[utf8(s.key(p))];
        FXStringDict* d = s.data(p);
        for (FXint e = d->first(); e < d->size(); e = d->next(e)) section[utf8(d->key(e))] = utf8(d->data(e));
    }
    return all;
}

// What the settings file beside the program holds, parsed.
entries parsed_settings() {
    // A new registry is used on each call, so the result comes from the file that the current
    // program path selects and not from memory. The read must succeed: callers need an existing
    // file.
    FXQRegistry reg;
    EXPECT_TRUE(reg.read());
    return dump(reg);
}

// The name keeps what stands before the last dot of the whole path, directories included, and adds
// ".ini": "/opt/a.b/prog" is cut inside "a.b" and gives "/opt/a.ini". A path with no dot keeps
// nothing, so "prog" gives ".ini".
TEST(RegistryFile, NameFollowsTheProgramPath) {
    fwtest::app_env env;
    struct {
        std::u16string program, settings;
    } rows[] = {
        {u"/opt/a.b/prog", u"/opt/a.ini"},
        {u"/x/scourwell.bin", u"/x/scourwell.ini"},
        {u"/x/y.tar.gz", u"/x/y.tar.ini"},
        {u"prog", u".ini"},
        {u"", u".ini"},
    };
    for (const auto& r : rows) {
        fwtest::set_program_path(r.program);
        EXPECT_EQ(FXQRegistry::fileName(), FXWString(r.settings.c_str())) << utf8(FXWString(r.program.c_str()));
    }
}

TEST(RegistryFile, MarkedByteOfThePathReachesTheFileOpened) {
    fwtest::app_env env;
    // The directory name holds the single byte 0xE9, which is not valid UTF-8 here. The program
    // path below spells that byte as U+F8E9, and the settings must still land in this very
    // directory.
    const std::string dir = env.file("d\xE9r");
    std::filesystem::create_directory(dir);
    std::u16string program = bytes_wide(env.file("d"));
    program += u"\uF8E9r/prog.bin";
    fwtest::set_program_path(program);
    {
        FXQRegistry reg;
        reg.writeStringEntry(u"SETTINGS", u"WorkDirectory", u"/mnt");
        EXPECT_TRUE(reg.write());
    }
    // Section and key names are stored in capitals, so "WorkDirectory" comes out as WORKDIRECTORY,
    // and a blank line closes the section.
    EXPECT_EQ(read_file(dir + "/prog.ini"), "[SETTINGS]\nWORKDIRECTORY=/mnt\n\n");
    EXPECT_EQ((parsed_settings()), (entries{{"SETTINGS", {{"WORKDIRECTORY", "/mnt"}}}}));
}

// The line reader, reached through a file of the file layer.
class LineReader : public FXQRegistry {
public:
    std::vector<std::string> lines(const std::string& name, FXint size = 2000) {
        std::vector<std::string> out;
        void* handle = NULL;
        openRead(&handle, bytes_wide(name).c_str());
        EXPECT_NE(handle, nullptr);
        // The buffer is filled with 'X' so that no zero is there by chance: each line read must
        // bring its own terminator, or the strings below would show the filler.
        std::vector<FXchar> buffer(size_t(size) + 1, 'X');
        // The guard ends the loop after 100 lines if the reader never answers false; the check
        // after the loop then reports it.
        for (int guard = 0; guard < 100 && readLine(buffer.data(), size, &handle); ++guard)
            out.push_back(buffer.data());
        // After the last line the answer stays false.
        EXPECT_FALSE(readLine(buffer.data(), size, &handle));
        closeFile(&handle, TRUE);
        return out;
    }
    FXbool readInto(const std::string& name, FXchar* buffer, FXint size) {
        void* handle = NULL;
        openRead(&handle, bytes_wide(name).c_str());
        FXbool got = readLine(buffer, size, &handle);
        closeFile(&handle, TRUE);
        return got;
    }
};

TEST(RegistryFile, LinesAreReadByteByByte) {
    fwtest::app_env env;
    // With a size of 2000 one call yields at most 1999 characters and the terminator, so 2500
    // characters arrive as pieces of 1999 and 501. The other rows show that a carriage return is
    // dropped wherever it stands, that a last line needs no newline, and that an empty file has no
    // lines.
    const std::string longLine(2500, 'z');
    struct {
        std::string content;
        std::vector<std::string> lines;
    } rows[] = {
        {"ab\r\ncd", {"ab", "cd"}},
        {"a\rb\n", {"ab"}},
        {"\n", {""}},
        {"\n\nx", {"", "", "x"}},
        {"last", {"last"}},
        {longLine + "\nq\n", {std::string(1999, 'z'), std::string(501, 'z'), "q"}},
        {"", {}},
    };
    LineReader reader;
    int n = 0;
    for (const auto& r : rows) {
        std::string name = "lines" + std::to_string(n++);
        write_file(env.file(name), r.content);
        EXPECT_EQ(reader.lines(name), r.lines) << "content of " << r.content.size() << " bytes";
    }
    FXchar untouched[4] = "abc";
    // "lines0" is the first row's file and has content, so the false answer comes from the size of
    // 0 and not from the end of the file. The buffer must stay unwritten, as there is no room even
    // for a terminator.
    EXPECT_FALSE(reader.readInto("lines0", untouched, 0)) << "size 0";
    EXPECT_STREQ(untouched, "abc");
}

TEST(RegistryFile, RewriteKeepsWhatTheRunDidNotTouch) {
    fwtest::app_env env;
    std::string text = "[SETTINGS]\nCOLOR_PRIMARY=#ff0000\nCOLOR_LOGICAL=\"0 128 255\"\nWorkDirectory=/mnt/c\n\n"
                       "[FILEHISTORY]\n";
    for (int i = 0; i < 20; ++i) text += std::to_string(i) + "=/mnt/c/file" + std::to_string(i) + ".ini\n";
    text += "\n[SWITCHER]\nCurrent=3\nLayout=\"hex view\"\n";
    write_file(env.settings_file(), text);
    // The comparisons use parsed entries rather than bytes, since a rewrite may change the case of
    // names or the quoting without losing a setting.
    const entries before = parsed_settings();
    ASSERT_EQ(before.at("FILEHISTORY").size(), 20u);

    // A run that touches nothing.
    auto app = env.start<FXQuenmarApp>(u"prog");
    app->destroy();
    app.reset();
    EXPECT_EQ(parsed_settings(), before);

    // A run that deletes one entry and writes another.
    app = env.start<FXQuenmarApp>(u"prog");
    // The key is given in mixed case and the expected entry removed is CURRENT, so deletion
    // ignores case as well. Nothing here calls write(): the changes must reach the file while the
    // application is destroyed and deleted.
    app->reg().deleteEntry(u"SWITCHER", u"Current");
    app->reg().writeStringEntry(u"SETTINGS", u"COLOR_PRIMARY", u"#00ff00");
    app->destroy();
    app.reset();
    entries expected = before;
    expected["SWITCHER"].erase("CURRENT");
    expected["SETTINGS"]["COLOR_PRIMARY"] = "#00ff00";
    EXPECT_EQ(parsed_settings(), expected);
}

TEST(RegistryFile, FailedRewriteLeavesTheOldFile) {
    fwtest::app_env env;
    const std::string old = "[SETTINGS]\nCOLOR_PRIMARY=#ff0000\n\n";
    write_file(env.settings_file(), old);
    write_file(env.file("old.copy"), old);

    FXQRegistry reg;
    ASSERT_TRUE(reg.read());
    // These 32 entries alone need over 1000 bytes, far more than the limit of 64 set below, so the
    // new content cannot fit.
    for (int i = 0; i < 32; ++i)
        reg.writeStringEntry(u"FILEHISTORY", FXWString(std::to_string(i).c_str()), FXWString(std::string(30, 'p').c_str()));

    // A file size limit makes the write fail part-way.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child carries the limit because a lowered hard limit could not be raised again by an
    // ordinary process. Its registry is a copy, so the failed attempt leaves the parent's registry
    // as it was for the later write.
    if (child == 0) {
        // By default SIGXFSZ would kill the process at the limit. Ignored, it lets the system call
        // fail with an error that write() can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit status is 0 when write() answers false, as wanted. _exit ends the child without
        // running destructors, so the working directory shared with the parent is not removed.
        _exit(reg.write() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write answered true";
    testsupport::command_result same = testsupport::run_command({"cmp", env.settings_file(), env.file("old.copy")});
    EXPECT_EQ(same.status, 0) << same.out;
    std::vector<std::string> names;
    // Directory order is unspecified, hence the sort before comparing.
    for (const auto& e : std::filesystem::directory_iterator(env.work())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.copy", "prog.ini"})) << "no temporary file is left";

    // Without the limit the file is replaced.
    EXPECT_TRUE(reg.write());
    EXPECT_FALSE(reg.isModified());
    entries now = parsed_settings();
    EXPECT_EQ(now["FILEHISTORY"].size(), 32u);
    EXPECT_EQ(now["SETTINGS"]["COLOR_PRIMARY"], "#ff0000");
}

TEST(RegistryFile, ReaderWarningsNameTheFile) {
    fwtest::app_env env;
    const std::string longKey(200, 'k'), longSection(200, 's');
    write_file(env.settings_file(), "[a]\nk = two words\n" + longKey + "=1\n[" + longSection +
                                        "]\nq=\"\\x41\\n\"\n");
    FXQRegistry reg;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(reg.read());
    std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings, env.settings_file() + ":3: key name to long.\n");
    std::string upperSection(200, 'S');
    EXPECT_EQ(dump(reg), (entries{{"A", {{"K", "two"}}}, {upperSection, {{"Q", "A\n"}}}}));
    EXPECT_TRUE(reg.write());
    std::string written = read_file(env.settings_file());
    // Writing escapes the newline again and quotes that value, whereas a plain word such as "two"
    // goes out unquoted.
    EXPECT_NE(written.find("\nQ=\"A\\n\"\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nK=two\n"), std::string::npos) << written;
}

TEST(RegistryFile, NothingToWriteLeavesTheFileAlone) {
    fwtest::app_env env;
    FXQRegistry reg;
    EXPECT_FALSE(reg.read()) << "no file yet";
    // True here means that nothing failed, not that a file was made: with no file read and no
    // entry set, none is created.
    EXPECT_TRUE(reg.write());
    EXPECT_FALSE(std::filesystem::exists(env.settings_file()));
}

}  // namespace
