// Swap partitions through dactl, judged after the commit by blkid's
// low-level probe of each partition: a moved or resized area keeps the UUID
// and label a system finds it by, a copy keeps the label and takes a new
// UUID, and a new area written where another kind's volume lay names swap
// alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace dactl_swap_test {

namespace {

const std::string kUuid = "11111111-2222-3333-4444-555555555555";

testsupport::command_result bash(const std::string& script, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {"bash", "-c", "exec 2>&1\nexport PATH=$PATH:/usr/sbin:/sbin\n" + script,
                                     "swap-test"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_command(argv);
}

// A disk image of `mib` MiB with the table `table` (sfdisk's input lines)
// and, for each volume, a bash command that makes it on the file "$1" of its
// partition's size, copied in at its start.
struct volume {
    std::uint32_t start, sectors;
    std::string made;
};

void make_disk(const std::string& image, std::uint32_t mib, const std::string& table,
               const std::vector<volume>& volumes) {
    std::string script = "set -e\ntruncate -s " + std::to_string(mib) + "M \"$1\"\nprintf 'label: dos\\n" +
                         table + "' | sfdisk -q \"$1\" >/dev/null\n";
    for (const volume& v : volumes) {
        script += "rm -f \"$1.v\"\ntruncate -s " + std::to_string(std::uint64_t{v.sectors} * 512) +
                  " \"$1.v\"\n(set -- \"$1.v\"; " + v.made + " >/dev/null)\n" +
                  "dd if=\"$1.v\" of=\"$1\" bs=512 seek=" + std::to_string(v.start) +
                  " conv=notrunc,sparse status=none\nrm -f \"$1.v\"\n";
    }
    const auto made = bash(script, {image});
    ASSERT_EQ(made.status, 0) << made.out;
}

// What blkid's low-level probe finds on one partition: its exit status and
// its fields; blkid exits 8 when it finds more than one kind.
struct probe {
    int status = -1;
    std::map<std::string, std::string> fields;
    std::string out;

    std::string field(const std::string& key) const {
        const auto it = fields.find(key);
        return it == fields.end() ? "(none)" : it->second;
    }
};

// Every partition of the image that holds a volume (the extended container
// holds none), by its entry number, as sfdisk reads the table.
std::map<int, probe> probe_partitions(const std::string& image) {
    std::map<int, probe> out;
    const auto table = bash(
        "sfdisk -d \"$1\" | sed -n 's/^.*[^0-9]\\([0-9]*\\) : start= *\\([0-9]*\\), size= "
        "*\\([0-9]*\\), type=\\([0-9a-f]*\\).*/\\1 \\2 \\3 \\4/p'",
        {image});
    EXPECT_EQ(table.status, 0) << table.out;
    std::istringstream lines(table.out);
    int number = 0;
    std::uint64_t start = 0, size = 0;
    std::string type;
    while (lines >> number >> start >> size >> type) {
        if (type == "5" || type == "f" || type == "85") continue;
        const auto r =
            testsupport::run_command({"blkid", "-p", "-o", "export", "--offset", std::to_string(start * 512),
                                      "--size", std::to_string(size * 512), image},
                                     "", true);
        probe p;
        p.status = r.status;
        p.out = r.out + r.err;
        std::istringstream fields(r.out);
        for (std::string line; std::getline(fields, line);) {
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) p.fields[line.substr(0, eq)] = line.substr(eq + 1);
        }
        out[number] = p;
    }
    return out;
}

// Runs the script over a copy of the disk, then commits; answers the copy.
std::string run(testsupport::temp_dir& dir, const std::string& disk, const std::string& script) {
    const std::string image = dir.file("work.img");
    EXPECT_EQ(testsupport::run_command({"cp", "--sparse=always", disk, image}).status, 0);
    const auto got = testsupport::run_command(
        {testsupport::tool_path("dactl"), "--disk", image, "--quiet", "-"}, script + "\ncommit\n", true);
    EXPECT_EQ(got.status, 0) << got.err;
    return image;
}

// Every partition names one kind, and entry `entry` is a swap area with
// this label and UUID ("(none)": without; "new": a UUID other than the one
// the disk's area was made with).
void expect_swap_area(const std::map<int, probe>& found, int entry, const std::string& label,
                      const std::string& uuid) {
    for (const auto& [number, p] : found) {
        SCOPED_TRACE("partition " + std::to_string(number));
        EXPECT_EQ(p.status, 0) << p.out;
    }
    const auto it = found.find(entry);
    ASSERT_NE(it, found.end());
    const probe& p = it->second;
    EXPECT_EQ(p.field("TYPE"), "swap") << p.out;
    EXPECT_EQ(p.field("LABEL"), label) << p.out;
    if (uuid == "new") {
        EXPECT_EQ(p.field("UUID").size(), 36u) << p.out;
        EXPECT_NE(p.field("UUID"), kUuid) << p.out;
    } else {
        EXPECT_EQ(p.field("UUID"), uuid) << p.out;
    }
}

TEST(DactlSwap, AMovedOrResizedAreaKeepsItsUuidAndLabelAndACopyTakesANewUuid) {
    testsupport::temp_dir dir;
    std::map<std::string, std::string> disks;  // mkswap options -> image
    auto disk_with = [&](const std::string& options) {
        std::string& image = disks[options];
        if (image.empty()) {
            image = dir.file("disk" + std::to_string(disks.size()) + ".img");
            make_disk(image, 64, "start=2048,size=40960,type=82\\n",
                      {{2048, 40960, "mkswap -q " + options + " \"$1\""}});
        }
        return image;
    };
    const std::string identified = "-L MYSWAP -U " + kUuid;
    struct row {
        const char* name;
        std::string mkswap;
        std::string script;
        int entry;          // the partition judged
        std::string label;  // "(none)": no label
        std::string uuid;   // "(none)": no UUID; "new": one other than the source's
    } const rows[] = {
        {"shrink", identified, "context size 30000 flush", 1, "MYSWAP", kUuid},
        {"grow", identified, "context size 60000 flush", 1, "MYSWAP", kUuid},
        {"move right", identified, "context begin 8192 flush", 1, "MYSWAP", kUuid},
        {"move left", identified, "context begin 63 flush", 1, "MYSWAP", kUuid},
        {"move and resize", identified, "context begin 63 size 30000 flush", 1, "MYSWAP", kUuid},
        {"copy", identified, "copy primary 1 begin 45000 flush", 2, "MYSWAP", "new"},
        {"copy, the source", identified, "copy primary 1 begin 45000 flush", 1, "MYSWAP", kUuid},
        // A fresh header: a fresh UUID and no label, as a new volume of
        // every kind gets a fresh serial.
        {"format", identified, "context format swap flush", 1, "(none)", "new"},
        {"shrink, neither UUID nor label", "-U clear", "context size 30000 flush", 1, "(none)", "(none)"},
        {"copy, neither UUID nor label", "-U clear", "copy primary 1 begin 45000 flush", 2, "(none)",
         "(none)"},
        {"copy, a label without UUID", "-U clear -L old", "copy primary 1 begin 45000 flush", 2, "old",
         "(none)"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string disk = disk_with(r.mkswap);
        if (HasFatalFailure()) return;
        expect_swap_area(probe_partitions(run(dir, disk, "cur_disk 1 find_interior 2049 " + r.script)),
                         r.entry, r.label, r.uuid);
    }
}

TEST(DactlSwap, ANewAreaWhereAReiserFsVolumeLayNamesSwapAlone) {
    testsupport::temp_dir dir;
    // ReiserFS at sector 63 (its superblock 64 KiB in), a swap area after it.
    const std::string disk = dir.file("reiser.img");
    make_disk(disk, 128, "start=63,size=81837,type=83\\nstart=83968,size=40960,type=82\\n",
              {{63, 81837, "mkfs.reiserfs -q -f \"$1\""},
               {83968, 40960, "mkswap -q -L MYSWAP -U " + kUuid + " \"$1\""}});
    if (HasFatalFailure()) return;
    struct row {
        const char* name;
        std::string script;
        int entry;  // the new area's partition
        std::string label;
        std::string uuid;  // "new": one other than the moved area's
    } const rows[] = {
        {"format", "cur_disk 1 find_interior 64 context format swap flush", 1, "(none)", "new"},
        {"move", "cur_disk 1 find_interior 64 delete cur_disk 1 find_interior 83969 context begin 63 flush",
         2, "MYSWAP", kUuid},
        {"create",
         "cur_disk 1 find_interior 64 delete cur_disk 1 create primary 1 begin 63 size 40960 format swap "
         "flush",
         1, "(none)", "new"},
        {"copy",
         "cur_disk 1 find_interior 64 delete cur_disk 1 find_interior 83969 copy primary 1 begin 63 size "
         "40960 flush",
         1, "MYSWAP", "new"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        expect_swap_area(probe_partitions(run(dir, disk, r.script)), r.entry, r.label, r.uuid);
    }
}

}  // namespace

}  // namespace dactl_swap_test
