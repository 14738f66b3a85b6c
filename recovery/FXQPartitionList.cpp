/*
 * Lists the regions of one disk as rows with switchable columns. fillItems walks the model's
 * sorted holders and makes one row for each; the row copies what it needs in refresh and later
 * answers text, icon and comparison from that copy, without asking the model again. One bit names
 * a column throughout: it is the header id, the flag in columnMask and the id handed to the row's
 * methods. onModelChanged refreshes the list when the model's sorted disk differs from the
 * remembered one, then selects the row of the model's current object. The row icons are static and
 * shared between lists.
 */
#include "recovery/FXQPartitionList.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "recovery/partition_icons.h"
#include "recovery/recovery_texts.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXMenuCommand.h"
#include "toolkit/FXPopup.h"

FXIMPLEMENT(FXQPartitionListItem, FXQListViewItem, NULL, 0)

FXDEFMAP(FXQPartitionList) FXQPartitionListMap[] = {
    FXMAPFUNC(SEL_CHANGED, 0, FXQPartitionList::onModelChanged),
    FXMAPFUNC(SEL_SELECTED, FXQListView::ID_LIST, FXQListView::onListSelected),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, FXQListView::ID_LIST, FXQPartitionList::onListRightPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, FXQListView::ID_LIST, FXQPartitionList::onListRightRelease),
    FXMAPFUNCS(SEL_UPDATE, FXQPartitionList::ID_COLUMN_FIRST, FXQPartitionList::ID_COLUMN_LAST,
               FXQPartitionList::onUpdColumn),
    FXMAPFUNCS(SEL_COMMAND, FXQPartitionList::ID_COLUMN_FIRST, FXQPartitionList::ID_COLUMN_LAST,
               FXQPartitionList::onCmdColumn),
};

FXIMPLEMENT(FXQPartitionList, FXQListView, FXQPartitionListMap, ARRAYNUMBER(FXQPartitionListMap))

