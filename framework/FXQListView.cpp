/*
 * Stacks a column header over an item list inside a scroll area and keeps their positions, column
 * widths and sort order in step. Layout fits the columns, places both windows and then lets the
 * scroll area decide on its bars. Header clicks end in sortItems, and selection events from the
 * list are sent on to the target with the view as sender. The tooltip's queries come back through
 * the list to onCellTip, which repeats the geometry used for drawing. Derived classes supply
 * columns and rows through the virtual hooks.
 */
#include "framework/FXQListView.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "framework/FXQListTooltip.h"
#include "toolkit/FXFont.h"
#include "framework/column_fitting.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXScrollbar.h"

FXDEFMAP(FXQListView) FXQListViewMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXQListView::ID_HEADER, FXQListView::onCmdHeader),
    FXMAPFUNC(SEL_UPDATE, FXQListView::ID_HEADER, FXQListView::onUpdHeader),
    FXMAPFUNC(SEL_SELECTED, FXQListView::ID_LIST, FXQListView::onListSelected),
    FXMAPFUNC(SEL_DESELECTED, FXQListView::ID_LIST, FXQListView::onListDeselected),
    FXMAPFUNC(SEL_CHANGED, FXQListView::ID_LIST, FXQListView::onListChanged),
    FXMAPFUNC(SEL_COMMAND, ID_POST, FXQListView::onCmdPost),
    FXMAPFUNC(SEL_COMMAND, FXQListView::ID_CELL_TIP, FXQListView::onCellTip),
};

FXIMPLEMENT(FXQListView, FXScrollArea, FXQListViewMap, ARRAYNUMBER(FXQListViewMap))

namespace {
constexpr FXuint HEADER_OPTIONS = 0x2F000;         // tracking, button items, frame
constexpr FXuint STATIC_HEADER_OPTIONS = 0x27000;  // the same without button items
constexpr FXuint LIST_SCROLL_OPTIONS = HSCROLLER_NEVER | VSCROLLER_NEVER;
constexpr FXint VISIBLE_ROWS = 255;
}  // namespace

FXQListView::FXQListView() : list(NULL), tooltip(NULL), sortColumn(-1), fittedWidth(0), header(NULL), contextMenu(NULL) {}

FXQListView::FXQListView(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                         FXint h)
    : FXScrollArea(p, opts, x, y, w, h), sortColumn(-1), fittedWidth(0), contextMenu(NULL) {
    flags |= FLAG_ENABLED;
    // The list shows no bars of its own: the view's bars move it.
    list = new FXQList(this, VISIBLE_ROWS, this, ID_LIST, (opts & LISTVIEW_ITEMLIST_MASK) | LIST_SCROLL_OPTIONS);
    list->setView(this);
    // The tooltip's constructor reads the application and back colour from the list, so the list
    // must exist by now.
    tooltip = new FXQListTooltip(list, TOOLTIP_PERMANENT);
    const FXuint hopts =
        (opts & LISTVIEW_HEADER_STYLE_MASK) == LISTVIEW_STATIC_HEADER ? STATIC_HEADER_OPTIONS : HEADER_OPTIONS;
    header = new FXQHeader(this, this, ID_HEADER, hopts, 0, 0, 0, 0, 2, 2, 2, 2);
    target = tgt;
    message = sel;
}

void FXQListView::create() {
    FXScrollArea::create();
    // The columns have to exist before their automatic widths can be measured. Rows already in the
    // list at this point count towards those widths.
    createColumns();
    sizeAutomaticColumns();
    // The tooltip is built on the application and is not a child of the view, so the base class
    // does not create it; destroy has to mirror this.
    if (tooltip) {
        tooltip->create();
        tooltip->setFont(list->getFont());
        tooltip->hide();
    }
}

void FXQListView::destroy() {
    if (tooltip) tooltip->destroy();
    FXScrollArea::destroy();
}

// A minWidth of -1 marks an automatic column. It becomes the largest of the caption's natural
// width and the width needed by the rows: a caption of 60 and cells of 45 and 82 give 82. As the
// -1 is overwritten, a second call leaves the column alone.
void FXQListView::sizeAutomaticColumns() {
    const FXint n = header->getNumItems();
    for (FXint i = 0; i < n; i++) {
        FXQColumnDescription* col = header->getColumn(i);
        if (!col || col->minWidth != -1) continue;
        FXint need = header->getItemNaturalWidth(i);
        for (FXint r = 0; r < list->getNumItems(); r++) {
            FXQListViewItem* row = dynamic_cast<FXQListViewItem*>(list->retrieveItem(r));
            if (!row) continue;
            FXQCellLayout cell;
            // The huge width keeps texts from being shortened while they are measured.
            row->layoutCell(cell, *col, list, 0, 0, 0x3FFFFFFF, list->getItemHeight(r));
            need = std::max(need, cell.neededWidth);
        }
        col->minWidth = need;
    }
    for (FXint i = 0; i < n; i++) {
        FXQColumnDescription* col = header->getColumn(i);
        // A size of -1 takes the minimum just found; a column with a size of its own keeps it.
        if (col && header->getItemSize(i) == -1) header->setItemSize(i, col->minWidth);
    }
}

