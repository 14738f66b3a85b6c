/*
 * Shows a scrollable column of rows, each an owned FXListItem with icon, label and state bits, and
 * turns mouse and keyboard input into a current row, a selection and messages to the target. Rows
 * share one height, so a row's place is pos_y + index * itemHeight. Changes to rows or font call
 * recalc, which marks the metrics stale until recompute measures them again. The selection lives
 * in the items, while current, anchor and extent are indices that insertion and removal must
 * shift. Button presses start a selection change and releases finish it, with pressedState carried
 * between them.
 */
#include "toolkit/fox/FXList.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/fxcolors.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmessages.h"

#include <algorithm>
#include <cstdint>

namespace {

// Spacing of a row: half of SIDE_SPACING left of the icon, ICON_SPACING
// between icon and label, LINE_SPACING above and below together.
constexpr FXint SIDE_SPACING = 6;
constexpr FXint ICON_SPACING = 4;
constexpr FXint LINE_SPACING = 4;

// Keys the list answers that the shared key table does not name.
constexpr FXint KEY_space = 0x20;
constexpr FXint KEY_KP_Space = 0xFF80;
constexpr FXint KEY_KP_Prior = 0xFF9A;
constexpr FXint KEY_KP_Next = 0xFF9B;

// Messages carry a row index inside the pointer argument itself, so a receiver converts it back
// and must not dereference it. Going through intptr_t lets -1, for no row, come back as -1.
void* indexData(FXint index) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(index)); }

FXint dataIndex(void* ptr) { return static_cast<FXint>(reinterpret_cast<std::intptr_t>(ptr)); }

}  // namespace

// Items.

FXIMPLEMENT(FXListItem, FXObject, NULL, 0)

void FXListItem::setIcon(FXIcon* ic) {
    // Setting the same icon again must do nothing, or an owned icon would be deleted and then
    // kept. ICONOWNED is left as it is, so it applies to the new icon too.
    if (icon == ic) return;
    if (state & ICONOWNED) delete icon;
    icon = ic;
}

void FXListItem::setFocus(FXbool focus) {
    if (focus)
        state |= FOCUS;
    else
        state &= ~FOCUS;
}

void FXListItem::setSelected(FXbool selected) {
    if (selected)
        state |= SELECTED;
    else
        state &= ~SELECTED;
}

// The bit stored is DISABLED, so a row without any state bits is enabled.
void FXListItem::setEnabled(FXbool enabled) {
    if (enabled)
        state &= ~DISABLED;
    else
        state |= DISABLED;
}

void FXListItem::setDraggable(FXbool draggable) {
    if (draggable)
        state |= DRAGGABLE;
    else
        state &= ~DRAGGABLE;
}

// Takes only the ICONOWNED bit out of owned and leaves the other state bits alone, so pass
// ICONOWNED or 0.
void FXListItem::setIconOwned(FXuint owned) { state = (state & ~ICONOWNED) | (owned & ICONOWNED); }

FXint FXListItem::getWidth(const FXList* list) const {
    FXint w = 0;
    if (icon) w = icon->getWidth();
    if (!label.isEmpty()) {
        // The gap counts only between an icon and a label. With an icon of 16 and a text of 50 the
        // row is 6 + 16 + 4 + 50 = 76 wide; with the text alone it is 56.
        if (w) w += ICON_SPACING;
        w += list->getFont()->getTextWidth(label);
    }
    return SIDE_SPACING + w;
}

FXint FXListItem::getHeight(const FXList* list) const {
    const FXint ih = icon ? icon->getHeight() : 0;
    const FXint th = label.isEmpty() ? 0 : list->getFont()->getFontHeight();
    // An icon 16 high beside a font 13 high gives 16 + 4 = 20.
    return std::max(ih, th) + LINE_SPACING;
}

void FXListItem::drawFocus(FXDC& dc, FXint x, FXint y, FXint w, FXint h) const {
    dc.drawFocusRectangle(x + 1, y + 1, w - 2, h - 2);
}

// Paints from back to front: background, icon, label, focus mark. The background must cover the
// whole cell, because FXList::paint does not clear the area under the rows.
void FXListItem::draw(const FXList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    FXFont* font = list->getFont();
    dc.setForeground(isSelected() ? list->getSelBackColor() : list->getBackColor());
    dc.fillRectangle(x, y, w, h);
    // Disabled wins over selected for the text colour, though a selected row that is disabled
    // still gets the selection background.
    FXColor text = list->getTextColor();
    if (!isEnabled())
        text = makeShadowColor(list->getBackColor());
    else if (isSelected())
        text = list->getSelTextColor();
    FXint xx = x + SIDE_SPACING / 2;
    if (icon) {
        dc.drawIcon(icon, xx, y + (h - icon->getHeight()) / 2);
        xx += icon->getWidth() + ICON_SPACING;
    }
    if (!label.isEmpty()) {
        dc.setTextFont(font);
        dc.setForeground(text);
        // The text is placed by its baseline, hence the ascent: in a row of 20 with a font 13 high
        // and an ascent of 10, the baseline lies 3 + 10 = 13 below the row's top.
        dc.drawText(xx, y + (h - font->getFontHeight()) / 2 + font->getFontAscent(), label.getBuffer(),
                    FXuint(label.length()));
    }
    if (hasFocus()) {
        dc.setForeground(text);
        drawFocus(dc, x, y, w, h);
    }
}

