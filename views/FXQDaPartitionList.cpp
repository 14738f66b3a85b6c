/*
 * Lists the areas of disks in columns and sorts them by their figures rather than by the text
 * shown. One table gives each column its caption, flags and item text number; defineColumn reads
 * it to set up the header and refresh reads it to fill a row. Sorting goes from a header position
 * to a column id, then to compareHolders for numeric columns or to the base list for the others.
 * The options decide whether the list is recursive and whether it is sorted at all.
 */
#include "views/FXQDaPartitionList.h"

#include "framework/FXQHeader.h"
#include "framework/display_messages.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaBrowserItem.h"
#include "views/FXQIconGroup.h"

#include <cstdint>

namespace {

using List = FXQDaPartitionList;

// The holder item's texts.
enum : FXint {
    // These numbers are passed to the item's getText and are separate from the column ids. The
    // kind column shows TEXT_NAME, while the name column gets its text from the browser.
    TEXT_NAME = 0,
    TEXT_LABEL = 3,
    TEXT_LETTER = 4,
    TEXT_TYPE = 5,
    TEXT_ATTRIBUTES = 7,
    TEXT_SIZE = 8,
    TEXT_FREE = 9,
    TEXT_FREE_PERCENT = 10,
    TEXT_USED = 11,
    TEXT_USED_PERCENT = 12,
    TEXT_NUMBER = 13,
    TEXT_FIRST_SECTOR = 14,
    TEXT_LAST_SECTOR = 15,
};

constexpr FXuint stretchSort = COLUMN_STRETCH | COLUMN_SORTABLE;
// Columns with these flags start hidden and are also kept out of the sort menu.
constexpr FXuint offMenu = FXuint(COLUMN_HIDDEN) | FXuint(FXQIconList::COLUMN_NOT_IN_SORT_MENU);

// The table below is indexed by column id as well as walked in order, so the entry for an id must
// stand at that index. Moving one without renumbering the ids would give columns the wrong
// captions and texts. An itemText of -1 marks the name column, which refreshOrder leaves out.
struct ColumnEntry {
    FXint id;
    std::uint32_t caption;
    FXuint flags;
    FXint itemText;
};

// In the order the columns are added; a row fills them in the order of
// refreshOrder.
const ColumnEntry columns[List::COLUMN_COUNT] = {
    {List::COL_NAME, 1061, stretchSort | COLUMN_ALWAYS_SHOWN, -1},
    {List::COL_ATTRIBUTES, 1055, stretchSort | COLUMN_TEXT_CENTER, TEXT_ATTRIBUTES},
    {List::COL_LETTER, 1059, stretchSort | COLUMN_HIDDEN, TEXT_LETTER},
    {List::COL_LABEL, 1058, stretchSort | COLUMN_HIDDEN, TEXT_LABEL},
    {List::COL_SIZE, 1062, stretchSort | COLUMN_TEXT_RIGHT, TEXT_SIZE},
    {List::COL_FREE, 1056, stretchSort | COLUMN_TEXT_RIGHT, TEXT_FREE},
    {List::COL_FREE_PERCENT, 1057, stretchSort | offMenu | COLUMN_TEXT_RIGHT, TEXT_FREE_PERCENT},
    {List::COL_USED, 1066, stretchSort | COLUMN_HIDDEN | COLUMN_TEXT_RIGHT, TEXT_USED},
    {List::COL_USED_PERCENT, 1067, stretchSort | offMenu | COLUMN_TEXT_RIGHT, TEXT_USED_PERCENT},
    {List::COL_KIND, 1064, stretchSort, TEXT_NAME},
    {List::COL_TYPE, 1065, stretchSort | offMenu, TEXT_TYPE},
    {List::COL_NUMBER, 1060, stretchSort | COLUMN_HIDDEN, TEXT_NUMBER},
    {List::COL_FIRST_SECTOR, 1063, stretchSort | COLUMN_HIDDEN, TEXT_FIRST_SECTOR},
    {List::COL_LAST_SECTOR, 1054, stretchSort | COLUMN_HIDDEN, TEXT_LAST_SECTOR},
};

// The order in which a row fills its columns.
const FXint refreshOrder[] = {List::COL_ATTRIBUTES, List::COL_LABEL,        List::COL_SIZE,
                              List::COL_FREE,       List::COL_FREE_PERCENT, List::COL_USED,
                              List::COL_USED_PERCENT, List::COL_KIND,     List::COL_TYPE,
                              List::COL_NUMBER,     List::COL_FIRST_SECTOR, List::COL_LAST_SECTOR,
                              List::COL_LETTER};

// Compares instead of subtracting, because an unsigned difference does not fit a signed result:
// 3000000000 against 1 gives 1 here, while the difference read as a signed 32-bit number would be
// negative.
template <class T>
FXint order(T a, T b) {
    return a > b ? 1 : a < b ? -1 : 0;
}

// A row without a letter sorts after every lettered one.
std::uint32_t letterKey(const FXQDaHolder* h) { return h->letter ? std::uint32_t(std::uint16_t(h->letter)) : 0x7fffffffu; }

// Sizes and sectors are unsigned: areas of 2^31 sectors and more, and
// areas that start beyond sector 2^31, are large, not negative. The last
// sector needs 64 bits.
std::uint32_t usedSectors(const FXQDaHolder* h) { return h->size - h->free; }
// The start is widened before the addition. With start 4000000000 and size 1000000000 the sum is
// 5000000000; in 32 bits it would wrap to 705032704. The result is one past the last sector, which
// does not change the order since both sides are shifted alike.
std::uint64_t endSector(const FXQDaHolder* h) { return std::uint64_t(h->start) + h->size; }

FXint compareHolders(const FXQDaHolder* a, const FXQDaHolder* b, FXint id) {
    switch (id) {
    case List::COL_ATTRIBUTES: {
        // The active flag decides first and being primary only breaks ties, so in ascending order
        // an active area that is not primary comes after an inactive primary one.
        const FXint active = order((a->flags & DAITEM_ACTIVE) != 0, (b->flags & DAITEM_ACTIVE) != 0);
        return active ? active : order(a->kind == DA_PRIMARY, b->kind == DA_PRIMARY);
    }
    // A letter's key is at most 65535, well below the 0x7fffffff given to rows without one.
    case List::COL_LETTER: return order(letterKey(a), letterKey(b));
    case List::COL_SIZE: return order(a->size, b->size);
    case List::COL_FREE:
    // The percent columns order by sectors, not by the ratio: 100 free of 200 sorts before 150
    // free of 1000.
    case List::COL_FREE_PERCENT: return order(a->free, b->free);
    case List::COL_USED:
    case List::COL_USED_PERCENT: return order(usedSectors(a), usedSectors(b));
    case List::COL_TYPE: return order(a->type, b->type);
    case List::COL_NUMBER: return order(FXint(a->number), FXint(b->number));
    case List::COL_FIRST_SECTOR: return order(a->start, b->start);
    case List::COL_LAST_SECTOR: return order(endSector(a), endSector(b));
    default: return 0;
    }
}

// Whether the list orders the column by its own figures.
bool comparesFigures(FXint id) {
    // Label and kind are left to the base comparison, as is the name. The range test relies on the
    // other ids lying between COL_NAME and COLUMN_COUNT.
    return id > List::COL_NAME && id < List::COLUMN_COUNT && id != List::COL_LABEL && id != List::COL_KIND;
}

}  // namespace

