// A ReiserFS partition moved and grown through the model's commit (dactl),
// judged by reiserfsck on the partition's range and by the fixture tool's
// manifest of the tree.
#include <gtest/gtest.h>

#include "diskmodel/tests/model_loop_fixture.h"
#include "tools/testsupport/temp_dir.h"

namespace reiserfs_model_loop_test {

using namespace model_loop;

namespace {

constexpr uint32_t kMiB = 2048;  // sectors

// reiserfsck --check on the range: empty when it exits 0 and finds nothing.
std::string reiserfsck_verdict(const std::string& image, const partition_line& p) {
    range_loop loop(image, p.begin, p.size);
    auto r = shell("reiserfsck --check -y -q " + quote(loop.path()));
    if (r.status == 0 && r.out.find("No corruptions found") != std::string::npos) return "";
    return "reiserfsck exit " + std::to_string(r.status) + "\n" + r.out;
}

// The tree as the fixture tool walks it (names, kinds, sizes, contents).
std::string manifest_of(const std::string& image, const partition_line& p) {
    range_loop loop(image, p.begin, p.size);
    auto r = testsupport::run_command({tool("reiserfs-fixture"), "manifest", loop.path()});
    return r.status == 0 ? r.out : "manifest failed";
}

uint64_t block_count(const std::string& image, const partition_line& p) {
    range_loop loop(image, p.begin, p.size);
    auto r = shell("debugreiserfs " + quote(loop.path()) +
                   " 2>/dev/null | sed -n 's/^Count of blocks on the device: *//p'");
    return std::stoull("0" + r.out);
}

// The label and UUID lines of debugreiserfs.
std::string identity_of(const std::string& image, const partition_line& p) {
    range_loop loop(image, p.begin, p.size);
    return shell("debugreiserfs " + quote(loop.path()) + " 2>/dev/null | grep -e '^UUID:' -e '^LABEL:'").out;
}

// A fixture volume of 128 MiB in a type-0x83 partition of a 512 MiB disk,
// found by detection; moved right by 64 MiB over its own sectors, grown to
// the disk's end, then copied into the free area before it, each in a dactl
// run of its own that reads the partitions from the previous dump. The
// files are scattered over the whole volume, so
// the move keeps the overlapping part in place and the growth rewrites only
// the superblock and bitmaps; both need the source's block grid. The
// partition starts 3 sectors past a multiple of the 4 KiB block, so every
// placement on a cylinder start is moved up onto that grid by the engine,
// and the table follows.
TEST(ReiserfsModelLoop, MoveGrowCopyKeepTheTree) {
    MODEL_LOOP_REQUIRE_LOOP();
    testsupport::temp_dir dir;
    const std::string img = dir.file("disk.img");
    const uint64_t disk_sectors = 512 * kMiB;
    const uint32_t begin = 48 * kMiB + 3;
    make_disk(img, disk_sectors,
              "start=" + std::to_string(begin) + ", size=" + std::to_string(128 * kMiB) + ", type=83\n");
    if (HasFailure()) return;
    {
        range_loop loop(img, begin, 128 * kMiB);
        auto made = shell("mkreiserfs -f -q -l moving " + quote(loop.path()) + " >/dev/null");
        ASSERT_EQ(made.status, 0) << made.out;
        auto built = testsupport::run_command({tool("reiserfs-fixture"), "build", loop.path(), "--seed", "11",
                                               "--files", "1500", "--dirs", "40", "--max-size", "60000",
                                               "--height", "3", "--scatter", "random"});
        ASSERT_EQ(built.status, 0) << built.out;
    }
    std::string text;
    auto parts = dump(img, &text);
    ASSERT_EQ(parts.size(), 1u);
    partition_line p = parts[0];
    ASSERT_EQ(p.fs, 1u);
    const uint32_t disk_end = free_areas(text).back().begin + free_areas(text).back().size;
    ASSERT_GT(disk_end, disk_sectors - 16065) << text;
    const std::string reference = manifest_of(img, p);
    ASSERT_NE(reference, "manifest failed");
    ASSERT_EQ(reiserfsck_verdict(img, p), "");
    const std::string identity = identity_of(img, p);
    ASSERT_NE(identity.find("moving"), std::string::npos) << identity;

    for (int step = 0; step < 2; ++step) {
        const partition_line before = p;
        const uint64_t had = block_count(img, p);
        const std::string parameters = step == 0 ? "begin " + std::to_string(p.begin + 64 * kMiB)
                                                 : "size " + std::to_string(disk_end - p.begin);
        SCOPED_TRACE(parameters);
        auto run = run_script(img, "cur_disk 1 find_interior " + std::to_string(p.begin) + " context " +
                                       parameters + " flush commit");
        ASSERT_EQ(run.status, 0) << run.out;
        parts = dump(img, &text);
        ASSERT_EQ(parts.size(), 1u) << text;
        p = parts[0];
        EXPECT_EQ(p.type, 0x83u) << text;
        EXPECT_EQ(p.fs, 1u) << text;
        EXPECT_EQ(sfdisk_verify(img).status, 0);
        EXPECT_EQ(p.begin % 8, begin % 8) << text;
        if (step == 0) {
            // A cylinder start, then up onto the volume's 4 KiB block grid.
            EXPECT_GT(p.begin, before.begin + 64 * kMiB - 16065) << text;
            EXPECT_LE(p.begin, before.begin + 64 * kMiB + 8) << text;
            EXPECT_GE(block_count(img, p), had);
        } else {
            // Up to the end of the disk's last whole cylinder.
            EXPECT_EQ(p.begin, before.begin) << text;
            EXPECT_EQ(p.begin + p.size, disk_end) << text;
            EXPECT_EQ(block_count(img, p), p.size / 8) << text;
        }
        EXPECT_EQ(reiserfsck_verdict(img, p), "");
        EXPECT_EQ(manifest_of(img, p), reference);
        EXPECT_EQ(identity_of(img, p), identity);
        if (HasFailure()) return;
    }

    // The copy packs the used blocks into the smaller room before the
    // partition; it takes a fresh UUID and keeps the label, the source stays.
    const partition_line room = free_areas(text).front();
    ASSERT_LT(room.begin, p.begin) << text;
    const partition_line copy = copy_partition(img, p, room);
    ASSERT_EQ(copy.fs, 1u);
    EXPECT_LT(copy.size, 128 * kMiB);
    EXPECT_EQ(reiserfsck_verdict(img, copy), "");
    EXPECT_EQ(manifest_of(img, copy), reference);
    const std::string copied = identity_of(img, copy);
    EXPECT_NE(copied, identity);
    EXPECT_NE(copied.find("LABEL: moving"), std::string::npos) << copied;
    EXPECT_EQ(identity_of(img, p), identity);
}

}  // namespace

}  // namespace reiserfs_model_loop_test