// Here x and y are relative to the row's top left corner. The result is 1 on the icon, 2 on the
// label and 0 elsewhere. The offsets must match those in draw, or clicks would miss what is seen.
FXint FXListItem::hitItem(const FXList* list, FXint x, FXint y) const {
    FXint ix = SIDE_SPACING / 2, iw = 0, ih = 0, th = 0, tw = 0;
    // Rows share one height, so row 0 stands for this one; asking for it needs a list that is not
    // empty.
    const FXint h = list->getItemHeight(0);
    if (icon) {
        iw = icon->getWidth();
        ih = icon->getHeight();
    }
    // An icon 16 wide puts the label at 3 + 16 + 4 = 23; without an icon it starts at 3.
    FXint tx = ix + (iw ? iw + ICON_SPACING : 0);
    if (!label.isEmpty()) {
        tw = list->getFont()->getTextWidth(label);
        th = list->getFont()->getFontHeight();
    }
    const FXint iy = (h - ih) / 2, ty = (h - th) / 2;
    if (iw && ix <= x && x < ix + iw && iy <= y && y < iy + ih) return 1;
    if (tw && tx <= x && x < tx + tw && ty <= y && y < ty + th) return 2;
    return 0;
}

void FXListItem::create() {
    if (icon) icon->create();
}

void FXListItem::detach() {
    if (icon) icon->detach();
}

// An icon that is not owned may still be in use elsewhere, so it is left alone here, while create
// and detach are passed on to the icon whoever owns it.
void FXListItem::destroy() {
    if ((state & ICONOWNED) && icon) icon->destroy();
}

FXListItem::~FXListItem() {
    if (state & ICONOWNED) delete icon;
    icon = NULL;
}

// The list.

FXDEFMAP(FXList) FXListMap[] = {
    FXMAPFUNC(SEL_UNGRABBED, 0, FXList::onUngrabbed),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXList::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXList::onKeyRelease),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXList::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXList::onLeftBtnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXList::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXList::onRightBtnRelease),
    FXMAPFUNC(SEL_MOTION, 0, FXList::onMotion),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXList::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXList::onFocusOut),
    FXMAPFUNC(SEL_CLICKED, 0, FXList::onClicked),
    FXMAPFUNC(SEL_DOUBLECLICKED, 0, FXList::onDoubleClicked),
    FXMAPFUNC(SEL_TRIPLECLICKED, 0, FXList::onTripleClicked),
    FXMAPFUNC(SEL_COMMAND, 0, FXList::onCommand),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXList::onQueryHelp),
};

FXIMPLEMENT(FXList, FXScrollArea, FXListMap, ARRAYNUMBER(FXListMap))

FXList::FXList()
    : items(NULL),
      nitems(0),
      anchor(-1),
      current(-1),
      extent(-1),
      cursor(-1),
      font(NULL),
      textColor(0),
      selbackColor(0),
      selforeColor(0),
      itemWidth(1),
      itemHeight(1),
      visible(0),
      sortfunc(NULL),
      metricsStale(TRUE),
      pressedState(FALSE) {
    flags |= FLAG_ENABLED;
}

// Font and colours start from the application's defaults. A negative nvis counts as 0, which
// leaves the default height to the scroll area.
FXList::FXList(FXComposite* p, FXint nvis, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
               FXint h)
    : FXScrollArea(p, opts, x, y, w, h),
      items(NULL),
      nitems(0),
      anchor(-1),
      current(-1),
      extent(-1),
      cursor(-1),
      font(getApp()->getNormalFont()),
      textColor(getApp()->getForeColor()),
      selbackColor(getApp()->getSelbackColor()),
      selforeColor(getApp()->getSelforeColor()),
      itemWidth(1),
      itemHeight(1),
      visible(nvis < 0 ? 0 : nvis),
      sortfunc(NULL),
      metricsStale(TRUE),
      pressedState(FALSE) {
    flags |= FLAG_ENABLED;
    target = tgt;
    message = sel;
}

// The list owns its rows and their array, but not the font, which is therefore not deleted.
FXList::~FXList() {
    for (FXint i = 0; i < nitems; ++i) delete items[i];
    delete[] items;
    items = NULL;
    nitems = 0;
}

// Callers index items straight after this call, so they count on fxerror not returning.
void FXList::checkIndex(FXint index, const char* what) const {
    if (index < 0 || index >= nitems) fxerror("%s::%s: index out of range.\n", getClassName(), what);
}

// The overloads that take a text make their rows here and hand them to the overloads that take an
// item.
FXListItem* FXList::createItem(const FXWString& text, FXIcon* icon, void* ptr) {
    return new FXListItem(text, icon, ptr);
}

void FXList::create() {
    FXScrollArea::create();
    font->create();
    for (FXint i = 0; i < nitems; ++i) items[i]->create();
}

void FXList::detach() {
    FXScrollArea::detach();
    font->detach();
    for (FXint i = 0; i < nitems; ++i) items[i]->detach();
}

// The font is left out, since other widgets may share it: by default it is the application's
// normal font.
void FXList::destroy() {
    FXScrollArea::destroy();
    for (FXint i = 0; i < nitems; ++i) items[i]->destroy();
}

FXbool FXList::canFocus() const { return TRUE; }

// Only marks the sizes as stale. The next layout, paint or content query measures them, so a run
// of insertions can cost a single measurement. The row under the pointer is forgotten too, as its
// index may no longer fit.
void FXList::recalc() {
    FXScrollArea::recalc();
    metricsStale = TRUE;
    cursor = -1;
}

