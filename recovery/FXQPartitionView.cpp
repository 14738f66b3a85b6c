/*
 * Draws the regions of a disk as a row of cells and lets the user pick among them by mouse or
 * keyboard. A cell can be selected, which the target is told about, and one cell can be current,
 * which is the keyboard's place in the row. propagateChanges reloads the cells and layout gives
 * them their places. Those places are in content coordinates: painting adds the scroll offsets
 * pos_x and pos_y, and hitItem subtracts them.
 */
#include "recovery/FXQPartitionView.h"

#include <algorithm>
#include <cstdint>

#include "recovery/partition_icons.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/fxkeysyms.h"

FXDEFMAP(FXQPartitionView) FXQPartitionViewMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXQPartitionView::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXQPartitionView::onLeftBtnPress),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQPartitionView::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXQPartitionView::onKeyRelease),
    FXMAPFUNC(SEL_UPDATE, FXQPartitionView::ID_QUERY_TIP, FXQPartitionView::onQueryTip),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXQPartitionView::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXQPartitionView::onFocusOut),
};

FXIMPLEMENT(FXQPartitionView, FXScrollArea, FXQPartitionViewMap, ARRAYNUMBER(FXQPartitionViewMap))

namespace {

// The width reckoned for each shown cell when the row's default width is formed, and also the
// scroll step and the margin left of a cell scrolled into view.
constexpr FXint CELL_MIN = 24;
constexpr FXint KEY_SPACE = 0x20;

}  // namespace

FXQPartitionView::FXQPartitionView() { flags |= FLAG_ENABLED; }

FXQPartitionView::FXQPartitionView(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                                   FXint w, FXint h)
    : FXScrollArea(p, opts, x, y, w, h), font(getApp()->getNormalFont()) {
    target = tgt;
    message = sel;
    readColors();
    flags |= FLAG_ENABLED;
    if (!(options & PARTITIONVIEW_NOAUTORELOAD)) flags |= FLAG_CHANGEDRIVEN;
}

void FXQPartitionView::create() {
    if (font) font->create();
    // The images have to be acquired before partitionImage is asked for the marks below. The flag
    // pairs each acquisition with one release, even if create runs again.
    if (!holdsImages) {
        acquirePartitionImages(getApp());
        holdsImages = TRUE;
    }
    // A mark that is already set is kept; the options choose only when there is none.
    if (!selectionMark) {
        if (options & PARTITIONVIEW_CHECKMARK)
            selectionMark = partitionImage(CELL_CHECK_MARK);
        else if (options & PARTITIONVIEW_BULLETMARK)
            selectionMark = partitionImage(CELL_BULLET_MARK);
    }
    if (!highlightMark) highlightMark = partitionImage(CELL_BULLET_MARK);
    FXScrollArea::create();
}

void FXQPartitionView::destroy() {
    // The shared marks go with the pictures.
    for (FXImage** mark : {&selectionMark, &highlightMark})
        if (*mark == partitionImage(CELL_CHECK_MARK) || *mark == partitionImage(CELL_BULLET_MARK)) *mark = NULL;
    // Comes after the comparison above, which still asks for the shared pictures. With those marks
    // cleared, a later create fetches them anew.
    if (holdsImages) {
        releasePartitionImages(getApp());
        holdsImages = FALSE;
    }
    FXScrollArea::destroy();
}

FXQPartitionView::~FXQPartitionView() {
    if (holdsImages) releasePartitionImages(getApp());
    holdsImages = FALSE;
}

void FXQPartitionView::setDisk(FXuint number) {
    if (number == disk) return;
    disk = number;
    // The reload comes with the next update pass.
    changes = ~0u;
}

void FXQPartitionView::propagateChanges(FXuint) {
    clearItems();
    reload();
    recalc();
    update();
}

void FXQPartitionView::appendItem(FXQPartitionViewItem* item) {
    FXQBasePartitionView::appendItem(item);
    // In a read-only view each cell is enabled, although selectItem then refuses them all.
    item->setEnabled(isSelectable(item) || (options & PARTITIONVIEW_READONLY));
}

