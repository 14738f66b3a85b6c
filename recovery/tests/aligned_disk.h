#pragma once
// Disks laid out as today's tools lay them out: every partition begins on a
// 1 MiB boundary and ends where the next one's room begins, so that none
// ends on a cylinder end of any geometry. One partition is deleted from the
// table with its volume left in place; sfdisk, parted, the volume's own
// checker and mtools judge what a restore puts back.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "recovery/tests/lost_table.h"
#include "recovery/tests/lost_volumes.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"

namespace recovery_test {

inline constexpr uint32_t aligned_disk_sectors = 524288;  // 256 MiB

// What a volume of one kind is made with and judged by.
struct volume_kind {
    const char* name;
    uint32_t kind;                // as recoverctl prints it
    std::set<std::string> types;  // the partition types that name the kind
    const char* checker;          // $0 is the volume copied out
};

inline const volume_kind fat16_volume{"fat16", kind_fat16, {"4", "6", "e"}, "fsck.fat -n \"$0\""};
inline const volume_kind ntfs_volume{"ntfs", kind_ntfs, {"7"}, "ntfsfix -n \"$0\""};
inline const volume_kind ext2_volume{"ext2", kind_ext2, {"83"}, "e2fsck -fn \"$0\""};
inline const volume_kind reiserfs_volume{
    "reiserfs", kind_reiserfs, {"83"}, "reiserfsck --check -y -q \"$0\""};

// The file every FAT volume holds, and its text.
inline const char* const kept_file = "KEPT.TXT";
inline std::string kept_text(uint32_t start) { return "the volume at " + std::to_string(start) + "\n"; }

// A script that makes a volume of the kind over [start, start + size) of
// $IMG (ext2 in the variant the engine opens); a FAT volume gets its kept
// file.
inline std::string volume_at(const volume_kind& k, uint32_t start, uint32_t size) {
    const std::string s = std::to_string(start), n = std::to_string(size);
    const std::string region =
        "R=\"$(dirname \"$IMG\")/region.img\"; rm -f \"$R\"; truncate -s $((" + n + "*512)) \"$R\"\n";
    const std::string put = "dd if=\"$R\" of=\"$IMG\" bs=512 seek=" + s +
                            " conv=notrunc,sparse status=none\n"
                            "rm \"$R\"\n";
    if (&k == &fat16_volume) {
        const std::string kept = "\"$(dirname \"$IMG\")/" + std::string(kept_file) + "\"";
        return "mkfs.fat -F 16 --offset " + s + " \"$IMG\" " + std::to_string(size / 2) +
               " >/dev/null 2>&1\n" + "printf 'the volume at " + s + "\\n' > " + kept + "\n" +
               "mcopy -i \"$IMG@@" + std::to_string(uint64_t(start) * 512) + "\" " + kept + " ::/" +
               kept_file + "\n";
    }
    if (&k == &ntfs_volume)
        return region + "mkntfs -F -q -Q -s 512 -p " + s + " -H 16 -S 63 \"$R\" >/dev/null 2>&1\n" + put;
    if (&k == &reiserfs_volume) return region + "mkreiserfs -f -q \"$R\" >/dev/null 2>&1\n" + put;
    return ext2_at(start, size);
}

// One partition of the table sfdisk dumps.
struct dumped_row {
    uint32_t number = 0, start = 0, size = 0;
    std::string type;
};

inline std::vector<dumped_row> dumped_rows(const std::string& image) {
    auto d = testsupport::run_command({"sfdisk", "-d", image});
    std::vector<dumped_row> rows;
    for (const auto& m :
         testsupport::all_matches(d.out, R"(\S+?(\d+) : start=\s*(\d+), size=\s*(\d+), type=(\w+))"))
        rows.push_back(
            {uint32_t(std::stoul(m[1])), uint32_t(std::stoul(m[2])), uint32_t(std::stoul(m[3])), m[4]});
    return rows;
}

// The deleted partition: where its volume lies, how large the volume is,
// where the next partition's room begins (or the disk's end), its kind and
// whether it was a logical partition.
struct deleted_partition {
    uint32_t start, size, next;
    const volume_kind* kind;
    bool logical;
};

// Who deletes the partition: sfdisk, which leaves a logical partition's
// extended boot record as it was, or the model's own delete (dactl), which
// empties it and shrinks the extended partition when it was the last.
enum class deleted_by { sfdisk, model };

// Deletes partition number (its volume at start) from the image's table.
inline void delete_partition(const std::string& image, int number, uint32_t start, deleted_by who) {
    if (who == deleted_by::sfdisk) {
        shell(image, "sfdisk -q --no-reread --no-tell-kernel --delete \"$IMG\" " + std::to_string(number) +
                         " >/dev/null 2>&1\n");
        return;
    }
    auto r = testsupport::run_command(
        {testsupport::tool_path("dactl"), "--quiet", "--disk", image, "-"},
        "cur_disk 1 find_interior " + std::to_string(start) + " delete commit\n", true);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// Writes the table (sfdisk's lines after "label: dos"), then deletes
// partition `deleted`, whose volume starts at `start`; `left` partitions
// remain in the table.
inline void lay_out_and_delete(const std::string& image, const std::string& table, int deleted, uint32_t start,
                               deleted_by who, size_t left) {
    auto w = testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image},
                                      "label: dos\n" + table, true);
    EXPECT_EQ(w.status, 0) << w.err;
    delete_partition(image, deleted, start, who);
    EXPECT_EQ(dumped_rows(image).size(), left);
}

