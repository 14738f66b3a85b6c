// The icon list's columns and its saved view settings.
#include "framework/FXQHeader.h"
#include "framework/column_fitting.h"
#include "framework/display_messages.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXRegistry.h"
#include "views/FXQIconGroup.h"
#include "views/FXQIconItem.h"
#include "views/FXQIconList.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint32_t text_name_column = 440;
const FXWString keyViewStyle(u"ViewStyle");
const FXWString keySortColumn(u"SortColumn");
const FXWString keySortOrder(u"SortOrder");
const FXWString keyColumns(u"Columns");

}  // namespace

void FXQIconList::addColumn(FXint id) {
    FXQColumnDescription column;
    column.id = id;
    column.width = -1;
    column.minWidth = -1;
    column.flags = COLUMN_STRETCH | COLUMN_SORTABLE;
    column.order = 0;
    if (!defineColumn(column)) return;
    // The header's item factory copies the record; the size starts at 0.
    const FXint index = header->appendItemText(column.caption, nullptr, 0, &column, FALSE);
    if (index >= 0 && header->getItemSize(index) < 0) header->setItemSize(index, 0);
}

FXbool FXQIconList::defineColumn(FXQColumnDescription& column) {
    column.icon = nullptr;
    if (column.id == 0) {
        column.caption = displayString(text_name_column);
        column.flags = COLUMN_STRETCH | COLUMN_ALWAYS_SHOWN;
    } else if (column.id == FXQIconItem::CHECK_COLUMN) {
        column.caption = FXWString();
        column.flags = COLUMN_STRETCH | COLUMN_HIDDEN | COLUMN_ALWAYS_SHOWN | COLUMN_NOT_IN_MENU | COLUMN_ICON_CENTER;
    }
    return TRUE;
}

void FXQIconList::addColumns() {}

void FXQIconList::autoSizeColumns() {
    // Measured without items, a column would keep the caption's width for
    // good (the check-box column shown by the first notice of a marking
    // browser among them): wait for the first items.
    if (getNumItems() == 0) return;
    for (FXint i = 0; i < header->getNumItems(); ++i) {
        FXQColumnDescription* r = header->getColumn(i);
        if (!r) continue;
        if (r->minWidth == -1) {
            FXint w = header->getItemNaturalWidth(i);
            for (FXQViewPosition p = first(); !p.atEnd; p = next(p))
                w = std::max(w, static_cast<FXQIconItem*>(p.viewItem())->getColumnNaturalWidth(r->id));
            r->minWidth = w;
        }
        if (r->width == -1 && header->getColumnWidth(i) < 1) header->setItemSize(i, r->minWidth);
    }
}

void FXQIconList::stretchColumns() {
    const FXint available = getViewportWidth() - vertical->getDefaultWidth();
    std::vector<FittedColumn> fitted;
    for (FXint i = 0; i < header->getNumItems(); ++i) {
        const FXQColumnDescription* r = header->getColumn(i);
        FittedColumn f;
        f.width = header->getItemSize(i);
        f.minWidth = r ? r->minWidth : -1;
        f.stretch = r && (r->flags & COLUMN_STRETCH);
        f.hidden = !header->isColumnShown(i);
        fitted.push_back(f);
    }
    if (!fitColumns(fitted, available, stretchedWidth)) return;
    for (FXint i = 0; i < header->getNumItems(); ++i)
        if (!fitted[size_t(i)].hidden) header->setItemSize(i, fitted[size_t(i)].width);
}

FXint FXQIconList::onHeaderChanged(FXObject*, FXSelector, void* ptr) {
    for (FXQTerminal* g : root.getChildren()) g->recalc();
    if (reinterpret_cast<std::intptr_t>(ptr) == -1) autoSizeColumns();
    return 1;
}

void FXQIconList::saveState() {
    const FXWString& key = getStateKey();
    if (key.isEmpty()) return;
    FXRegistry* reg = getApp()->getRegistry();
    if (!reg) return;
    reg->writeIntEntry(key, keyViewStyle, viewStyle);
    if (const FXQColumnDescription* sorted = header->getColumn(sortColumn)) {
        reg->writeIntEntry(key, keySortColumn, sorted->id);
        reg->writeIntEntry(key, keySortOrder, sorted->order);
    }
    FXWString shown;
    for (FXint i = 0; i < header->getNumItems(); ++i) {
        const FXQColumnDescription* r = header->getColumn(i);
        if (!r || !header->isColumnShown(i)) continue;
        shown.append(FXStringVal(r->id));
        shown.append(u',');
    }
    reg->writeStringEntry(key, keyColumns, shown);
}

FXint FXQIconList::restoreState() {
    const FXWString& key = getStateKey();
    if (key.isEmpty()) return FALSE;
    FXRegistry* reg = getApp()->getRegistry();
    if (!reg) return FALSE;
    setViewStyle(reg->readIntEntry(key, keyViewStyle, viewStyle));
    const FXint sorted = reg->readIntEntry(key, keySortColumn, -1);
    const FXint index = sorted == -1 ? -1 : header->findColumn(sorted);
    if (index >= 0) {
        sortColumn = index;
        sortDirection = reg->readIntEntry(key, keySortOrder, sortDirection);
        header->getColumn(index)->order = sortDirection;
    }
    const FXWString shown = reg->readStringEntry(key, keyColumns, FXWString());
    if (shown.isEmpty()) return TRUE;
    for (FXint i = 0; i < header->getNumItems(); ++i)
        if (FXQColumnDescription* r = header->getColumn(i)) r->flags |= COLUMN_HIDDEN;
    // The first empty field ends the list; the closing comma gives one.
    for (FXint field = 0;; ++field) {
        const FXWString text = shown.section(field, u',');
        if (text.isEmpty()) break;
        const FXint column = header->findColumn(FXIntVal(text));
        if (column >= 0) header->getColumn(column)->flags &= ~FXuint(COLUMN_HIDDEN);
    }
    header->recalc();
    recalc();
    return TRUE;
}