// Row width is the widest row's; row height the tallest row's, or a text
// row's when there are no rows, so that an empty list still has a height.
void FXList::recompute() {
    itemWidth = 0;
    itemHeight = 0;
    for (FXint i = 0; i < nitems; ++i) {
        itemWidth = std::max(itemWidth, items[i]->getWidth(this));
        itemHeight = std::max(itemHeight, items[i]->getHeight(this));
    }
    if (nitems == 0) itemHeight = font->getFontHeight() + LINE_SPACING;
    // itemHeight is a divisor in paint, getItemAt and onKeyPress, so it must not be 0.
    if (itemHeight < 1) itemHeight = 1;
    metricsStale = FALSE;
}

FXint FXList::getContentWidth() {
    if (metricsStale) recompute();
    return itemWidth;
}

FXint FXList::getContentHeight() {
    if (metricsStale) recompute();
    return nitems * itemHeight;
}

FXint FXList::getDefaultWidth() { return FXScrollArea::getDefaultWidth(); }

// The visible rows are counted in text rows, whatever the rows hold: a
// list of taller rows shows fewer of them.
FXint FXList::getDefaultHeight(FXint width) {
    // Five visible rows with a font 13 high give 5 * (13 + 4) = 85.
    if (visible) return visible * (font->getFontHeight() + LINE_SPACING);
    return FXScrollArea::getDefaultHeight(width);
}

void FXList::layout() {
    // The row height must be up to date before it becomes the vertical line step below, which
    // makes one step equal one row.
    if (metricsStale) recompute();
    FXScrollArea::layout();
    vertical->setLine(itemHeight);
    horizontal->setLine(1);
    update();
    flags &= ~FLAG_DIRTY;
}

FXint FXList::paint(FXDCWindow& dc, FXRectangle& rect) {
    if (metricsStale) recompute();
    dc.setTextFont(font);
    const FXint rowWidth = std::max(itemWidth, viewport_w);
    // pos_y goes negative as the rows scroll up. With pos_y -40, rows of 20 and a rectangle from
    // 10 with height 30, first is 50 / 20 = 2 and last is 79 / 20 = 3. The - 1 keeps out a row
    // that merely touches the lower edge.
    FXint first = (rect.y - pos_y) / itemHeight;
    FXint last = (rect.y + rect.h - 1 - pos_y) / itemHeight;
    if (first < 0) first = 0;
    // In an empty list this makes last -1, and the loop does not run.
    if (last >= nitems) last = nitems - 1;
    for (FXint i = first; i <= last; ++i) {
        // The clip keeps a row's drawing inside its own strip. The strip is at least as wide as
        // the viewport, so the selection colour is not cut off at the end of the label.
        dc.setClipRectangle(pos_x, pos_y + i * itemHeight, rowWidth, itemHeight);
        items[i]->draw(this, dc, pos_x, pos_y + i * itemHeight, rowWidth, itemHeight);
        dc.clearClipRectangle();
    }
    // The part below the last row.
    const FXint bottom = pos_y + nitems * itemHeight;
    if (bottom < rect.y + rect.h) {
        // With three rows of 20 at pos_y 0 and a rectangle from 50 to 90, only 60 to 90 is filled.
        const FXint top = std::max(bottom, FXint(rect.y));
        dc.setForeground(backColor);
        dc.fillRectangle(rect.x, top, rect.w, rect.y + rect.h - top);
    }
    // Right of the rows.
    if (pos_x + rowWidth < rect.x + rect.w) {
        const FXint left = std::max(pos_x + rowWidth, FXint(rect.x));
        dc.setForeground(backColor);
        dc.fillRectangle(left, rect.y, rect.x + rect.w - left, rect.h);
    }
    return 1;
}

void FXList::setNumVisible(FXint nvis) {
    if (nvis < 0) nvis = 0;
    if (visible != nvis) {
        visible = nvis;
        recalc();
    }
}

// Rows.

FXListItem* FXList::retrieveItem(FXint index) const {
    checkIndex(index, "retrieveItem");
    return items[index];
}

// Takes ownership of item and deletes the row it replaces, so pointers to the old row are dead
// afterwards.
FXint FXList::replaceItem(FXint index, FXListItem* item, FXbool notify) {
    if (!item) fxerror("%s::replaceItem: item is NULL.\n", getClassName());
    checkIndex(index, "replaceItem");
    // Sent before the swap, so the target can still read the old row.
    if (notify) notifyTarget(SEL_REPLACED, index);
    // The new row takes over the old row's state, but keeps its own icon.
    item->state = (items[index]->state & ~FXListItem::ICONOWNED) | (item->state & FXListItem::ICONOWNED);
    delete items[index];
    items[index] = item;
    recalc();
    return index;
}

FXint FXList::replaceItem(FXint index, const FXWString& text, FXIcon* icon, void* ptr, FXbool notify) {
    return replaceItem(index, createItem(text, icon, ptr), notify);
}

