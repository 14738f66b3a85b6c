// The disk list over the model of disk images, and over a stand-in model
// for what images cannot show (a marked disk).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "recovery/FXQDriveList.h"
#include "recovery/tests/disk_stand_in.h"
#include "recovery/tests/list_fixture.h"
#include "tools/testsupport/command.h"

namespace {

using namespace list_test;

std::u16string str(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// Reads the cell through the row's own item, so the text is what the list would show and not a
// value recomputed here.
std::u16string cell(FXQDriveList* list, FXint row, FXint column) {
    FXWString text;
    list->driveItem(row)->getCellText(column, text, 1000);
    return str(text);
}

// An extended partition first, holding a logical FAT16 at 4096, then two
// primary FAT16s at 24576 and 45056, all 20480 sectors: the primaries take
// their letters before the logical one, so the letters do not follow the
// partitions' order.
void make_three_fat_disk(const std::string& path, std::uint64_t sectors) {
    // The extended partition ends at 2048 + 22528 = 24576, exactly where the first primary begins.
    // mkfs.fat takes its size in 1 KiB blocks, so 10240 fills the 20480 sectors, and one sector
    // per cluster gives enough clusters for FAT16. The path arrives in the script as $0.
    make_blank_disk(path, sectors);
    auto r = testsupport::run_command(
        {"sh", "-c",
         "set -e; printf 'label: dos\\nstart=2048,size=22528,type=5\\nstart=24576,size=20480,type=6\\n"
         "start=45056,size=20480,type=6\\nstart=4096,size=20480,type=6\\n' | "
         "sfdisk -q --no-reread --no-tell-kernel \"$0\"\n"
         "for s in 4096 24576 45056; do mkfs.fat -F 16 -s 1 --offset $s \"$0\" 10240 >/dev/null 2>&1; done",
         path});
    ASSERT_EQ(r.status, 0) << r.out;
}

// Members are destroyed in reverse order: the window world goes first, while the model is still
// there, and the directory with the images goes last.
struct DriveList : testing::Test {
    testsupport::temp_dir dir;
    std::unique_ptr<model_on_images> model;
    app_world world;

    // The list is owned by the shell it is created in. It holds no rows that a test may rely on
    // until the test calls propagateChanges.
    FXQDriveList* make() {
        auto* list = new FXQDriveList(world.shell(), NULL, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y | LIST_BROWSESELECT);
        world.settle(*list);
        return list;
    }
};

TEST_F(DriveList, OneRowPerDiskWithItsPositionCommonUnitAndSortedLetters) {
    const std::string first = dir.file("first.img"), second = dir.file("second.img");
    make_fixture_disk(first);
    make_three_fat_disk(second, 3145728);  // 1.5 GiB, sparse
    model = std::make_unique<model_on_images>(std::vector<std::string>{first, second});
    const std::uint32_t d1 = disk_at(1), d2 = disk_at(2);
    // Makes the second disk the current and the sorted one before the list exists. The list has to
    // visit both disks to fill its rows, so a state it failed to put back would show in the
    // comparisons below.
    ASSERT_TRUE(select_sorted(d2, 24576));
    const auto holder = da_get(api_holder), stack = da_get(api_stack_len);

    FXQDriveList* list = make();
    list->propagateChanges(~0u);
    EXPECT_EQ(da_get(api_cur_disk), d2) << "the current disk stays";
    EXPECT_EQ(da_get(api_sort_disk), d2);
    EXPECT_EQ(da_get(api_holder), holder);
    EXPECT_EQ(da_get(api_stack_len), stack);

    ASSERT_EQ(list->getNumItems(), 2);
    EXPECT_EQ(cell(list, 0, DCOL_NUMBER), u"1");
    EXPECT_EQ(cell(list, 1, DCOL_NUMBER), u"2");
    EXPECT_EQ(list->driveItem(0)->disk, d1);
    EXPECT_EQ(list->driveItem(1)->disk, d2);
    EXPECT_EQ(cell(list, 0, DCOL_LETTERS), u"C:");
    EXPECT_EQ(cell(list, 1, DCOL_LETTERS), u"D:, E:, F:") << "alphabetical, not in partition order";
    for (FXint i = 0; i < 2; i++) {
        const FXQDriveListItem* row = list->driveItem(i);
        EXPECT_EQ(row->sizeUnit, 3) << "the largest unit any disk needs";
        icu::UnicodeString want;
        // Both rows are formatted with unit 3 and the first row's digits, so a row that chose its
        // own unit or precision would differ.
        format_size(want, double(row->capacity()), 3, list->driveItem(0)->sizeDigits);
        EXPECT_EQ(cell(list, i, DCOL_CAPACITY), str(FXWString(want)));
        EXPECT_EQ(row->sizeDigits, list->driveItem(0)->sizeDigits) << "one count of digits";
        EXPECT_TRUE(list->getList()->isItemEnabled(i));
    }
    EXPECT_EQ(list->driveItem(1)->capacity(), 3145728ull * 512);
    EXPECT_EQ(str(list->getHeader()->getColumn(0)->caption), u"M306");
    FXIcon* icon = nullptr;
    EXPECT_TRUE(list->driveItem(0)->getCellIcon(DCOL_NUMBER, icon));
    EXPECT_EQ(icon, FXQDriveList::getDiskIcon());
    EXPECT_FALSE(list->driveItem(0)->getCellIcon(DCOL_CAPACITY, icon));
    // Column 3 lies beyond the three the list has; the call must refuse it and leave the caller's
    // text alone.
    FXWString kept(u"kept");
    EXPECT_FALSE(list->driveItem(0)->getCellText(3, kept, 100));
    EXPECT_EQ(str(kept), u"kept");

    // Selecting a row makes its disk current, found again by its identity.
    for (FXint i : {1, 0}) {
        // The second row goes first although its disk is already current; the first row then has
        // to bring about a real change.
        ASSERT_TRUE(list->selectInModel(i));
        EXPECT_EQ(da_get(api_cur_disk), list->driveItem(i)->disk);
        EXPECT_EQ(da_get(api_disk_num), std::uint64_t(i + 1));
        // The item id is built from the global disk number, so the lookup does not depend on the
        // row's position.
        const FXQListViewItemId current(FXint(da_get(api_cur_disk)));
        EXPECT_EQ(list->findItem(current), i);
    }
}

TEST(DriveListRows, SortingByCapacityUsesBytesAndLettersByTheirText) {
    FXQDriveListItem nine, ten;
    nine.number = 2, ten.number = 1;
    // 9 << 21 sectors of 512 bytes are 9 * 2^30 bytes. The numbers run against the capacities, so
    // a comparison by the wrong column gives the opposite sign.
    nine.sectors = 9ull << 21, ten.sectors = 10ull << 21;  // 9 GiB and 10 GiB: "9" sorts after "1" as text
    nine.sectorSize = ten.sectorSize = 512;
    nine.letters = u"D:", ten.letters = u"C:, E:";
    EXPECT_EQ(nine.compare(&ten, DCOL_CAPACITY), -1);
    EXPECT_EQ(ten.compare(&nine, DCOL_CAPACITY), 1);
    EXPECT_EQ(nine.compare(&ten, DCOL_NUMBER), 1);
    // "D:" sorts after "C:, E:" at its first character, although it is the shorter text.
    EXPECT_GT(nine.compare(&ten, DCOL_LETTERS), 0);
    // A column the item does not know compares as equal, which leaves the order to the caller.
    EXPECT_EQ(nine.compare(&ten, 3), 0);
    EXPECT_EQ(nine.compare(&nine, DCOL_CAPACITY), 0);
}

TEST(DriveListStandIn, AMarkedDiskIsADisabledRowAndGlobalNumbersNeedNotBePositions) {
    app_world world;
    // Global number 1 went to a device that failed to open.
    disk_stand_in model({{2, 131071, 0, {'C', '-'}}, {3, 4294967295u, 1, {'-', 'E', 'D'}}});
    auto* list = new FXQDriveList(world.shell(), NULL, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    world.settle(*list);
    list->propagateChanges(~0u);
    ASSERT_EQ(list->getNumItems(), 2);
    EXPECT_EQ(cell(list, 0, DCOL_NUMBER), u"1");
    EXPECT_EQ(cell(list, 1, DCOL_NUMBER), u"2");
    EXPECT_EQ(list->driveItem(1)->disk, 3u);
    EXPECT_TRUE(list->getList()->isItemEnabled(0));
    EXPECT_FALSE(list->getList()->isItemEnabled(1)) << "a marked disk";
    // The holders are '-', 'E' and 'D': the dash stands for no letter and is left out, and the
    // other two are sorted.
    EXPECT_EQ(cell(list, 1, DCOL_LETTERS), u"D:, E:");
    EXPECT_EQ(list->driveItem(1)->capacity(), 4294967296ull * 512) << "2^32 sectors counted whole";
    // 2^32 sectors of 512 bytes are 2^41 bytes, 2 TiB, and the 64 MiB disk has to share that unit.
    EXPECT_EQ(list->driveItem(0)->sizeUnit, 4) << "the unit of the 2 TiB disk";
    EXPECT_EQ(model.current(), 0u) << "the current disk is given back";
    ASSERT_TRUE(list->selectInModel(1));
    EXPECT_EQ(model.current(), 3u) << "the row's own disk, not the disk numbered by its position";
}

}  // namespace
