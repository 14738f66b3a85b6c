// What a person sees of the partition list of the fixture disk (more
// columns switched on, the FAT16 row selected) above the disk list of two
// disks, on a 32-bit screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "graphics/testsupport/screenshot.h"
#include "recovery/FXQDriveList.h"
#include "recovery/FXQPartitionList.h"
#include "recovery/tests/list_fixture.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/command.h"

namespace {

using namespace list_test;

TEST(ListScreenshot, PartitionsOfTheFixtureAboveTwoDisks) {
    tktest::use_shipped_font();
    testsupport::temp_dir dir;
    const std::string first = dir.file("first.img"), second = dir.file("second.img");
    make_fixture_disk(first);
    make_blank_disk(second, 3145728);
    auto r = testsupport::run_command({"sfdisk", "-q", "--no-reread", "--no-tell-kernel", second},
                                      "label: dos\nstart=2048,size=40960,type=6\n");
    ASSERT_EQ(r.status, 0);
    model_on_images model({first, second});
    da_set(api_disk_num, 1);
    da_set(api_current, 5);
    da_set(api_hidden, 1);
    ASSERT_EQ(da_get(api_error), 0u);
    const std::uint32_t disk = disk_at(1);
    ASSERT_TRUE(select_sorted(disk, fat_begin));

    app_world world("32", 640, 480);
    auto* frame = new FXVerticalFrame(world.shell(), LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* partitions = new FXQPartitionList(frame, NULL, 0,
                                            PARTITIONLIST_PRIMARY | PARTITIONLIST_LOGICAL | PARTITIONLIST_FREE |
                                                LIST_BROWSESELECT | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT,
                                            0, 0, 0, 260);
    auto* drives = new FXQDriveList(frame, NULL, 0, LIST_BROWSESELECT | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    frame->position(0, 0, 640, 480);  // the shell places no children
    world.settle(*frame);
    // Filled first, then the columns switched on, as a person would: the
    // columns fit their rows.
    partitions->handle(partitions, FXSEL(SEL_CHANGED, 0), NULL);
    for (FXuint command : {71u, 70u, 72u, 73u})  // number, type byte, first and last sector
        partitions->handle(partitions, FXSEL(SEL_COMMAND, command), NULL);
    drives->propagateChanges(~0u);
    drives->selectItem(0);
    frame->layout();
    world.run_until_idle();
    ASSERT_GT(partitions->getNumItems(), 5);
    ASSERT_EQ(drives->getNumItems(), 2);
    ASSERT_GE(partitions->nextSelectedItem(-1), 0);

    const std::string path = grtest::save_screenshot(world.screen());
    EXPECT_FALSE(path.empty());
    // The partition list's header row.
    FXQHeader* header = partitions->getHeader();
    FXint hx = 0, hy = 0;
    header->translateCoordinatesTo(hx, hy, world.shell()->getRoot(), 0, 0);
    const std::uint32_t crc = grtest::screen_crc(world.screen(), std::uint32_t(hx), std::uint32_t(hy),
                                                 std::uint32_t(hx + header->getWidth()),
                                                 std::uint32_t(hy + header->getHeight()));
    // The captions M1000 ... M993 of eleven columns over their widths, each
    // standing as its column's cells stand (centred, right-aligned), as a
    // person judged them in the PNG; any change of the header's drawing
    // shows here.
    EXPECT_EQ(crc, 0xbc93da92u) << std::hex << crc;
}

}  // namespace
