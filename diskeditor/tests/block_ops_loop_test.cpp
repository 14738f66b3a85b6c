/*
 * Runs a fill and a save to file against a real loop device instead of a plain image file. Each
 * test skips itself where loop devices are unavailable, builds a loop_rig, and compares the device
 * with an all-zero file of the same size through cmp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_file_copy.h"
#include "diskeditor/sve_fill.h"
#include "diskeditor/tests/editor_test_support.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/loop_device.h"

namespace {

using editor_test::editor_rig;
using editor_test::lines;
using editor_test::name_of;
using editor_test::run_tool;

constexpr uint64_t kSectors = 2048;

// The rig's editor with a disk over the test's own loop device.
struct loop_rig {
    // The order matters: the backing file must exist before the loop device is set up on it, and
    // the device's path is known only after that.
    loop_rig() : backing(rig.dir.file("loop.img")) {
        testsupport::image_disk::create(backing, kSectors);
        loop = std::make_unique<testsupport::loop_device>(backing);
        disk = testsupport::image_disk::open(loop->path());
        rig.specimen->add_disk(loop->path());
    }
    std::string zero_copy() const {
        const std::string path = rig.dir.file("zero.img");
        std::ofstream(path, std::ios::binary).write(std::string(kSectors * 512, '\0').data(), kSectors * 512);
        return path;
    }
    // The rig comes first because backing is built from its directory. Destruction runs in
    // reverse, so the disk goes before its loop device and the rig goes last.
    editor_rig rig;
    std::string backing;
    std::unique_ptr<testsupport::loop_device> loop;
    std::unique_ptr<testsupport::image_disk> disk;
};

TEST(BlockOpsLoop, FillAcrossSectorsOfALoopDevice) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    loop_rig l;
    sve_position at10(l.disk.get(), 10, 3);
    sve_sector* s10 = cache_sector_for(editor_test::the_editor(), at10);
    s10->setByte(at10, 3, 0x77);
    ASSERT_TRUE(s10->hasChanges());

    EXPECT_TRUE(fill_range(editor_test::the_editor(), sve_range(l.disk.get(), 10, 500, 11, 11), 0xEE));
    auto cmp = run_tool({"cmp", "-l", l.zero_copy(), l.loop->path()});
    // cmp -l prints one line for each differing byte: 12 in sector 10 (500 to 511), 12 in sector
    // 11 (0 to 11), and the unsaved 0x77 at offset 3, which the fill must write along.
    EXPECT_EQ(lines(cmp.out), 25u) << cmp.out;
    EXPECT_EQ(s10->changed.get(), nullptr) << "released";
    EXPECT_EQ(cache_find(editor_test::the_editor(), at10), s10) << "not deleted";
}

TEST(BlockOpsLoop, SaveToFileRefusesALinkToTheLoopDevice) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    loop_rig l;
    // Gives the source bytes that are not zero, so a write that reached the device would show in
    // the comparison with zeros below.
    std::ofstream(l.rig.image, std::ios::binary | std::ios::in | std::ios::out).write("data", 4);
    const std::string link = l.rig.dir.file("innocent.bin");
    std::filesystem::create_symlink(l.loop->path(), link);
    EXPECT_FALSE(range_to_file(editor_test::the_editor(), name_of(link), sve_position(l.rig.disk.get(), 0, 0),
                               0, 512));
    const auto boxes = l.rig.ui.calls_of("messageBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, editor_test::expected_text(1405));
    EXPECT_EQ(run_tool({"cmp", l.zero_copy(), l.loop->path()}).status, 0) << "nothing written to the device";
    EXPECT_TRUE(l.rig.disk->log().empty());
}

}  // namespace