namespace {

// One column: its bit, the text number of its caption, its header flags, the menu command that
// toggles it and the text number of its menu entry.
struct column_row {
    FXint bit;
    std::uint32_t title;
    FXuint flags;
    FXuint command;
    std::uint32_t menuText;
};

// The menu takes its entries in this order, which is ascending bit order and so also the order in
// which createColumns adds columns. columnForCommand computes the bit from the command instead of
// looking here, so bits and commands must stay in step.
constexpr column_row columns[] = {
    {PCOL_LETTER, 1000, 0x420, 60, 1032},       {PCOL_FLAGS, 994, 0x121, 62, 1027},
    {PCOL_LABEL, 997, 0x120, 63, 1030},         {PCOL_SIZE, 1001, 0x120, 64, 1025},
    {PCOL_FREE, 995, 0x120, 65, 1028},          {PCOL_FREE_PERCENT, 996, 0x120, 66, 1029},
    {PCOL_USED, 1005, 0x122, 67, 1036},         {PCOL_USED_PERCENT, 1006, 0x120, 68, 1037},
    {PCOL_TYPE, 1003, 0x120, 69, 1034},         {PCOL_TYPE_BYTE, 1004, 0x120, 70, 1035},
    {PCOL_NUMBER, 999, 0x120, 71, 1031},        {PCOL_BEGIN, 1002, 0x120, 72, 1033},
    {PCOL_LAST, 993, 0x120, 73, 1026},
};

// Letter, flags, label, size, free space and type: 0x200 + 0x20 + 0x10 + 0x08 + 0x04 + 0x01.
constexpr FXuint DEFAULT_COLUMNS = 0x23D;
constexpr FXuint COLUMN_MENU_OPTIONS = 0x6000;  // raised, thick frame

// Gives a null pointer for a bit without a row here, such as PCOL_STATE, so the result has to be
// tested.
const column_row* columnRow(FXint bit) {
    for (const column_row& c : columns)
        if (c.bit == bit) return &c;
    return nullptr;
}

FXWString sizeText(double bytes, FXint unit, FXint digits) {
    icu::UnicodeString out;
    format_size(out, bytes, unit, digits);
    return FXWString(out);
}

// part * 100 / whole, truncated; only the low 32 bits count, and 0 reads
// "<1". A region of no bytes has no share of anything.
FXWString percentText(double part, double whole) {
    // 199 of 200 gives 99.5 and reads 99; 1 of 200 gives 0.5, is cut to 0 and reads "<1".
    const double q = whole != 0 ? std::trunc(part * 100.0 / whole) : 0.0;
    // The step through 64 bits keeps the conversion defined for negative quotients and those past
    // 32 bits, and the finite test keeps infinity and NaN out of it.
    const FXint low = std::isfinite(q) ? FXint(std::uint32_t(std::int64_t(q))) : 0;
    if (low == 0) return FXWString(u"<1");
    return FXStringVal(low);
}

// Compares instead of subtracting because sector counts are unsigned: 0 minus 3000000000 would
// wrap to 1294967296 and claim that 0 is the larger.
template <class T>
FXint threeWay(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

FXWString decimal64(std::int64_t v) {
    FXWString s;
    s.format(u"%lld", static_cast<long long>(v));
    return s;
}

}  // namespace

FXQPartitionListItem::FXQPartitionListItem(FXIcon** table) : icons(table) {}

// The text is emptied first, so a FALSE answer leaves nothing of an earlier cell behind. FALSE
// says that the region has no such value; the flags, label and size columns may also answer TRUE
// with an empty text.
FXbool FXQPartitionListItem::getCellText(FXint id, FXWString& text, FXint) {
    text.remove();
    const FXbool freeKnown = (flags & PI_FREE_KNOWN) != 0;
    const double bytes = double(sizeBytes());
    const double freeB = double(freeBytes());
    switch (id) {
    case PCOL_LETTER:
        if (!letter) return FALSE;
        text.append(char16_t(letter));
        text.append(u':');
        return TRUE;
    case PCOL_FLAGS: {
        // An empty text marks the first name, which gets no comma, so this relies on the text
        // having been cleared above.
        auto add = [&text](std::uint32_t n) {
            if (!text.isEmpty()) text.append(u',');
            text.append(recoveryText(n));
        };
        if (flags & PI_PRIMARY) add(recovery_message::flag_primary);
        if (flags & PI_ACTIVE) add(recovery_message::flag_active);
        if (flags & PI_HIDDEN) add(recovery_message::flag_hidden);
        return TRUE;
    }
    case PCOL_LABEL: text = FXQPartitionItem::label; return TRUE;
    case PCOL_SIZE:
        // A region that is neither a partition nor a free area, such as a partition table, keeps
        // an empty size cell.
        if (describesPartition() || (flags & PI_FREE)) text = sizeText(bytes, sizeUnit, sizeDigits);
        return TRUE;
    case PCOL_FREE:
        if (!freeKnown) return FALSE;
        text = sizeText(freeB, sizeUnit, sizeDigits);
        return TRUE;
    case PCOL_FREE_PERCENT:
        if (!freeKnown) return FALSE;
        text = percentText(freeB, bytes);
        return TRUE;
    case PCOL_USED:
        if (!freeKnown) return FALSE;
        // Worked out from size and free space rather than from the item's used field, so that the
        // used and free byte figures add up to the size.
        text = sizeText(bytes - freeB, sizeUnit, sizeDigits);
        return TRUE;
    case PCOL_USED_PERCENT:
        if (!freeKnown) return FALSE;
        // The two shares are truncated separately and may add up to 99: with 1 of 3 sectors free
        // the cells read 33 and 66.
        text = percentText(bytes - freeB, bytes);
        return TRUE;
    case PCOL_TYPE: text = typeText(); return TRUE;
    case PCOL_TYPE_BYTE:
        if (!(flags & (PI_PARTITION | PI_TABLE))) return FALSE;
        text.format(u"%Xh", unsigned(type));
        // A number that begins with a letter gets a leading zero: type byte 0xA5 reads 0A5h, while
        // 0x83 stays 83h.
        if (text.charAt(0) >= u'A' && text.charAt(0) <= u'F') text.insert(0, u'0');
        return TRUE;
    case PCOL_NUMBER:
        if (number == 0) return FALSE;
        text = FXStringVal(number);
        return TRUE;
    case PCOL_BEGIN: text = decimal64(begin); return TRUE;
    // The sum is formed in 64 bits so that it can pass 2^32 without wrapping. Begin 63 and size
    // 100 give 162; an empty region at sector 0 gives -1.
    case PCOL_LAST: text = decimal64(std::int64_t(begin) + std::int64_t(size) - 1); return TRUE;
    default: return FALSE;
    }
}

FXbool FXQPartitionListItem::getCellIcon(FXint id, FXIcon*& ic) {
    if (id != PCOL_LETTER || !icons) return FALSE;
    // A partition table in the primary table is primary too, but tables
    // get no icon.
    FXint index = -1;
    // Hidden is tested before active, so a partition that is both gets the hidden picture.
    if ((flags & PI_PRIMARY) && describesPartition())
        index = (flags & PI_HIDDEN) ? PICON_HIDDEN_PRIMARY : (flags & PI_ACTIVE) ? PICON_ACTIVE : PICON_PRIMARY;
    else if (describesPartition())
        index = (flags & PI_HIDDEN) ? PICON_HIDDEN_LOGICAL : PICON_LOGICAL;
    else if (flags & PI_FREE)
        index = PICON_FREE;
    if (index < 0) return FALSE;
    ic = icons[index];
    // A picture that could not be made leaves NULL in the table, and the cell then reports that it
    // has no icon.
    return ic != NULL;
}

// Orders two rows by one column. The letter column goes by partition number, not by letter, and
// columns without a case here compare as equal, as does a row of another class.
FXint FXQPartitionListItem::compare(FXQListViewItem* other, FXint id) {
    const auto* o = dynamic_cast<FXQPartitionListItem*>(other);
    if (!o) return 0;
    switch (id) {
    case PCOL_LETTER: return threeWay(number, o->number);
    // The leading :: is needed because the member function compare hides the free function for
    // strings.
    case PCOL_LABEL: return threeWay(::compare(FXQPartitionItem::label, o->FXQPartitionItem::label), 0);
    case PCOL_SIZE: return threeWay(size, o->size);
    case PCOL_FREE: return threeWay(freeSectors, o->freeSectors);
    case PCOL_TYPE: return threeWay(type, o->type);
    default: return 0;
    }
}

// The table belongs to the list class, so the pointer is overwritten and nothing is freed.
FXQPartitionListItem::~FXQPartitionListItem() { icons = fxInvalidPointer<FXIcon*>(); }

// Filled by the constructor that takes listCount from 0 to 1 and released by the destructor that
// brings it back to 0.
FXIcon* FXQPartitionList::rowIcons[PICON_COUNT] = {};
FXint FXQPartitionList::listCount = 0;

FXQPartitionList::FXQPartitionList() : columnMask(DEFAULT_COLUMNS), columnMenu(NULL), sortDisk(0) {}

FXQPartitionList::FXQPartitionList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                                   FXint w, FXint h)
    : FXQListView(p, tgt, sel, opts, x, y, w, h), columnMask(DEFAULT_COLUMNS), sortDisk(0) {
    columnMenu = new FXPopup(this, COLUMN_MENU_OPTIONS);
    for (const column_row& c : columns)
        new FXMenuCommand(columnMenu, recoveryText(c.menuText), NULL, this, c.command, 0);
    setContextMenu(columnMenu);
    if (listCount++ == 0) {
        for (FXint i = 0; i < PICON_COUNT; i++) {
            const FXQIconPicture& picture = fxqPartitionIconPictures[i];
            rowIcons[i] = getApp()->createIcon(picture.data, picture.size, IMAGE_THREESTATE | IMAGE_OPAQUE, 0xff000000);
            // A list built while the application is already running creates its new icons at once;
            // otherwise they wait for create.
            if (rowIcons[i] && getApp()->isInitialized()) rowIcons[i]->create();
        }
    }
}

