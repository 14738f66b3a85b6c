// recoverctl over an image file: a 128 MiB disk laid out in 255 x 63
// cylinders whose partition table was deleted and whose extended boot record
// was zeroed. FAT16 fills cylinders 1-4 and ext2 cylinders 5-8, so a find
// whose size were rounded up to a cylinder end of another geometry would
// run into the next volume; each find must end where its volume ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recovery/tests/lost_table.h"
#include "recovery/tests/lost_volumes.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace recoverctl_image_test {

namespace {

using namespace recovery_test;

constexpr uint32_t cylinder = 255 * 63;

std::string make_adjacent_volumes(const testsupport::temp_dir& dir) {
    const std::string swap_volume =
        "truncate -s $((80262*512)) \"$(dirname \"$IMG\")/s.img\"\n"
        "mkswap -q \"$(dirname \"$IMG\")/s.img\" >/dev/null\n"
        "dd if=\"$(dirname \"$IMG\")/s.img\" of=\"$IMG\" bs=512 seek=144648 conv=notrunc,sparse status=none\n"
        "rm \"$(dirname \"$IMG\")/s.img\"\n";
    std::string image = lost_image(dir, "adjacent.img", 262144,
                                   fat16_at(cylinder, 4 * cylinder) + ext2_at(5 * cylinder, 4 * cylinder) +
                                       swap_volume);
    auto w = testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", image},
                                      "label: dos\n"
                                      "start=16065, size=64260, type=6\n"
                                      "start=80325, size=64260, type=83\n"
                                      "start=144585, size=80325, type=5\n"
                                      "start=144648, size=80262, type=82\n");
    EXPECT_EQ(w.status, 0) << w.out;
    shell(image,
          "sfdisk -q --delete \"$IMG\" >/dev/null 2>&1\n"
          "dd if=/dev/zero of=\"$IMG\" bs=512 seek=144585 count=1 conv=notrunc status=none\n");
    EXPECT_TRUE(table(testsupport::run_command({"sfdisk", "-d", image}).out, true).empty());
    return image;
}

TEST(recoverctl_image, FindsOfAdjacentVolumesEndWhereTheirVolumesEnd) {
    testsupport::temp_dir dir;
    const std::string image = make_adjacent_volumes(dir);
    // The image disk's own geometry is 16 x 63: the FAT16 and ext2 volumes
    // end on no cylinder end of it. The swap volume, last on the disk, keeps
    // the extent rounded up to that geometry's cylinder end.
    const std::vector<find_line> want = {
        {16065, 64260, kind_fat16, 0}, {80325, 64260, kind_ext2, 0}, {144648, 81144, kind_swap, 0}};
    auto r = testsupport::run_command({testsupport::tool_path("recoverctl"), "--disk", image, "--mode", "fast"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(finds(r.out), want) << r.out;
}

}  // namespace

}  // namespace recoverctl_image_test
