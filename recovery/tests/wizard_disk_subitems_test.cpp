// The wizard subitems that put the disk widgets on a page, over two image
// disks: which disk they show, what their refresh leaves in the model, and
// when reading them back reports a change of the model's current object.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "framework/FXQList.h"
#include "recovery/FXQPartitionList.h"
#include "recovery/FXQPartitionView.h"
#include "recovery/FXQWizardDiskSubitems.h"
#include "recovery/tests/list_fixture.h"
#include "toolkit/fox/FXList.h"

namespace {

using namespace list_test;

// Every change bit is set, so a view told to propagate these cannot miss the kind of change a
// check has just made.
constexpr FXuint kAllChanges = ~0u;
constexpr FXuint kListRows = PARTITIONLIST_PRIMARY | PARTITIONLIST_LOGICAL | PARTITIONLIST_FREE;
constexpr FXuint kViewCells = PARTITIONVIEW_PRIMARY | PARTITIONVIEW_LOGICAL | PARTITIONVIEW_FREE;

// The members are destroyed in reverse order: the widgets' world first, then the model they read,
// and the directory with the image files last. Keep this order when adding members.
struct WizardDiskSubitems : testing::Test {
    testsupport::temp_dir dir;
    std::unique_ptr<model_on_images> model;
    std::unique_ptr<app_world> world;
    FXuint first = 0, second = 0;  // the fixture disk and a blank one

    void SetUp() override {
        make_fixture_disk(dir.file("fixture.img"));
        make_blank_disk(dir.file("blank.img"), 65536);
        model = std::make_unique<model_on_images>(std::vector<std::string>{dir.file("fixture.img"),
                                                                           dir.file("blank.img")});
        // The disks are asked for by position, in the order the images were passed. The numbers
        // they get are not assumed to be 1 and 2, because the model numbers disks through the
        // whole process.
        first = disk_at(1);
        second = disk_at(2);
        world = std::make_unique<app_world>("32", 640, 480);
    }

    // The subitem's control made on the shell and brought up.
    template <class Subitem>
    void place(Subitem& item) {
        // The control has to exist before the shell's create, which makes the window system's side
        // of the whole widget tree. Running until idle lets the pending layout and paint work
        // finish before a check looks at the control.
        item.createControl(world->shell(), nullptr, 0);
        world->shell()->create();
        world->shell()->show();
        world->run_until_idle();
    }

    // The disks of the list's rows.
    static std::vector<FXuint> rowDisks(FXQPartitionList* list) {
        std::vector<FXuint> disks;
        for (FXint i = 0; i < list->getNumItems(); i++) {
            // The list hands out an id that the caller must delete. The cast relies on the rows of
            // a partition list having partition ids.
            std::unique_ptr<FXQListViewItemId> id(list->getItemId(i));
            disks.push_back(static_cast<FXQPartitionItemId*>(id.get())->disk);
        }
        return disks;
    }

    static std::vector<FXuint> cellDisks(FXQPartitionView* view) {
        std::vector<FXuint> disks;
        for (FXint i = 0; i < view->count; i++)
            if (view->items[i]->isShown()) disks.push_back(view->items[i]->disk);
        return disks;
    }