// Three primaries of 50 MiB at 2048, 104448 and 206848, FAT16 volumes but
// for the deleted one (number 1, 2 or 3), which holds a volume of the kind.
inline deleted_partition primaries_disk(const testsupport::temp_dir& dir, const std::string& image_name,
                                        int deleted, const volume_kind& kind,
                                        deleted_by who = deleted_by::sfdisk) {
    const uint32_t starts[] = {2048, 104448, 206848}, size = 102400;
    std::string script;
    for (int n = 1; n <= 3; ++n) script += volume_at(n == deleted ? kind : fat16_volume, starts[n - 1], size);
    const std::string image = lost_image(dir, image_name, aligned_disk_sectors, script);
    lay_out_and_delete(image,
                       "start=2048,size=102400,type=6\n"
                       "start=104448,size=102400,type=6\n"
                       "start=206848,size=102400,type=6\n",
                       deleted, starts[deleted - 1], who, 2);
    const uint32_t next = deleted == 3 ? aligned_disk_sectors : starts[deleted];
    return {starts[deleted - 1], size, next, &kind, false};
}

// A primary at 2048 and an extended partition over the rest holding three
// logical FAT16 partitions of 25 MiB (numbers 5, 6 and 7), each 1 MiB after
// its extended boot record (at 104448, 157696 and 210944); the middle (6) or
// the last one (7) is deleted.
inline deleted_partition logicals_disk(const testsupport::temp_dir& dir, const std::string& image_name,
                                       int deleted = 6, deleted_by who = deleted_by::sfdisk) {
    const uint32_t starts[] = {106496, 159744, 212992}, size = 51200;
    const uint32_t records[] = {104448, 157696, 210944, aligned_disk_sectors};
    std::string script = volume_at(fat16_volume, 2048, 102400);
    for (uint32_t s : starts) script += volume_at(fat16_volume, s, size);
    const std::string image = lost_image(dir, image_name, aligned_disk_sectors, script);
    lay_out_and_delete(image,
                       "start=2048,size=102400,type=6\n"
                       "start=104448,type=5\n"
                       "size=51200,type=6\nsize=51200,type=6\nsize=51200,type=6\n",
                       deleted, starts[deleted - 5], who, 4);
    return {starts[deleted - 5], size, records[deleted - 4], &fat16_volume, true};
}

// The image holds the deleted partition again: at its volume's start, of
// its kind's type, primary or logical as it was, large enough for the
// volume and ending before the next partition's room (an NTFS partition
// exactly the volume's size: its last sector holds the boot sector's
// copy). sfdisk -V and parted read the table, the volume's checker passes
// it and a FAT volume still holds its kept file.
inline void expect_restored(const testsupport::temp_dir& dir, const std::string& image,
                            const deleted_partition& p) {
    dumped_row row;
    for (const dumped_row& r : dumped_rows(image))
        if (r.start == p.start) row = r;
    ASSERT_EQ(row.start, p.start) << "no partition at " << p.start;
    EXPECT_TRUE(p.kind->types.count(row.type)) << "type " << row.type;
    EXPECT_EQ(row.number >= 5, p.logical) << "partition " << row.number;
    EXPECT_GE(row.size, p.size);
    EXPECT_LE(uint64_t(row.start) + row.size, p.next);
    if (p.kind == &ntfs_volume) {
        EXPECT_EQ(row.size, p.size);
    }

    auto v = testsupport::run_command({"sfdisk", "-V", image});
    EXPECT_EQ(v.status, 0) << v.out;
    auto parted = testsupport::run_command({"parted", "-s", image, "unit", "s", "print"}, "", true);
    EXPECT_EQ(parted.status, 0) << parted.out << parted.err;

    const std::string file = dir.file("restored.img");
    shell(image, "dd if=\"$IMG\" of='" + file + "' bs=512 skip=" + std::to_string(row.start) +
                     " count=" + std::to_string(row.size) + " conv=sparse status=none");
    auto k = testsupport::run_command({"sh", "-c", std::string(p.kind->checker) + " 2>&1", file});
    EXPECT_EQ(k.status, 0) << p.kind->checker << "\n" << k.out;
    if (p.kind == &fat16_volume) {
        auto t = testsupport::run_command({"mtype", "-i", file, std::string("::/") + kept_file}, "", true);
        EXPECT_EQ(t.out, kept_text(p.start)) << t.err;
    }
    std::filesystem::remove(file);
}

}  // namespace recovery_test