FXint FXQListView::headerHeight() const { return header && header->shown() ? header->getDefaultHeight() : 0; }

void FXQListView::fitColumns() {
    const FXint n = header->getNumItems();
    // The fitting works on a copy of the widths. The header is touched when the fit reports
    // success, and then just for columns whose width differs.
    std::vector<FittedColumn> cols(n);
    for (FXint i = 0; i < n; i++) {
        const FXQColumnDescription* col = header->getColumn(i);
        cols[i].width = header->getItemSize(i);
        cols[i].minWidth = col ? col->minWidth : -1;
        cols[i].stretch = col && (col->flags & COLUMN_STRETCH);
        cols[i].hidden = !header->isColumnShown(i);
    }
    const FXint available = width - (vertical->shown() ? vertical->getDefaultWidth() : 0);
    // The :: is needed because the member of the same name hides the free function.
    if (::fitColumns(cols, available, fittedWidth)) {
        for (FXint i = 0; i < n; i++)
            if (cols[i].width != header->getItemSize(i)) header->setItemSize(i, cols[i].width);
        list->update();
    }
}

void FXQListView::placeChildren() {
    FXint hh = 0;
    if (options & LISTVIEW_NOHEADER) {
        header->hide();
    } else {
        header->show();
        hh = header->getDefaultHeight();
    }
    // Fitting may change column widths, so it comes before the header's total width is read.
    fitColumns();
    const FXint hw = header->getDefaultWidth();
    header->position(pos_x, 0, hw, hh);
    const FXint vw = width - (vertical->shown() ? vertical->getDefaultWidth() : 0);
    const FXint vh = height - (horizontal->shown() ? horizontal->getDefaultHeight() : 0);
    // The window itself shifts sideways with pos_x, while vertical scrolling moves the rows inside
    // it. It is at least as wide as the visible area, so rows also cover the space right of the
    // last column.
    list->position(pos_x, hh, std::max(hw, vw), std::max(vh - hh, 0));
    // The list must know its new size before followView sets a position in it.
    list->layout();
    list->followView(pos_y);
    // One step of the vertical bar is one row, taking the first row's height for the others.
    if (list->getNumItems() > 0) vertical->setLine(list->getItemHeight(0));
}

void FXQListView::layout() {
    // Placed before the base layout, because the content size reported to it depends on the fitted
    // columns and on the header being shown.
    placeChildren();
    const FXbool vshown = vertical->shown();
    const FXbool hshown = horizontal->shown();
    FXScrollArea::layout();
    // The bars take room from the rows: place again when one came or went.
    if (vertical->shown() != vshown || horizontal->shown() != hshown) placeChildren();
    flags &= ~FLAG_DIRTY;
}

FXint FXQListView::getContentWidth() {
    FXint w = header->getDefaultWidth();
    // With the vertical bar alone on screen its width is taken off: a header of 400 and a bar of
    // 15 count as 385.
    if (vertical->shown() && !horizontal->shown()) w -= vertical->getDefaultWidth();
    return w;
}

FXQListView::Pos FXQListView::getContentHeight() {
    // The header stands inside the scrolled area, so its height is added here; makeItemVisible
    // takes it off the viewport again.
    return list->getContentHeight() + (header->shown() ? header->getDefaultHeight() : 0);
}

void FXQListView::moveContents(FXint x, Pos y) {
    // The position is stored before the children move, so the view already reports the new values
    // while they do. The header follows x alone and stays at the top.
    pos_x = x;
    pos_y = y;
    header->move(x, 0);
    list->move(x, headerHeight());
    list->followView(y);
}

void FXQListView::propagateChanges(FXuint) {
    FXQRefreshRequest request;
    // Both conditions must hold to keep the rows: the target answers non-zero and has set proceed
    // to 0. Without a target the view refills.
    if (target && target->handle(this, FXSEL(SEL_COMMAND, message), &request) && request.proceed == 0) return;
    list->clearItems(FALSE);
    fillItems();
}

FXQListViewItem* FXQListView::createItem(const FXWString& text, FXIcon* icon, void* ptr) {
    return new FXQListViewItem(text, icon, ptr, header);
}

// Choosing the sorted column again flips its order, while another column keeps the order it had
// last. For a column starting at order 0, repeated clicks give -1, 1, -1.
void FXQListView::sortByColumn(FXQColumnDescription* desc) {
    if (!desc) return;
    if (desc->id == sortColumn)
        desc->order = desc->order == 1 ? -1 : 1;
    else if (desc->order == 0)
        desc->order = -1;
    sortColumn = desc->id;
    sortItems();
}

