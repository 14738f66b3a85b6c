// The limits and figures the model plans for FAT and NTFS partitions are the
// engine's: a new partition's planned volume is the one fsctl formats on the
// same range, and the smallest size offered for a filled partition holds
// the smallest copy fsctl makes of it (rounded up to the cylinder's end).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "diskmodel/api.h"
#include "diskmodel/tests/api_fixture.h"
#include "tools/testsupport/command.h"

namespace {

std::string fsctl() {
    const char* tools = std::getenv("TOOLS_DIR");
    return std::string(tools ? tools : ".") + "/fsctl";
}

uint32_t get(uint32_t code) { return uint32_t(da_get(code)); }

std::map<std::string, std::string> fsctl_words(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {fsctl()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto out = testsupport::run_command(argv);
    EXPECT_EQ(out.status, 0) << testing::PrintToString(args) << out.out;
    std::map<std::string, std::string> words;
    std::istringstream in(out.out);
    for (std::string w; in >> w;)
        if (auto eq = w.find('='); eq != std::string::npos)
            words[w.substr(0, eq)] = w.substr(eq + 1);
    return words;
}

std::string range(const std::string& image, uint32_t begin, uint32_t size) {
    return image + "@" + std::to_string(begin) + "+" + std::to_string(size);
}

uint32_t cylinder() { return (get(api_max_head) + 1) * get(api_max_sect); }

// A size the model offers for a partition's range (which holds a logical
// partition's table track before the volume at `begin`): the range ends at
// the end of the cylinder the volume reaches.
void expect_rounded_up(uint32_t offered, uint32_t range_begin, uint32_t begin, uint32_t fs_size,
                       uint32_t cylinder_sectors) {
    const uint32_t needed = begin - range_begin + fs_size;
    EXPECT_GE(offered, needed);
    EXPECT_EQ((range_begin + offered) % cylinder_sectors, 0u) << range_begin << "+" << offered;
    EXPECT_LT(offered - needed, cylinder_sectors);
}

TEST(FsModelPlan, NewPartitionIsTheVolumeTheEngineFormats) {
    const struct {
        uint32_t fs;
        const char* kind;
        uint32_t size;
    } rows[] = {{5, "fat16", 524288}, {6, "fat32", 614400}, {4, "ntfs", 1048576}};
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
            {"fs_size", api_fs_size}, {"block", api_block}, {"blocks", api_blocks}, {"blocks_free", api_blocks_free},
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
    const struct {
        uint32_t number, begin, size, fs;
    } parts[] = {{1, 2016, 524160, 5}, {2, 526176, 1228752, 6}, {3, 1754928, 1048320, 4}};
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
        da_set(api_flush, 0);
    }
}

}  // namespace