// Takes ownership of item. An index equal to nitems is allowed and appends.
FXint FXList::insertItem(FXint index, FXListItem* item, FXbool notify) {
    if (!item) fxerror("%s::insertItem: item is NULL.\n", getClassName());
    if (index < 0 || index > nitems) fxerror("%s::insertItem: index out of range.\n", getClassName());
    // No spare room is kept, so each insertion allocates a new array and copies the pointers.
    // Filling a list row by row therefore costs time that grows with the square of its length.
    FXListItem** grown = new FXListItem*[nitems + 1];
    std::copy(items, items + index, grown);
    grown[index] = item;
    std::copy(items + index, items + nitems, grown + index + 1);
    delete[] items;
    items = grown;
    ++nitems;
    // Indices at or past the new row move up to stay with their rows: current 2 becomes 3 after an
    // insertion at 2, while -1 stays -1.
    if (anchor >= index) ++anchor;
    if (extent >= index) ++extent;
    if (current >= index) ++current;
    // The first row of an empty list becomes the current one.
    if (current < 0 && nitems == 1) current = 0;
    if (current >= 0) items[current]->setFocus(TRUE);
    // By now the row is in place and the indices are shifted, so the target can read the new row
    // under this index.
    if (notify) notifyTarget(SEL_INSERTED, index);
    recalc();
    return index;
}

FXint FXList::insertItem(FXint index, const FXWString& text, FXIcon* icon, void* ptr, FXbool notify) {
    return insertItem(index, createItem(text, icon, ptr), notify);
}

FXint FXList::appendItem(FXListItem* item, FXbool notify) { return insertItem(nitems, item, notify); }

FXint FXList::appendItem(const FXWString& text, FXIcon* icon, void* ptr, FXbool notify) {
    return insertItem(nitems, createItem(text, icon, ptr), notify);
}

FXint FXList::prependItem(FXListItem* item, FXbool notify) { return insertItem(0, item, notify); }

FXint FXList::prependItem(const FXWString& text, FXIcon* icon, void* ptr, FXbool notify) {
    return insertItem(0, createItem(text, icon, ptr), notify);
}

// An index out of range brings only a warning here, unlike in the accessors, which go through
// checkIndex.
void FXList::removeItem(FXint index, FXbool notify) {
    if (index < 0 || index >= nitems) {
        fxwarning("%s::removeItem: index out of range.\n", getClassName());
        return;
    }
    // Sent while the row still exists, so the target can read it one last time.
    if (notify) notifyTarget(SEL_DELETED, index);
    const FXint old = current;
    delete items[index];
    std::copy(items + index + 1, items + nitems, items + index);
    --nitems;
    // Each index drops by one when it lies past the removed row or past the new end. Of 5 rows
    // with current 4, removing row 4 or row 1 gives current 3. Removing the current row in the
    // middle keeps the number, which then names the following row, and removing the only row gives
    // -1.
    if (anchor > index || anchor >= nitems) --anchor;
    if (extent > index || extent >= nitems) --extent;
    if (current > index || current >= nitems) --current;
    if (current >= 0) {
        items[current]->setFocus(TRUE);
        // Browse mode keeps a row selected while there are rows.
        if ((options & SELECT_MASK) == LIST_BROWSESELECT && items[current]->isEnabled() &&
            !items[current]->isSelected())
            selectItem(current, notify);
    }
    // The current row itself was removed, so the target hears of a change even when the number is
    // the same.
    if (notify && index == old) notifyTarget(SEL_CHANGED, current);
    recalc();
}

void FXList::clearItems(FXbool notify) {
    // Each row is announced before it is deleted, from the last to the first.
    for (FXint i = nitems - 1; i >= 0; --i) {
        if (notify) notifyTarget(SEL_DELETED, i);
        delete items[i];
    }
    delete[] items;
    items = NULL;
    nitems = 0;
    // No index may outlive the rows, so these are reset before SEL_CHANGED reports -1 for no
    // current row.
    current = anchor = extent = cursor = -1;
    if (notify) notifyTarget(SEL_CHANGED, -1);
    recalc();
}

// Geometry.

FXint FXList::getItemWidth(FXint index) const {
    checkIndex(index, "getItemWidth");
    return items[index]->getWidth(this);
}

// The index is checked, but the answer is the same shared height for every row.
FXint FXList::getItemHeight(FXint index) const {
    checkIndex(index, "getItemHeight");
    return itemHeight;
}

// The x coordinate plays no part, so a row counts over the full width and not just over its label.
FXint FXList::getItemAt(FXint, FXint y) const {
    const FXint dy = y - pos_y;
    // Tested before the division, which rounds towards zero and would turn -5 / 20 into row 0.
    if (dy < 0) return -1;
    // With pos_y -40 and rows of 20, y 15 gives 55 / 20 = 2.
    const FXint index = dy / itemHeight;
    return index < nitems ? index : -1;
}

FXint FXList::hitItem(FXint index, FXint x, FXint y) const {
    if (index < 0 || index >= nitems) return 0;
    // Shifts the point from the list's coordinates to the row's own, which FXListItem::hitItem
    // expects.
    return items[index]->hitItem(this, x - pos_x, y - pos_y - index * itemHeight);
}

// Looks for an equal text from start to the end without wrapping round. A negative start counts as
// 0, and -1 means that none was found.
FXint FXList::findItem(const FXWString& text, FXint start) const {
    for (FXint i = std::max(start, 0); i < nitems; ++i)
        if (items[i]->getText() == text) return i;
    return -1;
}

void FXList::makeItemVisible(FXint index) {
    if (index < 0 || index >= nitems) return;
    if (metricsStale) recompute();
    FXint py = pos_y;
    const FXint top = index * itemHeight;
    // Scrolls by the least that shows the row. With viewport_h 100, rows of 20 and pos_y 0, row 7
    // has top 140 and py becomes 100 - 140 - 20 = -60, so the row ends at the lower edge. A row
    // above the viewport is brought to the upper edge.
    if (py + top < 0)
        py = -top;
    else if (py + top + itemHeight > viewport_h)
        py = viewport_h - top - itemHeight;
    if (py != pos_y) setPosition(pos_x, py);
}

