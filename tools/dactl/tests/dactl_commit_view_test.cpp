// The disk a commit leaves is the one dactl showed before it: each
// partition of `--dump` before `commit` is read back by sfdisk after it at
// the same begin and size, with the same number, type, hidden state and
// active flag, every FAT volume on the disk passes fsck.fat, and the commit
// itself reports no error when every operation it performs succeeds. A
// parameter or command refused on its own line leaves no error behind for
// the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/tests/table_fixture.h"
#include "tools/dactl/tests/dump_line.h"
#include "tools/dactl/tests/fat_volume.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace commit_view_test {

using dactl_test_dump::field;
using dactl_test_dump::hideable;

constexpr uint64_t disk_sectors = 524288;  // 256 MiB

struct shown {
    uint32_t begin = 0, size = 0, type = 0, number = 0;
    bool active = false;
    friend bool operator==(const shown&, const shown&) = default;
    friend bool operator<(const shown& a, const shown& b) { return a.begin < b.begin; }
};

void PrintTo(const shown& p, std::ostream* os) {
    *os << "#" << p.number << " " << p.begin << "+" << p.size << " type " << std::hex << p.type << std::dec
        << (p.active ? " active" : "");
}

// The partitions of a `--dump`, as the table should hold them: a hidden
// FAT or NTFS partition carries bit 4 of its type.
std::vector<shown> dumped(const std::string& out) {
    std::vector<shown> parts;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("part ", 0) != 0) continue;
        shown p;
        p.begin = uint32_t(std::stoul(field(line, "begin")));
        p.size = uint32_t(std::stoul(field(line, "size")));
        p.type = uint32_t(std::stoul(field(line, "type"), nullptr, 16));
        if (field(line, "hidden") == "1" && hideable(p.type)) p.type |= 0x10;
        p.active = field(line, "active") == "1";
        p.number = uint32_t(std::stoul(field(line, "number")));
        parts.push_back(p);
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// What sfdisk reads, extended containers left out.
std::vector<shown> on_disk(const std::string& image) {
    std::vector<shown> parts;
    for (const tables_test::dumped_partition& d : tables_test::sfdisk_dump(image).parts) {
        if (d.type == 0x05 || d.type == 0x0f || d.type == 0x85) continue;
        parts.push_back({d.start, d.size, d.type, d.number, d.bootable});
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The disk of a case: its sfdisk script, a FAT volume over each partition.
std::string make_disk(testsupport::temp_dir& dir, const std::string& table) {
    const std::string img = dir.file("disk.img");
    testsupport::image_disk::create(img, disk_sectors);
    EXPECT_TRUE(tables_test::sfdisk_apply(img, table)) << table;
    for (const tables_test::dumped_partition& d : tables_test::sfdisk_dump(img).parts) {
        if (d.type != 0x05) dactl_test_disks::make_fat_volume(img, d.start, d.size);
    }
    return img;
}

struct dactl_run {
    int status = -1;
    std::string out;
    std::vector<std::string> errors;  // standard error without progress lines
};

dactl_run dactl(const std::string& image, const std::string& script) {
    auto got = testsupport::run_command(
        {testsupport::tool_path("dactl"), "--disk", image, "--dump", "--plan", "--keep-going", "--quiet", "-"},
        script, true);
    dactl_run r{got.status, got.out, {}};
    std::istringstream err(got.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("progress ", 0) != 0) r.errors.push_back(line);
    return r;
}

// fsck.fat's verdict on each FAT partition of the disk: "" when all are clean.
std::string fat_verdicts(testsupport::temp_dir& dir, const std::string& image) {
    std::string verdicts;
    const std::string part = dir.file("part.img");
    for (const shown& p : on_disk(image)) {
        if (!hideable(p.type & ~0x10u) || (p.type & ~0x10u) == 0x07) continue;
        auto copied = testsupport::run_command(
            {"dd", "if=" + image, "of=" + part, "bs=1M", "iflag=skip_bytes,count_bytes",
             "skip=" + std::to_string(uint64_t(p.begin) * 512), "count=" + std::to_string(uint64_t(p.size) * 512),
             "status=none"});
        auto checked = testsupport::run_command({"fsck.fat", "-n", part}, "", true);
        if (copied.status != 0 || checked.status != 0)
            verdicts += "at " + std::to_string(p.begin) + ": " + checked.out + checked.err + "\n";
    }
    return verdicts;
}

struct commit_case {
    const char* name;
    const char* table;
    const char* script;
    std::vector<std::string> errors;  // of the script's own lines, before `commit`
};

TEST(DactlCommitView, TheCommittedDiskIsTheViewBeforeTheCommit) {
    const std::string two = "start=2048,size=200000,type=6\nstart=202048,size=100000,type=6\n";
    const char* near_start = "start=63,size=21294,type=6\nstart=21357,size=53424,type=6\n";
    const std::vector<commit_case> cases = {
        {"a refused size after the one taken", two.c_str(),
         "cur_disk 1 find_interior 2048 context size 150000 size 999999",
         {"error 2 at line 1: size 999999: there is no room for the partition there"}},
        {"a refused size, then a flush", two.c_str(),
         "cur_disk 1 find_interior 2048 context size 150000 size 999999 flush",
         {"error 2 at line 1: size 999999: there is no room for the partition there"}},
        {"a creation without room, then a delete that makes room",
         "start=63,size=100000,type=6\nstart=100063,size=100000,type=6\nstart=200063,size=100000,type=6\n"
         "start=300063,type=6\n",
         "cur_disk 1 create current 4 delete",
         {"error 2 at line 1: create: there is no room for the partition there"}},
        {"a creation without room given up when another partition is selected",
         "start=63,size=100000,type=6\nstart=100063,size=100000,type=6\nstart=200063,size=100000,type=6\n"
         "start=300063,type=6\n",
         "cur_disk 1 create current 4 delete find_interior 300063",
         {"error 2 at line 1: create: there is no room for the partition there"}},
        // The copy's record shares its source's analysis: the format of the
        // copy leaves it to the source, whose resize reads it at commit.
        {"a copy made by formatting, then its source resized", two.c_str(),
         "cur_disk 1 find_interior 2048 copy format fat16 flush cur_disk 1 find_interior 2048 context size 150000 "
         "flush",
         {}},
        {"a creation turned into an undelete that finds no room", two.c_str(), "cur_disk 1 create undelete 1",
         {"error 2 at line 1: undelete 1: there is no room for the partition there"}},
        // A volume a pending operation makes changes its kind only as the
        // engine converts the volume written: FAT from FAT, not from ext2.
        {"a conversion of a volume a pending format makes, refused as the run refuses it",
         "start=4096,size=32768,type=6\n",
         "cur_disk 1 find_interior 4573 context size 94176 format ext2 flush "
         "cur_disk 1 find_interior 4573 context fs fat12 flush",
         {"error 5 at line 1: fs fat12: the file system cannot be planned there (Resize impossible) (free area "
          "of 524225 sectors from sector 63)"}},
        // A move or resize of a partition starts from its analysis, which a
        // partition a pending format made has by the time the commit runs
        // it: there is nothing deleted to restore in its place.
        {"an undelete in place of a partition a pending format left blank", two.c_str(),
         "cur_disk 1 find_interior 202048 context format none flush cur_disk 1 find_interior 202048 context "
         "undelete 1 flush",
         {"error 2 at line 1: undelete 1: there is no room for the partition there (free area of 322240 sectors "
          "from sector 202048)"}},
        {"a conversion of a volume a pending creation makes", "start=4096,size=32768,type=6\n",
         "cur_disk 1 find_interior 50000 create size 100000 flush cur_disk 1 find_interior 50000 context fs fat32 "
         "flush",
         {}},
        // Nothing recognised up to the disk's end: the place, cut at the
        // last cylinder end, is restored as it is.
        {"an undelete of sectors holding no volume, up to the disk's end", "start=4032,size=97776,type=6\n",
         "cur_disk 1 create undelete 1 primary 1 begin 300000", {}},
        // A FAT12 volume whose last sectors make no whole cluster: the
        // restored partition holds every sector its boot sector counts.
        {"an undelete of a FAT12 volume between two partitions", "start=12288,size=4096,type=1\nstart=16384,size=20480,type=6\n",
         "cur_disk 1 find_interior 12288 delete cur_disk 1 create undelete 1 primary 1 begin 12288 flush", {}},
        // The undelete's look at the sectors of a deleted partition, cut
        // short by a moved one, is no analysis of the whole partition: a
        // pending copy of it keeps its own.
        {"a copy of a partition, then an undelete in its room cut short",
         "start=2048,size=86016,type=6\nstart=88064,size=63488,type=5\nstart=90112,size=61440,type=6\n",
         "cur_disk 1 find_interior 88063 copy primary 1 size 172033 flush cur_disk 1 id 219 delete cur_disk 1 id 221 "
         "context begin 68017 primary 1 flush cur_disk 1 create undelete 1 primary 1 begin 2048 flush",
         {}},
        // An operation still open when another partition is deleted or
        // moved to another entry took its table entry while that one was
        // there: it is written before it, as it was shown.
        {"a creation open while another partition is deleted", two.c_str(),
         "cur_disk 1 create begin 400000 primary 1 format fat16 cur_disk 1 id 219 delete", {}},
        {"a logical partition turned primary while another is deleted",
         "start=63,size=46305,type=6\nstart=48384,size=22176,type=5\nstart=48447,size=22113,type=1\n",
         "cur_disk 1 id 221 context primary 1 cur_disk 1 id 219 delete", {}},
        {"a creation open while another partition takes a new entry", two.c_str(),
         "cur_disk 1 create begin 400000 primary 1 format fat16 cur_disk 1 id 219 index 3", {}},
        // A format open on one partition took that partition's flags as
        // they were: another made active after it is active last.
        {"a partition made active while a format of another is open",
         "start=2048,size=14336,type=83\nstart=20480,size=28672,type=83\nstart=49152,size=36864,type=6\n",
         "cur_disk 1 find_interior 49152 type 0x0c cur_disk 1 find_interior 49152 context format fat12 "
         "cur_disk 1 id 221 active",
         {}},
        // No file system kind asked of a volume a pending operation makes
        // keeps its kind, as it does for a volume on the disk.
        {"a volume a pending format makes, given no kind", "start=2048,size=100000,type=6\n",
         "cur_disk 1 find_interior 2048 context format ntfs flush cur_disk 1 find_interior 2048 context fs none "
         "flush",
         {}},
        // A partition a pending format leaves holding nothing takes a kind
        // from a format, though from no conversion.
        {"a partition a pending format leaves holding nothing, formatted again", "start=2048,size=100000,type=6\n",
         "cur_disk 1 find_interior 2048 context format none flush cur_disk 1 find_interior 2048 context format fat32 "
         "flush",
         {}},
        // The room between a logical partition's table and the partition
        // takes no other: one there that fills it leaves a chain some
        // readers reject. The format after it keeps its own room.
        {"a creation below a logical partition, then a format of it",
         "start=6144,size=65536,type=6\nstart=79872,size=20480,type=5\nstart=81920,size=18432,type=6\n"
         "start=100352,size=71680,type=6\n",
         "cur_disk 1 create begin 80703 size 945 flush cur_disk 1 find_interior 99419 context format fat16",
         {"error 12 at line 1: begin 80703: the partition table has no room for a partition of that kind"}},
        // `disk` starts the place afresh: the kind of partition it takes is
        // that of the disk without the partition shown for the operation,
        // and a begin or an entry given before it is dropped, with a notice.
        {"a creation given its disk", near_start, "cur_disk 1 create disk 1 flush", {}},
        {"a creation made primary, then given its disk", near_start, "cur_disk 1 create primary 1 disk 1 flush", {}},
        {"a creation given its disk, a kind and a size", near_start,
         "cur_disk 1 create disk 1 fs fat32 size 100000 flush", {}},
        {"a creation given a begin, then its disk", near_start, "cur_disk 1 create begin 100000 disk 1 flush",
         {"notice at line 1: disk 1: begin 100000 (line 1) given before it is dropped"}},
        {"a creation given a begin, an entry and a size, then its disk and a begin", near_start,
         "cur_disk 1 create size 100000 begin 200000 primary 1 index 0 disk 1 begin 300000 flush",
         {"notice at line 1: disk 1: begin 200000 (line 1) and index 0 (line 1) given before it are dropped"}},
        {"a copy filling the disk, given its disk", near_start,
         "cur_disk 1 find_interior 63 copy size 449316 disk 1 flush", {}},
        {"a copy given an entry, then its disk and a size", near_start,
         "cur_disk 1 find_interior 63 copy primary 1 index 0 disk 1 size 449316 flush",
         {"notice at line 1: disk 1: index 0 (line 1) given before it is dropped"}},
        {"a partition grown over the disk, then given its disk", near_start,
         "cur_disk 1 find_interior 21357 context primary 1 size 500000 disk 1 flush", {}},
        {"a partition moved, then given its disk and an entry", near_start,
         "cur_disk 1 find_interior 63 context begin 100000 disk 1 index 3 flush",
         {"notice at line 1: disk 1: begin 100000 (line 1) given before it is dropped"}},
        // An entry asked before another is asked, or before `primary` asks
        // none, shifts no partition.
        {"a creation given an entry, then made primary", near_start,
         "cur_disk 1 create primary 1 index 0 primary 1 flush", {}},
        {"a creation given one entry, then another", near_start, "cur_disk 1 create primary 1 index 0 index 3 flush",
         {}},
        // The partition a creation takes the place of goes before it, in
        // the run as in the view, whichever kind either of them is.
        {"a creation taking a primary partition's place as a logical one", "start=63,size=21105,type=6\n",
         "cur_disk 1 create target 219 primary 0", {}},
        {"a creation taking a logical partition's place",
         "start=63,size=46305,type=6\nstart=48384,size=22176,type=5\nstart=48447,size=22113,type=1\n",
         "cur_disk 1 create target 221 flush", {}},
        // A copy's entry taken from its source (`clone`) or from the
        // partition whose place it takes (`target`) is the one that
        // partition has on the disk, not the one the copy's own entry, asked
        // a moment before, shifted it to.
        {"a copy cloned, then taking another partition's place", two.c_str(),
         "cur_disk 1 find_interior 2048 copy_create clone 1 target 221 flush", {}},
        {"a copy given the first entry, then taking another partition's place", two.c_str(),
         "cur_disk 1 find_interior 2048 copy primary 1 index 0 target 221 flush", {}},
        {"a copy cloned twice", two.c_str(), "cur_disk 1 find_interior 2048 copy_create clone 1 clone 1 flush", {}},
        {"a copy given the first entry, then cloned", two.c_str(),
         "cur_disk 1 find_interior 202048 copy primary 1 index 0 clone 1 flush", {}},
        // An undelete restores what it finds as it is: the layout given to
        // the operation before its mode (a refused one too) has no part in
        // the run, and a refused parameter is not given again once the
        // undelete, placed, has ended the operation.
        {"an undelete given a new volume's layout before its mode", "start=2048,size=100000,type=6\n",
         "cur_disk 1 create begin 63 block 8 fats 4 root_entries 512 undelete 2", {}},
        {"an undelete after a refused format and a block size", "start=2048,size=100000,type=6\n",
         "cur_disk 1 create begin 63 format 8 block 8 undelete 2",
         {"error 5 at line 1: format 8: the file system cannot be planned there (Invalid format) (free area of 1953 "
          "sectors from sector 63)"}},
    };
    for (const commit_case& k : cases) {
        SCOPED_TRACE(k.name);
        testsupport::temp_dir dir;
        const std::string img = make_disk(dir, k.table);
        const dactl_run before = dactl(img, k.script);
        EXPECT_EQ(before.errors, k.errors);
        const std::vector<shown> view = dumped(before.out);

        const dactl_run committed = dactl(img, std::string(k.script) + "\ncommit\n");
        EXPECT_EQ(committed.errors, k.errors) << "the commit reports no error of its own";
        // The active entry too: one the table's writer chooses for a table
        // without one is shown before the commit.
        EXPECT_EQ(on_disk(img), view);
        EXPECT_EQ(fat_verdicts(dir, img), "");
    }
}

// A partition converted and grown, then deleted: an undelete at its begin
// would search the disk as it is now and find the old volume, which the
// conversion overwrites. It is refused, and the commit leaves the new
// volume whole.
TEST(DactlCommitView, AnUndeleteOverAPlannedConversionIsRefused) {
    testsupport::temp_dir dir;
    const std::string img = make_disk(
        dir, "start=2048,size=60000,type=6\nstart=62048,size=60000,type=6\nstart=190464,size=49440,type=6\n");
    const std::string script =
        "cur_disk 1 find_interior 208031 context fs fat32 flush\n"
        "cur_disk 1 find_interior 190464 delete create undelete 1 primary 1 begin 190464\n";
    const dactl_run committed = dactl(img, script + "commit\n");
    // The begin is refused for the undelete, which then never gets one: the
    // undelete is refused, and the creation is what it is without it.
    EXPECT_EQ(committed.errors,
              (std::vector<std::string>{"error 2 at line 2: undelete 1: there is no room for the partition there"}));
    for (const shown& p : on_disk(img)) EXPECT_NE(p.begin, 190464u);
    const std::string part = dir.file("converted.img");
    auto copied = testsupport::run_command(
        {"dd", "if=" + img, "of=" + part, "bs=512", "skip=190464", "count=67584", "status=none"});
    ASSERT_EQ(copied.status, 0);
    auto checked = testsupport::run_command({"fsck.fat", "-n", part}, "", true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // The boot sector names its kind at offset 82.
    const std::vector<uint8_t> boot = tables_test::read_sector(part, 0);
    EXPECT_EQ(std::string(boot.begin() + 82, boot.begin() + 90), "FAT32   ");
}

// An ext2 volume with 1 KiB blocks moved over its own sectors keeps its
// blocks on their grid: a primary partition turned logical starts one
// sector past the track its table takes, in the plan as on the disk, and
// the volume passes e2fsck.
TEST(DactlCommitView, AnExtVolumeMovedInPlaceIsWrittenWhereItWasPlanned) {
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");
    testsupport::image_disk::create(img, disk_sectors);
    ASSERT_TRUE(tables_test::sfdisk_apply(img, "start=10080,size=31248,type=83\n"));
    auto made = testsupport::run_command({"mke2fs", "-q", "-F", "-t", "ext2", "-b", "1024", "-I", "128", "-O", "^resize_inode,^dir_index", "-E",
                                          "offset=" + std::to_string(10080ull * 512), img, "15624"},
                                         "", true);
    ASSERT_EQ(made.status, 0) << made.err;

    const std::string script = "cur_disk 1 find_interior 10080 context primary 0 flush";
    const dactl_run planned = dactl(img, script);
    ASSERT_EQ(planned.status, 0) << planned.out;
    const std::vector<shown> view = dumped(planned.out);
    ASSERT_EQ(view.size(), 1u) << planned.out;
    EXPECT_EQ(view[0].begin, 10080u + 64) << planned.out;

    const dactl_run committed = dactl(img, script + "\ncommit");
    EXPECT_EQ(committed.status, 0) << committed.out;
    EXPECT_TRUE(committed.errors.empty()) << committed.errors[0];
    EXPECT_EQ(on_disk(img), view);
    const std::string part = dir.file("part.img");
    ASSERT_EQ(testsupport::run_command({"dd", "if=" + img, "of=" + part, "bs=512", "skip=" + std::to_string(view[0].begin),
                                        "count=" + std::to_string(view[0].size), "status=none"})
                  .status,
              0);
    auto checked = testsupport::run_command({"e2fsck", "-fn", part}, "", true);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

// A format gives the partition the type of the kind it makes, where the
// type it had belongs to no volume of that kind; a hidden partition stays
// hidden.
TEST(DactlCommitView, AFormatWritesTheTypeOfItsKind) {
    struct row {
        const char* name;
        const char* table;
        bool fat_volume;
        const char* format;
        uint32_t type;
    } const rows[] = {
        {"a Linux partition holding nothing made FAT32", "start=2048,size=40000,type=83\n", false, "fat32", 0x0b},
        {"a FAT partition holding nothing made NTFS", "start=2048,size=40000,type=6\n", false, "ntfs", 0x07},
        {"a hidden FAT16 volume made again", "start=2048,size=40000,type=16\n", true, "fat16", 0x14},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        testsupport::temp_dir dir;
        const std::string img = dir.file("disk.img");
        testsupport::image_disk::create(img, disk_sectors);
        ASSERT_TRUE(tables_test::sfdisk_apply(img, r.table));
        if (r.fat_volume) dactl_test_disks::make_fat_volume(img, 2048, 20000);
        const std::string script = std::string("cur_disk 1 find_interior 2048 context format ") + r.format;
        const std::vector<shown> view = dumped(dactl(img, script).out);
        const dactl_run committed = dactl(img, script + "\ncommit");
        EXPECT_TRUE(committed.errors.empty()) << committed.errors[0];
        const std::vector<shown> disk = on_disk(img);
        ASSERT_EQ(disk.size(), 1u);
        EXPECT_EQ(disk[0].type, r.type);
        ASSERT_EQ(view.size(), 1u);
        EXPECT_EQ(view[0].type, r.type);
    }
}

}  // namespace commit_view_test