void FXQPartitionList::create() {
    for (FXIcon* icon : rowIcons)
        if (icon) icon->create();
    FXQListView::create();
    // The popup is a shell of its own and not a child window of the list, so the base class's
    // create does not reach it.
    columnMenu->create();
}

FXIcon* FXQPartitionList::getRowIcon(FXint index) {
    return index >= 0 && index < PICON_COUNT ? rowIcons[index] : NULL;
}

// The arguments are ignored: fillItems calls refresh on the new row, which brings its contents
// from the model.
FXQListViewItem* FXQPartitionList::createItem(const FXWString&, FXIcon*, void*) {
    return new FXQPartitionListItem(rowIcons);
}

// An id without a table row leaves the description as it came and still answers TRUE.
FXbool FXQPartitionList::describeColumn(FXQColumnDescription& desc) {
    if (const column_row* c = columnRow(desc.id)) {
        desc.caption = recoveryText(c->title);
        desc.flags = c->flags;
    }
    return TRUE;
}

// Needs one option that fits the region. A partition table that is neither a partition nor free
// fits none, while an item without a holder counts as a partition here.
FXbool FXQPartitionList::isSelectable(const FXQPartitionItem& item) const {
    if ((options & PARTITIONLIST_PRIMARY) && item.describesPartition() && (item.flags & PI_PRIMARY)) return TRUE;
    if ((options & PARTITIONLIST_FREE) && (item.flags & PI_FREE)) return TRUE;
    if ((options & PARTITIONLIST_LOGICAL) && item.describesPartition() && !(item.flags & PI_PRIMARY)) return TRUE;
    return FALSE;
}

