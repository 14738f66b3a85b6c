#pragma once
// The finds of the lost-partition search, one row per find: the partition
// the model would create for it, in some of the partition list's columns,
// and a state column (found, restored, conflicting). The selected flag of a
// row is the user's tick. The list never refills itself from the model:
// its rows come from addFoundPartition alone.
#include "framework/FXQWizardChoose.h"
#include "recovery/FXQPartitionList.h"
#include "recovery/scan_area.h"

class FXQDeletedPartitionListItem : public FXQPartitionListItem {
public:
    FXint state;  // found_partition's states

    explicit FXQDeletedPartitionListItem(FXIcon** icons = NULL);
    FXbool getCellText(FXint id, FXWString& text, FXint width) override;
    ~FXQDeletedPartitionListItem() override;
};

class FXQDeletedPartitionList : public FXQPartitionList {
public:
    FXQDeletedPartitionList(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
                            FXint y = 0, FXint w = 0, FXint h = 0);

    FXQListViewItem* createItem(const FXWString& text, FXIcon* icon, void* ptr) override;
    FXbool describeColumn(FXQColumnDescription& desc) override;
    // Change delivery leaves the rows alone: a refill would replace the
    // finds by the holders of the sort disk.
    void propagateChanges(FXuint bits) override;

    // A row for a find, read from the model's current object: the caller
    // has the model's operation context placed at the find.
    void addFoundPartition(const found_partition& record);
    // Brings every row of the record's find up to date by its state.
    void updateFoundPartition(const found_partition& record);

    FXQDeletedPartitionListItem* foundItem(FXint index) const;

    ~FXQDeletedPartitionList() override;
};

// The wizard subitem that puts the found-partition list on its page; the
// list's messages go to the subitem's own target and identifier.
class FXQWizardDeletedPartitionList : public FXQWizardChoose {
public:
    FXObject* listTarget;
    FXSelector listMessage;

    FXQWizardDeletedPartitionList(FXint id, FXuint options, void* value, FXObject* target, FXSelector message);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    ~FXQWizardDeletedPartitionList() override;
};