FXint FXQPartitionView::rowHeight() const { return 2 * (font ? font->getFontHeight() : 0) + 28; }

FXint FXQPartitionView::shownCount() const {
    FXint n = 0;
    for (FXint i = 0; i < count; ++i)
        if (items[i]->isShown()) ++n;
    return n;
}

FXint FXQPartitionView::getDefaultWidth() { return CELL_MIN * shownCount(); }

FXint FXQPartitionView::getDefaultHeight(FXint width) {
    FXint h = rowHeight();
    // Leaves room for the scroll bar when the cells do not fit: five shown cells need 120 pixels,
    // so a width of 100 adds the bar's height.
    if (width < getDefaultWidth()) h += horizontal->getDefaultHeight();
    return h;
}

// At least the viewport's width, so that a few cells fill the view; with many cells it grows past
// the viewport and the row scrolls.
FXint FXQPartitionView::getContentWidth() { return std::max(getViewportWidth(), getDefaultWidth()); }

FXScrollArea::Pos FXQPartitionView::getContentHeight() { return rowHeight(); }

// A read-only view has nothing to select, so it takes the focus only while there is a scroll bar
// to work.
FXbool FXQPartitionView::canFocus() const {
    if (options & PARTITIONVIEW_READONLY) return horizontal->shown() || vertical->shown();
    return TRUE;
}

// Widths are worked out for the shown cells only. Both loops skip the same hidden items, and k
// counts the shown ones, so widths[k] belongs to the cell at hand. Hidden items keep whatever
// geometry they had.
void FXQPartitionView::layoutItems() {
    const FXint w = getContentWidth(), h = rowHeight();
    std::vector<std::uint64_t> sizes;
    for (FXint i = 0; i < count; ++i)
        if (items[i]->isShown()) sizes.push_back(items[i]->size);
    const std::vector<FXint> widths = partitionCellWidths(sizes, w);
    FXint x = 0;
    size_t k = 0;
    for (FXint i = 0; i < count; ++i) {
        if (!items[i]->isShown()) continue;
        items[i]->setGeometry(x, 0, widths[k], h);
        x += widths[k++];
    }
}

void FXQPartitionView::layout() {
    layoutItems();
    FXScrollArea::layout();
    // The bar may have taken or given back room: the cells follow the
    // viewport's width.
    layoutItems();
    horizontal->setLine(CELL_MIN);
    flags &= ~FLAG_DIRTY;
}

// Hidden items are passed over because their geometry means nothing. The right and bottom edges
// are exclusive, so neighbouring cells never both claim a pixel.
FXint FXQPartitionView::itemAt(FXint x, FXint y) const {
    for (FXint i = 0; i < count; ++i) {
        const FXQPartitionViewItem* c = items[i];
        if (c->isShown() && x >= c->x && x < c->x + c->width && y >= c->y && y < c->y + c->height) return i;
    }
    return -1;
}

// Takes window coordinates and answers 0 for no cell, 1 for the inside of a cell and 2 for its
// three-pixel edge. A cell at 0 that is 24 wide has its inside from x 3 to 20.
FXint FXQPartitionView::hitItem(FXint x, FXint y, FXint& index) const {
    x -= pos_x;
    y -= FXint(pos_y);
    index = itemAt(x, y);
    if (index < 0) return 0;
    const FXQPartitionViewItem* c = items[index];
    const bool inside = x > c->x + 2 && x < c->x + c->width - 1 - 2 && y > c->y + 2 && y < c->y + c->height - 1 - 2;
    return inside ? 1 : 2;
}

void FXQPartitionView::updateItem(FXint index) {
    if (index < 0 || index >= count) return;
    const FXQPartitionViewItem* c = items[index];
    update(c->x + pos_x, c->y + FXint(pos_y), c->width, c->height);
}

