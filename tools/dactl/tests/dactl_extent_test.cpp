// dactl plans whose partition would reach past the end of its disk: the
// planning refuses the place or size, the script stops there and nothing is
// written; a partition that ends exactly at the end is planned and written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

std::string dactl() { return testsupport::tool_path("dactl"); }

// The disks of every row, made afresh from these: disk 1 holds a FAT16
// volume of 40960 sectors at 2048 (its last cylinder ends at 131039, the disk
// at 131071); disks 2 and 3 are empty, smaller than the whole source disk,
// and disk 3 smaller than the volume itself (their last cylinders end at
// 65519 and 32255).
struct disk_image {
    const char* name;
    uint64_t sectors;
    const char* layout;
};
const disk_image disks[] = {
    {"source.img", 131072, "label: dos\nlabel-id: 0x5eed0001\nstart=2048, size=40960, type=6\n"},
    {"smaller.img", 65536, "label: dos\nlabel-id: 0x5eed0002\n"},
    {"smallest.img", 32768, "label: dos\nlabel-id: 0x5eed0003\n"},
};

struct made_partition {
    size_t disk;  // index into disks
    uint32_t start;
    uint32_t size;
};

struct row {
    const char* what;
    std::string script;  // then `commit`; a planned one with --keep-going
    bool planned;
    made_partition result;  // where the planned partition is written
};

// The codes of the "error N at line" lines, in order.
std::vector<unsigned> error_codes(const std::string& err) {
    std::vector<unsigned> codes;
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned code = 0;
        if (std::sscanf(line.c_str(), "error %u at line", &code) == 1) codes.push_back(code);
    }
    return codes;
}

size_t op_lines(const std::string& out) {
    size_t n = 0;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) n += line.rfind("op ", 0) == 0;
    return n;
}

TEST(DactlExtent, PlansPastTheDiskEndAreRefusedAndWriteNothing) {
    testsupport::temp_dir dir;
    std::vector<std::string> originals;
    for (const disk_image& d : disks) {
        std::string path = dir.file(std::string("original-") + d.name);
        testsupport::image_disk::create(path, d.sectors);
        ASSERT_TRUE(tables_test::sfdisk_apply(path, d.layout)) << d.name;
        originals.push_back(path);
    }
    auto mkfs = testsupport::run_command(
        {"mkfs.fat", "-F", "16", "-n", "EXTENT", "--offset", "2048", originals[0], "20480"});
    ASSERT_EQ(mkfs.status, 0) << mkfs.out;

    const std::string copy = "cur_disk 1 find_interior 3000 copy ";
    const std::string edit = "cur_disk 1 find_interior 3000 context ";
    const row rows[] = {
        {"copy past the end of a smaller disk", (copy + "disk 2 primary 1 begin 40320 size 40960 flush"), false, {}},
        {"copy starting beyond the disk", (copy + "disk 2 primary 1 begin 70000 flush"), false, {}},
        {"copy one sector past the end", (copy + "disk 2 primary 1 begin 24192 size 41329 flush"), false, {}},
        {"copy exactly to the end", (copy + "disk 2 primary 1 begin 24192 size 41328 flush"), true, {1, 24192, 41328}},
        {"copy placed on a disk smaller than the source", (copy + "disk 3 primary 1 begin 63 size 40960 flush"),
         false, {}},
        {"copy at its own size onto a disk smaller than the source", (copy + "disk 3 primary 1 size 40960 flush"),
         true, {2, 63, 32193}},
        {"move past the end", (edit + "begin 90720 flush"), false, {}},
        {"move one sector past the end", (edit + "begin 90113 flush"), false, {}},
        {"move exactly to the end", (edit + "begin 90112 flush"), true, {0, 89712, 41328}},
        {"resize one sector past the end", (edit + "size 129025 flush"), false, {}},
        {"resize exactly to the end", (edit + "size 129024 flush"), true, {0, 2048, 129024}},
        {"create past the end", "cur_disk 2 create primary 1 begin 60480 size 10080 flush", false, {}},
        {"create exactly to the end", "cur_disk 2 create primary 1 begin 55440 size 10080 flush", true,
         {1, 55440, 10080}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + ": " + r.script);
        std::vector<std::string> images;
        std::string cmd = "'" + dactl() + "'" + (r.planned ? " --keep-going" : "") + " --plan --quiet";
        for (size_t i = 0; i < std::size(disks); ++i) {
            images.push_back(dir.file(disks[i].name));
            ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", originals[i], images[i]}).status, 0);
            cmd += " --disk '" + images[i] + "'";
        }
        std::string err = dir.file("err.txt");
        auto got = testsupport::run_command({"sh", "-c", cmd + " - 2>'" + err + "'"}, r.script + " commit");
        std::string errors = testsupport::run_command({"cat", err}).out;
        if (!r.planned) {
            // The planning says at the place or size that there is no
            // room; the value is refused and the script ends there, before
            // its commit.
            EXPECT_EQ(got.status, 1);
            EXPECT_EQ(error_codes(errors), std::vector<unsigned>{2}) << errors;
            EXPECT_EQ(errors.find("Invalid partition size"), std::string::npos) << errors;
            EXPECT_EQ(op_lines(got.out), 0u) << got.out;
            for (size_t i = 0; i < images.size(); ++i)
                EXPECT_EQ(testsupport::run_command({"cmp", "-s", originals[i], images[i]}).status, 0)
                    << images[i] << " was written";
            continue;
        }
        EXPECT_EQ(got.status, 0) << errors;
        EXPECT_TRUE(error_codes(errors).empty()) << errors;
        EXPECT_EQ(op_lines(got.out), 1u) << got.out;
        const std::string& image = images[r.result.disk];
        EXPECT_TRUE(tables_test::sfdisk_clean(image));
        tables_test::dump table = tables_test::sfdisk_dump(image);
        ASSERT_EQ(table.parts.size(), 1u);
        EXPECT_EQ(table.parts[0].start, r.result.start);
        EXPECT_EQ(table.parts[0].size, r.result.size);
        EXPECT_LE(uint64_t(r.result.start) + r.result.size, disks[r.result.disk].sectors);
    }
}

}  // namespace