// Row fields.

void FXList::setItemText(FXint index, const FXWString& text) {
    checkIndex(index, "setItemText");
    // The text may change which row is the widest, so the sizes have to be measured again.
    items[index]->setText(text);
    recalc();
}

FXWString FXList::getItemText(FXint index) const {
    checkIndex(index, "getItemText");
    return items[index]->getText();
}

void FXList::setItemIcon(FXint index, FXIcon* icon) {
    checkIndex(index, "setItemIcon");
    items[index]->setIcon(icon);
    recalc();
}

FXIcon* FXList::getItemIcon(FXint index) const {
    checkIndex(index, "getItemIcon");
    return items[index]->getIcon();
}

void FXList::setItemData(FXint index, void* ptr) {
    checkIndex(index, "setItemData");
    // The data is neither drawn nor measured, so no recalc is needed.
    items[index]->setData(ptr);
}

void* FXList::getItemData(FXint index) const {
    checkIndex(index, "getItemData");
    return items[index]->getData();
}

FXbool FXList::isItemSelected(FXint index) const {
    checkIndex(index, "isItemSelected");
    return items[index]->isSelected();
}

FXbool FXList::isItemCurrent(FXint index) const {
    checkIndex(index, "isItemCurrent");
    return index == current;
}

FXbool FXList::isItemVisible(FXint index) const {
    checkIndex(index, "isItemVisible");
    const FXint top = pos_y + index * itemHeight;
    // A row that shows only in part counts as visible: with its top at -19 and a height of 20, one
    // pixel is enough.
    return top < viewport_h && top + itemHeight > 0;
}

FXbool FXList::isItemEnabled(FXint index) const {
    checkIndex(index, "isItemEnabled");
    return items[index]->isEnabled();
}

// Indices out of range are ignored, so callers may pass current while it is -1.
void FXList::updateItem(FXint index) {
    if (index < 0 || index >= nitems) return;
    update(0, pos_y + index * itemHeight, width, itemHeight);
}

// States.

FXbool FXList::enableItem(FXint index) {
    checkIndex(index, "enableItem");
    if (items[index]->isEnabled()) return FALSE;
    items[index]->setEnabled(TRUE);
    updateItem(index);
    return TRUE;
}

FXbool FXList::disableItem(FXint index) {
    checkIndex(index, "disableItem");
    if (!items[index]->isEnabled()) return FALSE;
    // Only the DISABLED bit changes; a selected row stays selected.
    items[index]->setEnabled(FALSE);
    updateItem(index);
    return TRUE;
}

// Does not ask whether the row is enabled; the mouse and key handlers test that before they call.
// When other rows give way, their SEL_DESELECTED messages go out before SEL_SELECTED.
FXbool FXList::selectItem(FXint index, FXbool notify) {
    checkIndex(index, "selectItem");
    if (items[index]->isSelected()) return FALSE;
    const FXuint mode = options & SELECT_MASK;
    // One selected row at most: the others lose it first.
    if (mode == LIST_SINGLESELECT || mode == LIST_BROWSESELECT) killSelection(notify);
    items[index]->setSelected(TRUE);
    updateItem(index);
    if (notify) notifyTarget(SEL_SELECTED, index);
    return TRUE;
}

FXbool FXList::deselectItem(FXint index, FXbool notify) {
    checkIndex(index, "deselectItem");
    if (!items[index]->isSelected()) return FALSE;
    items[index]->setSelected(FALSE);
    updateItem(index);
    if (notify) notifyTarget(SEL_DESELECTED, index);
    return TRUE;
}

FXbool FXList::toggleItem(FXint index, FXbool notify) {
    checkIndex(index, "toggleItem");
    return items[index]->isSelected() ? deselectItem(index, notify) : selectItem(index, notify);
}

// Makes the selection the span between anchor and index, in either direction: anchor 5 and index 2
// cover rows 2 to 5. Rows outside lose their selection, and disabled rows inside are not added.
// Without an anchor nothing happens.
FXbool FXList::extendSelection(FXint index, FXbool notify) {
    checkIndex(index, "extendSelection");
    if (anchor < 0) return FALSE;
    const FXint lo = std::min(anchor, index), hi = std::max(anchor, index);
    FXbool changes = FALSE;
    for (FXint i = 0; i < nitems; ++i) {
        if (lo <= i && i <= hi) {
            if (items[i]->isEnabled() && !items[i]->isSelected()) changes |= selectItem(i, notify);
        } else if (items[i]->isSelected()) {
            changes |= deselectItem(i, notify);
        }
    }
    extent = index;
    return changes;
}

// Disabled rows are cleared as well, and with notify the target gets one SEL_DESELECTED for each
// row that was selected.
FXbool FXList::killSelection(FXbool notify) {
    FXbool changes = FALSE;
    for (FXint i = 0; i < nitems; ++i) {
        if (!items[i]->isSelected()) continue;
        items[i]->setSelected(FALSE);
        updateItem(i);
        changes = TRUE;
        if (notify) notifyTarget(SEL_DESELECTED, i);
    }
    return changes;
}

