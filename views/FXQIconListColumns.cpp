// The icon list's columns and its saved view settings.
#include "framework/FXQHeader.h"
#include "framework/display_messages.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXRegistry.h"
#include "views/FXQIconGroup.h"
#include "views/FXQIconItem.h"
#include "views/FXQIconList.h"

#include <algorithm>
#include <cmath>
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

FXint FXQIconList::availableColumnWidth() { return getViewportWidth() - vertical->getDefaultWidth(); }

namespace {

// Where a column stands in the shrinking walk.
enum class Stretch { Fixed, Free, Pinned };

FXint grown(FXint w, double factor) { return w + FXint(std::trunc(double(w) * factor)); }

}  // namespace

// Shares the spare width among the shown stretchable columns in proportion
// to their widths, or takes the missing width from them, never below a
// column's minimum; the last stretchable column then takes what is left.
// Hidden columns keep their widths and take no part.
void FXQIconList::stretchColumns() {
    const FXint available = availableColumnWidth();
    const FXint n = header->getNumItems();
    std::vector<FXint> w(size_t(n), 0), mark(size_t(n), 0);
    std::vector<Stretch> state(size_t(n), Stretch::Fixed);
    FXint total = 0, stretchTotal = 0;
    bool anyStretch = false;
    for (FXint i = 0; i < n; ++i) {
        const FXQColumnDescription* r = header->getColumn(i);
        w[size_t(i)] = header->getColumnWidth(i);
        total += w[size_t(i)];
        if (r && (r->flags & COLUMN_STRETCH) && header->isColumnShown(i)) {
            state[size_t(i)] = Stretch::Free;
            stretchTotal += w[size_t(i)];
            anyStretch = true;
        }
        mark[size_t(i)] = w[size_t(i)];
    }
    if (!anyStretch) return;

    FXint diff = available - total;
    // Stretchable columns without width have nothing to share by: the
    // last-column fit alone gives them the rest.
    if (diff != 0 && available != stretchedWidth && stretchTotal != 0) {
        if (diff > 0) {
            const double factor = double(diff) / double(stretchTotal);
            for (FXint i = 0; i < n; ++i)
                if (state[size_t(i)] == Stretch::Free) mark[size_t(i)] = grown(w[size_t(i)], factor);
        } else {
            while (stretchTotal != 0) {
                const double factor = double(diff) / double(stretchTotal);
                bool pinned = false;
                for (FXint i = 0; i < n && !pinned; ++i) {
                    if (state[size_t(i)] != Stretch::Free) continue;
                    const FXint minWidth = std::max(header->getColumn(i)->minWidth, 0);
                    const FXint shrunk = grown(w[size_t(i)], factor);
                    mark[size_t(i)] = shrunk;
                    if (shrunk <= 0 || shrunk < minWidth) {
                        state[size_t(i)] = Stretch::Pinned;
                        mark[size_t(i)] = minWidth;
                        stretchTotal -= w[size_t(i)];
                        // What the pinned column keeps is taken off the
                        // difference; the last-column fit evens out the rest.
                        diff -= w[size_t(i)] - minWidth;
                        pinned = true;
                    }
                }
                if (!pinned) break;
            }
        }
        for (FXint i = 0; i < n; ++i)
            if (state[size_t(i)] != Stretch::Fixed) header->setItemSize(i, mark[size_t(i)]);
    }
    fitLastColumn();
    stretchedWidth = available;
}

// Gives the width still free (or missing) to the last shown stretchable
// column that can take it without going below its minimum.
void FXQIconList::fitLastColumn() {
    FXint free = availableColumnWidth();
    for (FXint i = 0; i < header->getNumItems(); ++i) free -= header->getColumnWidth(i);
    for (FXint i = header->getNumItems() - 1; i >= 0; --i) {
        const FXQColumnDescription* r = header->getColumn(i);
        if (!r || !(r->flags & COLUMN_STRETCH) || !header->isColumnShown(i)) continue;
        const FXint w = header->getColumnWidth(i) + free;
        if (w > 0 && w >= r->minWidth) {
            header->setItemSize(i, w);
            return;
        }
    }
}

FXint FXQIconList::compareItems(FXQBrowserViewItem* a, FXQBrowserViewItem* b, FXint index) {
    const FXQColumnDescription* r = header->getColumn(index);
    if (!r || !a || !b) return 0;
    auto sign = [](auto d) -> FXint { return d > 0 ? 1 : d < 0 ? -1 : 0; };
    if (r->id == FXQIconItem::CHECK_COLUMN)
        return FXint(browser->isItemMarked(a->item) ? 1 : 0) - FXint(browser->isItemMarked(b->item) ? 1 : 0);
    if (r->flags & COLUMN_COMPARE_TAGS) {
        const auto ta = static_cast<std::int32_t>(a->item->tag), tb = static_cast<std::int32_t>(b->item->tag);
        return ta > tb ? 1 : ta < tb ? -1 : 0;
    }
    const FXWString ta = static_cast<FXQIconItem*>(a)->getText(r->id);
    const FXWString tb = static_cast<FXQIconItem*>(b)->getText(r->id);
    if (r->flags & COLUMN_COMPARE_NUMBERS) {
        const FXdouble da = FXDoubleVal(ta), db = FXDoubleVal(tb);
        return da > db ? 1 : da < db ? -1 : 0;
    }
    // Code unit by code unit: upper case before lower case, a prefix first.
    return sign(ta.compare(tb));
}

void FXQIconList::sortByColumnId(FXint id) {
    const FXint index = header->findColumn(id);
    if (index >= 0) sortByColumn(*header->getColumn(index));
}

void FXQIconList::sortByColumn(FXQColumnDescription& column) {
    const FXQColumnDescription* sorted = header->getColumn(sortColumn);
    if (sorted && sorted->id == column.id)
        column.order = column.order == 1 ? -1 : 1;  // asked again: the other way round
    else if (column.order == 0)
        column.order = 1;  // the first time ascending, later as it was last
    const FXint index = header->findColumn(column.id);
    if (index < 0) return;
    sortColumn = index;
    sortDirection = column.order;
    sortItems();
    recalc();
}

FXint FXQIconList::onHeaderChanged(FXObject*, FXSelector, void* ptr) {
    for (FXQTerminal* g : root.getChildren()) g->recalc();
    if (reinterpret_cast<std::intptr_t>(ptr) == -1) autoSizeColumns();
    return 1;
}

FXint FXQIconList::onCmdHeader(FXObject*, FXSelector, void* ptr) {
    FXQColumnDescription* r = header->getColumn(FXint(reinterpret_cast<std::intptr_t>(ptr)));
    if (r && (r->flags & COLUMN_SORTABLE)) sortByColumn(*r);
    return 1;
}

FXint FXQIconList::onUpdHeader(FXObject*, FXSelector, void*) {
    for (FXint i = 0; i < header->getNumItems(); ++i) {
        const FXQColumnDescription* r = header->getColumn(i);
        FXuchar arrow = 2;  // none
        if (i == sortColumn && r && r->order == 1) arrow = 1;
        if (i == sortColumn && r && r->order == -1) arrow = 0;
        if (header->getArrowDir(i) != arrow) header->setArrowDir(i, arrow);
    }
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