void FXQPartitionView::notifyTarget(FXuint type, FXint index) {
    // The index itself travels in the pointer argument; a handler casts it back and must not
    // dereference it.
    if (target) target->handle(this, FXSEL(type, message), reinterpret_cast<void*>(std::intptr_t(index)));
}

// With PARTITIONVIEW_MULTIPLE a second call for the same cell deselects it. Otherwise choosing the
// selected cell again does nothing, and choosing another first clears the old one, so the target
// hears SEL_DESELECTED before SEL_SELECTED.
void FXQPartitionView::selectItem(FXint index, FXbool notify) {
    if (index < 0 || index >= count || (options & PARTITIONVIEW_READONLY) || !isSelectable(items[index])) return;
    const bool multiple = (options & PARTITIONVIEW_MULTIPLE) != 0;
    if (!multiple) {
        const FXint selected = nextSelectedItem(-1);
        if (selected == index) return;
        if (selected >= 0) deselectAll(notify);
    }
    FXQPartitionViewItem* c = items[index];
    if (!c->isSelected() || !multiple) {
        // Scrolls before the cell is marked and the target is told.
        makeItemVisible(index);
        c->setSelected(TRUE);
        if (notify) notifyTarget(SEL_SELECTED, index);
    } else {
        c->setSelected(FALSE);
        if (notify) notifyTarget(SEL_DESELECTED, index);
    }
    updateItem(index);
    flags |= FLAG_UPDATE;
}

void FXQPartitionView::deselectAll(FXbool notify) {
    for (FXint i = 0; i < count; ++i) {
        if (!items[i]->isSelected()) continue;
        items[i]->setSelected(FALSE);
        updateItem(i);
        if (notify) notifyTarget(SEL_DESELECTED, i);
        flags |= FLAG_UPDATE;
    }
}

// TRUE means that the current cell really changed; the same index, one out of range or a cell that
// cannot be selected gives FALSE. Selection is not touched.
FXbool FXQPartitionView::setCurrentItem(FXint index) {
    if (index == current || index < 0 || index >= count || !isSelectable(items[index])) return FALSE;
    if (current >= 0 && current < count) {
        items[current]->setCurrent(FALSE);
        updateItem(current);
    }
    current = index;
    items[current]->setCurrent(TRUE);
    updateItem(current);
    return TRUE;
}

FXbool FXQPartitionView::moveNext() {
    for (FXint i = current + 1; i < count; ++i)
        if (isSelectable(items[i])) return setCurrentItem(i);
    return FALSE;
}

FXbool FXQPartitionView::movePrevious() {
    // The smaller of the two keeps the search inside the array should current lie past the end.
    for (FXint i = std::min(current, count) - 1; i >= 0; --i)
        if (isSelectable(items[i])) return setCurrentItem(i);
    return FALSE;
}

// Does nothing before the window exists. The scroll offset is zero or negative.
void FXQPartitionView::makeItemVisible(FXint index) {
    if (!id() || index < 0 || index >= count || !items[index]->isShown()) return;
    // The cell's own place: tables and the boot record's entry are cells
    // too but take no room in the row.
    const FXint left = items[index]->x + pos_x;
    const FXint w = getViewportWidth();
    // The width is capped at the viewport's, so that a cell too wide for the view is shown from
    // its left edge.
    const FXint right = left + std::min(items[index]->width, w);
    // Keeps a margin on the left: a cell at 100 with pos_x -90 appears at 10, so the offset
    // becomes -76 and the cell appears at 24. The offset never goes above 0.
    if (left - CELL_MIN < 0)
        setPosition(std::min(0, pos_x - left + CELL_MIN), pos_y);
    else if (right > w)
        setPosition(pos_x - (right - w), pos_y);
}

void FXQPartitionView::drawItem(FXDCWindow& dc, FXint index) {
    FXQPartitionViewItem* c = items[index];
    const FXbool marked = (options & (PARTITIONVIEW_CHECKMARK | PARTITIONVIEW_BULLETMARK)) != 0;
    c->draw(dc, font, c->x + pos_x, c->y + FXint(pos_y), c->width, c->height, TRUE, marked ? selectionMark : NULL,
            highlightMark);
}

