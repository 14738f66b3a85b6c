// Disks as partitioners lay them out today: partitions at 1 MiB, back to
// back or up to the disk's end, and GUID-partitioned disks. Each row runs a
// dactl script that ends in commit over a 2 GiB image that sfdisk and mkfs
// made; sfdisk -d and the file system's own checker, run over the
// partition's range copied out of the image, give the verdict.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

constexpr uint64_t disk_sectors = 4194304;  // 2 GiB; the dump's geometry is 16 x 63
constexpr uint32_t disk_last = disk_sectors - 1;

std::string dactl() { return testsupport::tool_path("dactl"); }

std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool tools_present() {
    return testsupport::run_command(
               {"bash", "-c",
                "for t in sfdisk mkfs.fat mcopy mke2fs e2fsck mkntfs ntfsfix fsck.fat; do "
                "command -v $t >/dev/null || exit 1; done"})
               .status == 0;
}

// File systems and their contents, made at run time. $IMG is the image, $D
// a scratch directory.
const char* const fat32_at_2048 = R"sh(
set -e
export MTOOLS_SKIP_CHECK=1
mkdir -p "$D/tree/a long directory name/deeper"
for i in $(seq 30); do head -c $((i * 37117)) /dev/urandom > "$D/tree/a long directory name/file $i.bin"; done
for i in $(seq 12); do head -c $((i * 311)) /dev/urandom > "$D/tree/a long directory name/deeper/small $i"; done
head -c 5M /dev/urandom > "$D/tree/large.bin"
mkfs.fat -F 32 --offset 2048 "$IMG" 1048576 >/dev/null 2>&1
mcopy -s -i "$IMG@@$((2048 * 512))" "$D/tree/"* ::
)sh";

const char* const ext3_at_2048 = R"sh(
set -e
mkdir -p "$D/tree/sub"
for i in $(seq 30); do head -c $((i * 40009)) /dev/urandom > "$D/tree/sub/file$i"; done
mke2fs -q -F -I 128 -O ^resize_inode,^dir_index -t ext3 -b 4096 -d "$D/tree" \
  -E offset=$((2048 * 512)) "$IMG" $((524288 / 8)) >/dev/null 2>&1
)sh";

const char* const ntfs_at_2048 = R"sh(
set -e
truncate -s $((1048576 * 512)) "$D/n.img"
mkntfs -F -q -Q -s 512 -H 16 -S 63 -p 2048 -L KEEP "$D/n.img" >/dev/null 2>&1
dd if="$D/n.img" of="$IMG" bs=1M seek=1 conv=notrunc,sparse status=none
rm "$D/n.img"
)sh";

// The checker's verdict on IMG's sectors START.. START+SIZE-1, copied out to
// a file of their own: "clean" or what the checker said. A FAT volume's
// tree must also equal the one copied out before the commit ($D/ref).
const char* const judge_script = R"sh(
IMG=$1; START=$2; SIZE=$3; KIND=$4; D=$5
export MTOOLS_SKIP_CHECK=1
dd if="$IMG" of="$D/part.img" bs=1M iflag=skip_bytes,count_bytes skip=$((START * 512)) \
  count=$((SIZE * 512)) conv=sparse status=none || { echo "cannot copy the range"; exit 0; }
case $KIND in
fat) out=$(fsck.fat -n "$D/part.img" 2>&1) || { echo "$out"; exit 0; }
     rm -rf "$D/out" && mkdir "$D/out" && mcopy -s -i "$D/part.img" '::*' "$D/out/" 2>/dev/null
     diff -r "$D/ref" "$D/out" || exit 0 ;;
ext) out=$(e2fsck -fn "$D/part.img" 2>&1) || { echo "$out"; exit 0; } ;;
ntfs) out=$(ntfsfix -n "$D/part.img" 2>&1) || { echo "$out"; exit 0; } ;;
esac
rm -f "$D/part.img"
echo clean
)sh";

enum class checker { none, fat, ext, ntfs };

