#pragma once
// What a disk widget knows of one disk, and the list of the computer's
// disks: number, capacity (all rows in one unit) and drive letters.
//
// Disks are walked in the computer's own order, not by global number: a
// device that failed to open still used up a global number. A row keeps
// the disk's global number (its identity, and what selecting it makes
// current) beside its position in the computer, which it shows.
#include <cstdint>

#include "framework/FXQListView.h"

class FXQDriveItem {
public:
    FXint number;       // position of the disk in its computer, from 1
    FXuint disk;        // the model's global disk number
    std::uint64_t sectors;  // a disk of 2^32 sectors counts them all
    FXuint sectorSize;
    FXuint diskMark;    // non-zero: the row is disabled
    FXint sizeUnit;
    FXint sizeDigits;
    FXWString letters;  // "C:, D:, E:"

    FXQDriveItem();
    virtual ~FXQDriveItem();
    // Reads the model's current disk; the current holder is kept.
    virtual void fill();

    std::uint64_t capacity() const { return sectors * sectorSize; }
};

enum : FXint {
    DCOL_NUMBER = 0,
    DCOL_CAPACITY = 1,
    DCOL_LETTERS = 2,
};

class FXQDriveListItem : public FXQListViewItem, public FXQDriveItem {
    FXDECLARE(FXQDriveListItem)
protected:
    FXIcon* diskIcon;  // the list's, not owned

public:
    explicit FXQDriveListItem(FXIcon* icon = NULL);

    FXbool getCellText(FXint id, FXWString& text, FXint width) override;
    FXbool getCellIcon(FXint id, FXIcon*& icon) override;
    FXint compare(FXQListViewItem* other, FXint id) override;

    ~FXQDriveListItem() override;
};

class FXQDriveList : public FXQListView {
    FXDECLARE(FXQDriveList)
protected:
    static FXIcon* diskIcon;
    static FXint listCount;

    FXQDriveList();

public:
    FXQDriveList(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0, FXint y = 0,
                 FXint w = 0, FXint h = 0);

    void create() override;
    FXQListViewItem* createItem(const FXWString& text, FXIcon* icon, void* ptr) override;
    FXbool describeColumn(FXQColumnDescription& desc) override;
    void fillItems() override;
    void createColumns() override;
    // The row's global disk number.
    FXQListViewItemId* getItemId(FXint index) override;

    FXQDriveListItem* driveItem(FXint index) const;
    // Makes the disk of the row the model's current disk; false for no row.
    FXbool selectInModel(FXint index) const;
    static FXIcon* getDiskIcon() { return diskIcon; }

    ~FXQDriveList() override;
};
