// Both starts of a prepared machine, end to end: the Windows-side queue (one
// move of the system volume, one new partition) replayed by bootstep-sim
// under the session-manager harness, judged by sfdisk, fsck.fat and mtools;
// then the second start that gives the letters back and cleans up, and a
// third that starts nothing. Then the variants of a start, each on a fresh
// machine.

#include "tools/bootstep/tests/prepared_machine.h"
#include "tools/testsupport/long_tests.h"

#include <cctype>

namespace {

using namespace bootstep_test;

// Writes a byte pattern into the first root entry after D:'s volume label,
// so that a check of D: fails: the entry's first cluster lies beyond the
// FAT's end.
void damage_data_volume(machine& m) {
    auto r = m.shell(
        "python3 - <<'PY'\n"
        "import os, struct\n"
        "start = 657072\n"
        "with open(os.environ['DISK'], 'r+b') as f:\n"
        "    f.seek(start * 512); boot = f.read(512)\n"
        "    reserved, fats = struct.unpack_from('<HB', boot, 14)\n"
        "    fat_length = struct.unpack_from('<H', boot, 22)[0]\n"
        "    root = (start + reserved + fats * fat_length) * 512\n"
        "    f.seek(root); entries = f.read(512)\n"
        "    for i in range(16):\n"
        "        e = entries[i * 32:(i + 1) * 32]\n"
        "        if e[0] not in (0, 0xE5) and e[11] != 0x0F and not e[11] & 0x08:\n"
        "            f.seek(root + i * 32 + 26); f.write(struct.pack('<H', 0xFFF0)); break\n"
        "PY");
    ASSERT_EQ(r.status, 0) << r.err;
}

struct variant {
    const char* name;
    std::map<std::string, std::string> env;  // of prepare
    std::string sim_options;
    const char* keyboard;  // nullptr: no keyboard file
    int exit_code;
    std::vector<std::string> shown;  // in order on the first start's screen
    std::vector<std::string> events;  // in order in events.log
    std::function<void(machine&)> after;
    bool damage = false;
};

void PrintTo(const variant& v, std::ostream* out) { *out << v.name; }

}  // namespace