FXint FXQPartitionView::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    if (font) dc.setTextFont(font);
    for (FXint i = 0; i < count; ++i) {
        const FXQPartitionViewItem* c = items[i];
        if (!c->isShown()) continue;
        const FXint x = c->x + pos_x, y = c->y + FXint(pos_y);
        // Skips cells wholly outside the exposed rectangle; one that only touches its border
        // counts as outside.
        if (x >= rect.x + rect.w || x + c->width <= rect.x || y >= rect.y + rect.h || y + c->height <= rect.y)
            continue;
        drawItem(dc, i);
    }
    return 1;
}

FXint FXQPartitionView::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    flags &= ~(FLAG_TIP | FLAG_HELP);
    setFocus();
    FXint index = -1;
    // A press on a cell's edge takes the focus but selects nothing.
    if (hitItem(ev->win_x, ev->win_y, index) != 1) return 1;
    // The first press of a double click has already selected the cell, so later ones only notify
    // the target.
    if (ev->click_count == 1) {
        selectItem(index, TRUE);
        setCurrentItem(index);
    } else {
        notifyTarget(SEL_DOUBLECLICKED, index);
    }
    return 1;
}

FXint FXQPartitionView::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    switch (ev->code) {
    case KEY_Left:
    case KEY_KP_Left:
        // The left arrow is used up even when there is nowhere to go, whereas the right arrow on
        // the last cell goes on to the base class.
        if (current > 0) movePrevious();
        return 1;
    case KEY_Right:
    case KEY_KP_Right:
        if (current < count - 1) return moveNext();
        break;
    case KEY_SPACE:
        if (current != -1) selectItem(current, TRUE);
        return 1;
    // Tab walks the cells first. On the last cell, or on the first with Shift, it is left to
    // FXComposite, so that the focus can move on out of the view.
    case KEY_Tab:
        if (ev->state & SHIFTMASK) {
            if (current > 0) return movePrevious();
        } else if (current < count - 1) {
            return moveNext();
        }
        break;
    default: break;
    }
    return FXComposite::onKeyPress(sender, sel, ptr);
}

FXint FXQPartitionView::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    const FXint code = static_cast<FXEvent*>(ptr)->code;
    // The arrow releases are swallowed here and do not reach the base class.
    if (code == KEY_Left || code == KEY_Right || code == KEY_KP_Left || code == KEY_KP_Right) return 1;
    return FXComposite::onKeyRelease(sender, sel, ptr);
}

// The tip of the cell under the pointer: its label, type and size.
FXint FXQPartitionView::onQueryTip(FXObject* sender, FXSelector, void*) {
    if (!(flags & FLAG_TIP)) return 0;
    FXint x = 0, y = 0, index = -1;
    FXuint buttons = 0;
    getCursorPosition(x, y, buttons);
    // Unlike a mouse press, the tip also counts a cell's edge as the cell.
    if (hitItem(x, y, index) == 0) return 0;
    FXWString tip = items[index]->tipText();
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

// With no current cell yet, the first selectable one becomes current, so that the keys have a
// place to start from. Otherwise the remembered cell gets its mark back.
FXint FXQPartitionView::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    if (current < 0) {
        for (FXint i = 0; i < count; ++i)
            if (isSelectable(items[i]) && setCurrentItem(i)) break;
    } else if (current < count) {
        items[current]->setCurrent(TRUE);
        updateItem(current);
    }
    return FXScrollArea::onFocusIn(sender, sel, ptr);
}

FXint FXQPartitionView::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    if (current >= 0 && current < count) {
        // Only the mark is taken away; the index stays, and onFocusIn uses it to mark the same
        // cell again.
        items[current]->setCurrent(FALSE);
        updateItem(current);
    }
    return FXScrollArea::onFocusOut(sender, sel, ptr);
}
