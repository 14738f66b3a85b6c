// recoverctl over image files laid out as today's tools lay out disks
// (1 MiB boundaries, no gap between partitions): a partition deleted from
// between two others, or from the end, is found in either mode and put back
// holding its whole volume and no sector of the next partition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recovery/tests/aligned_disk.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace recoverctl_aligned_test {

namespace {

using namespace recovery_test;

// The complete search tests the free area before the first partition
// (sectors 1-2015) and then reaches the next area's first sector: the
// steps it is allowed stop it there, long before the disk's end.
std::vector<std::string> mode_arguments(const std::string& mode, uint32_t steps = 2100) {
    if (mode == "fast") return {"--mode", "fast"};
    return {"--mode", "complete", "--stop-after", std::to_string(steps)};
}

testsupport::command_result recoverctl(const std::string& image, std::vector<std::string> args) {
    std::vector<std::string> argv = {testsupport::tool_path("recoverctl"), "--disk", image};
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::run_command(argv, "", true);
}

TEST(recoverctl_aligned, APartitionDeletedBetweenTwoOthersIsFoundWithItsVolumesSize) {
    for (const std::string mode : {"fast", "complete"}) {
        SCOPED_TRACE(mode);
        testsupport::temp_dir dir;
        const deleted_partition p = primaries_disk(dir, "disk.img", 2, fat16_volume);
        auto r = recoverctl(dir.file("disk.img"), mode_arguments(mode));
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(finds(r.out), (std::vector<find_line>{{p.start, p.size, kind_fat16, 0}})) << r.out;
    }
}

struct restore_case {
    const volume_kind* kind;
    int deleted;  // the partition's number: 2 between the others, 3 the last
    const char* mode;
};

TEST(recoverctl_aligned, ARestoredPartitionHoldsItsVolumeOfItsKindAndChecksClean) {
    const restore_case cases[] = {
        {&fat16_volume, 2, "fast"},    {&fat16_volume, 2, "complete"}, {&fat16_volume, 3, "fast"},
        {&ntfs_volume, 2, "fast"},     {&ntfs_volume, 3, "fast"},      {&ext2_volume, 2, "fast"},
        {&ext2_volume, 3, "complete"}, {&reiserfs_volume, 2, "fast"},  {&reiserfs_volume, 3, "fast"},
    };
    for (const restore_case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->name) + " partition " + std::to_string(c.deleted) + " " + c.mode);
        testsupport::temp_dir dir;
        const std::string image = dir.file("disk.img");
        const deleted_partition p = primaries_disk(dir, "disk.img", c.deleted, *c.kind);
        std::vector<std::string> args = mode_arguments(c.mode);
        args.insert(args.end(), {"--restore", "auto", "--commit"});
        auto r = recoverctl(image, args);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::vector<find_line> f = finds(r.out);
        ASSERT_EQ(f.size(), 1u) << r.out;
        EXPECT_EQ(f[0].fs, c.kind->kind) << r.out;
        EXPECT_EQ(f[0].state, 1u) << r.out;
        expect_restored(dir, image, p);
    }
}

TEST(recoverctl_aligned, ALogicalPartitionDeletedBetweenTwoOthersComesBackLogical) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("disk.img");
    const deleted_partition p = logicals_disk(dir, "disk.img");
    // Past the areas before the chain's gap and 1 MiB into the gap, where
    // the volume begins.
    std::vector<std::string> args = mode_arguments("complete", 5600);
    args.insert(args.end(), {"--restore", "auto", "--commit"});
    auto r = recoverctl(image, args);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(finds(r.out), (std::vector<find_line>{{p.start, p.size, kind_fat16, 1}})) << r.out;
    expect_restored(dir, image, p);
}

// A find is put back as the kind of partition it was, told by the disk: a
// deleted logical partition leaves its extended boot record before its
// volume (as it was, or emptied by the model's delete, which also shrinks
// the extended partition when the last logical goes), a primary one leaves
// none; none of these volumes begins on a cylinder.
struct kind_case {
    const char* name;
    bool logical;
    int deleted;  // the partition's number
    deleted_by who;
};

TEST(recoverctl_aligned, AFindComesBackPrimaryOrLogicalAsItWas) {
    const kind_case cases[] = {
        {"the first primary, by sfdisk", false, 1, deleted_by::sfdisk},
        {"the first primary, by the model", false, 1, deleted_by::model},
        {"the middle logical, by the model", true, 6, deleted_by::model},
        {"the last logical, by sfdisk", true, 7, deleted_by::sfdisk},
        {"the last logical, by the model", true, 7, deleted_by::model},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::temp_dir dir;
        const std::string image = dir.file("disk.img");
        const deleted_partition p = c.logical
                                        ? logicals_disk(dir, "disk.img", c.deleted, c.who)
                                        : primaries_disk(dir, "disk.img", c.deleted, fat16_volume, c.who);
        // Far enough to reach the volume through the free areas before it.
        std::vector<std::string> args = mode_arguments("complete", 9000);
        args.insert(args.end(), {"--restore", "auto", "--commit"});
        auto r = recoverctl(image, args);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::vector<find_line> f = finds(r.out);
        ASSERT_EQ(f.size(), 1u) << r.out;
        EXPECT_EQ(f[0].start, p.start) << r.out;
        EXPECT_EQ(f[0].state, 1u) << r.out;
        expect_restored(dir, image, p);
    }
}

// The model's own undelete, as dactl runs it, places the same partition.
TEST(recoverctl_aligned, TheModelsUndeleteAtTheVolumesStartRestoresIt) {
    testsupport::temp_dir dir;
    const std::string image = dir.file("disk.img");
    const deleted_partition p = primaries_disk(dir, "disk.img", 2, fat16_volume);
    auto r = testsupport::run_command(
        {testsupport::tool_path("dactl"), "--quiet", "--disk", image, "-"},
        "cur_disk 1 create undelete 1 primary 1 begin " + std::to_string(p.start) + " flush commit\n", true);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    expect_restored(dir, image, p);
}

}  // namespace

}  // namespace recoverctl_aligned_test