// ---- rows ----

FXIMPLEMENT(FXQDaPartitionListItem, FXQDaListViewItem, NULL, 0)

FXQDaPartitionListItem::FXQDaPartitionListItem(FXQIconGroup* group, FXQBrowserItem* copy)
    : FXQDaListViewItem(group, copy) {}

void FXQDaPartitionListItem::refresh() {
    // The base loads the item first, so that the texts taken below come from loaded figures.
    FXQDaListViewItem::refresh();
    for (FXint id : refreshOrder) takeText(id, columns[id].itemText);
}

// ---- the list ----

FXIMPLEMENT(FXQDaPartitionList, FXQDaListView, NULL, 0)

FXQDaPartitionList::FXQDaPartitionList(FXComposite* parent, FXQBrowser* browser, FXuint options, FXint, FXint,
                                       FXint, FXint)
    : FXQDaListView(parent, browser, options) {}

FXbool FXQDaPartitionList::isRecursive() { return (options & PARTITIONLIST_ALL_LEVELS) != 0; }

FXbool FXQDaPartitionList::isSorted() { return (options & PARTITIONLIST_UNSORTED) == 0; }

FXQBrowserViewItem* FXQDaPartitionList::createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) {
    return new FXQDaPartitionListItem(static_cast<FXQIconGroup*>(group), copy);
}

FXbool FXQDaPartitionList::acceptItem(const FXQBrowserItem* item) {
    // Null items and kinds below DA_HOLDER are turned away, which lets the sorting treat rows as
    // holders. Without a disk browser no item counts as hidden.
    if (!item || item->getKind() < DA_HOLDER) return FALSE;
    FXQDaBrowser* daBrowser = getDaBrowser();
    return !(daBrowser && daBrowser->isItemHidden(item));
}

FXint FXQDaPartitionList::compareItems(FXQBrowserViewItem* a, FXQBrowserViewItem* b, FXint index) {
    // The index is a position in the header, not a column id, so the id has to come from the
    // column found there.
    const FXQColumnDescription* r = header->getColumn(index);
    if (!r || !a || !b || !a->item || !b->item || a->item->getKind() < DA_HOLDER || b->item->getKind() < DA_HOLDER ||
        !comparesFigures(r->id))
        return FXQDaListView::compareItems(a, b, index);
    // Both kinds were checked above, which is what the static casts depend on.
    return compareHolders(static_cast<const FXQDaHolder*>(a->item), static_cast<const FXQDaHolder*>(b->item), r->id);
}

FXbool FXQDaPartitionList::defineColumn(FXQColumnDescription& column) {
    // The range test guards the table access; ids outside it go to the base class.
    if (column.id < 0 || column.id >= COLUMN_COUNT) return FXQDaListView::defineColumn(column);
    const ColumnEntry& entry = columns[column.id];
    column.icon = nullptr;
    column.caption = displayString(entry.caption);
    column.flags = entry.flags;
    return TRUE;
}

void FXQDaPartitionList::addColumns() {
    // Columns are added before the sort is chosen, so the letter column is already there to sort
    // by. It is flagged hidden, yet still serves as the initial sort key.
    for (const ColumnEntry& entry : columns) addColumn(entry.id);
    // Saved settings, read after this, may choose another column. A list
    // kept in the model's order shows no column as sorted.
    if (isSorted()) sortByColumnId(COL_LETTER);
}