const char* kind_word(checker k) {
    switch (k) {
    case checker::fat: return "fat";
    case checker::ext: return "ext";
    case checker::ntfs: return "ntfs";
    default: return "none";
    }
}

struct entry {
    uint32_t start, size, type;
};

TEST(AlignedLayoutCommit, ResizesKeepTheirStartGptDisksStayAndEmptiedEntriesAreZero) {
    if (!tools_present()) GTEST_SKIP() << "needs sfdisk, dosfstools, mtools, e2fsprogs and ntfs-3g";
    const char* const fat_then_linux =
        "label: dos\nstart=2048,size=2097152,type=c\nstart=2099200,size=1048576,type=83\n";
    const char* const ext3_gap_linux =
        "label: dos\nstart=2048,size=524288,type=83\nstart=1050624,size=1048576,type=83\n";
    const char* const ntfs_last = "label: dos\nstart=2048,size=1048576,type=7\n";
    const char* const gpt_one =
        "label: gpt\nstart=2048,size=1048576,type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\n";

    struct row {
        const char* name;
        const char* layout;
        const char* make;  // null: no file system
        std::string script;
        std::string errors;        // dactl's error lines (--keep-going)
        bool byte_identical;       // the image is not written at all
        std::vector<entry> after;  // sfdisk -d afterwards, when not identical
        checker check;             // on the first entry's range afterwards
        const char* dump_mark;     // text the dump's disk line holds
    } const rows[] = {
        // A shrink moves only the end, up to the end of its 1008-sector
        // cylinder; the begin stays at 2048, off the cylinder grid.
        {"shrink of FAT32 at 2048 before a neighbour",
         fat_then_linux,
         fat32_at_2048,
         "cur_disk 1 find_interior 2048 context size 1228800 flush commit\n",
         "",
         false,
         {{2048, 1229728, 0x0c}, {2099200, 1048576, 0x83}},
         checker::fat,
         nullptr},
        {"unchanged context on FAT32 at 2048 touching its neighbour",
         fat_then_linux,
         fat32_at_2048,
         "cur_disk 1 find_interior 2048 context flush commit\n",
         "",
         true,
         {},
         checker::none,
         nullptr},
        {"grow of ext3 at 2048 up to the next partition",
         ext3_gap_linux,
         ext3_at_2048,
         "cur_disk 1 find_interior 2048 context size 1048576 flush commit\n",
         "",
         false,
         {{2048, 1048576, 0x83}, {1050624, 1048576, 0x83}},
         checker::ext,
         nullptr},
        {"grow of the last partition, NTFS at 2048, to the disk's last sector",
         ntfs_last,
         ntfs_at_2048,
         "cur_disk 1 find_interior 2048 context size " + std::to_string(disk_last - 2048 + 1) +
             " flush commit\n",
         "",
         false,
         {{2048, disk_last - 2048 + 1, 0x07}},
         checker::ntfs,
         nullptr},
        // A new begin goes to the start of its cylinder (1488 x 1008), the
        // end to the end of one.
        {"move to a new begin",
         ntfs_last,
         ntfs_at_2048,
         "cur_disk 1 find_interior 2048 context begin 1500000 flush commit\n",
         "",
         false,
         {{1499904, 1049328, 0x07}},
         checker::ntfs,
         nullptr},
        // The commit runs all the same, writes nothing and reports nothing:
        // each refusal was its own line's.
        {"type, active and delete of a GPT disk's protective entry",
         gpt_one,
         nullptr,
         "cur_disk 1\nfind_interior 1 type 0x0c\nfind_interior 1 active\nfind_interior 1 delete\ncommit\n",
         "error 22 at line 2: type 0x0c: the disk cannot be written\n"
         "error 22 at line 3: active: the disk cannot be written\n"
         "error 22 at line 4: delete: the disk cannot be written\n",
         true,
         {},
         checker::none,
         " gpt=1"},
        {"delete of the only partition",
         ntfs_last,
         nullptr,
         "cur_disk 1 find_interior 2048 delete commit\n",
         "",
         false,
         {},
         checker::none,
         nullptr},
        {"clear_disk 0",
         fat_then_linux,
         nullptr,
         "cur_disk 1 clear_disk 0 commit\n",
         "",
         false,
         {},
         checker::none,
         nullptr},
    };
    // `make test` keeps a resize that the checker judges and the two rows
    // that write only tables; the other rows, each a file system made on a
    // 2 GiB image or the whole image cleared, run under `make test-long`.
    const std::set<std::string> short_rows = {"shrink of FAT32 at 2048 before a neighbour",
                                              "type, active and delete of a GPT disk's protective entry",
                                              "delete of the only partition"};
    for (const row& r : rows) {
        if (!testsupport::long_tests_enabled() && !short_rows.count(r.name)) continue;
        SCOPED_TRACE(r.name);
        testsupport::temp_dir dir;
        const std::string img = dir.file("disk.img");
        testsupport::image_disk::create(img, disk_sectors);
        ASSERT_TRUE(tables_test::sfdisk_apply(img, r.layout));
        if (r.make) {
            auto made = testsupport::run_command(
                {"bash", "-c", std::string("IMG=\"$1\" D=\"$2\"; ") + r.make, "make", img, dir.path()});
            ASSERT_EQ(made.status, 0) << made.out;
        }
        if (r.check == checker::fat) {
            auto ref = testsupport::run_command(
                {"bash", "-c",
                 "mkdir \"$2/ref\" && MTOOLS_SKIP_CHECK=1 mcopy -s -i \"$1@@1048576\" '::*' \"$2/ref/\"",
                 "ref", img, dir.path()});
            ASSERT_EQ(ref.status, 0);
        }
        const std::string before = dir.file("before.img");
        // cp keeps the holes: a plain copy writes all 2 GiB of the sparse image.
        ASSERT_EQ(testsupport::run_command({"cp", "--sparse=always", img, before}).status, 0);

        const std::string err = dir.file("err.txt");
        auto run = testsupport::run_command(
            {"bash", "-c", "\"$1\" --keep-going --disk \"$2\" --dump - 2>\"$3\"", "dactl", dactl(), img, err},
            r.script);
        EXPECT_EQ(run.status, r.errors.empty() ? 0 : 1);
        std::istringstream lines(text_of(err));
        std::string errors;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("progress", 0) != 0) errors += line + "\n";
        EXPECT_EQ(errors, r.errors);
        if (r.dump_mark) {
            EXPECT_NE(run.out.substr(0, run.out.find('\n')).find(r.dump_mark), std::string::npos) << run.out;
        }

        if (r.byte_identical) {
            EXPECT_EQ(testsupport::run_command({"cmp", "-s", before, img}).status, 0)
                << "the image was written";
            continue;
        }
        std::vector<tables_test::dumped_partition> got = tables_test::sfdisk_dump(img).parts;
        ASSERT_EQ(got.size(), r.after.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].start, r.after[i].start);
            EXPECT_EQ(got[i].size, r.after[i].size);
            EXPECT_EQ(got[i].type, r.after[i].type);
        }
        EXPECT_TRUE(tables_test::sfdisk_clean(img));
        // Entries the commit emptied are sixteen zero bytes: no stray
        // active flag marks one.
        const std::vector<uint8_t> mbr = tables_test::read_sector(img, 0);
        for (size_t i = r.after.size(); i < 4; ++i)
            for (size_t b = 0; b < 16; ++b)
                EXPECT_EQ(mbr[0x1BE + 16 * i + b], 0) << "entry " << i << " byte " << b;
        if (r.check != checker::none) {
            auto verdict = testsupport::run_command(
                {"bash", "-c", judge_script, "judge", img, std::to_string(got[0].start),
                 std::to_string(got[0].size), kind_word(r.check), dir.path()});
            EXPECT_EQ(verdict.out, "clean\n");
        }
    }
}

}  // namespace
