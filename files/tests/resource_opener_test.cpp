// Resources looked up by a real program beside its own archive: a probe
// with the full start-up is copied into the test's directory and run there.
#include "files/tests/file_test_support.h"
#include "base/little_endian.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>

using file_test::read_file;
using file_test::write_file;

namespace {

// A probe that exits sets status and leaves signal at 0; one that is killed sets signal and leaves
// status at -1.
struct outcome {
    std::string out, err;
    int signal = 0;
    int status = -1;
};

class probe_dir {
public:
    explicit probe_dir(const std::string& sub = "p") : dir_(t_.file(sub)) { ::mkdir(dir_.c_str(), 0755); }
    const std::string& dir() const { return dir_; }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    bool sh(const std::string& command) const { return file_test::sh(dir_, command); }
    void install(const char* probe) const { sh("cp '" + testsupport::beside_program(probe) + "' probe"); }
    // Compiles the list into the program's .msg file in the probe's directory. This must come
    // before run(), as a probe without its message file stops at start-up.
    void messages(const std::string& program, const std::string& list = "0 hello\n7 seven\n") const {
        write_file(file("list.txt"), list);
        sh(file_test::qmsgc() + " --program " + program + " list.txt " + program + ".msg && rm list.txt");
    }
    outcome run(const std::string& args) const {
        outcome o;
        // exec puts the probe in the place of the shell, so pclose reports the probe's own end.
        // Under a remaining shell, an abort would come back as the ordinary exit status 134. The
        // error output goes beside the directory, not into it, so the probe never finds it there.
        std::string cmd = "cd '" + dir_ + "' && exec ./probe " + args + " 2>'" + t_.file("stderr") + "'";
        FILE* p = ::popen(cmd.c_str(), "r");
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
        int rc = ::pclose(p);
        if (WIFSIGNALED(rc)) o.signal = WTERMSIG(rc);
        o.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        o.err = read_file(t_.file("stderr"));
        return o;
    }

private:
    // Must stay declared before dir_, whose initialiser calls t_.file().
    testsupport::temp_dir t_;
    std::string dir_;
};

const std::string no_images = "icon null logo null\n";

}  // namespace

TEST(ResourceOpener, LookupOrder) {
    // The damaged archives use zip -0, which stores bytes as they are: sed can then find the text
    // and swap one letter at equal length, so only the checksum disagrees. The cut one keeps 10030
    // bytes of a 20000-byte entry and loses the directory at the archive's end.
    struct {
        const char* what;
        // Shell set-up in the probe's directory; the probe and scourwell.msg
        // are there already, "a" holds the archive's files.
        std::string setup;
        // --run changes the files between two lookups of one process. A missing archive is looked
        // for again, so the second lookup finds "late"; a probe.dat that was no zip archive is not
        // tried again, so the good one put in its place still gives null.
        std::string args;
        // echo ends the resource with a newline and the probe prints another, hence two after
        // "here". A null line has just the probe's own, and an empty resource counts as null.
        std::string expected;
    } cases[] = {
        {"current directory wins",
         "echo archive > a/keyboard.kbd && (cd a && zip -q ../probe.dat keyboard.kbd) && echo here > "
         "keyboard.kbd",
         "keyboard.kbd", "keyboard.kbd: here\n\n"},
        {"archive name asked in upper case",
         "echo only > a/algoritm.ini && (cd a && zip -q ../probe.dat algoritm.ini)", "ALGORITM.INI",
         "ALGORITM.INI: only\n\n"},
        {"archive appended to the program",
         "echo appended > a/keyboard.kbd && (cd a && zip -q ../x.zip keyboard.kbd) && cat x.zip >> probe && "
         "rm x.zip",
         "keyboard.kbd", "keyboard.kbd: appended\n\n"},
        {"no archive, then one beside the program",
         "echo late > a/keyboard.kbd && (cd a && zip -q ../later.zip keyboard.kbd)",
         "keyboard.kbd --run 'cp later.zip probe.dat' keyboard.kbd",
         "keyboard.kbd: null\nkeyboard.kbd: late\n\n"},
        {"no zip archive, later replaced by a good one",
         "echo text > probe.dat && echo good > a/keyboard.kbd && (cd a && zip -q ../good.zip keyboard.kbd)",
         "keyboard.kbd --run 'cp good.zip probe.dat' keyboard.kbd",
         "keyboard.kbd: null\nkeyboard.kbd: null\n"},
        {"empty resource file", ": > empty.bin", "empty.bin", "empty.bin: null\n"},
        {"empty archive entry", ": > a/empty.bin && (cd a && zip -q ../probe.dat empty.bin)", "empty.bin",
         "empty.bin: null\n"},
        {"bzip2 entry", "seq 1 5000 > a/k.kbd && (cd a && zip -q -Z bzip2 ../probe.dat k.kbd)", "k.kbd",
         "k.kbd: null\n"},
        {"corrupted entry",
         "printf 'stored content' > a/k.kbd && (cd a && zip -q -0 ../probe.dat k.kbd) && "
         "sed -i 's/stored content/stored c0ntent/' probe.dat",
         "k.kbd", "k.kbd: null\n"},
        {"cut entry",
         "head -c 20000 /dev/zero > a/k.kbd && (cd a && zip -q -0 ../whole.zip k.kbd) && "
         "head -c 10030 whole.zip > probe.dat",
         "k.kbd", "k.kbd: null\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        probe_dir p;
        // The probe has to be in place before the set-up runs, because one row appends an archive
        // to it.
        p.install(RESOURCE_PROBE_SCOURWELL);
        p.messages("scourwell");
        ASSERT_TRUE(p.sh("mkdir a && " + c.setup));
        outcome o = p.run(c.args);
        EXPECT_EQ(o.status, 0) << o.err;
        // Lines printed by the probe lose their trailing newline to the
        // resource's own one; compare what the resources hold.
        std::string got = o.out.substr(no_images.size());
        std::string want = c.expected;
        EXPECT_EQ(got, want);
    }
}

TEST(ResourceOpener, ProgramPathWithUndecodableByte) {
    // A lone E9 byte is not valid UTF-8, so this path cannot be decoded as such; the archive
    // beside the program must be found all the same.
    probe_dir p("bin\xE9");
    p.install(RESOURCE_PROBE_SCOURWELL);
    p.messages("scourwell");
    ASSERT_TRUE(
        p.sh("printf i > main16.png && printf lo > quenmar_logo.png && mkdir a && "
             "echo found > a/keyboard.kbd && (cd a && zip -q ../probe.dat keyboard.kbd)"));
    outcome o = p.run("--open-converter keyboard.kbd");
    EXPECT_EQ(o.out, "icon 1 logo 2\nkeyboard.kbd: found\n\n");
}

TEST(ResourceOpener, StartupImages) {
    struct {
        std::string setup;
        // The numbers are the byte counts of the files: "12345" gives icon 5. In the second row
        // the icon comes from the archive and the logo is nowhere, which does not stop the
        // program.
        std::string first_line;
    } cases[] = {
        {"printf 12345 > main16.png && printf 1234567 > quenmar_logo.png", "icon 5 logo 7\n"},
        {"mkdir a && printf 123 > a/main16.png && (cd a && zip -q ../probe.dat main16.png)",
         "icon 3 logo null\n"},
        {"true", no_images},
    };
    for (const auto& c : cases) {
        probe_dir p;
        p.install(RESOURCE_PROBE_SCOURWELL);
        p.messages("scourwell");
        ASSERT_TRUE(p.sh(c.setup));
        outcome o = p.run("--message 7");
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, c.first_line + "message 7: seven\n");
    }
}

