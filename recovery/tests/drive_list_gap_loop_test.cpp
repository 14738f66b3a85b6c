// The disk list on a machine where a device did not open: its devfs entry
// used up a global disk number, so the two loop devices that did open are
// not disks 1 and 2. The list walks the disks as the computer holds them
// and each row makes its own disk current.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "diskmodel/diskmodel.h"
#include "diskmodel/linux.h"
#include "framework/FXQList.h"
#include "recovery/FXQDriveList.h"
#include "recovery/tests/list_fixture.h"
#include "tools/testsupport/devfs_tree.h"
#include "tools/testsupport/loop_device.h"

namespace {

using namespace list_test;

TEST(DriveListNumberGap, BothDisksAreListedAndSelectingARowMakesItsDiskCurrent) {
    if (auto why = testsupport::loop_device::unavailable_reason(); !why.empty()) GTEST_SKIP() << why;
    testsupport::temp_dir dir;
    const std::string first = dir.file("first.img"), second = dir.file("second.img");
    make_fixture_disk(first);
    make_blank_disk(second, 3145728);
    testsupport::loop_device l1(first), l2(second);
    devfs_test::devfs_tree tree(dir.file("T"));
    tree.add({"disc0", devfs_test::link_kind::ide, 0, 0, 0, 0, dir.file("gone")});
    tree.add({"disc1", devfs_test::link_kind::ide, 0, 0, 1, 0, l1.path()});
    tree.add({"disc2", devfs_test::link_kind::scsi, 1, 0, 0, 0, l2.path()});
    bios_map_testing::reset();
    set_device_discovery(tree.setting());
    da_init();
    da_start(start_record);
    ASSERT_EQ(da_get(api_disks), 2u);
    const std::uint32_t globals[2] = {disk_at(1), disk_at(2)};
    EXPECT_GT(globals[0], 1u) << "the entry that did not open used up a number";
    ASSERT_NE(globals[1], 0u);

    {
        app_world world;
        auto* list = new FXQDriveList(world.shell(), NULL, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y | LIST_BROWSESELECT);
        world.settle(*list);
        da_set(api_cur_disk, globals[1]);
        list->propagateChanges(~0u);
        ASSERT_EQ(list->getNumItems(), 2);
        EXPECT_EQ(da_get(api_cur_disk), globals[1]) << "the current disk stays";
        for (FXint i = 0; i < 2; i++) {
            SCOPED_TRACE(i);
            const FXQDriveListItem* row = list->driveItem(i);
            EXPECT_EQ(row->number, i + 1) << "the position in the computer";
            EXPECT_EQ(row->disk, globals[i]);
        }
        // Both images are there, in whichever order the tree gave them.
        EXPECT_EQ(list->driveItem(0)->capacity() + list->driveItem(1)->capacity(),
                  (fixture_sectors + 3145728ull) * 512);
        for (FXint i : {1, 0}) {
            ASSERT_TRUE(list->selectInModel(i));
            EXPECT_EQ(da_get(api_cur_disk), globals[i]);
            EXPECT_EQ(da_get(api_disk_num), std::uint64_t(i + 1));
            EXPECT_EQ(da_get(api_disk_size1) + 1, list->driveItem(i)->sectors);
        }
    }
    da_stop();
}

}  // namespace
