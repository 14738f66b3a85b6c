/*
 * Builds the rows, groups and first column that lists of disk items share. createItem wraps a copy
 * of a browser item in a row, and itemCreated then has the row load and fill itself before the
 * browser supplies its icons and name. A derived list can return its own row type, whose refresh
 * fills further columns through takeText. Items and browser are reached by dynamic casts, and
 * where one fails the disk-specific step is left out.
 */
#include "views/FXQDaListView.h"

#include "framework/display_messages.h"
#include "toolkit/FXIcon.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQIconGroup.h"

#include <cstdint>

namespace {

constexpr std::uint32_t text_partition_column = 1061;

}  // namespace

// ---- rows ----

FXIMPLEMENT(FXQDaListViewItem, FXQIconItem, NULL, 0)

FXQDaListViewItem::FXQDaListViewItem(FXQIconGroup* group, FXQBrowserItem* copy) : FXQIconItem(group, copy) {}

FXQDaBrowserItem* FXQDaListViewItem::daItem() const { return dynamic_cast<FXQDaBrowserItem*>(item); }

void FXQDaListViewItem::setIcon(FXint column, FXIcon* icon, FXint size) {
    FXQIconItem::setIcon(column, icon, size);
    // A null icon still reaches the base but has nothing to create.
    if (icon) icon->create();
}

void FXQDaListViewItem::refresh() {
    if (FXQDaBrowserItem* da = daItem()) da->load();
}

void FXQDaListViewItem::takeText(FXint column, FXint itemText) {
    const FXQDaBrowserItem* da = daItem();
    FXWString text;
    if (da && da->getText(itemText, text)) setText(column, text);
}

// ---- the list ----

FXDEFMAP(FXQDaListView) FXQDaListViewMap[] = {
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXQBrowserView::onQueryHelp),
};

FXIMPLEMENT(FXQDaListView, FXQIconList, FXQDaListViewMap, ARRAYNUMBER(FXQDaListViewMap))

FXQDaListView::FXQDaListView(FXComposite* parent, FXQBrowser* browser, FXuint options)
    : FXQIconList(parent, browser, options) {}

FXQDaBrowser* FXQDaListView::getDaBrowser() const { return dynamic_cast<FXQDaBrowser*>(browser); }

const void* FXQDaListView::getGroupKey(const FXQBrowserItem* item) {
    const auto* da = dynamic_cast<const FXQDaBrowserItem*>(item);
    if (!da || da->kind < DA_HOLDER) return nullptr;
    // The key is the disk number itself, not an address, so it must not be dereferenced. The
    // static cast relies on the kind test above.
    return reinterpret_cast<const void*>(std::uintptr_t(static_cast<const FXQDaHolder*>(da)->disk));
}

FXQBrowserViewGroup* FXQDaListView::createGroup(const void* key, const FXQBrowserItem* item) {
    auto* group = static_cast<FXQIconGroup*>(FXQIconList::createGroup(key, item));
    const auto* da = dynamic_cast<const FXQDaBrowserItem*>(item);
    const FXQDaBrowserItem* parent = da ? da->getParent() : nullptr;
    FXQDaBrowser* daBrowser = getDaBrowser();
    if (parent && parent->kind == DA_DISK && daBrowser) {
        // The disk is loaded before its name is asked for. An item whose direct parent is not a
        // disk leaves the caption as the base made it.
        const_cast<FXQDaBrowserItem*>(parent)->load();
        group->setCaption(daBrowser->getItemName(parent));
    }
    return group;
}

FXQBrowserViewItem* FXQDaListView::createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) {
    return new FXQDaListViewItem(static_cast<FXQIconGroup*>(group), copy);
}

void FXQDaListView::itemCreated(FXQBrowserViewItem* viewItem, const FXQBrowserItem* item) {
    auto* row = static_cast<FXQIconItem*>(viewItem);
    // Filling the row first means the browser's name is what column 0 ends up with, whatever a
    // derived refresh wrote there.
    row->refresh();
    FXQDaBrowser* daBrowser = getDaBrowser();
    if (!daBrowser) return;
    for (FXint size = 0; size < 3; ++size) row->setIcon(0, daBrowser->getItemIcon(item, size), size);
    row->setText(0, daBrowser->getItemName(item));
}

FXbool FXQDaListView::defineColumn(FXQColumnDescription& column) {
    if (column.id != 0) return FXQIconList::defineColumn(column);
    column.icon = nullptr;
    column.caption = displayString(text_partition_column);
    column.flags = COLUMN_STRETCH | COLUMN_SORTABLE | COLUMN_ALWAYS_SHOWN;
    return TRUE;
}

void FXQDaListView::addColumns() { addColumn(0); }
