#pragma once
// The disks of the computer that the browser shows, one row each, with
// size, model, position and interface. The list always shows one computer
// and lists it again only when the browser moves to another one.
#include "views/FXQDaListView.h"

class FXQDaDiskListItem : public FXQDaListViewItem {
    FXDECLARE(FXQDaDiskListItem)
public:
    FXQDaDiskListItem(FXQIconGroup* group, FXQBrowserItem* item);
    void refresh() override;

protected:
    FXQDaDiskListItem() = default;
};

class FXQDaDiskList : public FXQDaListView {
    FXDECLARE(FXQDaDiskList)
public:
    // Column ids; the column between the name and the size is never made.
    enum : FXint { COL_NAME = 0, COL_SIZE = 2, COL_MODEL = 3, COL_POSITION = 4, COL_INTERFACE = 5 };

    // The geometry is accepted for the toolkit's shape and not used: the
    // parent's layout places the list.
    FXQDaDiskList(FXComposite* parent, FXQBrowser* browser, FXuint options = 0, FXint x = 0, FXint y = 0,
                  FXint w = 0, FXint h = 0);

    FXQBrowserViewItem* createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) override;
    // Shows the computer the item belongs to (the browser's top item when
    // it belongs to none); true when that is another computer.
    FXbool setShownItem(const FXQBrowserItem* item) override;
    FXbool defineColumn(FXQColumnDescription& column) override;
    void addColumns() override;

protected:
    FXQDaDiskList() = default;
};
