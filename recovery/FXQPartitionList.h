#pragma once
// The regions of one disk (partitions, unallocated areas and partition
// tables) in a multi-column list, one row per holder of the disk's sorted
// list, with up to thirteen columns switched on and off from a column menu.
// The list reads the model and changes nothing in it but the current
// object while it walks.
#include "framework/FXQListView.h"
#include "recovery/FXQPartitionItem.h"

class FXPopup;

enum : FXuint {
    PARTITIONLIST_PRIMARY = 0x10000000,  // primary partitions can be selected
    PARTITIONLIST_LOGICAL = 0x20000000,  // logical partitions can be selected
    PARTITIONLIST_FREE = 0x40000000,     // unallocated areas can be selected
};

// Column bits.
enum : FXint {
    PCOL_LETTER = 0x0001,
    PCOL_STATE = 0x0002,  // the found-partition list's own column
    PCOL_FLAGS = 0x0004,
    PCOL_LABEL = 0x0008,
    PCOL_SIZE = 0x0010,
    PCOL_FREE = 0x0020,
    PCOL_FREE_PERCENT = 0x0040,
    PCOL_USED = 0x0080,
    PCOL_USED_PERCENT = 0x0100,
    PCOL_TYPE = 0x0200,
    PCOL_TYPE_BYTE = 0x0400,
    PCOL_NUMBER = 0x0800,
    PCOL_BEGIN = 0x1000,
    PCOL_LAST = 0x2000,
};

// Row icons by role.
enum : FXint {
    PICON_PRIMARY,
    PICON_ACTIVE,
    PICON_HIDDEN_PRIMARY,
    PICON_LOGICAL,
    PICON_HIDDEN_LOGICAL,
    PICON_FREE,
    PICON_COUNT
};

class FXQPartitionListItem : public FXQListViewItem, public FXQPartitionItem {
    FXDECLARE(FXQPartitionListItem)
protected:
    FXIcon** icons;  // the list's table, not owned

public:
    explicit FXQPartitionListItem(FXIcon** icons = NULL);

    FXbool getCellText(FXint id, FXWString& text, FXint width) override;
    FXbool getCellIcon(FXint id, FXIcon*& icon) override;
    FXint compare(FXQListViewItem* other, FXint id) override;

    ~FXQPartitionListItem() override;
};

class FXQPartitionList : public FXQListView {
    FXDECLARE(FXQPartitionList)
protected:
    FXuint columnMask;
    FXPopup* columnMenu;  // owned
    FXuint sortDisk;

    static FXIcon* rowIcons[PICON_COUNT];
    static FXint listCount;

    FXQPartitionList();

public:
    enum : FXuint {
        ID_COLUMN_FIRST = 60,  // 61 has no column
        ID_COLUMN_LAST = 73,
    };

    FXQPartitionList(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
                     FXint y = 0, FXint w = 0, FXint h = 0);

    void create() override;
    FXQListViewItem* createItem(const FXWString& text, FXIcon* icon, void* ptr) override;
    FXbool describeColumn(FXQColumnDescription& desc) override;
    void fillItems() override;
    void createColumns() override;
    FXQListViewItemId* getItemId(FXint index) override;
    virtual FXbool isSelectable(const FXQPartitionItem& item) const;

    FXuint getColumnMask() const { return columnMask; }
    FXPopup* getColumnMenu() const { return columnMenu; }
    FXuint getSortDisk() const { return sortDisk; }
    static FXIcon* getRowIcon(FXint index);

    // The column bit of a menu command; 0 for identifiers without one.
    static FXint columnForCommand(FXuint id);

    FXint onModelChanged(FXObject*, FXSelector, void*);
    FXint onListRightPress(FXObject*, FXSelector, void*);
    FXint onListRightRelease(FXObject*, FXSelector, void*);
    FXint onUpdColumn(FXObject*, FXSelector, void*);
    FXint onCmdColumn(FXObject*, FXSelector, void*);

    ~FXQPartitionList() override;
};