namespace {

const std::string sixty_line_feeds(60, '\n');

const variant variants[] = {
    {"power-off asked by the overrides",
     {{"NAM", "TEXT_VAR_SHUTDOWN \"Powering off\""}},
     "",
     "x",
     11,
     {"Powering off\n\nPress any key to shutdown your computer..."},
     {"SHUTDOWN 2"},
     [](machine& m) {
         EXPECT_EQ(m.start(), 0) << m.last_error;
         expect_in_order(m.screen(2), {"ERROR: Script file not found\n"});
         EXPECT_EQ(m.file("registry.txt").find("\"bootstep\""), std::string::npos);
     }},
    {"power-off on NT 4",
     {{"NAM", "TEXT_VAR_SHUTDOWN \"Powering off\""}, {"MAJOR", "4"}, {"MINOR", "0"}, {"BUILD", "1381"},
      {"PLATFORM", "4"}},
     "",
     "x",
     12,
     {"Powering off\n\nIt's now safe to turn off your computer\n"},
     {"SHUTDOWN 0", "IDLE"},
     nullptr},
    {"no record",
     {{"NO_LET", "1"}},
     "",
     nullptr,
     0,
     {"ERROR: Script file not found\n"},
     {},
     [](machine& m) {
         auto same = m.shell("cmp $DISK disk1.before");
         EXPECT_EQ(same.status, 0) << same.out;
         EXPECT_NE(m.file("registry.txt").find("BootExecute = multi_sz:\"autocheck autochk *\"\n"),
                   std::string::npos);
     }},
    {"record of 195 bytes",
     {{"LET_SIZE", "195"}},
     "",
     nullptr,
     0,
     {"ERROR: Script file corrupted\n"},
     {},
     [](machine& m) {
         auto let = m.shell("mdir -b -i $DISK@@$((2016*512)) ::/WINDOWS/system32 | grep -ci bootstep.let");
         EXPECT_EQ(let.out, "0\n");
     }},
    {"script of another version", {{"SCRIPT_VERSION", "2"}}, "", nullptr, 10,
     {"ERROR: Script file from another version\n", "Rebooting..."}, {"SHUTDOWN 1"}, nullptr},
    {"required partition not found",
     {{"C_SIZE_IN_SCRIPT", "524161"}},
     "",
     nullptr,
     10,
     {"ERROR: Partition not found\n", "Rebooting..."},
     {},
     [](machine& m) {
         auto state = m.shell("dd if=$DISK bs=512 skip=$(cat trace) count=1 status=none | od -An -tx1 -N1");
         EXPECT_EQ(state.out, " 02\n");
         EXPECT_EQ(m.start(), 0) << m.last_error;
         const std::string screen = m.screen(2);
         EXPECT_EQ(screen.find("Operation"), std::string::npos);
         EXPECT_EQ(screen.substr(screen.size() - 10), "Completed\n");
     }},
    {"address code in the commands",
     {{"EXTRA_COMMANDS", "trace_disk 1"}},
     "",
     nullptr,
     10,
     {"ERROR: Script file corrupted\n", "Rebooting..."},
     {},
     [](machine& m) {
         // The program wrote only the trace sector: it now asks the next start
         // to clean up (the harness's own file changes aside).
         auto written = m.shell("sed -n 's/^#[0-9]* 103 id=[0-9]* sector=\\([0-9]*\\) .*/\\1/p' kortvel.log | sort -u");
         EXPECT_EQ(written.out, m.file("trace"));
         auto state = m.shell("dd if=$DISK bs=512 skip=$(cat trace) count=1 status=none | od -An -tx1 -N1");
         EXPECT_EQ(state.out, " 02\n");
     }},
    {"failed check of a volume that must be checked", {{"D_FLAGS", "3"}}, "", nullptr, 10,
     {"CHECK ERROR: ", "Rebooting..."}, {}, nullptr, true},
    {"a key after a load error",
     {{"SCRIPT_VERSION", "2"}, {"NAM", "TEXT_GENERAL_REBOOT_KEY \"Press a key\""}},
     "",
     "k",
     10,
     {"ERROR: Script file from another version\n", "Press a key\nk", "Rebooting..."},
     {},
     nullptr},
    {"shutdown privilege refused", {}, "--refuse-shutdown-privilege", nullptr, 12,
     {"Rebooting...\n", "It's now safe to turn off your computer\n"},
     {"SHUTDOWN 1 refused", "SHUTDOWN 1 refused", "IDLE"}, nullptr},
    {"bad sector under the move, no keys",
     {{"DISK_KNOBS", "bad_read=11112"}},
     "",
     "",
     10,
     {"OPERATION ERROR: ", "Rebooting..."},
     {},
     nullptr},
    {"title of sixty line feeds", {{"NAM", "TEXT_VAR_TITLE \"" + sixty_line_feeds + "\""}}, "", nullptr, 10,
     {"Operation 2 of 2", "Rebooting..."}, {"SHUTDOWN 1"}, nullptr},
};

}  // namespace

class BootstepVariant : public testing::TestWithParam<variant> {};

TEST_P(BootstepVariant, FirstStartAndAfter) {
    const variant& v = GetParam();
    // Each variant prepares a machine of its own; the failed move stands for
    // them in `make test`, the others run under `make test-long`.
    if (!testsupport::row_runs(v.name, "bad sector under the move, no keys"))
        GTEST_SKIP() << testsupport::long_run_only;
    machine m(v.env);
    if (v.damage) damage_data_volume(m);
    if (v.keyboard) {
        std::ofstream(m.dir + "/keyboard.txt") << v.keyboard;
    }
    m.shell("cp --sparse=always $DISK disk1.before");
    EXPECT_EQ(m.start(v.sim_options), v.exit_code) << m.last_error << m.screen(1);
    expect_in_order(m.screen(1), v.shown);
    expect_in_order(m.file("events.log"), v.events);
    if (v.after) v.after(m);
}

INSTANTIATE_TEST_SUITE_P(Table, BootstepVariant, testing::ValuesIn(variants),
                         [](const testing::TestParamInfo<variant>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(BootstepStarts, MoveAndCreateThenLettersThenNothing) {
    machine m;
    check_both_starts(m);
}
