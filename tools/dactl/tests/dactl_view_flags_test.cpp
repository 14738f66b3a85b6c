// The flags of a table entry as dactl shows them before `commit` are the
// ones the commit writes: the active entry a written table settles on when
// none is active, the type the commit derives, and the hidden state. A
// hidden state the table cannot carry is refused when given, and nothing
// changes. Judged by sfdisk after the commit and by a fresh `--dump`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/dactl/tests/dump_line.h"
#include "tools/dactl/tests/fat_volume.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/file_bytes.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace dactl_view_flags_test {

using dactl_test_dump::field;
using dactl_test_dump::hideable;

namespace {

enum class kind { fat, ext2, swap, ntfs };

struct volume {
    uint32_t start, sectors;
    kind made;
};

// A volume made in place (FAT, ext2), or on a file of its size and copied
// in (swap, NTFS).
void make_volume(const testsupport::temp_dir& dir, const std::string& image, const volume& v) {
    if (v.made == kind::fat) {
        dactl_test_disks::make_fat_volume(image, v.start, v.sectors);
        return;
    }
    if (v.made == kind::ext2) {
        auto made = testsupport::run_command({"mke2fs", "-q", "-F", "-t", "ext2", "-b", "1024", "-E",
                                              "offset=" + std::to_string(uint64_t(v.start) * 512), image,
                                              std::to_string(v.sectors / 2)},
                                             "", true);
        EXPECT_EQ(made.status, 0) << made.err;
        return;
    }
    const std::string file = dir.file("volume.img");
    std::remove(file.c_str());
    ASSERT_EQ(testsupport::run_command({"truncate", "-s", std::to_string(uint64_t(v.sectors) * 512), file}).status,
              0);
    const std::vector<std::string> mkfs =
        v.made == kind::swap ? std::vector<std::string>{"mkswap", "-q", file}
                             : std::vector<std::string>{"mkntfs", "-q", "-F", "-Q", "-s", "512", "-p",
                                                        std::to_string(v.start), "-H", "16", "-S", "63", file};
    auto made = testsupport::run_command(mkfs, "", true);
    ASSERT_EQ(made.status, 0) << made.err;
    auto copied = testsupport::run_command({"dd", "if=" + file, "of=" + image, "bs=512",
                                            "seek=" + std::to_string(v.start), "conv=notrunc", "status=none"});
    EXPECT_EQ(copied.status, 0);
}

// A CHS field for an LBA sector on a disk of 16 heads and 63 sectors.
void put_chs(uint8_t* field, uint32_t lba) {
    constexpr uint32_t heads = 16, sectors = 63;
    uint32_t c = lba / (heads * sectors), h = lba / sectors % heads, s = lba % sectors + 1;
    if (c > 1023) c = 1023, h = heads - 1, s = sectors;
    field[0] = uint8_t(h);
    field[1] = uint8_t(s | ((c >> 2) & 0xC0));
    field[2] = uint8_t(c);
}

void own_chs(const std::string& image) {
    std::vector<uint8_t> mbr = tables_test::read_sector(image, 0);
    for (int i = 0; i < 4; ++i) {
        uint8_t* e = mbr.data() + 0x1BE + 16 * i;
        const uint32_t start = le32(e + 8), count = le32(e + 12);
        if (e[4] == 0 || count == 0) continue;
        put_chs(e + 1, start);
        put_chs(e + 5, start + count - 1);
    }
    tables_test::write_sector(image, 0, mbr);
}

std::string make_disk(const testsupport::temp_dir& dir, const std::string& table,
                      const std::vector<volume>& volumes, bool with_own_chs = false) {
    const std::string img = dir.file("disk.img");
    std::remove(img.c_str());
    EXPECT_EQ(testsupport::run_command({"truncate", "-s", "64M", img}).status, 0);
    EXPECT_TRUE(tables_test::sfdisk_apply(img, table)) << table;
    if (with_own_chs) own_chs(img);
    for (const volume& v : volumes) make_volume(dir, img, v);
    return img;
}

// A partition as `--dump` shows it.
struct shown {
    uint32_t begin = 0, size = 0, type = 0, hidden = 0;
    bool active = false;
    friend bool operator==(const shown&, const shown&) = default;
};

void PrintTo(const shown& p, std::ostream* os) {
    *os << p.begin << "+" << p.size << " type " << std::hex << p.type << std::dec << " hidden " << p.hidden
        << (p.active ? " active" : "");
}

struct dactl_run {
    int status = -1;
    std::vector<shown> parts;
    std::vector<std::string> errors;
};

dactl_run dactl(const std::string& image, const std::string& script) {
    auto got = testsupport::run_command(
        {testsupport::tool_path("dactl"), "--disk", image, "--dump", "--keep-going", "--quiet", "-"}, script, true);
    dactl_run r{got.status, {}, {}};
    std::istringstream out(got.out);
    for (std::string line; std::getline(out, line);) {
        if (line.rfind("part ", 0) != 0) continue;
        r.parts.push_back({uint32_t(std::stoul(field(line, "begin"))), uint32_t(std::stoul(field(line, "size"))),
                           uint32_t(std::stoul(field(line, "type"), nullptr, 16)),
                           uint32_t(std::stoul(field(line, "hidden"))), field(line, "active") == "1"});
    }
    std::istringstream err(got.err);
    for (std::string line; std::getline(err, line);)
        if (line.rfind("error ", 0) == 0) r.errors.push_back(line);
    return r;
}

// An entry as sfdisk reads it, without its number.
struct entry {
    uint32_t start = 0, size = 0, type = 0;
    bool bootable = false;
    friend bool operator==(const entry&, const entry&) = default;
};

void PrintTo(const entry& e, std::ostream* os) {
    *os << e.start << "+" << e.size << " type " << std::hex << e.type << std::dec << (e.bootable ? " bootable" : "");
}

// What sfdisk reads of the partitions the view shows: a hidden FAT or NTFS
// partition carries bit 4 of its type, another hidden one 0xBB with its
// type in the record, and one hidden by clearing its type type 0, its type
// in the record.
std::vector<entry> written(const std::vector<shown>& view) {
    std::vector<entry> parts;
    for (const shown& p : view) {
        uint32_t type = p.type;
        if (p.hidden == 1) type = hideable(type) ? type | 0x10 : 0xBB;
        if (p.hidden == 2) type = 0;
        parts.push_back({p.begin, p.size, type, p.active});
    }
    return parts;
}

// The data partitions sfdisk reads, by their begin.
std::vector<entry> on_disk(const std::string& image) {
    std::vector<entry> parts;
    for (const tables_test::dumped_partition& d : tables_test::sfdisk_dump(image).parts)
        if (d.type != 0x05 && d.type != 0x0f && d.type != 0x85) parts.push_back({d.start, d.size, d.type, d.bootable});
    std::sort(parts.begin(), parts.end(), [](const entry& a, const entry& b) { return a.start < b.start; });
    return parts;
}

// A FAT primary of 20 MiB holding a volume and a Linux one of 10 MiB; none
// active, or the Linux one.
const char* const fat_linux = "start=2048,size=40960,type=6\nstart=43008,size=20480,type=83\n";
const char* const fat_linux_active = "start=2048,size=40960,type=6\nstart=43008,size=20480,type=83,bootable\n";
const std::vector<volume> fat_first = {{2048, 40960, kind::fat}};
// A FAT16 volume too large for the small FAT16 type (06 stays 06).
const char* const fat16_linux = "start=2048,size=81920,type=6\nstart=83968,size=20480,type=83\n";
// A FAT primary, then an extended partition holding a FAT and a Linux
// logical, the extended one ending where the last logical does; the FAT
// entries have the type the model gives their size, so that no edit of a
// logical changes the MBR's types.
const char* const with_logicals =
    "start=2048,size=20480,type=4\nstart=24576,size=45056,type=5\nstart=26624,size=20480,type=4\n"
    "start=49152,size=20480,type=83\n";
const std::vector<volume> fat_primary_and_logical = {{2048, 20480, kind::fat}, {26624, 20480, kind::fat}};

const std::string cannot_hold = "the disk's partition table cannot hold that";

struct row {
    const char* name;
    const char* table;
    std::vector<volume> volumes;
    const char* script;
    uint32_t active;         // begin of the partition shown active, 0 for none
    std::string error = "";  // the line's error, the whole line
    bool unchanged = false;  // the refused line was the plan's only change
    // The primary table's CHS fields as a tool with the disk's own geometry
    // (16 heads, 63 sectors) writes them, so that only the operation makes
    // the model change that table.
    bool own_chs = false;
};

// The row's script is run without `commit` (the view) and with it; sfdisk
// then reads what the view showed, and a fresh `--dump` shows it again. A
// row whose only change is refused leaves the image as it was, byte for
// byte.
void judge(const row& r) {
    SCOPED_TRACE(r.name);
    testsupport::temp_dir dir;
    const std::string img = make_disk(dir, r.table, r.volumes, r.own_chs);
    const std::string before = testsupport::file_bytes(img);
    const dactl_run view = dactl(img, r.script);
    ASSERT_EQ(view.status, r.error.empty() ? 0 : 1) << r.script;
    const std::vector<std::string> errors =
        r.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.error};
    EXPECT_EQ(view.errors, errors);
    uint32_t active = 0;
    for (const shown& p : view.parts)
        if (p.active) active = p.begin;
    EXPECT_EQ(active, r.active);

