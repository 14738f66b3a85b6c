// dactl scripts ending in commit change image files; sfdisk judges the
// tables and cmp shows that nothing else was written.
#include <gtest/gtest.h>

#include "diskmodel/tests/commit_script.h"
#include "diskmodel/tests/table_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

using tables_test::dumped_partition;

TEST(CommitEndToEnd, PlanOnAnImageFile) {
    testsupport::temp_dir dir;
    std::string img = dir.file("disk.img");
    std::string copy = dir.file("copy.img");
    commit_test::make_pattern_image(img, commit_test::layout_mib);
    ASSERT_TRUE(tables_test::sfdisk_apply(img, commit_test::layout));
    ASSERT_EQ(testsupport::run_command({"cp", img, copy}).status, 0);
    std::string label_id = tables_test::sfdisk_dump(img).label_id;

    auto r = commit_test::run_dactl({"--disk", img}, commit_test::script);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");

    tables_test::dump after = tables_test::sfdisk_dump(img);
    EXPECT_EQ(after.parts, commit_test::expected());
    EXPECT_EQ(after.label_id, label_id);
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
    auto same = testsupport::run_command(
        {"env", "DACTL=" + commit_test::tool("dactl"),
         testsupport::beside_program(SOURCE_DIR) + "/tools/dactl/compare-sfdisk", img});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
    commit_test::expect_only_script_changes(
        commit_test::changed_sectors(copy, img, uint64_t(commit_test::layout_mib) * 2048));
}

// Logical partitions on an empty label: the first create is a logical one
// (the MBR's first empty entry tried is 1, and with no data entry there the
// first non-empty entry, the extended one, is made active).
TEST(CommitEndToEnd, LogicalPath) {
    testsupport::temp_dir dir;
    std::string img = dir.file("disk.img");
    commit_test::make_pattern_image(img, 128);
    ASSERT_TRUE(tables_test::sfdisk_apply(img, "label: dos\n"));
    auto r = commit_test::run_dactl({"--disk", img},
                                    "cur_disk 1 create fs 0 size 20000 flush create fs 0 flush commit");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(
        tables_test::sfdisk_dump(img).parts,
        (std::vector<dumped_partition>{
            {2, 1008, 261072, 0x05, true}, {5, 1071, 20097, 0xbb, false}, {6, 21231, 240849, 0xbb, false}}));
    EXPECT_TRUE(tables_test::sfdisk_clean(img));
}

}  // namespace
