#pragma once
// Partitions, free areas and unsupported areas in up to fourteen columns,
// grouped by disk under the disk's name and sorted by the figures behind
// the texts: sizes and sectors as unsigned numbers, so that areas of a
// terabyte and more and areas beyond the first 2^31 sectors keep their
// places.
#include "views/FXQDaListView.h"

// Options above the icon list's own: the model's order until the user
// sorts, and the whole tree below the shown item.
constexpr FXuint PARTITIONLIST_UNSORTED = 0x02000000;
constexpr FXuint PARTITIONLIST_ALL_LEVELS = 0x80000000;

class FXQDaPartitionListItem : public FXQDaListViewItem {
    FXDECLARE(FXQDaPartitionListItem)
public:
    FXQDaPartitionListItem(FXQIconGroup* group, FXQBrowserItem* item);
    void refresh() override;

protected:
    FXQDaPartitionListItem() = default;
};

class FXQDaPartitionList : public FXQDaListView {
    FXDECLARE(FXQDaPartitionList)
public:
    // Column ids.
    enum : FXint {
        COL_NAME = 0,
        COL_ATTRIBUTES = 1,
        COL_LETTER = 2,
        COL_LABEL = 3,
        COL_SIZE = 4,
        COL_FREE = 5,
        COL_FREE_PERCENT = 6,
        COL_USED = 7,
        COL_USED_PERCENT = 8,
        COL_KIND = 9,
        COL_TYPE = 10,
        COL_NUMBER = 11,
        COL_FIRST_SECTOR = 12,
        COL_LAST_SECTOR = 13,
        COLUMN_COUNT = 14
    };

    // The geometry is accepted for the toolkit's shape and not used: the
    // parent's layout places the list.
    FXQDaPartitionList(FXComposite* parent, FXQBrowser* browser, FXuint options = 0, FXint x = 0, FXint y = 0,
                       FXint w = 0, FXint h = 0);

    FXbool isRecursive() override;
    FXQBrowserViewItem* createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) override;
    // Areas of every kind the browser does not hide.
    FXbool acceptItem(const FXQBrowserItem* item) override;
    FXint compareItems(FXQBrowserViewItem* a, FXQBrowserViewItem* b, FXint index) override;
    FXbool isSorted() override;
    FXbool defineColumn(FXQColumnDescription& column) override;
    // Every column, then the order by drive letter.
    void addColumns() override;

protected:
    FXQDaPartitionList() = default;
};