    const dactl_run committed = dactl(img, std::string(r.script) + "\ncommit\n");
    EXPECT_EQ(committed.errors, errors);
    EXPECT_EQ(on_disk(img), written(view.parts));
    // sfdisk reports a logical entry of type 0 that has a size.
    if (std::none_of(view.parts.begin(), view.parts.end(), [](const shown& p) { return p.hidden == 2; })) {
        EXPECT_TRUE(tables_test::sfdisk_clean(img));
    }
    EXPECT_EQ(dactl(img, "").parts, view.parts);
    if (r.unchanged) {
        EXPECT_TRUE(testsupport::file_bytes(img) == before) << "the commit wrote the image";
    }
}

}  // namespace

// A table written without an active entry takes one; the view shows it
// as soon as a change of that table is planned.
TEST(DactlViewFlags, TheViewShowsTheActiveEntryTheCommitWrites) {
    const std::vector<row> rows = {
        // The table a resize rewrites takes the first FAT entry active, in
        // the view as on the disk, whichever kind comes first.
        {"a FAT partition resized, none active", fat_linux, fat_first,
         "cur_disk 1 find_interior 3000 context size 30000 flush", 2048},
        {"a Linux partition deleted, none active", fat_linux, fat_first, "cur_disk 1 find_interior 50000 delete",
         2048},
        {"a FAT partition resized behind an ext2 one, none active",
         "start=2048,size=20480,type=83\nstart=22528,size=40960,type=6\n",
         {{2048, 20480, kind::ext2}, {22528, 40960, kind::fat}},
         "cur_disk 1 find_interior 30000 context size 30000 flush", 22528},
        // Without a FAT entry the first data entry is made active.
        {"an ext2 partition deleted behind a swap area, none active",
         "start=2048,size=8192,type=82\nstart=10240,size=40960,type=83\n",
         {{2048, 8192, kind::swap}, {10240, 40960, kind::ext2}}, "cur_disk 1 find_interior 20000 delete", 2048},
        {"a Linux partition deleted behind an NTFS one, none active",
         "start=2048,size=20480,type=7\nstart=22528,size=20480,type=83\n", {{2048, 20480, kind::ntfs}},
         "cur_disk 1 find_interior 30000 delete", 2048},
        // An active entry stays the one.
        {"a FAT partition resized, the Linux one active", fat_linux_active, fat_first,
         "cur_disk 1 find_interior 3000 context size 30000 flush", 43008},
        // A plan that writes no table leaves the flags as they are.
        {"a label, none active", fat_linux, fat_first, "cur_disk 1 find_interior 3000 label ebecedeeef", 0},
        {"a label, the Linux one active", fat_linux_active, fat_first,
         "cur_disk 1 find_interior 3000 label ebecedeeef", 43008},
        // A logical partition's edit writes its own table; the MBR takes an
        // active entry where the edit changes it too (the extended partition
        // shrinks with its last logical; a resized logical leaves the chain
        // and comes back), not where it leaves it alone (below).
        {"the last logical deleted, none active", with_logicals, fat_primary_and_logical,
         "cur_disk 1 find_interior 50000 delete", 2048},
        {"a logical resized in place, none active", with_logicals, fat_primary_and_logical,
         "cur_disk 1 find_interior 30000 context size 15000 flush", 2048},
        // A new partition is first placed as a logical one (the MBR then
        // holds the Linux entry and an extended one), then made primary:
        // the table is written with the new FAT entry, which the view shows
        // active, not the entry an earlier placement of it would have made so.
        {"a new FAT partition placed as a logical, then made primary, none active", "start=14112,size=27216,type=83\n",
         {{14112, 27216, kind::ext2}}, "cur_disk 1 find_interior 100000 create primary 1 flush", 41328},
        {"a FAT partition moved behind a Linux one, placed there first as a logical, none active",
         "start=2048,size=20480,type=6\nstart=22528,size=20480,type=83\n",
         {{2048, 20480, kind::fat}}, "cur_disk 1 find_interior 3000 context begin 60000 primary 1 flush", 59472},
        // A logical partition made primary leaves its table first: the MBR
        // written then takes its first data entry active, and keeps it when
        // the partition comes back as a primary one, a FAT one too.
        {"a FAT logical moved to a primary behind a swap area, none active",
         "start=2048,size=8192,type=82\nstart=12288,size=30720,type=5\nstart=14336,size=28672,type=6\n",
         {{2048, 8192, kind::swap}, {14336, 28672, kind::fat}},
         "cur_disk 1 find_interior 20000 context begin 60000 primary 1 flush", 2048},
        {"an NTFS logical formatted FAT and made primary behind an NTFS primary, none active",
         "start=2048,size=20480,type=7\nstart=24576,size=45056,type=5\nstart=26624,size=40960,type=7\n",
         {{2048, 20480, kind::ntfs}, {26624, 40960, kind::ntfs}},
         "cur_disk 1 find_interior 30000 context format fat16 primary 1 flush", 2048},
        // Shown first as a primary one in the extended partition's entry,
        // then moved on: the commit's one placement still leaves the
        // logical's table first, and the swap entry stays the active one.
        {"a Linux logical made primary, then moved, behind a swap area, none active",
         "start=2048,size=40960,type=5\nstart=45056,size=8192,type=82\nstart=4096,size=30720,type=83\n",
         {{45056, 8192, kind::swap}}, "cur_disk 1 find_interior 20000 context primary 1 begin 80000 flush", 45056},
        // A new partition that takes another's place: the commit deletes
        // that one first, and the table written then takes the FAT12 entry
        // behind it active, before the new FAT entry is there.
        {"a new FAT partition in a Linux one's place, a FAT12 one behind, none active",
         "start=2016,size=20160,type=83\nstart=22176,size=20160,type=83\nstart=42336,size=4032,type=1\n", {},
         "cur_disk 1 create target 221 primary 1 flush", 42336},
        // The new partition is first shown as a logical one, which makes the
        // FAT12 entry active in the view; the entry it then takes is not
        // active on the disk, and the first Linux entry becomes the one.
        {"a new FAT partition in a FAT12 one's place, none active",
         "start=2016,size=20160,type=83\nstart=22176,size=20160,type=83\nstart=42336,size=4032,type=1\n", {},
         "cur_disk 1 create target 223 flush", 2016},
        // A new logical partition placed between two others, shown first
        // in the largest free area behind the extended partition: the
        // commit writes its own table alone, and the MBR keeps none active.
        {"a new logical between two others, first shown behind the extended partition, none active",
         "start=2048,size=8192,type=82\nstart=12288,size=61440,type=5\nstart=14336,size=10240,type=83\n"
         "start=53248,size=20480,type=83\n",
         {}, "cur_disk 1 create begin 30000 size 10000 flush", 0},
        // Shown first as a FAT primary, which the view's table made active,
        // then in a swap area's place: the commit deletes that area, the
        // table written then takes the other one active, and the creation
        // removes nothing whose flags would come back.
        {"a new FAT partition shown as a primary, then in a swap area's place, none active",
         "start=2048,size=10240,type=82\nstart=114688,size=12288,type=82\n",
         {{2048, 10240, kind::swap}, {114688, 12288, kind::swap}}, "cur_disk 1 create primary 1 target 219 flush",
         114688},
        // A copy shown first in the extended partition's free area, then in
        // its first logical's place: the commit deletes that logical, the
        // extended partition shrinks and the table written then takes the
        // FAT entry active, which the copy's own placement keeps.
        {"a copy shown inside the extended partition, then in its first logical's place, none active",
         "start=2016,size=61488,type=5\nstart=63504,size=20160,type=4\nstart=83664,size=16128,type=83\n"
         "start=99792,size=31248,type=83\nstart=2079,size=20097,type=4\nstart=44415,size=19089,type=83\n",
         {{63504, 20160, kind::fat}, {83664, 16128, kind::ext2}, {2079, 20097, kind::fat}},
         "cur_disk 1 find_interior 90000 copy_create target 225 flush", 63504, "", false, true},
    };
    for (const row& r : rows) judge(r);
}