// Setting the holder to 0 starts the walk before the first region; each api_next_sort step makes
// the next one current, until the holder reads 0 again. The disk and holder that were current are
// put on the model's stack beforehand and come back with the pop at the end, so the loop must not
// be left without reaching it.
void FXQPartitionList::fillItems() {
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_cur_disk);
    model_set(api_push, api_holder);
    model_set(api_holder, 0);
    for (;;) {
        model_set(api_next_sort, 0);
        if (model_get(api_holder) == 0) break;
        FXQListViewItem* row = createItem(FXWString(), NULL, NULL);
        auto* item = dynamic_cast<FXQPartitionItem*>(row);
        // Reads whatever object is current in the model, so it has to run before the next step of
        // the walk.
        if (item) item->refresh(FALSE);
        appendItem(row);
        const FXint index = list->getNumItems() - 1;
        // With LISTVIEW_NOSELECT each row is enabled, whatever isSelectable says.
        if ((item && isSelectable(*item)) || (options & LISTVIEW_NOSELECT))
            list->enableItem(index);
        else
            list->disableItem(index);
    }
    recalc();
    model_set(api_pop, api_stack_mark);
}

// The loop ends when the bit is shifted out of the 32-bit value and becomes 0.
void FXQPartitionList::createColumns() {
    for (FXuint bit = 1; bit != 0; bit <<= 1)
        if (columnMask & bit) addColumn(FXint(bit));
}

// Builds a new identity that the caller deletes. It is NULL for an index out of range or a row
// that is no partition item.
FXQListViewItemId* FXQPartitionList::getItemId(FXint index) {
    if (index < 0 || index >= list->getNumItems()) return NULL;
    auto* item = dynamic_cast<FXQPartitionItem*>(retrieveItem(index));
    if (!item) return NULL;
    return newPartitionItemId(item->describesPartition(), item->id, item->disk, item->begin);
}

