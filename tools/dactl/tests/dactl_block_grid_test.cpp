// An NTFS or ReiserFS partition moved over its own sectors lies, after the
// commit, exactly where `--dump` showed it before: the plan puts the start
// on the volume's block grid as the engine writes it (or, told not to fit,
// keeps the start as asked, where the engine copies every block). The
// volume passes its own checker at its new place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace block_grid_test {

constexpr uint64_t disk_sectors = 524288;  // 256 MiB: 16 heads of 63 sectors
constexpr uint32_t volume_begin = 201600;  // a cylinder start, on a 4 KiB grid
constexpr uint32_t volume_size = 100800;   // 100 cylinders

struct part_row {
    uint32_t begin = 0, size = 0;
    friend bool operator==(const part_row&, const part_row&) = default;
};

void PrintTo(const part_row& p, std::ostream* os) { *os << p.begin << "+" << p.size; }

std::string field(const std::string& line, const std::string& name) {
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos) return "";
    const size_t from = at + name.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

// The data partitions of a `--dump`, or of sfdisk's reading of the disk.
std::vector<part_row> shown(const std::string& dump) {
    std::vector<part_row> rows;
    size_t at = 0;
    while ((at = dump.find("\npart ", at)) != std::string::npos) {
        const std::string line = dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
        rows.push_back({uint32_t(std::stoul(field(line, "begin"))), uint32_t(std::stoul(field(line, "size")))});
        ++at;
    }
    return rows;
}

std::vector<part_row> on_disk(const std::string& image) {
    std::vector<part_row> rows;
    for (const tables_test::dumped_partition& d : tables_test::sfdisk_dump(image).parts)
        if (d.type != 0x05 && d.type != 0x0f && d.type != 0x85) rows.push_back({d.start, d.size});
    return rows;
}

testsupport::command_result sh(const std::string& script) {
    return testsupport::run_command({"bash", "-c", script}, "", true);
}

struct grid_case {
    const char* name;
    const char* kind;  // "ntfs" or "reiserfs"
    const char* parameters;
};

// The volume image for the partition at volume_begin, 4 KiB blocks; the
// ReiserFS tree is spread over the whole volume, so that a move keeps the
// blocks that stay inside the new place where they are.
std::string make_volume(const std::string& dir, const std::string& kind) {
    const std::string vol = dir + "/vol.img";
    if (kind == "ntfs")
        return "truncate -s " + std::to_string(uint64_t(volume_size) * 512) + " " + vol +
               " && mkntfs -F -q -Q -c 4096 -s 512 -H 16 -S 63 -p " + std::to_string(volume_begin) + " " + vol +
               " >/dev/null 2>&1";
    return "truncate -s " + std::to_string(uint64_t(volume_size) * 512) + " " + vol + " && mkreiserfs -f -q -b 4096 " +
           vol + " >/dev/null 2>&1 && " + testsupport::tool_path("reiserfs-fixture") + " build " + vol +
           " --seed 3 --files 300 --dirs 10 --max-size 30000 --height 3 --scatter random >/dev/null";
}

std::string checker(const std::string& kind, const std::string& vol) {
    return kind == "ntfs" ? "ntfsfix -n " + vol : "reiserfsck --check -y -q " + vol;
}

TEST(DactlBlockGrid, AVolumeMovedOverItsOwnSectorsLiesWhereTheViewShowedIt) {
    for (const char* tool : {"mkntfs", "ntfsfix", "mkreiserfs", "reiserfsck"})
        if (sh(std::string("command -v ") + tool).status != 0) GTEST_SKIP() << "needs " << tool;
    const grid_case cases[] = {
        // A track later as a logical partition: one sector off the 4 KiB grid.
        {"ntfs turned logical", "ntfs", "primary 0"},
        {"reiserfs turned logical", "reiserfs", "primary 0"},
        // Two cylinders and a track later, inside its own sectors.
        {"ntfs moved right", "ntfs", "begin 203679"},
        {"reiserfs moved right", "reiserfs", "begin 203679"},
        // Told not to fit, the engine copies every block to the start asked.
        {"ntfs turned logical without fitting", "ntfs", "nofit 1\nprimary 0"},
        {"reiserfs turned logical without fitting", "reiserfs", "nofit 1\nprimary 0"},
    };
    for (const grid_case& k : cases) {
        SCOPED_TRACE(k.name);
        testsupport::temp_dir dir;
        const std::string img = dir.file("disk.img");
        testsupport::image_disk::create(img, disk_sectors);
        ASSERT_TRUE(tables_test::sfdisk_apply(img, "start=" + std::to_string(volume_begin) +
                                                       ", size=" + std::to_string(volume_size) + ", type=" +
                                                       (std::string(k.kind) == "ntfs" ? "7" : "83") + "\n"));
        auto made = sh(make_volume(dir.path(), k.kind) + " && dd if=" + dir.file("vol.img") + " of=" + img +
                       " bs=512 seek=" + std::to_string(volume_begin) + " conv=notrunc,sparse status=none");
        ASSERT_EQ(made.status, 0) << made.err;
        const std::string script = "cur_disk 1\nfind_interior " + std::to_string(volume_begin + 10) +
                                   "\ncontext\n" + k.parameters + "\nflush\n";
        const std::string dactl = testsupport::tool_path("dactl");
        auto view = testsupport::run_command({dactl, "--disk", img, "--dump", "--keep-going", "--quiet", "-"},
                                             script, true);
        ASSERT_EQ(view.status, 0) << view.out << view.err;
        auto committed = testsupport::run_command({dactl, "--disk", img, "--keep-going", "--quiet", "-"},
                                                  script + "commit\n", true);
        ASSERT_EQ(committed.status, 0) << committed.out << committed.err;
        const std::vector<part_row> rows = on_disk(img);
        EXPECT_EQ(rows, shown("\n" + view.out)) << view.out;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NE(rows[0].begin, volume_begin) << "the partition did not move";
        auto cut = sh("dd if=" + img + " of=" + dir.file("moved.img") + " bs=512 skip=" +
                      std::to_string(rows[0].begin) + " count=" + std::to_string(rows[0].size) +
                      " status=none && " + checker(k.kind, dir.file("moved.img")));
        EXPECT_EQ(cut.status, 0) << cut.out << cut.err;
    }
}

}  // namespace block_grid_test