// Any negative index means no current row.
void FXList::setCurrentItem(FXint index, FXbool notify) {
    if (index >= nitems) fxerror("%s::setCurrentItem: index out of range.\n", getClassName());
    if (index < 0) index = -1;
    // Choosing the same row again sends no SEL_CHANGED, but the browse step below still runs, so a
    // current row that had lost its selection gets it back.
    if (index != current) {
        if (current >= 0) {
            items[current]->setFocus(FALSE);
            updateItem(current);
        }
        current = index;
        if (current >= 0) {
            items[current]->setFocus(TRUE);
            updateItem(current);
        }
        if (notify) notifyTarget(SEL_CHANGED, current);
    }
    // In browse mode the selection follows the current row; a disabled row
    // may be current but is never selected this way.
    if ((options & SELECT_MASK) == LIST_BROWSESELECT && current >= 0 && items[current]->isEnabled() &&
        !items[current]->isSelected())
        selectItem(current, notify);
}

// Of the negative indices only -1 is accepted, and it clears the anchor. The extent follows, so a
// new range starts out as a single row.
void FXList::setAnchorItem(FXint index) {
    if (index < -1 || index >= nitems) fxerror("%s::setAnchorItem: index out of range.\n", getClassName());
    anchor = index;
    extent = index;
}

void FXList::sortItems() {
    if (!sortfunc) return;
    const FXListSortFunc cmp = sortfunc;
    // A negative result from the comparison function puts a before b; zero and positive both mean
    // not before.
    sortItems([cmp](const FXListItem* a, const FXListItem* b) { return cmp(a, b) < 0; });
}

void FXList::sortItems(const std::function<bool(const FXListItem* a, const FXListItem* b)>& before) {
    if (nitems < 2) return;
    // The focus mark stays with the current index, not with the row.
    if (current >= 0) items[current]->setFocus(FALSE);
    // std::sort needs a strict ordering, so before must return false for equal rows, and those may
    // change places. Selection bits travel with the rows, while anchor and extent keep their
    // numbers.
    std::sort(items, items + nitems, before);
    if (current >= 0) items[current]->setFocus(TRUE);
    // The set of rows is the same, and so are its widest and tallest members, so a repaint is
    // enough.
    update();
}

// Looks.

void FXList::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    // Row sizes depend on the font, hence the recalc; the colour setters below need only a
    // repaint.
    if (font != fnt) {
        font = fnt;
        recalc();
        update();
    }
}

void FXList::setTextColor(FXColor clr) {
    if (textColor != clr) {
        textColor = clr;
        update();
    }
}

void FXList::setSelBackColor(FXColor clr) {
    if (selbackColor != clr) {
        selbackColor = clr;
        update();
    }
}

void FXList::setSelTextColor(FXColor clr) {
    if (selforeColor != clr) {
        selforeColor = clr;
        update();
    }
}

// Only the bits in LIST_MASK are taken from style; the rest of options stays as it is.
void FXList::setListStyle(FXuint style) { options = (options & ~LIST_MASK) | (style & LIST_MASK); }

// Messages.

FXint FXList::notifyTarget(FXuint type, FXint index) {
    return target ? target->handle(this, FXSEL(type, message), indexData(index)) : 0;
}

FXint FXList::clampIndex(FXint index) const {
    // The upper bound comes first, so that an empty list gives 0 and not -1. Of 5 rows, 9 becomes
    // 4 and -3 becomes 0. The result names a real row only when there are rows, which
    // moveCurrentByKey checks beforehand.
    if (index >= nitems) index = nitems - 1;
    if (index < 0) index = 0;
    return index;
}

FXint FXList::onQueryHelp(FXObject* sender, FXSelector, void*) {
    // Without a help text, or with FLAG_HELP clear, 0 reports the query as unanswered.
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}

FXint FXList::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onFocusIn(sender, sel, ptr);
    updateItem(current);
    return 1;
}

FXint FXList::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onFocusOut(sender, sel, ptr);
    updateItem(current);
    return 1;
}

FXint FXList::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onUngrabbed(sender, sel, ptr);
    // Once the grab is gone the release may not arrive, so the press is ended here; otherwise
    // later motion would go on changing the selection. FLAG_UPDATE comes back because the press
    // had cleared it.
    flags &= ~(FLAG_PRESSED | FLAG_TRYDRAG | FLAG_DODRAG);
    flags |= FLAG_UPDATE;
    stopAutoScroll();
    return 1;
}

// The release and key handlers send clicks and commands to the list itself first, and this group
// of methods hands them on to the target.
FXint FXList::onClicked(FXObject*, FXSelector, void* ptr) { return notifyTarget(SEL_CLICKED, dataIndex(ptr)); }

FXint FXList::onDoubleClicked(FXObject*, FXSelector, void* ptr) {
    return notifyTarget(SEL_DOUBLECLICKED, dataIndex(ptr));
}

FXint FXList::onTripleClicked(FXObject*, FXSelector, void* ptr) {
    return notifyTarget(SEL_TRIPLECLICKED, dataIndex(ptr));
}

FXint FXList::onCommand(FXObject*, FXSelector, void* ptr) { return notifyTarget(SEL_COMMAND, dataIndex(ptr)); }

