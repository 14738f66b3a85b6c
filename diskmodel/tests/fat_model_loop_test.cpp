// FAT partitions made, moved, grown, shrunk, converted and copied through
// the partition model: each step a dactl script ending in commit, judged by
// sfdisk, fsck.fat through a loop device over the partition, and a tree
// copied out by mtools against the reference taken before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskmodel/tests/fs_model_script.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using fs_model::number;

std::string skip_reason() {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) return why;
    if (!fs_model::tools_present({"sfdisk", "losetup", "fsck.fat", "mcopy", "mdel", "mlabel", "minfo"}))
        return "needs sfdisk, losetup, fsck.fat and mtools";
    return "";
}

// An empty 1 GiB disk image with a partition the script created and committed.
fs_model::part created(const testsupport::temp_dir& dir, const std::string& script) {
    const std::string img = dir.file("disk.img");
    testsupport::image_disk::create(img, 2097152);
    EXPECT_TRUE(tables_test::sfdisk_apply(img, "label: dos\n"));
    auto r = fs_model::dactl(img, script);
    EXPECT_EQ(r.status, 0) << r.out;
    return fs_model::only_part(img);
}

// Fills the volume at IMG sector BEGIN: a tree of three levels with long
// names, empty files and files up to 3 MiB, every third file deleted and a
// second batch written, so that chains are fragmented; the label DEMO. The
// reference is copied out to REF.
const char* const fill_script = R"sh(
img=$1; begin=$2; size=$3; work=$4
export MTOOLS_SKIP_CHECK=1
attach "$img" "$begin" "$size" rw
# Each batch is written by one process: a process per file costs more than
# the whole volume's work on a busy machine. Names, sizes and order are those
# of the loops: per directory, the file, the empty file and the deep file.
batch() {
  rm -rf "$work/$1"
  python3 - "$work/$1" "$1" "$2" <<'PY' || exit 90
import os, sys
root, name, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
def write(path, size):
    with open(path, "wb") as out:
        out.write(os.urandom(size))
for d in range(1, 7):
    top = "%s/%s directory with a long name %d" % (root, name, d)
    os.makedirs("%s/level two/%s three" % (top, name))
    for f in range(1, n + 1):
        write("%s/file number %d of %s.dat" % (top, f, name), (d * 7919 + f * 104729) % 200000)
        write("%s/level two/empty %d" % (top, f), 0)
        write("%s/level two/%s three/deep %d.txt" % (top, name, f), (f * 3) % 5 * 1000 + 7)
write("%s/large %s.bin" % (root, name), 3 * 1024 * 1024)
PY
}
batch first 24
mcopy -s -i "$loop" "$work/first/"* :: 2>/dev/null || exit 91
# Every third file of each directory, deleted by one mdel in the same order.
gone=()
for d in $(seq 6); do
  for f in $(seq 3 3 24); do gone+=("::first directory with a long name $d/file number $f of first.dat"); done
done
mdel -i "$loop" "${gone[@]}" 2>/dev/null || exit 92
batch second 10
mcopy -s -i "$loop" "$work/second/"* :: 2>/dev/null || exit 93
mlabel -i "$loop" ::DEMO 2>/dev/null || exit 94
rm -rf "$work/ref" && mkdir "$work/ref" && mcopy -s -i "$loop" '::*' "$work/ref/" 2>/dev/null || exit 95
)sh";

// The verdict on the volume at IMG sector BEGIN: fsck.fat's exit status,
// its figures, the label and serial, and whether the tree equals REF.
const char* const judge_script = R"sh(
img=$1; begin=$2; size=$3; ref=$4; work=$5
export MTOOLS_SKIP_CHECK=1
attach "$img" "$begin" "$size"
fsck.fat -n "$loop" > "$work/fsck.txt" 2>&1; echo "fsck $?"
fsck.fat -vn "$loop" 2>/dev/null | sed -n -e 's/^ *\([0-9]*\) hidden sectors.*/hidden \1/p' \
  -e 's/.* FATs, \([0-9]*\) bit entries.*/bits \1/p' -e 's/^ *\([0-9]*\) bytes per cluster.*/cluster \1/p' \
  -e 's/^ *\([0-9]*\) sectors total.*/sectors \1/p'
minfo -i "$loop" :: 2>/dev/null | sed -n -e 's/^serial number: *\(.*\)/serial \1/p' -e 's/^disk label="\(.*\)"/label \1/p'
rm -rf "$work/out" && mkdir "$work/out" && mcopy -s -i "$loop" '::*' "$work/out/" 2>/dev/null
diff -r "$ref" "$work/out" > "$work/diff.txt" 2>&1; echo "diff $?"
)sh";

struct fat_verdict {
    std::string text;
    std::string get(const std::string& key) const { return fs_model::field(text, key); }
};

fat_verdict judge(const testsupport::temp_dir& dir, const std::string& image, const fs_model::part& p) {
    auto r =
        fs_model::judge(judge_script, {image, number(p.begin), number(p.size), dir.file("ref"), dir.path()});
    EXPECT_EQ(r.status, 0) << r.out;
    return {r.out};
}

