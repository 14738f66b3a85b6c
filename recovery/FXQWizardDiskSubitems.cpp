/*
 * Connects disk and partition widgets on a wizard page with the model's current objects.
 * createControl builds the widget; after that showValue carries the model's state into it, and
 * readValue, where a selection counts, carries the first selected row back into the model and the
 * bound variable. readValue returns TRUE only when it changed the model, so reading an unchanged
 * page reports nothing. Methods that use the control leave it alone while there is none.
 */
#include "recovery/FXQWizardDiskSubitems.h"

#include <memory>

#include "diskmodel/diskmodel.h"
#include "framework/FXQList.h"
#include "recovery/FXQDriveList.h"
#include "recovery/FXQDriveView.h"
#include "recovery/FXQPartitionList.h"
#include "recovery/FXQPartitionSizer.h"
#include "recovery/FXQPartitionView.h"
#include "toolkit/FXPacker.h"
#include "toolkit/fox/FXHorizontalFrame.h"

namespace {

constexpr FXuint kPackerOptions = 0x1c00;
constexpr FXuint kFrameOptions = 0x9400;
constexpr FXuint kAllChanges = ~0u;

FXuint model32(FXuint code) { return FXuint(da_get(code)); }

// Shared by the list and the view: the first selected row or cell becomes
// the model's current object unless it already is, or is disabled.
template <class Control, class RowId, class Enabled>
FXbool selectFirstInModel(Control* control, RowId rowId, Enabled enabled, void* value) {
    if (!control) return FALSE;
    // Searching from -1 makes row 0 the first candidate; a negative result means that nothing is
    // selected.
    const FXint index = control->nextSelectedItem(-1);
    if (index < 0) return FALSE;
    // rowId hands over a newly made identity, which is freed here on every return path.
    std::unique_ptr<FXQListViewItemId> id(rowId(control, index));
    auto* row = dynamic_cast<FXQPartitionItemId*>(id.get());
    if (!row) return FALSE;
    const FXQPartitionItemId current(FXQPartitionItemId::from_model);
    // Selecting the object that is already current is no change, and a disabled row never reaches
    // the model. Both leave the bound value as it was.
    if (row->equals(current) || !enabled(control, index)) return FALSE;
    row->selectInModel();
    if (auto* bound = static_cast<FXQPartitionItemId*>(value))
        *bound = FXQPartitionItemId(row->isPartition, row->key(), row->disk);
    return TRUE;
}

}  // namespace

FXQWizardPartitionList::FXQWizardPartitionList(FXuint* disk, FXQPartitionItemId* selected, FXuint opts)
    : FXQWizardDABaseSubitem(opts), diskNumber(disk) {
    id = 1;
    value = selected;
}

void FXQWizardPartitionList::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    auto* packer = new FXPacker(parent, kPackerOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // control refers to the list itself, not to the packer around it, because the other methods
    // cast it back to the list type.
    control = new FXQPartitionList(packer, target, selector, options, 0, 0, 0, 0);
}

FXbool FXQWizardPartitionList::readValue(void* bound) {
    return selectFirstInModel(
        static_cast<FXQPartitionList*>(control), [](FXQPartitionList* l, FXint i) { return l->getItemId(i); },
        [](FXQPartitionList* l, FXint i) { return l->getList()->isItemEnabled(i); }, bound);
}

void FXQWizardPartitionList::showValue() {
    auto* list = static_cast<FXQPartitionList*>(control);
    if (!list) return;
    const FXQPartitionItemId current(FXQPartitionItemId::from_model);
    const FXint row = list->findItem(current);
    // The FALSE arguments keep the list from notifying its target, so showing the model's state is
    // not mistaken for a choice by the user.
    if (row >= 0) {
        list->selectItem(row, FALSE);
    } else {
        // The current partition may not be among the rows, for instance when it lies on another
        // disk; an old selection would then misstate the model.
        list->getList()->killSelection(FALSE);
    }
}

void FXQWizardPartitionList::refresh() {
    auto* list = static_cast<FXQPartitionList*>(control);
    // The mark goes on the stack first, then both disks, so that the single pop back to the mark
    // restores the two together. A return added between here and the pop would leave the model on
    // the wrong disk and the stack unbalanced.
    da_set(api_push, api_stack_mark);
    da_set(api_push, api_cur_disk);
    da_set(api_push, api_sort_disk);
    if (diskNumber) {
        // Both disks are switched before the list refills itself, since it takes its rows from the
        // model.
        da_set(api_cur_disk, *diskNumber);
        da_set(api_sort_disk, *diskNumber);
    }
    if (list) list->propagateChanges(kAllChanges);
    da_set(api_pop, api_stack_mark);
}