// Makes the row under the pointer current and applies the part of the selection change that is due
// at once. What must wait until the button comes up is left to onLeftBtnRelease.
FXint FXList::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    // The grab keeps motion and the release coming while the pointer is outside the list.
    grab();
    flags &= ~FLAG_UPDATE;
    // The target may take the press over.
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    // With LIST_AUTOSELECT the current row follows the pointer in onMotion, so a press chooses
    // nothing and FLAG_PRESSED stays clear.
    if (options & LIST_AUTOSELECT) return 1;
    const FXint index = getItemAt(event->win_x, event->win_y);
    // Off the rows, a plain click clears an extended selection, while Shift or Control keeps it.
    if (index < 0) {
        if ((options & SELECT_MASK) == LIST_EXTENDEDSELECT && !(event->state & (SHIFTMASK | CONTROLMASK)))
            killSelection(TRUE);
        return 1;
    }
    const FXint code = hitItem(index, event->win_x, event->win_y);
    setCurrentItem(index, TRUE);
    // Remembers whether the row was selected before the switch below changes it. The release needs
    // this to tell a click that should undo a selection from one that has just made it.
    pressedState = items[index]->isSelected();
    const FXbool enabled = items[index]->isEnabled();
    switch (options & SELECT_MASK) {
        case LIST_EXTENDEDSELECT:
            // Shift selects from the anchor to this row and leaves the anchor in place during the
            // press; without an anchor this row becomes it.
            if (event->state & SHIFTMASK) {
                if (anchor >= 0) {
                    if (items[anchor]->isEnabled()) selectItem(anchor, TRUE);
                    extendSelection(index, TRUE);
                } else {
                    if (enabled) selectItem(index, TRUE);
                    setAnchorItem(index);
                }
            } else if (event->state & CONTROLMASK) {
                // A row that is already selected is left alone until the release, which deselects
                // it.
                if (enabled && !pressedState) selectItem(index, TRUE);
                setAnchorItem(index);
            } else {
                // An unselected row replaces the selection at once. On a selected one the whole
                // selection is kept until the release, so several rows stay selected while a drag
                // may begin.
                if (enabled && !pressedState) {
                    killSelection(TRUE);
                    selectItem(index, TRUE);
                }
                setAnchorItem(index);
            }
            break;
        case LIST_SINGLESELECT:
        case LIST_MULTIPLESELECT:
            if (enabled && !pressedState) selectItem(index, TRUE);
            break;
        // In browse mode setCurrentItem has already selected the row if it is enabled.
        default:
            break;
    }
    // A drag may start only from the icon or label of a selected, draggable row, not from the
    // blank part beside them.
    if (code && items[index]->isSelected() && items[index]->isDraggable()) flags |= FLAG_TRYDRAG;
    flags |= FLAG_PRESSED;
    return 1;
}

FXint FXList::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // The flags are copied before they are cleared, because FLAG_PRESSED is tested further down.
    const FXuint was = flags;
    if (!isEnabled()) return 0;
    ungrab();
    stopAutoScroll();
    flags |= FLAG_UPDATE;
    flags &= ~(FLAG_PRESSED | FLAG_TRYDRAG | FLAG_DODRAG);
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    // Without FLAG_PRESSED the press was taken by the target, fell on no row or lost its grab, and
    // there is nothing to finish. LIST_AUTOSELECT goes on regardless, since its presses do not set
    // the flag.
    if (!(was & FLAG_PRESSED) && !(options & LIST_AUTOSELECT)) return 1;
    const FXbool enabled = current >= 0 && items[current]->isEnabled();
    switch (options & SELECT_MASK) {
        case LIST_EXTENDEDSELECT:
            // A plain click on a selected row leaves it the only one; a
            // Control click on it deselects it.
            if (enabled) {
                if (event->state & CONTROLMASK) {
                    if (pressedState) deselectItem(current, TRUE);
                } else if (!(event->state & SHIFTMASK)) {
                    if (pressedState) {
                        killSelection(TRUE);
                        selectItem(current, TRUE);
                    }
                }
            }
            break;
        case LIST_SINGLESELECT:
        case LIST_MULTIPLESELECT:
            // The row was selected before the press, so this click turns it off. A row that the
            // press itself selected has pressedState FALSE and stays selected.
            if (enabled && pressedState) deselectItem(current, TRUE);
            break;
        default:
            break;
    }
    pressedState = FALSE;
    makeItemVisible(current);
    // The anchor ends on the current row in all modes, so a later Shift click starts its range
    // here.
    if (current >= 0) setAnchorItem(current);
    if (event->click_count == 2)
        handle(this, FXSEL(SEL_DOUBLECLICKED, 0), indexData(current));
    else if (event->click_count == 3)
        handle(this, FXSEL(SEL_TRIPLECLICKED, 0), indexData(current));
    else
        handle(this, FXSEL(SEL_CLICKED, 0), indexData(current));
    // The command follows the click message and is sent only for an enabled row.
    if (enabled) handle(this, FXSEL(SEL_COMMAND, 0), indexData(current));
    return 1;
}

// Changes neither the current row nor the selection. The press is offered to the target and counts
// as handled whatever the target answers.
FXint FXList::onRightBtnPress(FXObject*, FXSelector, void* ptr) {
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    flags &= ~FLAG_UPDATE;
    if (target && target->handle(this, FXSEL(SEL_RIGHTBUTTONPRESS, message), ptr)) return 1;
    return 1;
}

FXint FXList::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    flags |= FLAG_UPDATE;
    if (target && target->handle(this, FXSEL(SEL_RIGHTBUTTONRELEASE, message), ptr)) return 1;
    return 1;
}

FXint FXList::onMotion(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    const FXint oldcursor = cursor;
    flags &= ~FLAG_TIP;
    cursor = getItemAt(event->win_x, event->win_y);
    if ((flags & FLAG_PRESSED) || (options & LIST_AUTOSELECT)) {
        // When auto scrolling takes the motion, the current row and the selection are left as they
        // are.
        if ((flags & FLAG_PRESSED) && startAutoScroll(event->win_x, event->win_y, FALSE)) return 1;
        const FXint index = cursor;
        if (index >= 0 && index != current) {
            setCurrentItem(index, TRUE);
            if ((options & SELECT_MASK) == LIST_EXTENDEDSELECT && (flags & FLAG_PRESSED)) {
                // The drag has made a range, so the release must not take it for a click on a
                // selected row and cut it back to one.
                pressedState = FALSE;
                extendSelection(index, TRUE);
            }
        }
        return 1;
    }
    // Nonzero only when the pointer has come to another row, or on or off the rows, since the last
    // motion.
    return cursor != oldcursor;
}

