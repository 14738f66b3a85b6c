#pragma once
// A machine made by tools/bootstep/prepare in a temporary directory, started
// through tools/bootstep/smss, and the checks of its two starts.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace bootstep_test {

using testsupport::run_command;

inline const std::string tools_dir = testsupport::beside_program(BOOTSTEP_TOOLS);

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool exists(const std::string& path) { return std::ifstream(path).good(); }

// A shell command run in the machine's directory, with the disk in DISK.
inline testsupport::command_result sh(const std::string& dir, const std::string& disk, const std::string& script) {
    return run_command({"bash", "-c",
                        "cd '" + dir + "' && export MTOOLS_SKIP_CHECK=1 DISK='" + disk + "' && set -o pipefail && " +
                            script},
                       "", true);
}

struct machine {
    testsupport::temp_dir temp;
    std::string dir = temp.path();
    std::string disk = "disk1.img";  // the image, or the loop device that DISK_IMAGE names

    // Prepares the machine with these environment settings of prepare.
    explicit machine(const std::map<std::string, std::string>& env = {}) {
        if (auto it = env.find("DISK_IMAGE"); it != env.end()) disk = it->second;
        std::vector<std::string> argv{"env"};
        for (const auto& [k, v] : env) argv.push_back(k + "=" + v);
        argv.push_back(tools_dir + "/prepare");
        argv.push_back(dir);
        auto r = run_command(argv, "", true);
        EXPECT_EQ(r.status, 0) << r.err;
    }

    // One start through the harness; its exit code.
    int start(const std::string& sim_options = "") {
        auto r = run_command({"env", "TOOLS_DIR=" + testsupport::tool_path(""), "SIM_OPTIONS=" + sim_options,
                              tools_dir + "/smss", "--once", dir},
                             "", true);
        last_error = r.err;
        return r.status;
    }

    std::string screen(int n) const { return read_file(dir + "/screen-" + std::to_string(n) + ".txt"); }
    std::string file(const std::string& name) const { return read_file(dir + "/" + name); }
    testsupport::command_result shell(const std::string& script) const { return sh(dir, disk, script); }

    std::string last_error;
};

// The texts appear in this order in the transcript.
inline void expect_in_order(const std::string& transcript, const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const auto& t : texts) {
        std::size_t found = transcript.find(t, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: \"" << t << "\"\n" << transcript;
        at = found + t.size();
    }
}

inline constexpr const char* partition_offsets =
    "sfdisk -d $DISK | sed -n 's/.*start= *\\([0-9]*\\), size= *\\([0-9]*\\).*/\\1 \\2/p'";