// A hidden state is shown as the table is written: where the table cannot
// carry it, it is refused when given.
TEST(DactlViewFlags, AHiddenStateIsRefusedWhereTheTableCannotCarryIt) {
    const std::vector<row> rows = {
        // A hidden state the table carries: the hidden form of a FAT type,
        // the record of an EMBR; the MBR, not written, keeps none active.
        {"a FAT16 partition hidden by its type", fat16_linux, {{2048, 81920, kind::fat}},
         "cur_disk 1 find_interior 3000 hidden 1", 2048},
        {"a Linux logical hidden", with_logicals, fat_primary_and_logical, "cur_disk 1 find_interior 50000 hidden 1",
         0},
        {"a FAT logical hidden by clearing its type", with_logicals, fat_primary_and_logical,
         "cur_disk 1 find_interior 30000 hidden 2", 0},
        // One the MBR cannot carry without the record: refused, nothing
        // changes.
        {"a Linux primary hidden", fat_linux, fat_first, "cur_disk 1 find_interior 50000 hidden 1", 0,
         "error 22 at line 1: hidden 1: " + cannot_hold, true},
        {"a FAT primary hidden by clearing its type", fat_linux, fat_first, "cur_disk 1 find_interior 3000 hidden 2",
         0, "error 22 at line 1: hidden 2: " + cannot_hold, true},
        {"a FAT primary hidden by clearing its type in its context", fat_linux, fat_first,
         "cur_disk 1 find_interior 3000 context hidden 2 flush", 0, "error 22 at line 1: hidden 2: " + cannot_hold,
         true},
        // Nor a type whose entry cannot stay hidden: the FAT partition stays
        // hidden by its type.
        {"a hidden FAT primary made Linux", fat_linux, fat_first,
         "cur_disk 1 find_interior 3000 hidden 1 type 0x83", 2048, "error 22 at line 1: type 0x83: " + cannot_hold},
    };
    for (const row& r : rows) judge(r);
}

}  // namespace dactl_view_flags_test
