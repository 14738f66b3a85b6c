// The limits and figures the model plans for ext2, ext3 and ReiserFS
// partitions are the engine's: a new partition's planned volume is the one
// fsctl formats on the same range, and the smallest size offered for a
// filled partition holds the smallest copy fsctl makes of it (rounded up to
// the cylinder's end).
#include <gtest/gtest.h>

#include <string>

#include "diskmodel/api/api.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/model_plan_fixture.h"
#include "tools/testsupport/command.h"

namespace linux_model_plan_test {

namespace {

using namespace model_plan;

TEST(LinuxModelPlan, NewPartitionIsTheVolumeTheEngineFormats) {
    const new_partition rows[] = {{3, "ext2", 524288}, {2, "ext3", 614400}, {1, "reiserfs", 1048576}};
    for (const auto& row : rows)
        ASSERT_NO_FATAL_FAILURE(expect_planned_as_formatted(row, {{"fs_size", api_fs_size},
                                                                  {"block", api_block},
                                                                  {"blocks", api_blocks},
                                                                  {"blocks_free", api_blocks_free},
                                                                  {"inodes", api_inodes},
                                                                  {"journal", api_journal}}));
}

// Three filled primaries on cylinders of 16 x 63 sectors: ext2 with 1 KiB
// blocks, ext3 with 4 KiB blocks (both filled by mke2fs -d) and ReiserFS
// (filled by the fixture tool in a file of its own, then copied in).
const char* const layout =
    "start=2016,size=262080,type=83\nstart=264096,size=524160,type=83\nstart=788256,size=524160,type=83\n";
const char* const fill_script = R"sh(
set -e
mkdir -p "$D/tree/sub"
for i in $(seq 40); do head -c $((i * 51113)) /dev/urandom > "$D/tree/sub/file$i"; done
head -c 6M /dev/urandom > "$D/tree/large"
opts="-q -F -I 128 -O ^resize_inode,^dir_index -d $D/tree"
mke2fs $opts -t ext2 -b 1024 -E offset=$((2016 * 512)) "$IMG" $((262080 / 2)) >/dev/null 2>&1
mke2fs $opts -t ext3 -b 4096 -E offset=$((264096 * 512)) "$IMG" $((524160 / 8)) >/dev/null 2>&1
truncate -s $((524160 * 512)) "$D/r.img"
mkreiserfs -f -q "$D/r.img" >/dev/null 2>&1
"$FIXTURE" build "$D/r.img" --seed 5 --files 400 --dirs 12 --max-size 90000 --height 3 --scatter random >/dev/null
dd if="$D/r.img" of="$IMG" bs=512 seek=788256 conv=notrunc,sparse status=none
)sh";

TEST(LinuxModelPlan, SmallestResizeHoldsTheSmallestCopy) {
    api_test::rig rig({layout}, 1572864);
    auto made = testsupport::run_command({"bash", "-c",
                                          "IMG='" + rig.images[0] + "' D='" + rig.dir.path() + "' FIXTURE='" +
                                              tool("reiserfs-fixture") + "'; " + fill_script});
    ASSERT_EQ(made.status, 0) << made.out;
    da_start(start_no_local);
    da_set(api_open_local, 0);
    da_set(api_tmp, 1);
    const filled_partition parts[] = {{1, 2016, 262080, 3}, {2, 264096, 524160, 2}, {3, 788256, 524160, 1}};
    for (const auto& p : parts) {
        uint32_t minimum = 0;
        expect_smallest_holds_copy(rig, p, &minimum);
        if (::testing::Test::HasFatalFailure()) return;
        // Far smaller than the partition: the limit follows the used blocks.
        EXPECT_LT(minimum, p.size / 2);
    }
}

}  // namespace

}  // namespace linux_model_plan_test