    // The row of the list for the holder of the disk that begins at begin.
    static FXint listRowAt(FXQPartitionList* list, FXuint disk, FXuint begin) {
        // The lookup goes through the model: it makes the wanted object current and builds the id
        // from it. A caller therefore has to select its starting object again afterwards. The
        // result is -1 if the object cannot be selected.
        if (!select_sorted(disk, begin)) return -1;
        return list->findItem(FXQPartitionItemId(FXQPartitionItemId::from_model));
    }
};

// Each row is a lambda, so a failing ASSERT inside it leaves only that lambda; the loop at the end
// still removes its controls and goes on with the next row.
TEST_F(WizardDiskSubitems, WhatEachShowsAndWhenReadingItBackIsAChange) {
    const struct row {
        const char* what;
        std::function<void()> check;
    } rows[] = {
        {"a partition list without a disk variable shows the sort disk",
         [&] {
             FXQWizardPartitionList item(nullptr, nullptr, 0);
             place(item);
             // One item serves both disks in turn, so it must follow a changed sort disk and not
             // keep the first one it saw.
             for (FXuint disk : {first, second}) {
                 da_set(api_cur_disk, disk);
                 da_set(api_sort_disk, disk);
                 item.refresh();
                 auto* list = static_cast<FXQPartitionList*>(item.control);
                 const std::vector<FXuint> disks = rowDisks(list);
                 ASSERT_FALSE(disks.empty());
                 // Compares with a vector of equal length filled with the one disk, which means
                 // that no row belongs to another. An empty list would pass this, hence the
                 // assertion before it.
                 EXPECT_EQ(disks, std::vector<FXuint>(disks.size(), disk));
             }
         }},
        {"a partition view without a disk variable shows the sort disk",
         [&] {
             FXQWizardPartitionView item(nullptr, nullptr, kViewCells, FALSE);
             place(item);
             for (FXuint disk : {first, second}) {
                 da_set(api_cur_disk, disk);
                 da_set(api_sort_disk, disk);
                 item.showValue();
                 auto* view = static_cast<FXQPartitionView*>(item.control);
                 view->propagateChanges(kAllChanges);
                 const std::vector<FXuint> disks = cellDisks(view);
                 ASSERT_FALSE(disks.empty());
                 EXPECT_EQ(disks, std::vector<FXuint>(disks.size(), disk));
             }
         }},
        {"the list's refresh shows its own disk and leaves the current and sort disks",
         [&] {
             // The subitem's disk differs on purpose from the model's current one. The refresh has
             // to read the second disk's rows and then put the model back on the first.
             FXuint disk = second;
             FXQWizardPartitionList item(&disk, nullptr, 0);
             place(item);
             ASSERT_TRUE(select_sorted(first, fat_begin));
             const FXQPartitionItemId before(FXQPartitionItemId::from_model);
             item.refresh();
             const std::vector<FXuint> disks = rowDisks(static_cast<FXQPartitionList*>(item.control));
             ASSERT_FALSE(disks.empty());
             EXPECT_EQ(disks, std::vector<FXuint>(disks.size(), second));
             EXPECT_EQ(FXuint(da_get(api_cur_disk)), first);
             EXPECT_EQ(FXuint(da_get(api_sort_disk)), first);
             // The same disk numbers would not be enough: the current object on that disk must
             // also be the FAT volume again.
             EXPECT_TRUE(before.equals(FXQPartitionItemId(FXQPartitionItemId::from_model)));
         }},
        {"selecting the list's current row or a disabled row is no change; another row is",
         [&] {
             FXuint disk = first;
             FXQWizardPartitionList item(&disk, nullptr, kListRows);
             place(item);
             auto* list = static_cast<FXQPartitionList*>(item.control);
             item.refresh();
             const FXint fat = listRowAt(list, first, fat_begin), ext2 = listRowAt(list, first, ext2_begin),
                         swap = listRowAt(list, first, swap_begin);
             ASSERT_GE(fat, 0);
             ASSERT_GE(ext2, 0);
             ASSERT_GE(swap, 0);
             // The three lookups left the swap volume current. Without this selection, the FAT row
             // would differ from the model's object and reading it back would count as a change.
             ASSERT_TRUE(select_sorted(first, fat_begin));
             list->selectItem(fat, FALSE);
             EXPECT_FALSE(item.readValue(nullptr)) << "the current row";
             list->getList()->disableItem(swap);
             // Clears the row selected before, so that the disabled row is the only selection
             // readValue can meet.
             list->getList()->killSelection(FALSE);
             list->selectItem(swap, FALSE);
             EXPECT_FALSE(item.readValue(nullptr)) << "a disabled row";
             // A rejected selection must also leave the model alone, not just return false.
             EXPECT_EQ(FXuint(da_get(api_begin)), fat_begin);
             list->getList()->killSelection(FALSE);
             list->selectItem(ext2, FALSE);
             // Starts as an id of no volume used here, so the comparison below holds only if
             // readValue stored the newly chosen object in the bound variable.
             FXQPartitionItemId bound(FALSE, 0, 0);
             EXPECT_TRUE(item.readValue(&bound));
             EXPECT_EQ(FXuint(da_get(api_begin)), ext2_begin);
             EXPECT_TRUE(bound.equals(FXQPartitionItemId(FXQPartitionItemId::from_model)));
         }},
        {"selecting the view's current cell or a disabled cell is no change; another cell is",
         [&] {
             FXuint disk = first;
             FXQWizardPartitionView item(&disk, nullptr, kViewCells, FALSE);
             place(item);
             auto* view = static_cast<FXQPartitionView*>(item.control);
             // The view needs its cells loaded before they can be looked up. Each lookup below
             // then moves the model's current object, which is why FAT is selected once more
             // before the first reading.
             ASSERT_TRUE(select_sorted(first, fat_begin));
             item.showValue();
             view->propagateChanges(kAllChanges);
             const FXQPartitionItemId fatId(FXQPartitionItemId::from_model);
             const FXint fat = view->findItemIndex(fatId);
             ASSERT_TRUE(select_sorted(first, ext2_begin));
             const FXint ext2 = view->findItemIndex(FXQPartitionItemId(FXQPartitionItemId::from_model));
             ASSERT_TRUE(select_sorted(first, swap_begin));
             const FXint swap = view->findItemIndex(FXQPartitionItemId(FXQPartitionItemId::from_model));
             ASSERT_GE(fat, 0);
             ASSERT_GE(ext2, 0);
             ASSERT_GE(swap, 0);
             ASSERT_TRUE(select_sorted(first, fat_begin));
             view->selectItem(fat, FALSE);
             EXPECT_FALSE(item.readValue(nullptr)) << "the current cell";
             view->items[swap]->setEnabled(FALSE);
             view->selectItem(swap, FALSE);
             EXPECT_FALSE(item.readValue(nullptr)) << "a disabled cell";
             EXPECT_EQ(FXuint(da_get(api_begin)), fat_begin);
             view->selectItem(ext2, FALSE);
             EXPECT_TRUE(item.readValue(nullptr));
             EXPECT_EQ(FXuint(da_get(api_begin)), ext2_begin);
         }},
        {"a view choosing several cells does not select the current object when it loads",
         [&] {
             // Runs the same load with single and multiple choice. The cells are filled before
             // ext2 becomes current, so showValue finds them in place and only the flag can make
             // the outcome differ.
             for (FXuint multiple : {0u, FXuint(PARTITIONVIEW_MULTIPLE)}) {
                 SCOPED_TRACE(multiple);
                 FXuint disk = first;
                 FXQWizardPartitionView item(&disk, nullptr, kViewCells | multiple, FALSE);
                 place(item);
                 auto* view = static_cast<FXQPartitionView*>(item.control);
                 view->setDisk(first);
                 view->propagateChanges(kAllChanges);
                 ASSERT_TRUE(select_sorted(first, ext2_begin));
                 item.showValue();
                 const FXint ext2 = view->findItemIndex(FXQPartitionItemId(FXQPartitionItemId::from_model));
                 ASSERT_GE(ext2, 0);
                 EXPECT_EQ(bool(view->items[ext2]->isSelected()), multiple == 0);
                 // Searching from -1 starts at the first cell. With single choice the first
                 // selected cell is ext2, so none before it is selected; with multiple choice -1
                 // says that no cell is selected at all.
                 EXPECT_EQ(view->nextSelectedItem(-1), multiple ? -1 : ext2);
             }
         }},
        {"the drive view never reports a change, the sizer always does",
         [&] {
             FXuint disk = second;
             FXQWizardDriveView tile(&disk, 0);
             // Until place is called there is no control, and readValue has to cope with that. The
             // sizer below is checked the same way, with the opposite answer.
             EXPECT_FALSE(tile.readValue(nullptr)) << "without its control";
             place(tile);
             tile.showValue();
             EXPECT_FALSE(tile.readValue(&disk));
             EXPECT_EQ(disk, second);
             FXQWizardPartitionSizer sizer(0);
             EXPECT_TRUE(sizer.readValue(nullptr)) << "without its control";
             // The sizer is given no disk variable, so the model's current object is chosen before
             // its control is made.
             ASSERT_TRUE(select_sorted(first, fat_begin));
             place(sizer);
             sizer.showValue();
             EXPECT_TRUE(sizer.readValue(nullptr));
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        r.check();
        // Each row's controls go before the next row's.
        while (FXWindow* child = world->shell()->getFirst()) delete child;
    }
}

}  // namespace
