#pragma once
// The base of the disk browser's icon lists: every row is a disk-browser
// item with the browser's three icons and name in the first column and the
// item's own figures in the others; areas are grouped by disk under the
// disk's name. Selection, marks and activation are the browser's, so the
// lists keep in step with every other view on the same browser.
#include "views/FXQIconList.h"
#include "views/FXQIconItem.h"

class FXQDaBrowser;
class FXQDaBrowserItem;

// One row; owns its copy of the browser item.
class FXQDaListViewItem : public FXQIconItem {
    FXDECLARE(FXQDaListViewItem)
public:
    FXQDaListViewItem(FXQIconGroup* group, FXQBrowserItem* item);

    // Sets the icon, then makes it on the display.
    void setIcon(FXint column, FXIcon* icon, FXint size) override;
    // Loads the browser item's figures; the item reads the model once.
    void refresh() override;

    FXQDaBrowserItem* daItem() const;

protected:
    FXQDaListViewItem() = default;
    // Sets the column's text to the item's text of that number when the
    // item gives one; the column keeps its text otherwise.
    void takeText(FXint column, FXint itemText);
};

class FXQDaListView : public FXQIconList {
    FXDECLARE(FXQDaListView)
public:
    FXQDaListView(FXComposite* parent, FXQBrowser* browser, FXuint options);

    // 0 for computers, disks and extended partitions; the disk number for
    // areas of a disk.
    const void* getGroupKey(const FXQBrowserItem* item) override;
    // A group whose items lie on a disk is captioned with the disk's name.
    FXQBrowserViewGroup* createGroup(const void* key, const FXQBrowserItem* item) override;
    FXQBrowserViewItem* createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) override;
    // The row's texts, then its icons and name from the browser.
    void itemCreated(FXQBrowserViewItem* row, const FXQBrowserItem* item) override;
    FXbool defineColumn(FXQColumnDescription& column) override;
    void addColumns() override;

    FXQDaBrowser* getDaBrowser() const;

protected:
    FXQDaListView() = default;
};
