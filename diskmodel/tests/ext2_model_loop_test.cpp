// ext2 and ext3 partitions made, moved, grown and converted through the
// model's commit (dactl), judged by e2fsck on the partition's range and by
// the tree a loop mount shows.
#include <gtest/gtest.h>

#include "diskmodel/tests/model_loop_fixture.h"
#include "tools/testsupport/long_tests.h"
#include "tools/testsupport/temp_dir.h"

using namespace model_loop;

namespace {

constexpr uint32_t kMiB = 2048;  // sectors

// e2fsck on the range: empty when -fn exits 0 printing only its pass and
// summary lines, and -fy on a copy of the range finds nothing to mend either.
std::string e2fsck_verdict(const std::string& image, const partition_line& p) {
    range_loop loop(image, p.begin, p.size);
    const std::string copy = image + ".range";
    auto r =
        shell("e2fsck -fn " + quote(loop.path()) + " > " + quote(image + ".fsck") +
              " 2>&1; s=$?;"
              " dd if=" +
              quote(loop.path()) + " of=" + quote(copy) +
              " bs=1M conv=sparse status=none &&"
              " e2fsck -fy " +
              quote(copy) + " >> " + quote(image + ".fsck") +
              " 2>&1;"
              " grep -v -e '^Pass [1-5]' -e '^e2fsck 1' -e ' files (' " +
              quote(image + ".fsck") + "; rm -f " + quote(image + ".fsck") + " " + quote(copy) + "; exit $s");
    return r.status == 0 ? r.out : "e2fsck -fn exit " + std::to_string(r.status) + "\n" + r.out;
}

// "Name: value" of dumpe2fs -h on the range.
std::string dumpe2fs_field(const std::string& image, const partition_line& p, const std::string& name) {
    range_loop loop(image, p.begin, p.size);
    auto r = shell("dumpe2fs -h " + quote(loop.path()) + " 2>/dev/null | sed -n 's/^" + name + ": *//p'");
    while (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
    return r.out;
}

// The tree as a user sees it through a read-only mount of the range: names,
// types, modes, link counts, sizes, link targets, contents and attributes.
std::string tree_of(const std::string& image, const partition_line& p, const std::string& dir) {
    range_loop loop(image, p.begin, p.size);
    auto r = shell(
        "mkdir -p " + quote(dir) + " && mount -o ro " + quote(loop.path()) + " " + quote(dir) +
        " || exit 1; cd " + quote(dir) +
        " && find . -printf '%p %y %m %n %s %l\\n' | sort && find . -type f -exec md5sum {} + | sort -k2"
        " && getfattr -R -h -d -m - . 2>/dev/null; s=$?; cd /; umount " +
        quote(dir) + "; exit $s");
    return r.status == 0 ? r.out : "mount or listing failed: " + r.out;
}

// A tree with what the relocation must carry: a wide directory, hard links,
// fast and slow links, special files, holes, attributes, and free space
// scattered by removing every third small file. One process writes the
// small files, in the order a shell loop would: a process per file costs
// far more than the file system's work on a busy machine.
const char* kFill = R"sh(set -e
cd "$1"
mkdir -p a/b/c; echo deep > a/b/c/deep
mkdir wide; for i in $(seq 1 400); do echo $i > wide/entry_$i; done
for n in 1 12 13 300 2100; do head -c $((n * 1024 + 17)) /dev/urandom > blocks_$n; done
head -c 9000000 /dev/urandom > large
dd if=/dev/urandom of=holes bs=4096 count=1 seek=300 status=none
dd if=/dev/urandom of=holes bs=4096 count=2 seek=5000 conv=notrunc status=none
echo two > h2; ln h2 a/h2b; ln h2 a/b/h2c
ln -s a/b/c/deep fast_link; ln -s $(head -c 200 /dev/zero | tr '\0' x) slow_link
mknod char c 1 3; mknod block b 7 200; mkfifo fifo
setfattr -n user.colour -v blue blocks_12; setfattr -n trusted.mark -v $(head -c 300 /dev/zero | tr '\0' y) a/b
python3 - <<'PY'
import os
os.mkdir("frag")
for i in range(1, 451):
    with open("frag/f%d" % i, "wb") as out:
        out.write(os.urandom((i * 37 % 20) * 1024 + 100))
for i in range(3, 451, 3):
    os.unlink("frag/f%d" % i)
os.mkdir("frag2")
for i in range(1, 151):
    name = "frag2/g%d" % i
    with open(name, "wb") as out:
        out.write(os.urandom((i * 53 % 30) * 1024 + 7))
    os.setxattr(name, "user.i", str(i).encode())
PY
)sh";

// A disk image with one ext2 partition (type 0x83), made and filled on the
// partition's range by mke2fs and the kernel.
void make_filled_ext2(const std::string& image, const std::string& dir, uint32_t block_size, uint32_t begin,
                      uint32_t sectors) {
    make_disk(image, 640 * kMiB,
              "start=" + std::to_string(begin) + ", size=" + std::to_string(sectors) + ", type=83\n");
    range_loop loop(image, begin, sectors);
    const std::string mnt = dir + "/fill";
    auto r = shell("mke2fs -q -F -t ext2 -L keep -I 128 -O ^resize_inode,^dir_index -b " +
                   std::to_string(block_size) + " " + quote(loop.path()) + " && mkdir -p " + quote(mnt) +
                   " && mount " + quote(loop.path()) + " " + quote(mnt) + " || exit 1\nfill() {\n" + kFill +
                   "\n}\n( fill " + quote(mnt) + " ); s=$?; umount " + quote(mnt) + "; exit $s");
    ASSERT_EQ(r.status, 0) << r.out;
    // The image is read next: the file system must have ended, not merely
    // left this namespace.
    ASSERT_EQ(testsupport::wait_device_released(loop.path()), "");
}

// A fresh ext3 partition of 200 MiB on an empty disk: created and formatted
// by the commit, shown with its type and kind, and clean on its range.
TEST(Ext2ModelLoop, CreateFormatsAnExt3Partition) {
    MODEL_LOOP_REQUIRE_LOOP();
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");
    make_disk(img, 320 * kMiB, "");
    auto run = run_script(img, "cur_disk 1 create fs 2 size 409600 flush commit");
    ASSERT_EQ(run.status, 0) << run.out;
    std::string text;
    auto parts = dump(img, &text);
    ASSERT_EQ(parts.size(), 1u) << text;
    const partition_line p = parts[0];
    EXPECT_EQ(p.type, 0x83u) << text;
    EXPECT_EQ(p.fs, 2u) << text;
    // The size is rounded up to a cylinder end, never to less.
    EXPECT_GE(p.size, 409600u) << text;
    EXPECT_LT(p.size, 409600u + 16065u) << text;
    EXPECT_EQ(sfdisk_verify(img).status, 0);
    EXPECT_EQ(e2fsck_verdict(img, p), "");
    EXPECT_NE(dumpe2fs_field(img, p, "Filesystem features").find("has_journal"), std::string::npos);
    const uint64_t blocks = std::stoull("0" + dumpe2fs_field(img, p, "Block count"));
    const uint64_t block_size = std::stoull("0" + dumpe2fs_field(img, p, "Block size"));
    EXPECT_LE(blocks * block_size, uint64_t(p.size) * 512);
    EXPECT_GE(blocks * block_size, 190ull << 20);
}

// An ext2 partition moved right by 64 MiB over its own sectors, grown,
// converted to ext3, then copied into the free area after it, each in a
// dactl run of its own that reads the partitions from the previous dump.
// Every result is clean and holds the same tree.
// A partition that starts off its cylinder's block grid (1 KiB blocks at an
// odd sector) keeps being placed one sector above the cylinder start: the
// engine moves the start up onto the volume's grid and the table follows.
struct Layout {
    uint32_t block_size, begin;
};

class Ext2ModelLoopOperations : public testing::TestWithParam<Layout> {};

TEST_P(Ext2ModelLoopOperations, MoveGrowConvertCopyKeepTheTree) {
    MODEL_LOOP_REQUIRE_LOOP();
    // The start off the block grid stands for both layouts in `make test`.
    if (!testsupport::row_runs(std::to_string(GetParam().begin), "2049")) GTEST_SKIP() << testsupport::long_run_only;
    const uint32_t block_size = GetParam().block_size;
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");
    make_filled_ext2(img, dir.path(), block_size, GetParam().begin, 100 * kMiB);
    if (HasFailure()) return;
    auto parts = dump(img);
    ASSERT_EQ(parts.size(), 1u);
    partition_line p = parts[0];
    ASSERT_EQ(p.fs, 3u);
    const std::string reference = tree_of(img, p, dir.file("mnt"));
    ASSERT_EQ(e2fsck_verdict(img, p), "");

    uint64_t blocks = std::stoull("0" + dumpe2fs_field(img, p, "Block count"));
    const std::string uuid = dumpe2fs_field(img, p, "Filesystem UUID");
    ASSERT_EQ(dumpe2fs_field(img, p, "Filesystem volume name"), "keep");
    const uint32_t grown = 300 * kMiB;
    for (int step = 0; step < 3; ++step) {
        const partition_line before = p;
        std::string parameters = step == 0   ? "begin " + std::to_string(p.begin + 64 * kMiB)
                                 : step == 1 ? "size " + std::to_string(grown)
                                             : "fs 2";
        SCOPED_TRACE(parameters);
        auto run = run_script(img, "cur_disk 1 find_interior " + std::to_string(p.begin) + " context " +
                                       parameters + " flush commit");
        ASSERT_EQ(run.status, 0) << run.out;
        std::string text;
        parts = dump(img, &text);
        ASSERT_EQ(parts.size(), 1u) << text;
        p = parts[0];
        EXPECT_EQ(p.type, 0x83u) << text;
        EXPECT_EQ(p.fs, step == 2 ? 2u : 3u) << text;
        EXPECT_EQ(sfdisk_verify(img).status, 0);
        // The placement starts on a cylinder, then moves up onto the volume's
        // block grid, so it lies within a cylinder of what was asked.
        const uint32_t grid = block_size / 512;
        EXPECT_EQ(p.begin % grid, GetParam().begin % grid) << text;
        switch (step) {
        case 0:
            EXPECT_GT(p.begin, before.begin + 64 * kMiB - 16065) << text;
            EXPECT_LE(p.begin, before.begin + 64 * kMiB + grid) << text;
            break;
        case 1:
            EXPECT_GE(uint64_t(p.begin) + p.size, uint64_t(before.begin) + grown) << text;
            EXPECT_LT(p.size, grown + 16065) << text;
            break;
        default: EXPECT_EQ(p.begin, before.begin) << text; EXPECT_EQ(p.size, before.size) << text;
        }
        EXPECT_EQ(e2fsck_verdict(img, p), "");
        EXPECT_EQ(tree_of(img, p, dir.file("mnt")), reference);
        // The volume fills its partition as the plan allows: a move keeps at
        // least its blocks, the grown one takes the new room, a conversion
        // keeps the count.
        const uint64_t had = blocks;
        blocks = std::stoull("0" + dumpe2fs_field(img, p, "Block count"));
        EXPECT_LE(blocks * block_size, uint64_t(p.size) * 512);
        if (step == 0) {
            EXPECT_GE(blocks, had);
        } else if (step == 1) {
            EXPECT_GE(blocks * block_size, 290ull << 20);
        } else {
            EXPECT_EQ(blocks, had);
        }
        // A partition that moves or changes in place keeps its identity.
        EXPECT_EQ(dumpe2fs_field(img, p, "Filesystem UUID"), uuid);
        EXPECT_EQ(dumpe2fs_field(img, p, "Filesystem volume name"), "keep");
        const std::string features = dumpe2fs_field(img, p, "Filesystem features");
        EXPECT_EQ(features.find("has_journal") != std::string::npos, step == 2) << features;
        if (HasFailure()) return;
    }

    // The copy fits the used blocks into a smaller room; it takes a fresh
    // UUID and keeps the label, the source stays as it was.
    std::string text;
    dump(img, &text);
    const partition_line room = free_areas(text).back();
    ASSERT_GT(room.begin, p.begin) << text;
    ASSERT_LT(room.size, p.size) << text;
    const partition_line copy = copy_partition(img, p, room);
    ASSERT_EQ(copy.fs, 2u);
    EXPECT_EQ(e2fsck_verdict(img, copy), "");
    EXPECT_EQ(tree_of(img, copy, dir.file("mnt")), reference);
    EXPECT_NE(dumpe2fs_field(img, copy, "Filesystem UUID"), uuid);
    EXPECT_EQ(dumpe2fs_field(img, copy, "Filesystem volume name"), "keep");
    EXPECT_EQ(dumpe2fs_field(img, p, "Filesystem UUID"), uuid);
}

INSTANTIATE_TEST_SUITE_P(Blocks, Ext2ModelLoopOperations,
                         testing::Values(Layout{1024, 2049}, Layout{4096, 2048}),
                         [](const testing::TestParamInfo<Layout>& info) {
                             return std::to_string(info.param.block_size / 1024) + "k_at_" +
                                    std::to_string(info.param.begin);
                         });

}  // namespace