FXbool FXQListView::describeColumn(FXQColumnDescription&) { return FALSE; }
void FXQListView::fillItems() {}
void FXQListView::createColumns() {}

void FXQListView::appendColumn(const FXQColumnDescription& desc) {
    FXQColumnDescription copy = desc;
    header->appendItem(header->createItem(copy.caption, NULL, 0, &copy), FALSE);
}

void FXQListView::addColumn(FXint id) {
    FXQColumnDescription desc;
    desc.id = id;
    if (describeColumn(desc)) appendColumn(desc);
}

void FXQListView::removeItem(FXint index, FXbool notify) { list->removeItem(index, notify); }

// This base identity is just the row's index, so it names a position. Rows that must be found
// again after sorting or refilling need an override.
FXQListViewItemId* FXQListView::getItemId(FXint index) { return new FXQListViewItemId(index); }

FXQColumnDescription* FXQListView::findColumn(FXint id) const {
    return header ? header->getColumn(header->findColumn(id)) : NULL;
}

FXint FXQListView::getNumItems() const { return list->getNumItems(); }

FXQListViewItem* FXQListView::retrieveItem(FXint index) const {
    return static_cast<FXQListViewItem*>(list->retrieveItem(index));
}

void FXQListView::appendItem(FXQListViewItem* item) {
    // The row reads its columns from the header; without one its height is 0 and it draws no
    // cells.
    item->setHeader(header);
    list->appendItem(item, FALSE);
}

void FXQListView::replaceItem(FXint index, FXQListViewItem* item) {
    item->setHeader(header);
    list->replaceItem(index, item, FALSE);
}

FXQListViewItem* FXQListView::getCurrentItem() const {
    const FXint cur = list->getCurrentItem();
    return cur >= 0 ? retrieveItem(cur) : NULL;
}

FXint FXQListView::findItem(const FXQListViewItemId& id) {
    for (FXint i = 0; i < list->getNumItems(); i++) {
        // getItemId hands over a new object for each row asked, which is freed here at the end of
        // every pass.
        std::unique_ptr<FXQListViewItemId> own(getItemId(i));
        if (own && own->equals(id)) return i;
    }
    return -1;
}

// An index out of range, a disabled row or LISTVIEW_NOSELECT clears the selection instead of
// leaving the old one, so -1 serves to deselect everything.
void FXQListView::selectItem(FXint index, FXbool notify) {
    makeItemVisible(index);
    if (!(options & LISTVIEW_NOSELECT) && index >= 0 && index < list->getNumItems() && list->isItemEnabled(index))
        list->selectItem(index, notify);
    else
        list->killSelection(notify);
}

void FXQListView::deselectItem(FXint index, FXbool notify) {
    if (index >= 0 && index < list->getNumItems()) list->deselectItem(index, notify);
}

// Start with -1 and pass each result back in: with rows 2 and 5 selected the answers are 2, 5 and
// then -1.
FXint FXQListView::nextSelectedItem(FXint index) const {
    for (FXint i = std::max(index + 1, 0); i < list->getNumItems(); i++)
        if (list->isItemSelected(i)) return i;
    return -1;
}

// Scrolls just far enough to show the row, and does nothing before the window is created. pos_y is
// 0 or negative. With rows 20 high, 100 visible and position 0, row 7 ends at 160, so the position
// becomes -60; from there row 1 starts at -40, and the position becomes -20. The row's height is
// applied to the rows above it too.
void FXQListView::makeItemVisible(FXint index) {
    if (!id() || index < 0 || index >= list->getNumItems()) return;
    const FXint v = viewport_h - headerHeight();
    const FXint r = list->getItemHeight(index);
    const Pos p = pos_y;
    if (index * r + p < 0)
        setPosition(pos_x, -Pos(index) * r);
    else if ((index + 1) * r + p >= v)
        setPosition(pos_x, v - Pos(index + 1) * r);
}

void FXQListView::sortItems() {
    const FXQColumnDescription* col = findColumn(sortColumn);
    if (!col) return;
    const FXint id = col->id;
    const FXint order = col->order;
    // A row goes first when compare equals order, so -1 sorts ascending and 1 descending. This
    // relies on compare returning exactly -1, 0 or 1, and on every row being an FXQListViewItem.
    list->sortRows([id, order](FXListItem* a, FXListItem* b) {
        return static_cast<FXQListViewItem*>(a)->compare(static_cast<FXQListViewItem*>(b), id) == order;
    });
}

