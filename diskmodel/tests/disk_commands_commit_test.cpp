// The disk commands through dactl scripts ending in commit: what sfdisk and
// a byte comparison find on the images afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskmodel/tests/commit_script.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"

namespace {

using tables_test::dumped_partition;

struct images {
    testsupport::temp_dir dir;
    std::string src = dir.file("src.img");
    std::string dst = dir.file("dst.img");
    std::string copy = dir.file("copy.img");

    // The commit's two-primary layout on a pattern image, and a copy of it.
    images() {
        commit_test::make_pattern_image(src, commit_test::layout_mib);
        EXPECT_TRUE(tables_test::sfdisk_apply(src, commit_test::layout));
        EXPECT_EQ(testsupport::run_command({"cp", src, copy}).status, 0);
    }
    // A second pattern image with a table of its own.
    void make_target() {
        commit_test::make_pattern_image(dst, commit_test::layout_mib);
        EXPECT_TRUE(tables_test::sfdisk_apply(
            dst, "label: dos\nlabel-id: 0x0badcafe\nstart=2048,size=4096,type=83\n"));
        EXPECT_EQ(testsupport::run_command({"cp", dst, copy}).status, 0);
    }
    static uint64_t sectors() { return uint64_t(commit_test::layout_mib) * 2048; }
};

TEST(DiskCommandsCommit, ClearDiskWithoutPassesWritesTheEmptyTable) {
    images i;
    std::string label_id = tables_test::sfdisk_dump(i.src).label_id;
    auto r = commit_test::run_dactl({"--disk", i.src}, "cur_disk 1 clear_disk 0 commit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    tables_test::dump d = tables_test::sfdisk_dump(i.src);
    // The emptied entries are all zero: sfdisk lists none.
    EXPECT_EQ(d.parts, (std::vector<dumped_partition>{}));
    EXPECT_EQ(d.label_id, label_id);
    auto changes = commit_test::changed_sectors(i.copy, i.src, images::sectors());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].lba, 0u);
    for (uint32_t k : changes[0].offsets) EXPECT_TRUE(k >= 0x1BE && k < 0x1FE) << k;
}

TEST(DiskCommandsCommit, ClearDiskWithPassesLeavesOnlyZeros) {
    for (const char* passes : {"1", "2"}) {
        SCOPED_TRACE(passes);
        images i;
        auto r = commit_test::run_dactl({"--disk", i.src},
                                        std::string("cur_disk 1 clear_disk ") + passes + " commit\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        auto cmp = testsupport::run_command(
            {"bash", "-c", "cmp -n $(stat -c%s '" + i.src + "') '" + i.src + "' /dev/zero"});
        EXPECT_EQ(cmp.status, 0);
        EXPECT_EQ(cmp.out, "");
        EXPECT_TRUE(tables_test::sfdisk_dump(i.src).parts.empty());
    }
}

TEST(DiskCommandsCommit, CopyDiskMakesTheTargetLikeTheSource) {
    images i;
    i.make_target();
    auto r = commit_test::run_dactl({"--disk", i.src, "--disk", i.dst}, "cur_disk 2 copy_disk 1 commit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    tables_test::dump src = tables_test::sfdisk_dump(i.src);
    tables_test::dump dst = tables_test::sfdisk_dump(i.dst);
    EXPECT_EQ(dst, src);
    EXPECT_TRUE(tables_test::sfdisk_clean(i.dst));
    for (const dumped_partition& p : src.parts) {
        auto a =
            testsupport::run_command({"bash", "-c",
                                      "cmp <(dd if='" + i.src + "' bs=512 skip=" + std::to_string(p.start) +
                                          " count=" + std::to_string(p.size) + " status=none) <(dd if='" +
                                          i.dst + "' bs=512 skip=" + std::to_string(p.start) +
                                          " count=" + std::to_string(p.size) + " status=none)"});
        EXPECT_EQ(a.status, 0) << "partition " << p.number << a.out;
    }
    // The MBR's whole first track.
    auto mbr = testsupport::run_command({"bash", "-c", "cmp -n $((63*512)) '" + i.src + "' '" + i.dst + "'"});
    EXPECT_EQ(mbr.status, 0) << mbr.out;
}

TEST(DiskCommandsCommit, CopyMbrTakesTheBootCodeOnly) {
    images i;
    i.make_target();
    // Boot code of its own in the source.
    std::vector<uint8_t> s0 = tables_test::read_sector(i.src, 0);
    for (size_t k = 0; k < 440; ++k) s0[k] = uint8_t(k * 7 + 3);
    tables_test::write_sector(i.src, 0, s0);
    std::vector<uint8_t> before = tables_test::read_sector(i.dst, 0);
    auto r = commit_test::run_dactl({"--disk", i.src, "--disk", i.dst}, "cur_disk 2 copy_mbr 1 commit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    std::vector<uint8_t> after = tables_test::read_sector(i.dst, 0);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 446, s0.begin()));
    EXPECT_TRUE(std::equal(after.begin() + 446, after.end(), before.begin() + 446));
    auto changes = commit_test::changed_sectors(i.copy, i.dst, images::sectors());
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].lba, 0u);
}

// A disk that a pending copy makes GUID-partitioned is one from then on:
// every change of it is refused as of a disk that cannot be written, and
// the commit leaves the copy whole.
TEST(DiskCommandsCommit, DiskCopiedFromGptTakesNoFurtherChange) {
    const std::string refused = "the disk cannot be written";
    struct row {
        const char* command;
        const char* word;  // the first refused word dactl names
    } const rows[] = {
        {"find_interior 5000 delete", "delete"},
        {"find_interior 5000 hidden 1", "hidden 1"},
        {"find_interior 5000 type 0x0c", "type 0x0c"},
        {"find_interior 5000 active", "active"},
        // As on a disk read GUID-partitioned: its protective entry is
        // not even opened for a change.
        {"find_interior 5000 context size 4096 flush", "context"},
        {"clear_disk 0", "clear_disk 0"},
        {"create disk 2 primary 1 size 8192 flush", "size 8192"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.command);
        images i;
        i.make_target();
        ASSERT_TRUE(tables_test::sfdisk_apply(
            i.src, "label: gpt\nstart=2048,size=20480,type=0FC63DAF-8483-4772-8E79-3D69D8477DE4\n"));
        auto run = commit_test::run_dactl(
            {"--keep-going", "--disk", i.src, "--disk", i.dst},
            std::string("cur_disk 2 copy_disk 1\ncur_disk 2 ") + r.command + "\ncommit\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
                  std::string("error 22 at line 2: ") + r.word + ": " + refused + "\n");
        // The protective MBR and the GUID table's header and entries, as on
        // the source.
        auto same = testsupport::run_command(
            {"bash", "-c", "cmp -n $((34 * 512)) \"$1\" \"$2\"", "cmp", i.src, i.dst});
        EXPECT_EQ(same.status, 0) << same.out;
        EXPECT_EQ(tables_test::sfdisk_dump(i.dst).parts, tables_test::sfdisk_dump(i.src).parts);
    }
}

}  // namespace
