// dactl scripts of the partition commands over the 64 MiB fixture, live:
// the model changes, the image never does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/file_bytes.h"
#include "tools/testsupport/tool_path.h"

namespace dactl_partition_test {

namespace {

std::string dactl() { return testsupport::tool_path("dactl"); }

std::string bytes_of(const std::string& path) { return testsupport::file_bytes(path); }

// The dump's partition lines by identifier, each as field -> value.
using part_fields = std::map<std::string, std::string>;
std::map<std::string, part_fields> parts_of(const std::string& dump) {
    std::map<std::string, part_fields> out;
    std::istringstream lines(dump);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string w;
        words >> w;
        if (w != "part") continue;
        part_fields f;
        while (words >> w) {
            size_t eq = w.find('=');
            f[w.substr(0, eq)] = w.substr(eq + 1);
        }
        out[f["id"]] = f;
    }
    return out;
}

struct change {
    const char* id;
    const char* field;
    const char* value;
};

TEST(DactlPartitionCommands, LiveEditsChangeTheModelOnly) {
    testsupport::temp_dir dir;
    std::string base = dir.file("base.img");
    testsupport::image_disk::create(base, api_test::fixture_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(base, api_test::fixture));
    auto plain = testsupport::run_command({dactl(), "--disk", base, "--dump"});
    ASSERT_EQ(plain.status, 0);
    const auto plain_parts = parts_of(plain.out);
    ASSERT_EQ(plain_parts.size(), 4u);

    // The LBA rule runs after hidden, index, type and lba_flag: the FAT16
    // partition of fewer than 65,536 sectors takes its CHS type 04.
    const change p1_chs = {"219", "type", "0x04"};
    struct row {
        std::string script;
        int status;
        std::string err;
        std::vector<change> changes;
    } const rows[] = {
        {"id 221 active", 0, "", {{"221", "active", "1"}, {"219", "active", "0"}}},
        {"id 223 active", 0, "", {}},
        // A hidden partition has no letter: the next FAT partition takes C.
        {"id 219 hidden 1",
         0,
         "",
         {{"219", "hidden", "1"}, p1_chs, {"219", "letter", "-"}, {"223", "letter", "C"}}},
        // The MBR, without the extension record, clears no type; an EMBR
        // does, its record holding the type.
        {"id 219 hidden 2", 1, "error 22 at line 1: hidden 2: the disk's partition table cannot hold that\n", {}},
        {"id 223 hidden 2", 0, "", {{"223", "hidden", "2"}, p1_chs, {"223", "letter", "-"}}},
        {"id 221 index 3", 0, "", {{"221", "number", "4"}, p1_chs}},
        {"id 221 type 0x07", 0, "", {{"221", "type", "0x07"}, p1_chs, {"221", "letter", "E"}}},
        {"id 221 type 0",
         1,
         "error 17 at line 1: type 0: that partition type cannot be set (0, 0x05 and 0x0f are reserved)\n",
         {}},
        {"id 221 type 5",
         1,
         "error 17 at line 1: type 5: that partition type cannot be set (0, 0x05 and 0x0f are reserved)\n",
         {}},
        {"id 221 type 0x0f",
         1,
         "error 17 at line 1: type 0x0f: that partition type cannot be set (0, 0x05 and 0x0f are reserved)\n",
         {}},
        // The partitions hold no file system: the analysis says why.
        {"id 221 label egepep",
         1,
         "error 13 at line 1: label egepep: the label cannot be set (the volume: Invalid format)\n",
         {}},
        {"cur_disk 1 lba_flag 1", 0, "", {p1_chs}},
        {"id 219 letter 0x46 user_property 7 user_data 9 flag lock 0 cur_disk 1 disk_data 3 disk_lock 1 "
         "clear_flags trace_sector 100 archive_speed 5",
         0,
         "",
         {}},
        {"id 225 wipe 1", 0, "", {}},
        // Outside the history the model frees the label buffer.
        {"tmp 1 id 219 label ebec",
         1,
         "error 13 at line 1: label ebec: the label cannot be set (the volume: Invalid format)\n",
         {}},
        {"foo 5", 1, "error 6 at line 1: foo 5: not a keyword, or the code cannot be used this way\n", {}},
        {"stack_mark 1",
         1,
         "error 6 at line 1: stack_mark 1: not a keyword, or the code cannot be used this way\n",
         {}},
        {"trace_disk 1", 2, "dactl: line 1: trace_disk takes an address\n", {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.script);
        std::string img = dir.file("copy.img");
        // cp keeps the holes of the sparse image; a plain copy writes every sector.
        ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", base, img}).status, 0);
        std::string err = dir.file("err.txt");
        std::string cmd = "'" + dactl() + "' --disk '" + img + "' --dump - 2>'" + err + "'";
        auto got = testsupport::run_command({"sh", "-c", cmd}, r.script);
        EXPECT_EQ(got.status, r.status);
        std::istringstream lines(bytes_of(err));
        std::string errors, line;
        while (std::getline(lines, line))
            if (line.rfind("progress", 0) != 0) errors += line + "\n";
        EXPECT_EQ(errors, r.err);
        if (r.status != 2) {
            auto want = plain_parts;
            for (const change& c : r.changes) want[c.id][c.field] = c.value;
            EXPECT_EQ(parts_of(got.out), want);
        }
        EXPECT_EQ(testsupport::run_command({"cmp", "-s", base, img}).status, 0) << "the image was written";
    }
}

}  // namespace

}  // namespace dactl_partition_test