TEST(ResourceOpener, MessageFileFaultsStopTheProgram) {
    // Patches of a good scourwell.msg (0 hello, 7 seven): entry 7's offset
    // at byte 36, the area size at byte 4. dash's printf knows only octal.
    auto offset_of_7 = [](const std::string& value) {
        // The offsets start at byte 8 and take four bytes each, so entry 7 is at 8 + 4 * 7 = 36.
        // They are little-endian: 0, 0, 1, 0 means 65536, past the area, and 3, 0, 0, 0 means 3,
        // which is odd. notrunc keeps the rest of the file.
        return "printf '" + value + "' | dd of=scourwell.msg bs=1 seek=36 conv=notrunc status=none";
    };
    struct {
        const char* what;
        const char* probe;
        std::string setup;
        // Part of the expected message. For "no end" the last two bytes are replaced, not just
        // cut, so the file keeps its size and the length check cannot answer first.
        std::string fault;
    } cases[] = {
        {"recover's file given to scourwell", RESOURCE_PROBE_SCOURWELL,
         "rm scourwell.msg && cp recover.msg scourwell.msg", "holds 1454 texts, not 1534"},
        {"scourwell's file given to recover", RESOURCE_PROBE_RECOVER, "cp scourwell.msg recover.msg",
         "holds 1534 texts, not 1454"},
        {"cut by 10 bytes", RESOURCE_PROBE_SCOURWELL, "truncate -s -10 scourwell.msg", "beyond the end"},
        {"cut inside the offsets", RESOURCE_PROBE_SCOURWELL, "truncate -s 100 scourwell.msg",
         "beyond the end"},
        {"offset past the area", RESOURCE_PROBE_SCOURWELL, offset_of_7("\\000\\000\\001\\000"),
         "past the text area"},
        {"odd offset", RESOURCE_PROBE_SCOURWELL, offset_of_7("\\003\\000\\000\\000"), "odd"},
        {"entry without an end", RESOURCE_PROBE_SCOURWELL,
         "truncate -s -2 scourwell.msg && printf xx >> scourwell.msg", "no end"},
        {"area beyond the file", RESOURCE_PROBE_SCOURWELL,
         "printf '\\360\\377\\000\\000' | dd of=scourwell.msg bs=1 seek=4 conv=notrunc status=none",
         "beyond the end"},
        {"archive copy with a flipped byte", RESOURCE_PROBE_SCOURWELL,
         "zip -q -0 probe.dat scourwell.msg && rm scourwell.msg && "
         "printf Q | dd of=probe.dat bs=1 seek=200 conv=notrunc status=none",
         "damaged"},
        {"no file", RESOURCE_PROBE_SCOURWELL, "rm scourwell.msg", "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        probe_dir p;
        p.install(c.probe);
        p.messages("scourwell");
        // Both files are made for every row, since the first two rows put one program's file in
        // the place of the other's.
        p.messages("recover");
        ASSERT_TRUE(p.sh(c.setup));
        outcome o = p.run("--message 0");
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.signal, SIGABRT);
        std::string name =
            std::string(c.probe) == RESOURCE_PROBE_RECOVER ? "recover.msg: " : "scourwell.msg: ";
        // rfind from position 0 can match only at the start, so the message must begin with the
        // file's name.
        EXPECT_EQ(o.err.rfind(name, 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.fault), std::string::npos) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
    // The unpatched files start.
    probe_dir p;
    p.install(RESOURCE_PROBE_RECOVER);
    p.messages("recover");
    EXPECT_EQ(p.run("--message 7").out, no_images + "message 7: seven\n");
}
