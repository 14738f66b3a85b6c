/*
 * Shows the partitions found by a search, with a column for the state of each, and wraps that list
 * as a wizard control. A row is added when a partition is found and later looked up again by disk
 * and start sector when its state changes. Row contents come from the shared disk model through
 * refresh, so the model has to be set up before a row is refreshed. Both steps rely on createItem
 * making rows of this file's own type.
 */
#include "recovery/FXQDeletedPartitionList.h"

#include <algorithm>

#include "diskmodel/diskmodel.h"
#include "framework/FXQList.h"
#include "recovery/recovery_texts.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"

namespace msg = recovery_message;

namespace {

constexpr FXuint DELETED_LIST_COLUMNS = 0x23F;

}  // namespace

FXQDeletedPartitionListItem::FXQDeletedPartitionListItem(FXIcon** icons) : FXQPartitionListItem(icons), state(0) {}

FXbool FXQDeletedPartitionListItem::getCellText(FXint id, FXWString& text, FXint width) {
    // The base class answers for its own columns first; only a column it declines is compared with
    // the state column.
    if (FXQPartitionListItem::getCellText(id, text, width)) return TRUE;
    if (id != PCOL_STATE) return FALSE;
    switch (state) {
    case found_partition::found: text = recoveryText(msg::state_found); break;
    case found_partition::restored: text = recoveryText(msg::state_restored); break;
    case found_partition::conflicting: text = recoveryText(msg::state_conflicting); break;
    // An unknown state leaves text as the caller passed it, yet the cell still counts as answered.
    default: break;
    }
    return TRUE;
}

FXQDeletedPartitionListItem::~FXQDeletedPartitionListItem() {}

FXQDeletedPartitionList::FXQDeletedPartitionList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                                                 FXint y, FXint w, FXint h)
    : FXQPartitionList(p, tgt, sel, opts, x, y, w, h) {
    columnMask = DELETED_LIST_COLUMNS;
}

FXQListViewItem* FXQDeletedPartitionList::createItem(const FXWString&, FXIcon*, void*) {
    // The arguments are ignored, since a row draws its text from getCellText. foundItem casts to
    // this type, so another row class here would make updates skip the rows.
    return new FXQDeletedPartitionListItem(rowIcons);
}

FXbool FXQDeletedPartitionList::describeColumn(FXQColumnDescription& desc) {
    // The base fills in the description first; the state column then overrides its caption, width
    // and flags.
    FXQPartitionList::describeColumn(desc);
    if (desc.id == PCOL_STATE) {
        desc.caption = recoveryText(msg::state_title);
        // The column is as wide as the longest of the three state texts, so a row changing state
        // still fits. Without a font the width is 0.
        FXint widest = 0;
        if (FXFont* font = getApp()->getNormalFont())
            for (std::uint32_t n : {msg::state_found, msg::state_restored, msg::state_conflicting})
                widest = std::max(widest, font->getTextWidth(recoveryText(n)));
        desc.width = widest;
        desc.flags = COLUMN_STRETCH | COLUMN_SORTABLE;
    }
    return TRUE;
}

// Deliberately empty override: this list passes no changes on.
void FXQDeletedPartitionList::propagateChanges(FXuint) {}

void FXQDeletedPartitionList::addFoundPartition(const found_partition&) {
    FXQListViewItem* row = createItem(FXWString(), NULL, NULL);
    // The record is not read. The row gets its data from refresh alone, so what the model is set
    // to at the time of the call decides what the row shows.
    if (auto* item = dynamic_cast<FXQPartitionItem*>(row)) item->refresh(FALSE);
    appendItem(row);
    recalc();
    update();
}

void FXQDeletedPartitionList::updateFoundPartition(const found_partition& record) {
    for (FXint i = 0; i < list->getNumItems(); i++) {
        FXQDeletedPartitionListItem* row = foundItem(i);
        // Disk and start sector together identify a partition. The loop does not stop at a match,
        // so several rows with the same pair are all updated.
        if (!row || row->disk != record.disk || row->begin != record.start) continue;
        switch (record.state) {
        case found_partition::restored:
            // A restored partition is looked up in the model by its disk and start sector, and the
            // row is then read from there. The disk has to be chosen before the sector is searched
            // on it.
            model_set(api_cur_disk, record.disk);
            model_set(api_find_interior, record.start);
            row->refresh(FALSE);
            row->state = found_partition::restored;
            break;
        case found_partition::found:
            // The order matters: the model is given a new object marked as undeleted, then its
            // disk and start, then the row is refreshed from it, and only afterwards comes the
            // flush.
            model_set(api_create, 0);
            model_set(api_undelete, 1);
            model_set(api_disk, record.disk);
            model_set(api_begin, record.start);
            row->refresh(FALSE);
            row->state = found_partition::found;
            model_set(api_flush, 0);
            break;
        // Only the state changes here; the other cells keep the values of the last refresh.
        case found_partition::conflicting: row->state = found_partition::conflicting; break;
        default: break;
        }
    }
}

FXQDeletedPartitionListItem* FXQDeletedPartitionList::foundItem(FXint index) const {
    if (index < 0 || index >= list->getNumItems()) return NULL;
    // The cast gives null for a row of another type, so callers must check the result just as for
    // an index out of range.
    return dynamic_cast<FXQDeletedPartitionListItem*>(retrieveItem(index));
}

FXQDeletedPartitionList::~FXQDeletedPartitionList() {}

// The list's target and message are kept apart from the base class because the control is made
// later, in createControl.
FXQWizardDeletedPartitionList::FXQWizardDeletedPartitionList(FXint id, FXuint options, void* value,
                                                             FXObject* target, FXSelector message)
    : FXQWizardChoose(id, FXWString(), FXWString(), options, value), listTarget(target), listMessage(message) {}

// The target and selector passed in are ignored: the list reports to the pair given to the
// constructor.
void FXQWizardDeletedPartitionList::createControl(FXComposite* parent, FXObject*, FXuint) {
    control = new FXQDeletedPartitionList(parent, listTarget, listMessage, options, 0, 0, 0, 0);
}

FXQWizardDeletedPartitionList::~FXQWizardDeletedPartitionList() {}