// Command 64 gives PCOL_FLAGS << 2, which is 0x10 or PCOL_SIZE; 73 gives 0x2000, PCOL_LAST. 61
// falls between the two tests and gives 0.
FXint FXQPartitionList::columnForCommand(FXuint id) {
    if (id == ID_COLUMN_FIRST) return PCOL_LETTER;
    if (id >= 62 && id <= ID_COLUMN_LAST) return PCOL_FLAGS << (id - 62);
    return 0;
}

FXint FXQPartitionList::onModelChanged(FXObject*, FXSelector, void*) {
    const FXuint d = FXuint(model_get(api_sort_disk));
    if (d != sortDisk) {
        sortDisk = d;
        propagateChanges(~0u);
    }
    // Taken after a possible refill, which restores the model's current object when its walk is
    // over.
    const FXQPartitionItemId current(FXQPartitionItemId::from_model);
    selectItem(findItem(current), FALSE);
    return 1;
}

// Passed on as a left press, so that a right click picks the row under the pointer before the menu
// appears.
FXint FXQPartitionList::onListRightPress(FXObject*, FXSelector, void* ptr) {
    list->handle(list, FXSEL(SEL_LEFTBUTTONPRESS, 0), ptr);
    return 1;
}

FXint FXQPartitionList::onListRightRelease(FXObject*, FXSelector, void* ptr) {
    list->handle(list, FXSEL(SEL_LEFTBUTTONRELEASE, 0), ptr);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // A press that turned into a drag posts no menu. The pointer argument tells whether a row was
    // hit: 1 on a row, NULL on empty space.
    if (event && !event->moved) {
        const FXbool onRow = list->getItemAt(event->win_x, event->win_y) >= 0;
        handle(this, FXSEL(SEL_COMMAND, ID_POST), onRow ? reinterpret_cast<void*>(1) : NULL);
    }
    return 1;
}

FXint FXQPartitionList::onUpdColumn(FXObject* sender, FXSelector sel, void*) {
    const FXint bit = columnForCommand(FXSELID(sel));
    sender->handle(this, FXSEL(SEL_COMMAND, (columnMask & FXuint(bit)) ? FXMenuCommand::ID_CHECK
                                                                          : FXMenuCommand::ID_UNCHECK),
                   NULL);
    // The letter column's entry is greyed, so the menu cannot switch that column off.
    if (bit == PCOL_LETTER) sender->handle(this, FXSEL(SEL_COMMAND, ID_DISABLE), NULL);
    return 1;
}

FXint FXQPartitionList::onCmdColumn(FXObject*, FXSelector sel, void*) {
    // Exclusive or flips the column's bit; a command without a column gives 0 and changes nothing.
    columnMask ^= FXuint(columnForCommand(FXSELID(sel)));
    header->clearItems(FALSE);
    createColumns();
    sizeAutomaticColumns();
    const FXint n = header->getNumItems();
    if (n > 0) {
        FXint sum = 0;
        for (FXint i = 0; i < n; i++) sum += header->getItemSize(i);
        // Spreads the difference between header and columns evenly: a header of 500 and three
        // columns totalling 410 give each 30 more. When the columns are too wide the share is
        // negative and they shrink. The remainder of the division is left over.
        const FXint share = (header->getWidth() - sum) / n;
        for (FXint i = 0; i < n; i++) header->setItemSize(i, header->getItemSize(i) + share);
    }
    return 1;
}

FXQPartitionList::~FXQPartitionList() {
    if (--listCount == 0) {
        for (FXIcon*& icon : rowIcons) {
            if (icon) getApp()->releaseImage(icon);
            // Cleared so that no stale pointer stays in the static table once the last list is
            // gone.
            icon = NULL;
        }
    }
    delete columnMenu;
    columnMenu = fxInvalidPointer<FXPopup>();
}
