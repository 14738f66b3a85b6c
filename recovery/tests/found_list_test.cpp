// The list of the search's finds over the model of a disk image that holds
// a lost FAT16 volume in its unallocated space.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "recovery/FXQDeletedPartitionList.h"
#include "recovery/tests/list_fixture.h"
#include "resizer/generic/kinds.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXPopup.h"

namespace found_list_test {

namespace {

using namespace list_test;

// Tests the list of finds against a real model opened on a freshly made fixture disk. Each test
// builds its own image, model, application and list; most then place the lost volume in the model
// as a trial, hand the list a record of it, and compare the row's fields and cell texts with the
// model's answers. The model is driven through global da_set and da_get calls, so a value wanted
// for comparison is read before the next call that could move the model on.
std::u16string str(const FXWString& s) { return std::u16string(s.getBuffer(), size_t(s.length())); }

// Members are destroyed in reverse order: the application goes before the model, and the model
// before the directory that holds its image.
struct FoundList : testing::Test {
    testsupport::temp_dir dir;
    std::string image = dir.file("disk.img");
    std::unique_ptr<model_on_images> model;
    app_world world;
    // Created as a child of the world's shell and not deleted here.
    FXQDeletedPartitionList* list = nullptr;
    std::uint32_t disk = 0;

    void SetUp() override {
        // The image must be complete before the model opens it, and the disk number can be asked
        // for only once the model runs.
        make_fixture_disk(image);
        model = std::make_unique<model_on_images>(std::vector<std::string>{image});
        disk = disk_at(1);
        list = new FXQDeletedPartitionList(world.shell(), NULL, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        world.settle(*list);
    }

    // Leaves the record's state at its default; tests that need another state set it on the copy
    // they get.
    found_partition find() const {
        found_partition f;
        f.disk = disk;
        f.start = lost_begin;
        f.size = lost_size;
        return f;
    }

    // As right after a hit: the search's trial creation at the find, with
    // recording off.
    void open_trial() {
        da_set(api_tmp, 1);
        da_set(api_create, 0);
        da_set(api_undelete, 1);
        da_set(api_disk, disk);
        da_set(api_begin, lost_begin);
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        ASSERT_EQ(da_get(api_error), 0u);
    }

    // The row must exist, since foundItem's result is used unchecked; the tests assert the number
    // of rows first.
    std::u16string cell(FXint row, FXint column) {
        FXWString text;
        list->foundItem(row)->getCellText(column, text, 1000);
        return str(text);
    }
};

TEST_F(FoundList, TheStateColumnIsSecondAsWideAsItsWidestTextAndNotInTheMenu) {
    FXQHeader* header = list->getHeader();
    std::vector<FXint> ids;
    for (FXint i = 0; i < header->getNumItems(); i++) ids.push_back(header->getColumn(i)->id);
    EXPECT_EQ(ids, (std::vector<FXint>{PCOL_LETTER, PCOL_STATE, PCOL_FLAGS, PCOL_LABEL, PCOL_SIZE, PCOL_FREE,
                                       PCOL_TYPE}));
    const FXQColumnDescription* state = header->getColumn(1);
    EXPECT_EQ(str(state->caption), u"M1007");
    EXPECT_EQ(state->flags, 0x120u);
    FXFont* font = world.app().getNormalFont();
    // The table's texts are their own numbers, so the width is measured on the three state texts
    // that the cells can show. The caption M1007 takes no part in it.
    const FXint widest = std::max({font->getTextWidth(FXWString(u"M1008")), font->getTextWidth(FXWString(u"M1009")),
                                   font->getTextWidth(FXWString(u"M1010"))});
    EXPECT_EQ(state->width, widest);
    // Thirteen commands, none of them for the state column.
    FXint commands = 0;
    for (FXWindow* w = list->getColumnMenu()->getFirst(); w; w = w->getNext()) {
        auto* command = dynamic_cast<FXMenuCommand*>(w);
        // Anything in the menu that is not a command, such as a separator, would stop the test
        // here.
        ASSERT_TRUE(command);
        EXPECT_NE(FXQPartitionList::columnForCommand(command->getSelector()), PCOL_STATE);
        ++commands;
    }
    // Also keeps the loop from passing on an empty menu, where it would check nothing.
    EXPECT_EQ(commands, 13);
}

TEST_F(FoundList, ARowAddedAfterAHitShowsTheFindAndItsState) {
    open_trial();
    // Read while the trial is still open, so the row is held to the size the model gave the trial
    // and not to the constant in the record.
    const auto size = std::uint32_t(da_get(api_size));
    list->addFoundPartition(find());
    da_set(api_flush, 0);
    ASSERT_EQ(list->getNumItems(), 1);
    FXQDeletedPartitionListItem* row = list->foundItem(0);
    EXPECT_EQ(row->fsKind, FXint(resizer::kKindFAT16)) << "the find's file system, not the free area's";
    EXPECT_EQ(row->begin, lost_begin);
    EXPECT_EQ(row->size, size);
    // The free area runs from 67584 to the disk's end at 131072, which makes 63488 sectors.
    EXPECT_NE(row->size, fixture_sectors - free_begin) << "not the free area's size";
    EXPECT_EQ(row->state, 0);
    EXPECT_EQ(str(row->FXQPartitionItem::label), u"LOSTVOL");
    // Message numbers do not follow the state numbers: restored (1) shows M1010 and conflicting
    // (2) shows M1009.
    const std::pair<FXint, std::u16string> states[] = {{0, u"M1008"}, {1, u"M1010"}, {2, u"M1009"}};
    for (const auto& [state, text] : states) {
        row->state = state;
        EXPECT_EQ(cell(0, PCOL_STATE), text) << state;
    }
    // A state outside 0-2 adds nothing to what the partition row left: the
    // cleared text.
    row->state = 7;
    // Starts with text in it to show that the call replaces what it was given.
    FXWString unknown(u"old");
    EXPECT_TRUE(row->getCellText(PCOL_STATE, unknown, 100));
    EXPECT_EQ(str(unknown), u"");
    FXWString other(u"kept");
    EXPECT_FALSE(row->getCellText(0x4000, other, 100));
}

TEST_F(FoundList, UpdatesFollowTheStateOfTheRecordForEveryRowOfTheFind) {
    open_trial();
    // The same find added twice gives two rows; the list does not merge them, and each later
    // update must reach both.
    list->addFoundPartition(find());
    list->addFoundPartition(find());
    da_set(api_flush, 0);
    ASSERT_EQ(list->getNumItems(), 2);

    found_partition f = find();
    f.state = found_partition::conflicting;
    // A conflict changes only the state, so the file system kind has to survive the update.
    const FXuint kind_before = list->foundItem(0)->fsKind;
    list->updateFoundPartition(f);
    for (FXint i = 0; i < 2; i++) {
        EXPECT_EQ(list->foundItem(i)->state, 2) << i;
        EXPECT_EQ(FXuint(list->foundItem(i)->fsKind), kind_before);
        EXPECT_EQ(cell(i, PCOL_STATE), u"M1009");
    }

    // Restored: the partition is in the model and the rows describe it.
    da_set(api_tmp, 0);
    da_set(api_cur_disk, disk);
    da_set(api_create, 0);
    da_set(api_undelete, 1);
    da_set(api_primary, 0);
    da_set(api_begin, lost_begin);
    ASSERT_EQ(da_get(api_error), 0u);
    da_set(api_find_interior, lost_begin);
    ASSERT_TRUE(da_get(api_is_partition));
    // Taken from the model itself before the list is updated, as the id both rows must then carry.
    const auto id = std::uint32_t(da_get(api_id));
    f.state = found_partition::restored;
    list->updateFoundPartition(f);
    for (FXint i = 0; i < 2; i++) {
        FXQDeletedPartitionListItem* row = list->foundItem(i);
        EXPECT_EQ(row->state, 1) << i;
        // A restored row is tied to a real holder of the model.
        EXPECT_NE(row->holder, 0u);
        EXPECT_EQ(row->id, id);
        EXPECT_TRUE(row->flags & PI_PARTITION);
        EXPECT_EQ(cell(i, PCOL_STATE), u"M1010");
    }

    // Found again (the restoring undone): the trial placement, and the
    // model's operation context closed afterwards.
    da_set(api_delete, 0);
    ASSERT_EQ(da_get(api_error), 0u);
    da_set(api_tmp, 1);
    f.state = found_partition::found;
    list->updateFoundPartition(f);
    EXPECT_EQ(da_get(api_is_context), 0u);
    for (FXint i = 0; i < 2; i++) {
        FXQDeletedPartitionListItem* row = list->foundItem(i);
        EXPECT_EQ(row->state, 0) << i;
        EXPECT_EQ(row->fsKind, FXint(resizer::kKindFAT16));
        EXPECT_EQ(row->begin, lost_begin);
    }

    // A record of another find changes nothing.
    f.start = lost_begin + 1;
    // Only the start differs, 69633 against 69632. Had the record matched, the row would now show
    // state 2.
    f.state = found_partition::conflicting;
    list->updateFoundPartition(f);
    EXPECT_EQ(list->foundItem(0)->state, 0);
}

TEST_F(FoundList, ChangeDeliveryNeverReplacesTheFindsByHolders) {
    open_trial();
    list->addFoundPartition(find());
    da_set(api_flush, 0);
    da_set(api_sort_disk, disk);
    world.shell()->propagateChanges(~0u);
    // This message makes a plain partition list fill itself from the model's holders. Here the
    // single find must remain, although the sorted disk has several holders.
    list->handle(list, FXSEL(SEL_CHANGED, 0), NULL);
    ASSERT_EQ(list->getNumItems(), 1);
    EXPECT_EQ(list->foundItem(0)->begin, lost_begin);
}

TEST_F(FoundList, TheWizardSubitemMakesTheListForItsOwnTarget) {
    FXint value = 0;
    // The made list has to report this very address as its target, together with the selector
    // passed above.
    FXObject target;
    FXQWizardDeletedPartitionList subitem(-1, LIST_BROWSESELECT, &value, &target, 20069);
    subitem.createControl(world.shell(), NULL, 0);
    auto* made = dynamic_cast<FXQDeletedPartitionList*>(subitem.control);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getTarget(), &target);
    EXPECT_EQ(made->getSelector(), 20069u);
    world.settle(*made);
    EXPECT_EQ(made->getHeader()->getColumn(1)->id, PCOL_STATE);
}

}  // namespace

}  // namespace found_list_test