// Moves the current row to index as the navigation keys do.
void FXList::moveCurrentByKey(FXint index, FXuint state) {
    if (nitems == 0) return;
    index = clampIndex(index);
    setCurrentItem(index, TRUE);
    makeItemVisible(index);
    // In extended mode Shift stretches the selection from the anchor, Control moves the current
    // row alone, and a plain key selects just the new row. In single and multiple mode the
    // selection stays put, and in browse mode setCurrentItem has already moved it.
    if ((options & SELECT_MASK) == LIST_EXTENDEDSELECT && items[index]->isEnabled()) {
        if (state & SHIFTMASK) {
            if (anchor >= 0) {
                if (items[anchor]->isEnabled()) selectItem(anchor, TRUE);
                extendSelection(index, TRUE);
            } else {
                selectItem(index, TRUE);
                setAnchorItem(index);
            }
        } else if (!(state & CONTROLMASK)) {
            killSelection(TRUE);
            selectItem(index, TRUE);
            setAnchorItem(index);
        }
    }
}

FXint FXList::onKeyPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    // itemHeight divides on the next line and must match the present rows.
    if (metricsStale) recompute();
    // A viewport of 100 with rows of 17 pages by 5; one lower than a row still moves by 1.
    const FXint page = std::max(1, viewport_h / itemHeight);
    FXint index = current;
    switch (event->code) {
        case KEY_Up:
        case KEY_KP_Up:
            // Without a current row, Up goes to the first one. The cases here do not limit index,
            // because moveCurrentByKey clamps it: Up on row 0 gives -1 and stays on row 0.
            index = current < 0 ? 0 : current - 1;
            break;
        case KEY_Down:
        case KEY_KP_Down:
            // Without a current row this is -1 + 1, the first row.
            index = current + 1;
            break;
        case KEY_Home:
        case KEY_KP_Home:
            index = 0;
            break;
        case KEY_End:
        case KEY_KP_End:
            index = nitems - 1;
            break;
        case KEY_Prior:
        case KEY_KP_Prior:
            index = current < 0 ? 0 : current - page;
            break;
        case KEY_Next:
        case KEY_KP_Next:
            index = current + page;
            break;
        case KEY_space:
        case KEY_KP_Space:
            if (current >= 0 && items[current]->isEnabled()) {
                switch (options & SELECT_MASK) {
                    case LIST_MULTIPLESELECT:
                        toggleItem(current, TRUE);
                        break;
                    case LIST_EXTENDEDSELECT:
                        // Control toggles the row, Shift extends from the anchor to it, and
                        // otherwise it becomes the only one selected.
                        if (event->state & CONTROLMASK) {
                            toggleItem(current, TRUE);
                        } else if (event->state & SHIFTMASK && anchor >= 0) {
                            extendSelection(current, TRUE);
                        } else {
                            killSelection(TRUE);
                            selectItem(current, TRUE);
                        }
                        break;
                    default:
                        // In single and browse mode the space bar selects the row but does not
                        // deselect it.
                        selectItem(current, TRUE);
                        break;
                }
                // With Shift the anchor stays, so the range can be stretched further from the same
                // end.
                if (!(event->state & SHIFTMASK)) setAnchorItem(current);
            }
            // The click is sent even without a current row, with -1 as its index, while the
            // command needs an enabled one.
            handle(this, FXSEL(SEL_CLICKED, 0), indexData(current));
            if (current >= 0 && items[current]->isEnabled()) handle(this, FXSEL(SEL_COMMAND, 0), indexData(current));
            return 1;
        case KEY_Return:
        case KEY_KP_Enter:
            // Return counts as a double click on the current row and leaves the selection alone.
            handle(this, FXSEL(SEL_DOUBLECLICKED, 0), indexData(current));
            if (current >= 0 && items[current]->isEnabled()) handle(this, FXSEL(SEL_COMMAND, 0), indexData(current));
            return 1;
        default:
            // Any other key is reported as not handled.
            return 0;
    }
    moveCurrentByKey(index, event->state);
    // Click and command follow even when the key could not move the row, such as Down on the last
    // one.
    handle(this, FXSEL(SEL_CLICKED, 0), indexData(current));
    if (current >= 0 && items[current]->isEnabled()) handle(this, FXSEL(SEL_COMMAND, 0), indexData(current));
    return 1;
}

FXint FXList::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    // These are the keys that onKeyPress answers; keep the two lists in step, so that a key whose
    // press was taken has its release taken as well.
    switch (event->code) {
        case KEY_Up:
        case KEY_KP_Up:
        case KEY_Down:
        case KEY_KP_Down:
        case KEY_Home:
        case KEY_KP_Home:
        case KEY_End:
        case KEY_KP_End:
        case KEY_Prior:
        case KEY_KP_Prior:
        case KEY_Next:
        case KEY_KP_Next:
        case KEY_space:
        case KEY_KP_Space:
        case KEY_Return:
        case KEY_KP_Enter:
            return 1;
        default:
            return 0;
    }
}