FXint FXQListView::onCmdHeader(FXObject*, FXSelector, void* ptr) {
    // The pointer argument carries the column's index as an integer, not an address.
    FXQColumnDescription* col = header->getColumn(FXint(reinterpret_cast<std::intptr_t>(ptr)));
    if (col && (col->flags & COLUMN_SORTABLE)) sortByColumn(col);
    return 1;
}

// Arrows are derived from sortColumn and order on GUI updates, so sorting code need not set them.
// Up stands for order -1, ascending.
FXint FXQListView::onUpdHeader(FXObject*, FXSelector, void*) {
    for (FXint i = 0; i < header->getNumItems(); i++) {
        const FXQColumnDescription* col = header->getColumn(i);
        FXuchar dir = HEADER_ARROW_NONE;
        if (col && col->id == sortColumn) {
            if (col->order == 1)
                dir = HEADER_ARROW_DOWN;
            else if (col->order == -1)
                dir = HEADER_ARROW_UP;
        }
        header->setArrowDir(i, dir);
    }
    return 1;
}

FXint FXQListView::onListSelected(FXObject*, FXSelector, void* ptr) {
    return target ? target->handle(this, FXSEL(SEL_SELECTED, message), ptr) : 0;
}

FXint FXQListView::onListDeselected(FXObject*, FXSelector, void* ptr) {
    return target ? target->handle(this, FXSEL(SEL_DESELECTED, message), ptr) : 0;
}

FXint FXQListView::onListChanged(FXObject*, FXSelector, void* ptr) {
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), ptr);
    // The current row is read after the target has answered, since the target may have changed the
    // rows; an index of -1 is ignored.
    makeItemVisible(list->getCurrentItem());
    return 1;
}

FXint FXQListView::onCmdPost(FXObject*, FXSelector, void* ptr) {
    if (ptr == NULL && contextMenu) {
        FXint x = 0, y = 0;
        FXuint buttons = 0;
        // The popup is placed in root-window coordinates, so the pointer is queried on the root.
        getRoot()->getCursorPosition(x, y, buttons);
        contextMenu->popup(NULL, x, y);
    }
    return 1;
}

// Answers two kinds of askers: the view's own tooltip gets the whole text of a cell drawn short,
// other senders get the text of getCellTip. Zero means no tip, which makes the view's tooltip
// hide.
FXint FXQListView::onCellTip(FXObject* sender, FXSelector, void*) {
    FXint px = 0, py = 0;
    FXuint buttons = 0;
    list->getCursorPosition(px, py, buttons);
    const FXint row = list->getItemAt(px, py);
    if (row < 0) return 0;
    FXQListViewItem* item = dynamic_cast<FXQListViewItem*>(list->retrieveItem(row));
    if (!item) return 0;
    FXint cx = 0, cw = 0;
    const FXQColumnDescription* col = NULL;
    for (FXint i = 0, start = 0; i < header->getNumItems(); i++) {
        const FXint w = header->getColumnWidth(i);
        // The list window moves with the header, so px needs no scroll correction. With columns of
        // 100 and 80, px 130 fails 0 to 100 and falls in the second, giving cx 100 and cw 80.
        if (px >= start && px < start + w) {
            col = header->getColumn(i);
            cx = start;
            cw = w;
            break;
        }
        start += w;
    }
    if (!col) return 0;
    FXWString text;
    if (sender == tooltip) {
        // Only a cell drawn short has a tip in the view's own tooltip.
        if (!item->getCellText(col->id, text, cw - 8)) return 0;
        const FXint r = list->getItemHeight(row);
        FXQCellLayout cell;
        // The 4 and 8 must match the cell spacing in the row's draw, or the tip would not lie over
        // the text.
        item->layoutCell(cell, *col, list, cx + 4, row * r + list->getYPosition(), cw - 8, r);
        // Cells without an ellipsis are not marked as shortened, so their overflow is tested here.
        // The >= matches layoutCell, where a text exactly as wide as its room does not count as
        // fitting.
        const FXbool clipped = (col->flags & COLUMN_NO_ELLIPSIS) && list->getFont()->getTextWidth(text) >= cell.textRoom;
        if (!cell.shortened && !clipped) return 0;
        FXint rx = 0, ry = 0;
        list->translateCoordinatesTo(rx, ry, getRoot(), cell.textX, cell.textY);
        tooltip->setText(text);
        tooltip->place(rx, ry);
        return 1;
    }
    if (item->getCellTip(col->id, text)) {
        if (FXTooltip* tip = dynamic_cast<FXTooltip*>(sender)) tip->setText(text);
        return 1;
    }
    return 0;
}

FXQListView::~FXQListView() {
    // The tooltip is no child window and is deleted here, while the list it watches still exists.
    // List and header are children, which the base class deletes.
    delete tooltip;
    tooltip = fxInvalidPointer<FXQListTooltip>();
    list = fxInvalidPointer<FXQList>();
    header = fxInvalidPointer<FXQHeader>();
}
