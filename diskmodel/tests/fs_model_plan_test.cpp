// The limits and figures the model plans for FAT and NTFS partitions are the
// engine's: a new partition's planned volume is the one fsctl formats on the
// same range, and the smallest size offered for a filled partition holds
// the smallest copy fsctl makes of it (rounded up to the cylinder's end).
#include <gtest/gtest.h>

#include <string>

#include "diskmodel/api/api.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/model_plan_fixture.h"
#include "tools/testsupport/command.h"

namespace {

using namespace model_plan;

TEST(FsModelPlan, NewPartitionIsTheVolumeTheEngineFormats) {
    const new_partition rows[] = {{5, "fat16", 524288}, {6, "fat32", 614400}, {4, "ntfs", 1048576}};
    for (const auto& row : rows)
        ASSERT_NO_FATAL_FAILURE(expect_planned_as_formatted(row, {{"fs_size", api_fs_size},
                                                                  {"block", api_block},
                                                                  {"blocks", api_blocks},
                                                                  {"blocks_free", api_blocks_free}}));
}

// Three filled primaries on cylinders of 16 x 63 sectors: FAT16, FAT32 and
// NTFS (the NTFS one empty: its files need a mount).
const char* const layout =
    "start=2016,size=524160,type=6\nstart=526176,size=1228752,type=b\nstart=1754928,size=1048320,type=7\n";
const char* const fill_script = R"sh(
set -e
export MTOOLS_SKIP_CHECK=1
mkdir -p "$D/tree/sub"
for i in $(seq 40); do head -c $((i * 51113)) /dev/urandom > "$D/tree/sub/file$i"; done
head -c 6M /dev/urandom > "$D/tree/large"
mkfs.fat -F 16 --offset 2016 "$IMG" 262080 >/dev/null
mkfs.fat -F 32 --offset 526176 "$IMG" 614376 >/dev/null
mcopy -s -i "$IMG@@$((2016 * 512))" "$D/tree/"* ::
mcopy -s -i "$IMG@@$((526176 * 512))" "$D/tree/"* ::
truncate -s $((1048320 * 512)) "$D/n.img"
mkntfs -F -q -Q -H 16 -S 63 -p 1754928 "$D/n.img" >/dev/null 2>&1
dd if="$D/n.img" of="$IMG" bs=512 seek=1754928 conv=notrunc,sparse status=none
)sh";

TEST(FsModelPlan, SmallestResizeHoldsTheSmallestCopy) {
    api_test::rig rig({layout}, 4194304);
    auto made = testsupport::run_command(
        {"bash", "-c", "IMG='" + rig.images[0] + "' D='" + rig.dir.path() + "'; " + fill_script});
    ASSERT_EQ(made.status, 0) << made.out;
    da_start(start_no_local);
    da_set(api_open_local, 0);
    da_set(api_tmp, 1);
    const filled_partition parts[] = {
        {1, 2016, 524160, 5}, {2, 526176, 1228752, 6}, {3, 1754928, 1048320, 4}};
    for (const auto& p : parts) {
        expect_smallest_holds_copy(rig, p);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
