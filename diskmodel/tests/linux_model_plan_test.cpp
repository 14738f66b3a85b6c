// The limits and figures the model plans for ext2, ext3 and ReiserFS
// partitions are the engine's: a new partition's planned volume is the one
// fsctl formats on the same range, and the smallest size offered for a
// filled partition holds the smallest copy fsctl makes of it (rounded up to
// the cylinder's end).
#include <gtest/gtest.h>

#include <string>

#include "diskmodel/api.h"
#include "diskmodel/tests/api_fixture.h"
#include "diskmodel/tests/model_plan_fixture.h"
#include "tools/testsupport/command.h"

namespace {

using namespace model_plan;

TEST(LinuxModelPlan, NewPartitionIsTheVolumeTheEngineFormats) {
    const struct {
        uint32_t fs;
        const char* kind;
        uint32_t size;
    } rows[] = {{3, "ext2", 524288}, {2, "ext3", 614400}, {1, "reiserfs", 1048576}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        api_test::rig rig({"label: dos\n"}, 2097152);
        da_start(start_no_local);
        da_set(api_open_local, 0);
        da_set(api_tmp, 0);
        da_set(api_disk_num, 1);
        da_set(api_create, 0);
        da_set(api_fs, row.fs);
        da_set(api_size, row.size);
        ASSERT_EQ(get(api_error), 0u);
        const uint32_t minimum = get(api_minimum), maximum = get(api_maximum);
        const uint32_t range_begin = get(api_full_begin);
        const uint32_t last = range_begin + get(api_full_size) - 1;
        da_set(api_flush, 0);
        ASSERT_EQ(get(api_error), 0u);
        da_set(api_find_interior, last);
        ASSERT_EQ(get(api_error), 0u);
        const uint32_t begin = get(api_begin), size = get(api_size);
        EXPECT_EQ(get(api_fs), row.fs);

        // The planned figures are what a format of the range gives.
        auto made = fsctl_words({"format", "--kind", row.kind, range(rig.images[0], begin, size)});
        const std::pair<const char*, api_code> figures[] = {
            {"fs_size", api_fs_size}, {"block", api_block}, {"blocks", api_blocks},
            {"blocks_free", api_blocks_free}, {"inodes", api_inodes}, {"journal", api_journal},
        };
        for (const auto& [name, code] : figures)
            EXPECT_EQ(std::to_string(da_get(code)), made[name]) << name;

        // The smallest partition holds the smallest volume, to its cylinder's end.
        auto smallest = fsctl_words({"format", "--kind", row.kind, "--minimal", range(rig.images[0], begin, size)});
        expect_rounded_up(minimum, range_begin, begin, uint32_t(std::stoul(smallest["fs_size"])), cylinder());
        EXPECT_GE(maximum, size);
        EXPECT_LE(uint64_t(begin) + maximum, 2097152u);
    }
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
    const struct {
        uint32_t number, begin, size, fs;
    } parts[] = {{1, 2016, 262080, 3}, {2, 264096, 524160, 2}, {3, 788256, 524160, 1}};
    for (const auto& p : parts) {
        SCOPED_TRACE(p.number);
        api_test::rig::select_partition(p.number);
        ASSERT_EQ(get(api_fs), p.fs);
        da_set(api_context, 0);
        ASSERT_EQ(get(api_error), 0u);
        // The limits are offered from the start of the partition's free area.
        const uint32_t minimum = get(api_minimum), free_begin = get(api_free_begin);
        ASSERT_EQ(get(api_error), 0u);
        // The engine's smallest copy of the volume, made into a second image.
        const std::string out = rig.dir.file("smallest.img");
        testsupport::image_disk::create(out, p.size);
        auto copy = fsctl_words({"copy", "--minimal", range(rig.images[0], p.begin, p.size), range(out, 0, p.size)});
        expect_rounded_up(minimum, free_begin, free_begin, uint32_t(std::stoul(copy["fs_size"])), cylinder());
        // Far smaller than the partition: the limit follows the used blocks.
        EXPECT_LT(minimum, p.size / 2);
        da_set(api_flush, 0);
    }
}

}  // namespace