FXQWizardPartitionView::FXQWizardPartitionView(FXuint* disk, FXQPartitionItemId* selected, FXuint opts,
                                               FXbool framed)
    : FXQWizardDABaseSubitem(opts), diskNumber(disk), frameOptions(framed ? kFrameOptions : 0) {
    id = 0;
    value = selected;
    labelFrameLayout = frameOptions;
}

void FXQWizardPartitionView::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    FXComposite* home = parent;
    // The frame is only a wrapper: with frameOptions 0 the view becomes a direct child of the
    // page, otherwise a child of the frame.
    if (frameOptions) home = new FXHorizontalFrame(parent, kFrameOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    control = new FXQPartitionView(home, target, selector, options, 0, 0, 0, 0);
}

FXbool FXQWizardPartitionView::readValue(void* bound) {
    return selectFirstInModel(
        static_cast<FXQPartitionView*>(control),
        [](FXQPartitionView* v, FXint i) -> FXQListViewItemId* { return v->createItemId(i); },
        [](FXQPartitionView* v, FXint i) { return (v->items[i]->state & PVI_DISABLED) == 0; }, bound);
}

void FXQWizardPartitionView::showValue() {
    auto* view = static_cast<FXQPartitionView*>(control);
    if (!view) return;
    // A view with multiple selection is not narrowed to the model's one current object.
    if (!(options & PARTITIONVIEW_MULTIPLE)) {
        const FXQPartitionItemId current(FXQPartitionItemId::from_model);
        const FXint cell = view->findItemIndex(current);
        if (cell >= 0) view->selectItem(cell, FALSE);
    }
    view->readColors();
    view->setDisk(diskNumber ? *diskNumber : model32(api_sort_disk));
}

FXQWizardPartitionSizer::FXQWizardPartitionSizer(FXuint opts) : FXQWizardDABaseSubitem(opts) {}

void FXQWizardPartitionSizer::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    auto* frame = new FXHorizontalFrame(parent, kFrameOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    control = new FXQPartitionSizer(frame, target, selector, options, 0, 0, 0, 0, 2, 2, 2, 2);
}

void FXQWizardPartitionSizer::showValue() {
    // The sizer has no bound value to show; it reloads from the model with every change bit set.
    if (auto* sizer = static_cast<FXQPartitionSizer*>(control)) sizer->propagateChanges(kAllChanges);
}

FXQWizardDriveView::FXQWizardDriveView(FXuint* disk, FXuint opts) : FXQWizardDABaseSubitem(opts), diskNumber(disk) {}

void FXQWizardDriveView::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXQDriveView(parent, target, selector, options, 0, 0, 0, 0);
}

// A tile only displays its disk, so reading it never reports a change.
FXbool FXQWizardDriveView::readValue(void*) { return FALSE; }

void FXQWizardDriveView::showValue() {
    // The fallback is the current disk here, while the partition view falls back to the sort disk.
    if (auto* tile = static_cast<FXQDriveView*>(control))
        tile->setDisk(FXint(diskNumber ? *diskNumber : model32(api_cur_disk)), FALSE);
}

FXQWizardDriveList::FXQWizardDriveList(FXuint* disk, FXuint opts) : FXQWizardDABaseSubitem(opts) { value = disk; }

void FXQWizardDriveList::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    auto* packer = new FXPacker(parent, kPackerOptions, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    control = new FXQDriveList(packer, target, selector, options, 0, 0, 0, 0);
}

FXbool FXQWizardDriveList::readValue(void* bound) {
    auto* list = static_cast<FXQDriveList*>(control);
    if (!list) return FALSE;
    const FXint row = list->nextSelectedItem(-1);
    if (row < 0) return FALSE;
    const FXuint disk = list->driveItem(row)->disk;
    // With disk 0 current and the row of disk 1 selected, the first call sets both model disks to
    // 1 and returns TRUE; a second call finds disk 1 current and returns FALSE.
    if (disk == model32(api_cur_disk) || !list->getList()->isItemEnabled(row)) return FALSE;
    da_set(api_cur_disk, disk);
    // The sort disk moves along with the current one, so widgets that follow the sort disk show
    // the partitions of the chosen disk.
    da_set(api_sort_disk, disk);
    if (bound) *static_cast<FXuint*>(bound) = disk;
    return TRUE;
}

void FXQWizardDriveList::showValue() {
    auto* list = static_cast<FXQDriveList*>(control);
    if (!list) return;
    const FXuint current = model32(api_cur_disk);
    // Rows are matched by the disk number they hold, as a row's position need not equal it.
    for (FXint i = 0; i < list->getNumItems(); i++) {
        if (list->driveItem(i)->disk == current) {
            list->selectItem(i, FALSE);
            return;
        }
    }
    // Reached only when no row holds the current disk; the selection is cleared rather than left
    // on a different disk.
    list->getList()->killSelection(FALSE);
}

void FXQWizardDriveList::refresh() {
    if (auto* list = static_cast<FXQDriveList*>(control)) list->propagateChanges(kAllChanges);
}