// The partition is a clean FAT volume of the kind at its place, with the
// reference tree and the label.
void expect_fat(const testsupport::temp_dir& dir, const std::string& image, const fs_model::part& p,
                uint32_t bits, std::string* serial) {
    fat_verdict v = judge(dir, image, p);
    SCOPED_TRACE(v.text);
    EXPECT_EQ(v.get("fsck"), "0");
    EXPECT_EQ(v.get("hidden"), number(p.begin - fs_model::hidden_base(image, p.begin)));
    EXPECT_EQ(v.get("bits"), number(bits));
    EXPECT_LE(std::stoul('0' + v.get("sectors")), p.size);
    EXPECT_EQ(v.get("diff"), "0");
    EXPECT_EQ(v.get("label"), "DEMO       ");
    if (serial) {
        if (!serial->empty()) {
            EXPECT_EQ(v.get("serial"), *serial);
        }
        *serial = v.get("serial");
    }
}

TEST(FatModel, CreateMoveGrowConvertShrinkAndCopyThroughCommit) {
    if (std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");

    fs_model::part p = created(dir, "cur_disk 1 create fs 5 size 524288 flush commit\n");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(p.fs, 5u);
    EXPECT_GE(p.size, 524288u - 16065u);
    EXPECT_LE(p.size, 524288u + 16065u);
    {
        // A new, empty volume: the model's format is judged before anything is written.
        auto v = fs_model::judge(
            "attach \"$1\" \"$2\" \"$3\"; fsck.fat -n \"$loop\" >/dev/null 2>&1; echo \"fsck $?\"; "
            "MTOOLS_SKIP_CHECK=1 mdir -i \"$loop\" :: 2>/dev/null | grep -c 'No files'",
            {img, number(p.begin), number(p.size)});
        EXPECT_EQ(v.out, "fsck 0\n1\n");
    }
    auto r = fs_model::judge(fill_script, {img, number(p.begin), number(p.size), dir.path()});
    ASSERT_EQ(r.status, 0) << r.out;
    std::string serial;
    expect_fat(dir, img, p, 16, &serial);

    // Each step starts from the partition's place in the dump of the one before.
    struct step {
        const char* name;
        std::string (*script)(const fs_model::part&);
        uint32_t bits;
        bool keeps_serial;
    };
    const step steps[] = {
        {"move right by 64 MiB",
         [](const fs_model::part& q) { return "context begin " + number(q.begin + 131072); }, 16, true},
        {"grow to 512 MiB", [](const fs_model::part&) { return std::string("context size 1048576"); }, 16,
         true},
        {"convert to FAT32", [](const fs_model::part&) { return std::string("context fs 6"); }, 32, true},
        {"shrink to 384 MiB", [](const fs_model::part&) { return std::string("context size 786432"); }, 32,
         true},
        {"move left by 32 MiB",
         [](const fs_model::part& q) { return "context begin " + number(q.begin - 65536); }, 32, true},
        {"convert to FAT16", [](const fs_model::part&) { return std::string("context fs 5"); }, 16, true},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.name);
        const fs_model::part before = p;
        const std::string script =
            "cur_disk 1 find_interior " + number(before.begin) + " " + s.script(before) + " flush commit\n";
        r = fs_model::dactl(img, script);
        ASSERT_EQ(r.status, 0) << script << r.out;
        p = fs_model::only_part(img);
        expect_fat(dir, img, p, s.bits, s.keeps_serial ? &serial : nullptr);
        EXPECT_TRUE(tables_test::sfdisk_clean(img));
    }
    EXPECT_TRUE(p.type == 0x06 || p.type == 0x0E) << p.type;

    // A copy behind the partition: a new volume with the same tree, its own serial.
    const uint32_t copy_begin = p.begin + p.size + 65536;
    r = fs_model::dactl(img, "cur_disk 1 find_interior " + number(p.begin) + " copy begin " +
                                 number(copy_begin) + " flush commit\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<fs_model::part> both = fs_model::parts(img);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].begin, p.begin);
    std::string copy_serial;
    expect_fat(dir, img, both[1], 16, &copy_serial);
    EXPECT_NE(copy_serial, serial);
    expect_fat(dir, img, both[0], 16, &serial);
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
}

TEST(FatModel, CreatedFat32VolumeIsClean) {
    if (std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");
    fs_model::part p = created(dir, "cur_disk 1 create fs 6 size 614400 flush commit\n");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(p.fs, 6u);
    EXPECT_TRUE(p.type == 0x0B || p.type == 0x0C) << p.type;
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
    // A file written and read back through mtools, fsck.fat clean before and after.
    auto v = fs_model::judge(R"sh(
export MTOOLS_SKIP_CHECK=1
head -c 1M /dev/urandom > "$4/one"
attach "$1" "$2" "$3" rw
fsck.fat -n "$loop" >/dev/null 2>&1; echo "fsck $?"
fsck.fat -vn "$loop" 2>/dev/null | sed -n -e 's/^ *\([0-9]*\) hidden sectors.*/hidden \1/p' -e 's/.* FATs, \([0-9]*\) bit entries.*/bits \1/p'
{ mcopy -i "$loop" "$4/one" ::ONE && mcopy -i "$loop" ::ONE "$4/back" && cmp -s "$4/one" "$4/back"; } 2>/dev/null; echo "copy $?"
fsck.fat -n "$loop" >/dev/null 2>&1; echo "after $?"
)sh",
                             {img, number(p.begin), number(p.size), dir.path()});
    EXPECT_EQ(v.out, "fsck 0\nbits 32\nhidden " + number(p.begin - fs_model::hidden_base(img, p.begin)) +
                         "\ncopy 0\nafter 0\n");
}

}  // namespace