inline void check_both_starts(machine& m) {
    const std::string trace = m.file("trace");
    ASSERT_FALSE(trace.empty());

    // ---- start 1: the queued operations, then a reboot
    ASSERT_EQ(m.start(), 10) << m.last_error << m.screen(1);

    auto verify = m.shell("sfdisk -V $DISK");
    EXPECT_EQ(verify.status, 0) << verify.out << verify.err;
    auto dump = m.shell("sfdisk -d $DISK");
    const bool system = dump.out.find("1 : start=       67536, size=      524160, type=c, bootable\n") !=
                            std::string::npos ||
                        dump.out.find("1 : start=       67536, size=      524160, type=b, bootable\n") !=
                            std::string::npos;
    EXPECT_TRUE(system) << dump.out;
    EXPECT_NE(dump.out.find("2 : start=      657072, size=      262080, type=6\n"), std::string::npos)
        << dump.out;
    const bool third = dump.out.find("3 : start=      920304, size=      131040, type=6\n") != std::string::npos ||
                       dump.out.find("3 : start=      920304, size=      131040, type=e\n") != std::string::npos;
    EXPECT_TRUE(third) << dump.out;

    // Every volume passes the checker; C:'s and D:'s files are the fixture's.
    auto fsck = m.shell(std::string(partition_offsets) +
                        " | while read start size; do"
                        "  dd if=$DISK of=part.img bs=512 skip=$start count=$size status=none &&"
                        "  fsck.fat -n part.img >fsck.out 2>&1 || { echo \"fsck $start\"; cat fsck.out; }; done;"
                        " rm -f part.img fsck.out");
    EXPECT_EQ(fsck.out, "") << fsck.err;
    auto trees = m.shell(
        "mkdir -p got-c got-d && mcopy -s -i $DISK@@$((67536*512)) '::/*' got-c/ &&"
        " mcopy -s -i $DISK@@$((657072*512)) '::/*' got-d/ &&"
        " rm -f got-c/WINDOWS/system32/bootstep.* got-c/WINDOWS/bootstat.dat &&"
        " diff -r tree-c got-c && diff -r tree-d got-d");
    EXPECT_EQ(trees.status, 0) << trees.out << trees.err;
    auto empty = m.shell("mdir -b -i $DISK@@$((920304*512)) ::/ | wc -l");
    EXPECT_EQ(empty.out, "0\n") << empty.err;

    // The record of state 1: entry C = {disk signature, new start}, in the
    // file and in the sector the data moved to.
    const std::string record_head = " 01 00 00 00 4e 3d 2c 1b d0 07 01 00";
    auto let = m.shell("mtype -i $DISK@@$((67536*512)) ::/WINDOWS/system32/bootstep.let | od -An -tx1 | head -1");
    EXPECT_EQ(let.out.substr(0, record_head.size()), record_head) << let.out << let.err;
    // The engine carried the trace sector with the volume; the harness may
    // have put the file's changed copy elsewhere, so the record is looked
    // for in every sector of the moved volume.
    auto moved_trace = m.shell(
        "mtype -i $DISK@@$((67536*512)) ::/WINDOWS/system32/bootstep.let > let.bin && python3 - <<'PY'\n"
        "import os\n"
        "record = open('let.bin', 'rb').read()\n"
        "with open(os.environ['DISK'], 'rb') as f:\n"
        "    f.seek(67536 * 512)\n"
        "    data = f.read(524160 * 512)\n"
        "found = [i // 512 + 67536 for i in range(0, len(data), 512) if data[i:i + len(record)] == record]\n"
        "print(len(record), len(found) > 0)\n"
        "PY");
    EXPECT_EQ(moved_trace.out, "196 True\n") << moved_trace.err;
    auto status = m.shell("mtype -i $DISK@@$((67536*512)) ::/WINDOWS/bootstat.dat | od -An -tx1 -j10 -N2");
    EXPECT_EQ(status.out, " 01 01\n");
    auto script = m.shell("mdir -b -i $DISK@@$((67536*512)) ::/WINDOWS/system32 | grep -ci 'bootstep.scr'");
    EXPECT_EQ(script.out, "0\n");

    // D: was checked through a snapshot; no transfer exceeded 32 sectors.
    const std::string log = m.file("kortvel.log");
    EXPECT_EQ(log.find("over-32-sectors"), std::string::npos);
    auto snapshot_requests =
        m.shell("sed -n 's/^#[0-9]* \\([0-9]*\\) .*/\\1/p' kortvel.log | grep -xE '2|3|5|7|10' | uniq | tr '\\n' ' '");
    expect_in_order(snapshot_requests.out, {"2 ", "3 ", "5 ", "7 ", "10 "});

    const std::string screen1 = m.screen(1);
    expect_in_order(screen1, {"Quenmar BOOTSTEP", "Analyzing partitions:", "100%", "Locking partitions:", "100%",
                              "Checking partitions:", "100%", "Operation 1 of 2", "  Hard disk:           1",
                              "  Size:                256 MB", "100%", "Operation 2 of 2", "  Creating partition",
                              "100%", "Rebooting..."});

    // ---- start 2: the letters come back, the boot entries are cleaned
    ASSERT_EQ(m.start(), 0) << m.last_error << m.screen(2);
    const std::string registry = m.file("registry.txt");
    EXPECT_NE(registry.find("BootExecute = multi_sz:\"autocheck autochk *\"\n"), std::string::npos) << registry;
    EXPECT_NE(registry.find("DisablePagingExecutive = dword:0x00000001"), std::string::npos) << registry;
    EXPECT_EQ(registry.find("QuenmarDisablePagingExecutive"), std::string::npos) << registry;
    auto let_gone = m.shell("mdir -b -i $DISK@@$((67536*512)) ::/WINDOWS/system32 | grep -ci 'bootstep.let'");
    EXPECT_EQ(let_gone.out, "0\n");
    const std::string mounted = m.file("mounted-devices.txt");
    EXPECT_NE(mounted.find("C 0x1B2C3D4E 67536"), std::string::npos) << mounted;
    EXPECT_NE(mounted.find("D 0x1B2C3D4E 657072"), std::string::npos) << mounted;
    const std::string screen2 = m.screen(2);
    expect_in_order(screen2, {"Setting letters:", "100%", "Synchronization with operating system:", "100%",
                              "Completed\n"});
    EXPECT_EQ(screen2.substr(screen2.size() - 10), "Completed\n");

    // ---- start 3: nothing is started
    ASSERT_EQ(m.start(), 0) << m.last_error;
    EXPECT_FALSE(exists(m.dir + "/screen-3.txt"));
}

}  // namespace bootstep_test
