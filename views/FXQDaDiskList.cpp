/*
 * Fills the columns of a list of disks from the browser's items and decides which computer the
 * list shows. One column table serves both addColumns, which adds the ids in table order, and
 * defineColumn, which looks up an id's caption and flags. The rows made by createItem copy their
 * texts out of the disk item on refresh, while setShownItem holds its own clone of the computer
 * item.
 */
#include "views/FXQDaDiskList.h"

#include "framework/display_messages.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQIconGroup.h"

#include <cstdint>

namespace {

constexpr FXuint stretchSort = COLUMN_STRETCH | COLUMN_SORTABLE;

struct ColumnEntry {
    FXint id;
    std::uint32_t caption;
    FXuint flags;
};

// In the order the columns are added.
const ColumnEntry columns[] = {
    {FXQDaDiskList::COL_NAME, 328, stretchSort | COLUMN_ALWAYS_SHOWN},
    {FXQDaDiskList::COL_SIZE, 1062, stretchSort | COLUMN_TEXT_RIGHT},
    {FXQDaDiskList::COL_MODEL, 327, stretchSort},
    {FXQDaDiskList::COL_POSITION, 1060, stretchSort | COLUMN_HIDDEN},
    {FXQDaDiskList::COL_INTERFACE, 326, stretchSort},
};

// The disk item's texts.
enum : FXint { TEXT_SIZE = 1, TEXT_POSITION = 2, TEXT_MODEL = 4, TEXT_INTERFACE = 5, TEXT_ADDRESS = 6 };

}  // namespace

// ---- rows ----

FXIMPLEMENT(FXQDaDiskListItem, FXQDaListViewItem, NULL, 0)

FXQDaDiskListItem::FXQDaDiskListItem(FXQIconGroup* group, FXQBrowserItem* copy) : FXQDaListViewItem(group, copy) {}

void FXQDaDiskListItem::refresh() {
    FXQDaListViewItem::refresh();
    const FXQDaBrowserItem* da = daItem();
    if (!da) return;
    takeText(FXQDaDiskList::COL_SIZE, TEXT_SIZE);
    takeText(FXQDaDiskList::COL_POSITION, TEXT_POSITION);
    takeText(FXQDaDiskList::COL_MODEL, TEXT_MODEL);
    FXWString text;
    // The address is joined straight onto the interface text, with no separator added here;
    // without an interface text the address is not asked for.
    if (da->getText(TEXT_INTERFACE, text)) {
        FXWString address;
        if (da->getText(TEXT_ADDRESS, address)) text.append(address);
        setText(FXQDaDiskList::COL_INTERFACE, text);
    }
}

// ---- the list ----

FXIMPLEMENT(FXQDaDiskList, FXQDaListView, NULL, 0)

FXQDaDiskList::FXQDaDiskList(FXComposite* parent, FXQBrowser* browser, FXuint options, FXint, FXint, FXint, FXint)
    : FXQDaListView(parent, browser, options) {}

FXQBrowserViewItem* FXQDaDiskList::createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) {
    // The cast is unchecked, so the list's groups must be FXQIconGroup objects.
    return new FXQDaDiskListItem(static_cast<FXQIconGroup*>(group), copy);
}

FXbool FXQDaDiskList::setShownItem(const FXQBrowserItem* item) {
    const auto* computer = dynamic_cast<const FXQDaBrowserItem*>(item);
    while (computer && computer->kind != DA_COMPUTER) computer = computer->getParent();
    // A null item, one of another class and one with no computer above it all end up here as null.
    if (!computer && browser) computer = dynamic_cast<const FXQDaBrowserItem*>(browser->getTopItem());
    // Every computer item equals every other: the numbers tell an image
    // computer from the machine's own.
    const auto* shown = static_cast<const FXQDaBrowserItem*>(shownItem);
    if (shown && computer && shown->equals(computer) == 1 && shown->computer == computer->computer) return FALSE;
    // The old clone goes after the comparison above, which still reads it.
    delete shownItem;
    shownItem = computer ? computer->clone() : nullptr;
    return shownItem != nullptr;
}

FXbool FXQDaDiskList::defineColumn(FXQColumnDescription& column) {
    for (const ColumnEntry& entry : columns) {
        if (entry.id != column.id) continue;
        column.icon = nullptr;
        column.caption = displayString(entry.caption);
        column.flags = entry.flags;
        return TRUE;
    }
    // Ids outside the table, such as 1, are left to the base class.
    return FXQDaListView::defineColumn(column);
}

void FXQDaDiskList::addColumns() {
    for (const ColumnEntry& entry : columns) addColumn(entry.id);
}
