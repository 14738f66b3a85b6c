/*
 * Shows a tree of linked items as scrolled rows and turns mouse and keyboard input into changes of
 * the current item, the selection and the expanded state. Layout walks the shown rows and stores
 * each item's content position for hit tests and partial repaints; painting walks the same order
 * from the scroll offset. Changes of structure or size call recalc(), which leaves new positions
 * to the next recompute(). State changes go through the list's own handlers, which pass them to
 * the target, while insertions and deletions are reported to the target directly.
 */
#include "toolkit/FXTreeList.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/fox/FXPNGIcon.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmessages.h"
#include "toolkit/fxtreeart.h"

#include <algorithm>

namespace {

// Window flags of the press cycle.
constexpr FXuint kFlagTryDrag = 0x20000;
// Takes the place of kFlagTryDrag at the first real motion, provided that SEL_BEGINDRAG was
// accepted.
constexpr FXuint kFlagDragging = 0x40000;
// Set while the right button is held to pan the content.
constexpr FXuint kFlagScrolling = 0x100000;

// Keys the list answers beyond those every widget tests for.
constexpr FXint kKeySpace = 0x20;
constexpr FXint kKeyKPSpace = 0xFF80;
constexpr FXint kKeyKPPageUp = 0xFF9A;
constexpr FXint kKeyKPPageDown = 0xFF9B;
constexpr FXint kKeyKPMultiply = 0xFFAA;
constexpr FXint kKeyKPAdd = 0xFFAB;
constexpr FXint kKeyKPSubtract = 0xFFAD;
constexpr FXint kKeyShiftL = 0xFFE1;
constexpr FXint kKeyShiftR = 0xFFE2;
constexpr FXint kKeyControlL = 0xFFE3;
constexpr FXint kKeyControlR = 0xFFE4;
constexpr FXint kKeyAltL = 0xFFE9;
constexpr FXint kKeyAltR = 0xFFEA;

// The expand box is a 9 x 9 square; the picture holds the collapsed box
// above the expanded one.
constexpr FXint kBoxSize = 9;

}  // namespace

// The entries from SEL_CLICKED to SEL_CHANGED receive what the list sends to itself with id 0.
// Taking that detour lets a derived class step in before the target hears of it.
FXDEFMAP(FXTreeList) FXTreeListMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXTreeList::onMotion),
    FXMAPFUNC(SEL_TIMEOUT, FXScrollArea::ID_AUTOSCROLL, FXTreeList::onAutoScroll),
    FXMAPFUNC(SEL_TIMEOUT, FXTreeList::ID_TIPTIMER, FXTreeList::onTipTimer),
    FXMAPFUNC(SEL_TIMEOUT, FXTreeList::ID_LOOKUPTIMER, FXTreeList::onLookupTimer),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXTreeList::onUngrabbed),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXTreeList::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXTreeList::onLeftBtnRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXTreeList::onRightBtnPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXTreeList::onRightBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXTreeList::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXTreeList::onKeyRelease),
    FXMAPFUNC(SEL_ENTER, 0, FXTreeList::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXTreeList::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXTreeList::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXTreeList::onFocusOut),
    FXMAPFUNC(SEL_CLICKED, 0, FXTreeList::onClicked),
    FXMAPFUNC(SEL_DOUBLECLICKED, 0, FXTreeList::onDoubleClicked),
    FXMAPFUNC(SEL_TRIPLECLICKED, 0, FXTreeList::onTripleClicked),
    FXMAPFUNC(SEL_COMMAND, 0, FXTreeList::onCommand),
    FXMAPFUNC(SEL_SELECTED, 0, FXTreeList::onItemSelected),
    FXMAPFUNC(SEL_DESELECTED, 0, FXTreeList::onItemDeselected),
    FXMAPFUNC(SEL_OPENED, 0, FXTreeList::onItemOpened),
    FXMAPFUNC(SEL_CLOSED, 0, FXTreeList::onItemClosed),
    FXMAPFUNC(SEL_EXPANDED, 0, FXTreeList::onItemExpanded),
    FXMAPFUNC(SEL_COLLAPSED, 0, FXTreeList::onItemCollapsed),
    FXMAPFUNC(SEL_CHANGED, 0, FXTreeList::onChanged),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_TIP, FXTreeList::onQueryTip),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXTreeList::onQueryHelp),
};

FXIMPLEMENT(FXTreeList, FXScrollArea, FXTreeListMap, ARRAYNUMBER(FXTreeListMap))

// Construction.

FXTreeList::FXTreeList()
    : firstitem(NULL),
      lastitem(NULL),
      anchoritem(NULL),
      currentitem(NULL),
      extentitem(NULL),
      cursoritem(NULL),
      font(NULL),
      sortfunc(NULL),
      sortdata(NULL),
      textColor(0),
      selbackColor(0),
      seltextColor(0),
      lineColor(0),
      treeWidth(0),
      treeHeight(0),
      visible(0),
      indent(8),
      grabx(0),
      graby(0),
      timer(NULL),
      lookuptimer(NULL),
      wasSelected(FALSE),
      boxImage(NULL) {
    // A list built this way has no font or colours until load() brings them, and sorting does
    // nothing while sortfunc is NULL.
    flags |= FLAG_ENABLED | FLAG_RECALC;
}

// A negative nvis counts as 0, which leaves the default height to the scroll area instead of a
// number of rows.
FXTreeList::FXTreeList(FXComposite* p, FXint nvis, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                       FXint w, FXint h)
    : FXScrollArea(p, opts, x, y, w, h),
      firstitem(NULL),
      lastitem(NULL),
      anchoritem(NULL),
      currentitem(NULL),
      extentitem(NULL),
      cursoritem(NULL),
      font(getApp()->getNormalFont()),
      sortfunc(FXTreeList::ascending),
      sortdata(NULL),
      textColor(getApp()->getForeColor()),
      selbackColor(getApp()->getSelbackColor()),
      seltextColor(getApp()->getSelforeColor()),
      lineColor(getApp()->getShadowColor()),
      treeWidth(0),
      treeHeight(0),
      visible(nvis < 0 ? 0 : nvis),
      indent(8),
      grabx(0),
      graby(0),
      timer(NULL),
      lookuptimer(NULL),
      wasSelected(FALSE),
      boxImage(NULL) {
    flags |= FLAG_ENABLED | FLAG_RECALC;
    target = tgt;
    message = sel;
}

// The timers go first, since they would otherwise fire at a deleted list. The items are removed
// without reports, so the target hears nothing during destruction. The box picture belongs to the
// list, but the font is only borrowed and is not deleted.
FXTreeList::~FXTreeList() {
    if (timer) timer = getApp()->removeTimeout(timer);
    if (lookuptimer) lookuptimer = getApp()->removeTimeout(lookuptimer);
    clearItems(FALSE);
    if (boxImage) {
        boxImage->destroy();
        delete boxImage;
        boxImage = NULL;
    }
    font = fxInvalidPointer<FXFont>();
}

// The box picture is built once and kept for later calls. getBelow() reaches the items in
// collapsed parts too, so their icons are ready when they are expanded. Adding an item later does
// not run its create().
void FXTreeList::create() {
    if (!boxImage) boxImage = new FXPNGIcon(getApp(), fxTreeBoxPNG, fxTreeBoxPNGSize, 0, IMAGE_OPAQUE, 1, 1);
    boxImage->create();
    FXScrollArea::create();
    for (FXTreeItem* item = firstitem; item; item = item->getBelow()) item->create();
    font->create();
}

void FXTreeList::detach() {
    FXScrollArea::detach();
    for (FXTreeItem* item = firstitem; item; item = item->getBelow()) item->detach();
    if (font) font->detach();
    if (boxImage) boxImage->detach();
}

FXbool FXTreeList::canFocus() const { return TRUE; }
void FXTreeList::setFocus() { FXScrollArea::setFocus(); }
void FXTreeList::killFocus() { FXScrollArea::killFocus(); }

// Callers use the pointer right after this call, so they depend on fxerror not returning.
void FXTreeList::fatalNull(const FXchar* op, const FXchar* what) const {
    fxerror("%s::%s: %s is NULL.\n", getClassName(), op, what);
}

// Reports.

FXint FXTreeList::notifySelf(FXuint type, FXTreeItem* item) { return handle(this, FXSEL(type, 0), item); }

// Bypasses the list's own handlers. Used for SEL_INSERTED and SEL_DELETED, which have no entry in
// the message map.
void FXTreeList::notifyTarget(FXuint type, FXTreeItem* item) {
    if (target) target->handle(this, FXSEL(type, message), item);
}

// Layout.

FXbool FXTreeList::shownExpanded(const FXTreeItem* item) const {
    // With TREELIST_AUTOSELECT the whole tree is on view, whatever the items' own flags say.
    // Layout, painting and key movement must all ask here, or their rows would disagree.
    return (options & TREELIST_AUTOSELECT) || item->isExpanded();
}

// Next row on view: the first child of an expanded item, else the next sibling of the item or of
// its nearest ancestor that has one. NULL after the last row.
FXTreeItem* FXTreeList::nextShown(const FXTreeItem* item) const {
    if (item->first && shownExpanded(item)) return item->first;
    while (!item->next && item->parent) item = item->parent;
    return item->next;
}

// Follows the last children down while they are on view. NULL for an empty list.
FXTreeItem* FXTreeList::lastShown() const {
    FXTreeItem* item = lastitem;
    while (item && item->last && shownExpanded(item)) item = item->last;
    return item;
}

// Gives each shown item its position in content coordinates and finds the size of the whole. Items
// in collapsed parts keep their old positions, so these may only be used after their ancestors are
// expanded and this has run again. It walks by hand instead of using nextShown() because the
// indentation has to follow each step down and up.
void FXTreeList::recompute() {
    // Root boxes need a column of their own: with an indent of 8 the roots start at 12 instead of
    // 0.
    FXint x = (options & TREELIST_ROOT_BOXES) ? indent + 4 : 0;
    FXint y = 0;
    treeWidth = 0;
    FXTreeItem* item = firstitem;
    while (item) {
        item->x = x;
        item->y = y;
        const FXint h = item->getHeight(this);
        treeWidth = std::max(treeWidth, x + item->getWidth(this));
        y += h;
        if (item->first && shownExpanded(item)) {
            // Children start half the parent's row height plus the indent further right: below a
            // parent at 12 that is 18 high, with an indent of 8, they start at 12 + 9 + 8 = 29.
            x += h / 2 + indent;
            item = item->first;
            continue;
        }
        while (!item->next && item->parent) {
            item = item->parent;
            // Must take back exactly what the step down added. Hence the height of the parent and
            // not that of the child, as rows can differ in height.
            x -= item->getHeight(this) / 2 + indent;
        }
        item = item->next;
    }
    treeHeight = y;
    flags &= ~FLAG_RECALC;
}

FXint FXTreeList::getContentWidth() {
    // Positions are brought up to date only when someone asks, so many insertions in a row cost
    // one walk.
    if (flags & FLAG_RECALC) recompute();
    return treeWidth;
}

FXint FXTreeList::getContentHeight() {
    if (flags & FLAG_RECALC) recompute();
    return treeHeight;
}

// The item under the pointer is forgotten as well, since rows may move or vanish before the next
// motion.
void FXTreeList::recalc() {
    FXScrollArea::recalc();
    flags |= FLAG_RECALC;
    cursoritem = NULL;
}

// The scroll steps come from the first item: one row down, a tenth of its width across. The floor
// of 1 keeps them from becoming zero for an empty or very narrow item.
void FXTreeList::layout() {
    FXScrollArea::layout();
    if (firstitem) {
        vertical->setLine(std::max(1, firstitem->getHeight(this)));
        horizontal->setLine(std::max(1, firstitem->getWidth(this) / 10));
    }
    update();
    flags &= ~FLAG_DIRTY;
}

FXint FXTreeList::getDefaultWidth() { return FXScrollArea::getDefaultWidth(); }

FXint FXTreeList::getDefaultHeight(FXint width) {
    // Rows are estimated from the font alone: 10 rows of a 14 pixel font give 10 * 18 = 180.
    // Taller icons are not counted.
    if (visible > 0) return visible * (font->getFontHeight() + 4);
    return FXScrollArea::getDefaultHeight(width);
}

// Painting.

FXint FXTreeList::paintThemed(FXDCWindow& dc, FXRectangle& rect) { return paint(dc, rect); }

// Walks the shown rows from the top, adding up x and y as recompute() does but starting from the
// scroll offset. Rows above the rectangle are only measured, and the walk ends below it. For each
// row the item draws its own box; the rest of the row gets the background, then the expand box and
// the lines. Any change to the row arithmetic has to be made in recompute() and here alike.
FXint FXTreeList::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXint bottom = rect.y + rect.h;
    dc.setTextFont(font);
    FXint x = pos_x + ((options & TREELIST_ROOT_BOXES) ? indent + 4 : 0);
    FXint y = pos_y;
    FXTreeItem* item = firstitem;
    while (item && y < bottom) {
        const FXint w = item->getWidth(this), h = item->getHeight(this);
        if (rect.y <= y + h) {
            // The part left of or above the window is cut off while the far edge stays put: x =
            // -10 with w = 50 gives a box from 0, 40 wide.
            const FXint cx = std::max(x, 0), cy = std::max(y, 0);
            const FXRegion box(cx, cy, x - cx + w, y - cy + h);
            dc.setClipRegion(box * FXRegion(rect));
            // The item draws from (0, 0), so the origin moves to its corner for this one call and
            // back before the rest of the row is painted in window coordinates.
            dc.setOrigin(x, y);
            item->draw(this, dc, w, h);
            dc.setOrigin(0, 0);
            // What the item did not paint itself, across the width of the content.
            FXRegion background = FXRegion(pos_x, y, content_w, h) - box;
            dc.setClipRectangle(rect);
            // Without lines and boxes, or for a root that has no box column, the rest of the row
            // is plain background.
            if (!(options & (TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES)) ||
                (!item->parent && !(options & TREELIST_ROOT_BOXES))) {
                dc.setForeground(backColor);
                dc.fillRegion(background);
            } else {
                const FXint mid = y + h / 2;
                // Centre of the expand box and of the vertical line. For x = 12 and an indent of 8
                // it is 6, so the box covers columns 2 to 10, the same ones hitItem() tests.
                const FXint lx = x - indent + 2;
                // An item flagged as having items gets a box before any child is linked, so that
                // its children can be added when it is expanded.
                const FXbool hasBox = (options & TREELIST_SHOWS_BOXES) && (item->first || item->hasItems());
                if (hasBox && boxImage) {
                    const FXRectangle square(FXshort(lx - 4), FXshort(mid - 4), kBoxSize, kBoxSize);
                    dc.drawImage(square, boxImage, 0, shownExpanded(item) ? kBoxSize : 0);
                    // Cut out so that the fill below does not wipe the box just drawn.
                    background -= FXRegion(square);
                }
                dc.setForeground(backColor);
                // Has to come before the lines, which lie on top of it.
                dc.fillRegion(background);
                if (options & TREELIST_SHOWS_LINES) {
                    dc.setBackground(backColor);
                    dc.setForeground(lineColor);
                    dc.setFillStyle(FILL_STIPPLED);
                    // Anchored to the content so that the dots keep their
                    // phase when the list scrolls by one pixel.
                    dc.setStipple(STIPPLE_GRAY, pos_x & 1, pos_y & 1);
                    // Each step left undoes one level of indentation and lands on that ancestor's
                    // own line. The line passes through this row only if the ancestor has a later
                    // sibling for it to lead to.
                    FXint ax = lx;
                    for (const FXTreeItem* p = item->parent; p; p = p->parent) {
                        ax -= p->getHeight(this) / 2 + indent;
                        if (p->next) dc.fillRectangle(ax, y, 1, h);
                    }
                    if (!hasBox) {
                        // The upper half is drawn only if a sibling or parent lies above, the
                        // lower half only if a sibling follows. A single root therefore gets just
                        // the short horizontal stroke.
                        if (item->prev || item->parent) dc.fillRectangle(lx, y, 1, h / 2);
                        if (item->next) dc.fillRectangle(lx, mid, 1, h);
                        dc.fillRectangle(lx, mid, x - lx, 1);
                    } else {
                        // The box covers mid - 4 to mid + 4, so the line stops above it and goes
                        // on at mid + 5. What runs past the bottom of the row is painted over by
                        // the row below, which is one reason to paint from top to bottom.
                        if (item->prev || item->parent) dc.fillRectangle(lx, y, 1, mid - y - 4);
                        if (item->next) dc.fillRectangle(lx, mid + 5, 1, y + h - mid - 3);
                    }
                    dc.setFillStyle(FILL_SOLID);
                }
            }
            dc.setClipRectangle(rect);
        }
        y += h;
        if (item->first && shownExpanded(item)) {
            x += h / 2 + indent;
            item = item->first;
            continue;
        }
        while (!item->next && item->parent) {
            item = item->parent;
            x -= item->getHeight(this) / 2 + indent;
        }
        item = item->next;
    }
    // The space under the last row, or the whole rectangle if the list is empty.
    if (y < bottom) {
        dc.setForeground(backColor);
        dc.fillRectangle(rect.x, y, rect.w, bottom - y);
    }
    return 1;
}

// Geometry queries.

FXTreeItem* FXTreeList::getItemAt(FXint, FXint y) const {
    // The content starts at pos_y in the window, and this is negative once the list is scrolled
    // down. The horizontal position is ignored, so a point beside the caption still finds its row.
    FXint top = pos_y;
    for (FXTreeItem* item = firstitem; item; item = nextShown(item)) {
        // Can be true only for the first row, when y lies above the content; each later row starts
        // at or above y.
        if (y < top) return NULL;
        const FXint h = item->getHeight(this);
        if (y < top + h) return item;
        top += h;
    }
    return NULL;
}

// Returns 3 on the expand box, 1 on the icon, 2 on the caption and 0 elsewhere. x and y are window
// coordinates and are turned into content coordinates by taking off the scroll offset.
FXint FXTreeList::hitItem(const FXTreeItem* item, FXint x, FXint y) const {
    if (!item) return 0;
    // The stored positions are about to be used, so they must be current even in this const
    // method.
    if (flags & FLAG_RECALC) const_cast<FXTreeList*>(this)->recompute();
    const FXint cx = x - pos_x, cy = y - pos_y;
    const FXint h = item->getHeight(this);
    if (cy < item->y || cy >= item->y + h) return 0;
    if ((options & TREELIST_SHOWS_BOXES) && (item->first || item->hasItems())) {
        // The same square that paint() draws: an item at 12 with an indent of 8 gives bx = 4,
        // hence columns 2 to 10. If either place changes, clicks miss the box.
        const FXint bx = item->x - indent, by = item->y + h / 2;
        if (bx - 2 <= cx && cx <= bx + 6 && by - 4 <= cy && cy <= by + 4) return 3;
    }
    return item->hitItem(this, cx - item->x, cy - item->y);
}

FXbool FXTreeList::isItemVisible(const FXTreeItem* item) const {
    if (!item) fatalNull("isItemVisible");
    const FXint top = item->y + pos_y;
    return 0 < top && top < viewport_h;
}

// Expands the ancestors, then scrolls as little as needed. The positions have to be current before
// the scrolling, so a pending layout is done first, and once more if an ancestor had to be
// expanded. These expansions set the flag directly and send no SEL_EXPANDED.
void FXTreeList::makeItemVisible(FXTreeItem* item) {
    if (flags & (FLAG_RECALC | FLAG_DIRTY)) {
        if (flags & FLAG_RECALC) recompute();
        if (!xid || width < 2 || height < 2) return;
        layout();
    }
    if (item && !(options & TREELIST_AUTOSELECT)) {
        FXbool changed = FALSE;
        for (FXTreeItem* p = item->parent; p; p = p->parent) {
            if (!p->isExpanded()) {
                p->setExpanded(TRUE);
                changed = TRUE;
            }
        }
        if (changed) {
            recalc();
            if (!xid) return;
            layout();
        }
    }
    if (item && xid) {
        const FXint w = item->getWidth(this), h = item->getHeight(this);
        FXint nx = pos_x, ny = pos_y;
        // The far edge is tested first and the near edge last, so the near edge wins if the item
        // does not fit. With x = 12, w = 100 and a viewport of 80, nx becomes -32, which would put
        // the item at -20, and is then set to -12.
        if (item->x + nx + w >= viewport_w) nx = viewport_w - item->x - w;
        if (item->x + nx <= 0) nx = -item->x;
        if (item->y + ny + h >= viewport_h) ny = viewport_h - item->y - h;
        if (item->y + ny <= 0) ny = -item->y;
        setPosition(nx, ny);
    }
}

// Repaints one row without a new layout, so it suits changes that leave the item's size alone. The
// stored position is taken as it is.
void FXTreeList::updateItem(FXTreeItem* item, FXbool withBox) {
    if (!xid || !item) return;
    FXint x = item->x + pos_x, w = content_w;
    if (withBox) {
        // The expand box lies left of the item's own position, so the area grows that way: by 17
        // pixels for a picture 9 wide. The width grows by the same amount to keep the right edge
        // in place.
        const FXint extra = (boxImage ? boxImage->getWidth() : kBoxSize) + 8;
        x -= extra;
        w += extra;
    }
    update(x, item->y + pos_y, w, item->getHeight(this));
}

// Adding and removing.

FXTreeItem* FXTreeList::createItem(const FXWString& text, FXIcon* oi, FXIcon* ci, void* ptr) {
    return new FXTreeItem(text, oi, ci, ptr);
}

// A new current item takes over the focus mark if the list has the focus. In browse mode it is
// also selected, because there the selection follows the current item.
void FXTreeList::afterNewCurrent(FXTreeItem* item, FXbool notify) {
    if (hasFocus()) item->setFocus(TRUE);
    if (selectMode() == TREELIST_BROWSESELECT && item->isEnabled()) selectItem(item, notify);
}

// Appends to the children of p, or to the roots when p is NULL. The references make both cases
// one, since head and tail are then the very members to update. The item's own children are left
// alone, which reparentItem() needs.
void FXTreeList::linkLast(FXTreeItem* p, FXTreeItem* item) {
    FXTreeItem*& head = p ? p->first : firstitem;
    FXTreeItem*& tail = p ? p->last : lastitem;
    item->prev = tail;
    item->next = NULL;
    if (tail)
        tail->next = item;
    else
        head = item;
    tail = item;
    item->parent = p;
}

// Closes the gap on both sides; at an end of the chain, the parent's or the list's end pointer
// moves instead. The item's own links stay as they were until it is linked again or deleted.
void FXTreeList::unlinkItem(FXTreeItem* item) {
    if (item->prev)
        item->prev->next = item->next;
    else if (item->parent)
        item->parent->first = item->next;
    else
        firstitem = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else if (item->parent)
        item->parent->last = item->prev;
    else
        lastitem = item->prev;
}

// The common part of adding at either end. Once the links are complete, SEL_INSERTED is reported,
// then SEL_CHANGED if the item became current, and last comes any selection. A handler thus finds
// the item in place.
void FXTreeList::linkFirstOrLast(FXTreeItem* p, FXTreeItem* item, FXbool notify, FXbool atEnd) {
    if (atEnd) {
        linkLast(p, item);
    } else {
        FXTreeItem*& head = p ? p->first : firstitem;
        item->prev = NULL;
        item->next = head;
        if (head)
            head->prev = item;
        else
            (p ? p->last : lastitem) = item;
        head = item;
        item->parent = p;
    }
    // An item comes in without children; they have to be added after it.
    item->first = item->last = NULL;
    item->x = item->y = 0;
    FXTreeItem* old = currentitem;
    // Only the very first item of an empty list becomes current by itself.
    if (!currentitem && item == firstitem && item == lastitem) currentitem = item;
    if (notify) {
        notifyTarget(SEL_INSERTED, item);
        if (old != currentitem) notifySelf(SEL_CHANGED, currentitem);
    }
    if (currentitem == item) afterNewCurrent(item, notify);
    recalc();
}

FXTreeItem* FXTreeList::addItemFirst(FXTreeItem* p, FXTreeItem* item, FXbool notify) {
    if (!item) fatalNull("addItemFirst");
    linkFirstOrLast(p, item, notify, FALSE);
    return item;
}

FXTreeItem* FXTreeList::addItemLast(FXTreeItem* p, FXTreeItem* item, FXbool notify) {
    if (!item) fatalNull("addItemLast");
    linkFirstOrLast(p, item, notify, TRUE);
    return item;
}

// Links the item next to other, with other's parent; the current item
// never changes here.
void FXTreeList::linkBeside(FXTreeItem* other, FXTreeItem* item, FXbool notify, FXbool after) {
    // With after set, toward is next and back is prev; otherwise they are swapped, so one body
    // serves both sides. Putting N after A in the chain A, C sets N.prev = A, N.next = C, A.next =
    // N and C.prev = N.
    FXTreeItem* FXTreeItem::*toward = after ? &FXTreeItem::next : &FXTreeItem::prev;
    FXTreeItem* FXTreeItem::*back = after ? &FXTreeItem::prev : &FXTreeItem::next;
    item->*back = other;
    // Has to be read before the next line overwrites it, or the rest of the chain would be lost.
    item->*toward = other->*toward;
    other->*toward = item;
    // With nothing beyond, the item is the new end of the chain, so the end pointer of the parent
    // or of the list moves to it.
    if (FXTreeItem* beyond = item->*toward)
        beyond->*back = item;
    else if (other->parent)
        (after ? other->parent->last : other->parent->first) = item;
    else
        (after ? lastitem : firstitem) = item;
    item->parent = other->parent;
    item->first = item->last = NULL;
    item->x = item->y = 0;
    if (notify) notifyTarget(SEL_INSERTED, item);
    recalc();
}

FXTreeItem* FXTreeList::addItemAfter(FXTreeItem* other, FXTreeItem* item, FXbool notify) {
    if (!item) fatalNull("addItemAfter");
    if (!other) fatalNull("addItemAfter", "other item");
    linkBeside(other, item, notify, TRUE);
    return item;
}

FXTreeItem* FXTreeList::addItemBefore(FXTreeItem* other, FXTreeItem* item, FXbool notify) {
    if (!item) fatalNull("addItemBefore");
    if (!other) fatalNull("addItemBefore", "other item");
    linkBeside(other, item, notify, FALSE);
    return item;
}

FXTreeItem* FXTreeList::addItemFirstText(FXTreeItem* p, const FXWString& text, FXIcon* oi, FXIcon* ci, void* ptr,
                                         FXbool notify) {
    return addItemFirst(p, createItem(text, oi, ci, ptr), notify);
}

FXTreeItem* FXTreeList::addItemLastText(FXTreeItem* p, const FXWString& text, FXIcon* oi, FXIcon* ci, void* ptr,
                                        FXbool notify) {
    return addItemLast(p, createItem(text, oi, ci, ptr), notify);
}

FXTreeItem* FXTreeList::addItemAfterText(FXTreeItem* other, const FXWString& text, FXIcon* oi, FXIcon* ci, void* ptr,
                                         FXbool notify) {
    return addItemAfter(other, createItem(text, oi, ci, ptr), notify);
}

FXTreeItem* FXTreeList::addItemBeforeText(FXTreeItem* other, const FXWString& text, FXIcon* oi, FXIcon* ci,
                                          void* ptr, FXbool notify) {
    return addItemBefore(other, createItem(text, oi, ci, ptr), notify);
}

// Removes the children first, each in this same way, then the item. The target gets SEL_DELETED
// while the item is still linked and readable. All pointers to it are moved before the delete, and
// SEL_CHANGED follows when the new current item is settled.
void FXTreeList::removeItem(FXTreeItem* item, FXbool notify) {
    if (!item) return;
    // After the delete this is only compared, never followed.
    FXTreeItem* const old = currentitem;
    if (item->first) removeItems(item->first, item->last, notify);
    if (notify) notifyTarget(SEL_DELETED, item);
    // A removed item hands its roles to a sibling, never to its parent.
    FXTreeItem* const heir = item->next ? item->next : item->prev;
    if (anchoritem == item) anchoritem = heir;
    if (extentitem == item) extentitem = heir;
    if (currentitem == item) currentitem = heir;
    unlinkItem(item);
    if (cursoritem == item) cursoritem = NULL;
    delete item;
    if (notify && old != currentitem) notifySelf(SEL_CHANGED, currentitem);
    // The heir needs the focus mark, and in browse mode the selection, which went away with the
    // removed item.
    if (old == item && currentitem) afterNewCurrent(currentitem, notify);
    recalc();
}

// Removes the siblings from fm to to, both included. If to is NULL or does not come after fm,
// removal runs to the end of the chain.
void FXTreeList::removeItems(FXTreeItem* fm, FXTreeItem* to, FXbool notify) {
    while (fm) {
        // Read before the removal, because fm is gone afterwards.
        FXTreeItem* const following = fm->next;
        const FXbool lastOne = (fm == to);
        removeItem(fm, notify);
        if (lastOne) break;
        fm = following;
    }
}

void FXTreeList::clearItems(FXbool notify) { removeItems(firstitem, lastitem, notify); }

// Moves the item with its whole subtree to the end of p's children, or of the roots if p is NULL.
// It stays where it is if p is its parent already. p must not lie inside the item's own subtree,
// since the branch would then hang from itself. Nothing is reported.
void FXTreeList::reparentItem(FXTreeItem* item, FXTreeItem* p) {
    if (!item) fatalNull("reparentItem");
    if (item->parent == p) return;
    unlinkItem(item);
    linkLast(p, item);
    recalc();
}

// Counts the roots only.
FXint FXTreeList::getNumItems() const {
    FXint n = 0;
    for (const FXTreeItem* item = firstitem; item; item = item->next) ++n;
    return n;
}

void FXTreeList::setNumVisible(FXint nvis) {
    if (nvis < 0) nvis = 0;
    if (visible != nvis) {
        visible = nvis;
        recalc();
    }
}

// Finding and sorting.

FXTreeItem* FXTreeList::findItem(const FXWString& text, FXTreeItem* start, FXuint flgs) const {
    if (!firstitem) return NULL;
    FXTreeItem* const head = (start && start->parent) ? start->parent->first : firstitem;
    FXTreeItem* const tail = (start && start->parent) ? start->parent->last : lastitem;
    const FXint len = text.length();
    // A prefix search compares only as many characters as text has; otherwise the whole label must
    // match.
    auto matches = [&](const FXTreeItem* item) {
        if (flgs & SEARCH_PREFIX)
            return ((flgs & SEARCH_IGNORECASE) ? comparecase(item->label, text, len) : compare(item->label, text, len)) ==
                   0;
        return ((flgs & SEARCH_IGNORECASE) ? comparecase(item->label, text) : compare(item->label, text)) == 0;
    };
    if (flgs & SEARCH_BACKWARD) {
        for (FXTreeItem* item = start ? start : tail; item; item = item->prev)
            if (matches(item)) return item;
        // Without a start the first loop has covered the whole chain, so there is nothing left to
        // wrap around to.
        if (start && (flgs & SEARCH_WRAP))
            for (FXTreeItem* item = tail; item && item != start; item = item->prev)
                if (matches(item)) return item;
        return NULL;
    }
    for (FXTreeItem* item = start ? start : head; item; item = item->next)
        if (matches(item)) return item;
    if (start && (flgs & SEARCH_WRAP))
        for (FXTreeItem* item = head; item && item != start; item = item->next)
            if (matches(item)) return item;
    return NULL;
}

// Compares without regard to case; descending() is the same with the arguments swapped. Sorting
// needs a result above 0 when a belongs after b.
FXint FXTreeList::ascending(const FXTreeItem* a, const FXTreeItem* b, void*) { return comparecase(a->label, b->label); }

FXint FXTreeList::descending(const FXTreeItem* a, const FXTreeItem* b, void*) {
    return comparecase(b->label, a->label);
}

namespace {

struct Run {
    FXTreeItem* head;
    FXTreeItem* tail;
};

// Merge sort on the sibling links. A run of n items is its first n - n/2
// and its last n/2 items, each sorted, merged while taking from the first
// part on ties so that equal items keep their order. A part below two items
// takes as many following items as extend it at either end, so presorted
// chains cost few comparisons.
class SiblingSorter {
public:
    using Link = FXTreeItem* FXTreeItem::*;
    SiblingSorter(FXTreeListSortFunc f, void* d, Link nx, Link pv)
        : func(f), data(d), next(nx), prev(pv) {}

    // The cursor is shared by all the calls and moves along the chain as items are taken. n only
    // controls how far the work is split: 5 becomes 3 and 2, then 3 becomes 2 and 1. A part may
    // take more than its share, and later parts then find the cursor at NULL and give an empty
    // run.
    Run sort(FXTreeItem*& cursor, FXint n) const {
        if (!cursor) return {NULL, NULL};
        if (n > 1) {
            const FXint m = n / 2;
            const Run a = sort(cursor, n - m);
            const Run b = sort(cursor, m);
            return merge(a, b);
        }
        // The item is cut out of the old chain, after the cursor has moved on past it.
        Run run{cursor, cursor};
        cursor = cursor->*next;
        run.head->*prev = run.head->*next = NULL;
        while (cursor) {
            FXTreeItem* const item = cursor;
            // The run grows only by strict order, at the tail or at the head, so an equal item
            // ends it and keeps its place. Keys 3, 5, 2, 4: 5 goes behind 3, 2 goes in front, and
            // 4 fits neither end of 2, 3, 5, so it starts the next run.
            if (func(item, run.tail, data) > 0) {
                cursor = item->*next;
                item->*prev = run.tail;
                item->*next = NULL;
                run.tail->*next = item;
                run.tail = item;
            } else if (func(run.head, item, data) > 0) {
                cursor = item->*next;
                item->*prev = NULL;
                item->*next = run.head;
                run.head->*prev = item;
                run.head = item;
            } else {
                break;
            }
        }
        return run;
    }

private:
    // Joins two sorted runs by relinking, without allocating anything. An empty run gives back the
    // other one, which happens when an earlier part has used up the chain.
    Run merge(Run a, Run b) const {
        if (!a.head) return b;
        if (!b.head) return a;
        Run out{NULL, NULL};
        auto append = [&](FXTreeItem* item) {
            item->*prev = out.tail;
            item->*next = NULL;
            if (out.tail)
                out.tail->*next = item;
            else
                out.head = item;
            out.tail = item;
        };
        FXTreeItem* x = a.head;
        FXTreeItem* y = b.head;
        while (x && y) {
            // On a tie the item of the first run goes first, which keeps the sort stable.
            if (func(x, y, data) <= 0) {
                // Kept before append(), which clears the item's next link.
                FXTreeItem* const n = x->*next;
                append(x);
                x = n;
            } else {
                FXTreeItem* const n = y->*next;
                append(y);
                y = n;
            }
        }
        // At most one run has items left. Appending them also joins the first of them to the
        // merged part and leaves out.tail on the true last item.
        for (FXTreeItem* rest = x ? x : y; rest;) {
            FXTreeItem* const n = rest->*next;
            append(rest);
            rest = n;
        }
        return out;
    }

    FXTreeListSortFunc func;
    void* data;
    Link next;
    Link prev;
};

}  // namespace

// head and tail are the chain's own end pointers and are rewritten. An empty chain has n = 0 and a
// NULL cursor, so both become NULL again. Parents and children of the items are not touched.
void FXTreeList::sortSiblings(FXTreeItem*& head, FXTreeItem*& tail) {
    FXint n = 0;
    for (FXTreeItem* item = head; item; item = item->next) ++n;
    FXTreeItem* cursor = head;
    const Run run = SiblingSorter(sortfunc, sortdata, &FXTreeItem::next, &FXTreeItem::prev).sort(cursor, n);
    head = run.head;
    tail = run.tail;
}

// Sorts the roots only; sortChildItems() does the same for the children of one item, and neither
// goes deeper.
void FXTreeList::sortItems() {
    if (!sortfunc) return;
    sortSiblings(firstitem, lastitem);
    recalc();
}

void FXTreeList::sortChildItems(FXTreeItem* item) {
    if (!sortfunc || !item) return;
    sortSiblings(item->first, item->last);
    if (item->isExpanded()) recalc();
}

// Item attributes.

void FXTreeList::setItemText(FXTreeItem* item, const FXWString& text) {
    if (!item) fatalNull("setItemText");
    item->setText(text);
    // Another text may change the row's width and, if either text is empty, its height, so a
    // repaint alone would not do. The icon setters below do the same for the same reason.
    recalc();
}

FXWString FXTreeList::getItemText(const FXTreeItem* item) const {
    if (!item) fatalNull("getItemText");
    return item->getText();
}

void FXTreeList::setItemOpenIcon(FXTreeItem* item, FXIcon* icon) {
    if (!item) fatalNull("setItemOpenIcon");
    item->setOpenIcon(icon);
    recalc();
}

FXIcon* FXTreeList::getItemOpenIcon(const FXTreeItem* item) const {
    if (!item) fatalNull("getItemOpenIcon");
    return item->getOpenIcon();
}

void FXTreeList::setItemClosedIcon(FXTreeItem* item, FXIcon* icon) {
    if (!item) fatalNull("setItemClosedIcon");
    item->setClosedIcon(icon);
    recalc();
}

FXIcon* FXTreeList::getItemClosedIcon(const FXTreeItem* item) const {
    if (!item) fatalNull("getItemClosedIcon");
    return item->getClosedIcon();
}

void FXTreeList::setItemData(FXTreeItem* item, void* ptr) const {
    if (!item) fatalNull("setItemData");
    // The pointer is not displayed, so no repaint is needed.
    item->setData(ptr);
}

void* FXTreeList::getItemData(const FXTreeItem* item) const {
    if (!item) fatalNull("getItemData");
    return item->getData();
}

FXbool FXTreeList::isItemSelected(const FXTreeItem* item) const {
    if (!item) fatalNull("isItemSelected");
    return item->isSelected();
}

FXbool FXTreeList::isItemCurrent(const FXTreeItem* item) const {
    if (!item) fatalNull("isItemCurrent");
    return currentitem == item;
}

FXbool FXTreeList::isItemExpanded(const FXTreeItem* item) const {
    if (!item) fatalNull("isItemExpanded");
    // Gives what is on view, so it is true for every item under TREELIST_AUTOSELECT even if the
    // item's own flag is clear.
    return shownExpanded(item);
}

FXbool FXTreeList::isItemLeaf(const FXTreeItem* item) const {
    if (!item) fatalNull("isItemLeaf");
    return item->first == NULL;
}

FXbool FXTreeList::isItemEnabled(const FXTreeItem* item) const {
    if (!item) fatalNull("isItemEnabled");
    return item->isEnabled();
}

FXbool FXTreeList::isItemOpen(const FXTreeItem* item) const {
    if (!item) fatalNull("isItemOpen");
    return item->isOpened();
}

// Returns TRUE only if the state changed. The row keeps its size, so repainting it is enough.
// Disabling an item leaves its selection as it is.
FXbool FXTreeList::enableItem(FXTreeItem* item) {
    if (!item) fatalNull("enableItem");
    if (item->isEnabled()) return FALSE;
    item->setEnabled(TRUE);
    updateItem(item);
    return TRUE;
}

FXbool FXTreeList::disableItem(FXTreeItem* item) {
    if (!item) fatalNull("disableItem");
    if (!item->isEnabled()) return FALSE;
    item->setEnabled(FALSE);
    updateItem(item);
    return TRUE;
}

// Selection.

FXbool FXTreeList::selectItem(FXTreeItem* item, FXbool notify) {
    // Returns FALSE only if the item is selected already; modes outside the four below do nothing
    // and return TRUE. Whether the item is enabled is not checked here, so callers that care must
    // ask first.
    if (!item) fatalNull("selectItem");
    const FXuint mode = selectMode();
    if (mode != TREELIST_EXTENDEDSELECT && mode != TREELIST_MULTIPLESELECT && mode != TREELIST_SINGLESELECT &&
        mode != TREELIST_BROWSESELECT)
        return TRUE;
    if (item->isSelected()) return FALSE;
    // These two modes allow one selected item at most. The old one is cleared and reported before
    // the new one is set.
    if (mode == TREELIST_SINGLESELECT || mode == TREELIST_BROWSESELECT) killSelection(notify);
    item->setSelected(TRUE);
    updateItem(item);
    if (notify) notifySelf(SEL_SELECTED, item);
    return TRUE;
}

FXbool FXTreeList::deselectItem(FXTreeItem* item, FXbool notify) {
    if (!item) fatalNull("deselectItem");
    const FXuint mode = selectMode();
    // Browse mode is left out on purpose of the rule that it keeps its selection: there the call
    // returns TRUE and the item stays selected.
    if (mode != TREELIST_EXTENDEDSELECT && mode != TREELIST_MULTIPLESELECT && mode != TREELIST_SINGLESELECT)
        return TRUE;
    if (!item->isSelected()) return FALSE;
    item->setSelected(FALSE);
    updateItem(item);
    if (notify) notifySelf(SEL_DESELECTED, item);
    return TRUE;
}

// In single mode this goes through selectItem(), so that another selected item is cleared. In
// browse mode an item can only be switched on.
FXbool FXTreeList::toggleItem(FXTreeItem* item, FXbool notify) {
    if (!item) fatalNull("toggleItem");
    switch (selectMode()) {
        case TREELIST_EXTENDEDSELECT:
        case TREELIST_MULTIPLESELECT:
            item->setSelected(!item->isSelected());
            updateItem(item);
            if (notify) notifySelf(item->isSelected() ? SEL_SELECTED : SEL_DESELECTED, item);
            return TRUE;
        case TREELIST_SINGLESELECT:
            if (item->isSelected())
                deselectItem(item, notify);
            else
                selectItem(item, notify);
            return TRUE;
        case TREELIST_BROWSESELECT:
            if (!item->isSelected()) selectItem(item, notify);
            return TRUE;
        default:
            return TRUE;
    }
}

// Visits collapsed parts as well, because an item can stay selected while it is hidden. Returns
// TRUE if anything was cleared.
FXbool FXTreeList::killSelection(FXbool notify) {
    FXbool changed = FALSE;
    for (FXTreeItem* item = firstitem; item; item = item->getBelow()) {
        if (!item->isSelected()) continue;
        item->setSelected(FALSE);
        updateItem(item);
        changed = TRUE;
        if (notify) notifySelf(SEL_DESELECTED, item);
    }
    return changed;
}

// Moves the loose end of a range from extentitem to item, marking only the rows that differ. The
// anchor itself is never marked, so callers select it beforehand. The walk uses getBelow(), so
// items in collapsed parts between the ends are included.
FXbool FXTreeList::extendSelection(FXTreeItem* item, FXbool notify) {
    if (!item || !anchoritem || !extentitem) return FALSE;
    // The anchor, the extent and the new item in the order the full
    // pre-order walk meets them; one item may stand for two of them.
    FXTreeItem* met[3] = {NULL, NULL, NULL};
    FXint n = 0;
    for (FXTreeItem* it = firstitem; it && n < 3; it = it->getBelow()) {
        if (it == anchoritem) met[n++] = it;
        if (n < 3 && it == extentitem) met[n++] = it;
        if (n < 3 && it == item) met[n++] = it;
    }
    FXbool changed = FALSE;
    // Fewer than three finds means that one of the items is not in the tree, and then nothing is
    // marked.
    if (n == 3) {
        auto mark = [&](FXTreeItem* it, FXbool select) {
            if (it->isSelected() == select) return;
            it->setSelected(select);
            updateItem(it);
            changed = TRUE;
            if (notify) notifySelf(select ? SEL_SELECTED : SEL_DESELECTED, it);
        };
        // The stretch next to the new item is selected, the one next to the old extent is cleared.
        // Anchor row 2, extent 4, new 3: the order is 2, 3, 4 and only row 4 is cleared. Anchor 3,
        // extent 5, new 1: rows 1 and 2 are selected, rows 4 and 5 cleared.
        FXTreeItem *a = met[0], *b = met[1], *c = met[2];
        if (a == item || a == extentitem)
            for (FXTreeItem* it = a; it && it != b; it = it->getBelow()) mark(it, a == item);
        // Starts below b, because b is either the anchor or an end that already has the right
        // state.
        if (b != c && (c == item || c == extentitem))
            for (FXTreeItem* it = b->getBelow(); it; it = it->getBelow()) {
                mark(it, c == item);
                if (it == c) break;
            }
    }
    extentitem = item;
    return changed;
}

// Opening and expanding.

FXbool FXTreeList::openItem(FXTreeItem* item, FXbool notify) {
    if (!item) fatalNull("openItem");
    if (item->isOpened()) return FALSE;
    item->setOpened(TRUE);
    updateItem(item);
    if (notify) notifySelf(SEL_OPENED, item);
    return TRUE;
}

FXbool FXTreeList::closeItem(FXTreeItem* item, FXbool notify) {
    if (!item) fatalNull("closeItem");
    if (!item->isOpened()) return FALSE;
    item->setOpened(FALSE);
    updateItem(item);
    if (notify) notifySelf(SEL_CLOSED, item);
    return TRUE;
}

// Returns FALSE if the item's own flag is already clear. With children the rows below move, so a
// new layout is needed; without them only the box changes, and the row is repainted with its box.
// Under TREELIST_AUTOSELECT the flag does not affect the display, so nothing is redrawn.
// expandTree() mirrors this.
FXbool FXTreeList::collapseTree(FXTreeItem* tree, FXbool notify) {
    if (!tree) fatalNull("collapseTree", "tree");
    if (!tree->isExpanded()) return FALSE;
    tree->setExpanded(FALSE);
    if (!(options & TREELIST_AUTOSELECT)) {
        if (tree->first)
            recalc();
        else
            updateItem(tree, TRUE);
    }
    if (notify) notifySelf(SEL_COLLAPSED, tree);
    return TRUE;
}

FXbool FXTreeList::expandTree(FXTreeItem* tree, FXbool notify) {
    if (!tree) fatalNull("expandTree", "tree");
    if (tree->isExpanded()) return FALSE;
    tree->setExpanded(TRUE);
    if (!(options & TREELIST_AUTOSELECT)) {
        if (tree->first)
            recalc();
        else
            updateItem(tree, TRUE);
    }
    if (notify) notifySelf(SEL_EXPANDED, tree);
    return TRUE;
}

// Goes down only into children whose hasItems() is true. The result of expandTree() is ignored, so
// an item that is expanded already still has its subtree visited.
void FXTreeList::expandSubtree(FXTreeItem* item, FXbool notify) {
    expandTree(item, notify);
    for (FXTreeItem* child = item->first; child; child = child->next)
        if (child->hasItems()) expandSubtree(child, notify);
}

// The current and anchor items.

void FXTreeList::setCurrentItem(FXTreeItem* item, FXbool notify) {
    // The old item loses its focus mark and is closed before currentitem changes; the new one is
    // then marked and opened, and SEL_CHANGED comes last. A handler of SEL_CLOSED therefore still
    // sees the old current item. The item may be NULL, which leaves the list without a current
    // one.
    if (item != currentitem) {
        if (currentitem) {
            if (hasFocus()) {
                currentitem->setFocus(FALSE);
                updateItem(currentitem);
            }
            closeItem(currentitem, notify);
        }
        currentitem = item;
        if (item) {
            if (hasFocus()) {
                item->setFocus(TRUE);
                updateItem(item);
            }
            // Return opens or toggles an item that can expand; on any other
            // it belongs to the dialog's default button.
            const FXuint before = flags & FLAG_WANTRETURN;
            if (item->isExpanded() || item->isExpandable())
                flags |= FLAG_WANTRETURN;
            else
                flags &= ~FLAG_WANTRETURN;
            // Told only when the flag really changed, which spares most moves between similar
            // items.
            if (before != (flags & FLAG_WANTRETURN)) setDefault(2);
            openItem(item, notify);
        }
        if (notify) notifySelf(SEL_CHANGED, item);
    }
    // Stands outside the test above, so that in browse mode choosing the current item again still
    // selects it if it was not.
    if (item && selectMode() == TREELIST_BROWSESELECT && item->isEnabled()) selectItem(item, notify);
}

// Setting both ends starts a new range of one item, which extendSelection() then stretches.
void FXTreeList::setAnchorItem(FXTreeItem* item) {
    anchoritem = item;
    extentitem = item;
}

// Appearance.

void FXTreeList::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    // Row heights depend on the font, so a new one needs a layout as well as a repaint. The list
    // does not take ownership.
    if (font != fnt) {
        font = fnt;
        recalc();
        update();
    }
}

void FXTreeList::setIndent(FXint in) {
    if (indent != in) {
        indent = in;
        recalc();
    }
}

// Shared by the colour setters; a colour does not affect the layout, so repainting is enough.
void FXTreeList::changeColor(FXColor& field, FXColor clr) {
    if (field == clr) return;
    field = clr;
    update();
}

void FXTreeList::setTextColor(FXColor clr) { changeColor(textColor, clr); }

void FXTreeList::setSelBackColor(FXColor clr) { changeColor(selbackColor, clr); }

void FXTreeList::setSelTextColor(FXColor clr) { changeColor(seltextColor, clr); }

void FXTreeList::setLineColor(FXColor clr) { changeColor(lineColor, clr); }

void FXTreeList::setListStyle(FXuint style) {
    // Bits outside TREELIST_MASK are kept, so the options of the base classes survive.
    const FXuint opts = (options & ~TREELIST_MASK) | (style & TREELIST_MASK);
    if (options != opts) {
        options = opts;
        recalc();
    }
}

// Reports passed on to the target.

FXint FXTreeList::onItemSelected(FXObject*, FXSelector sel, void* ptr) {
    // Keeps the type of the report but replaces the id by the list's message. The target's answer
    // is returned, and 0 without a target; the double and triple click handlers use it to decide
    // whether to act themselves.
    return target ? target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr) : 0;
}
FXint FXTreeList::onItemDeselected(FXObject* s, FXSelector sel, void* ptr) { return onItemSelected(s, sel, ptr); }
FXint FXTreeList::onItemOpened(FXObject* s, FXSelector sel, void* ptr) { return onItemSelected(s, sel, ptr); }
FXint FXTreeList::onItemClosed(FXObject* s, FXSelector sel, void* ptr) { return onItemSelected(s, sel, ptr); }
FXint FXTreeList::onItemExpanded(FXObject* s, FXSelector sel, void* ptr) { return onItemSelected(s, sel, ptr); }
FXint FXTreeList::onItemCollapsed(FXObject* s, FXSelector sel, void* ptr) { return onItemSelected(s, sel, ptr); }
FXint FXTreeList::onClicked(FXObject* s, FXSelector sel, void* ptr) { return onItemSelected(s, sel, ptr); }
FXint FXTreeList::onCommand(FXObject* s, FXSelector sel, void* ptr) { return onItemSelected(s, sel, ptr); }

FXint FXTreeList::onChanged(FXObject* s, FXSelector sel, void* ptr) {
    onItemSelected(s, sel, ptr);
    return 1;
}

// The target is asked first, and only if it declines is the item expanded or collapsed. Return and
// the keypad's plus and minus keys arrive here too.
FXint FXTreeList::onDoubleClicked(FXObject* s, FXSelector sel, void* ptr) {
    if (onItemSelected(s, sel, ptr)) return 1;
    FXTreeItem* item = static_cast<FXTreeItem*>(ptr);
    if (!item) return 0;
    if (isItemExpanded(item))
        collapseTree(item, TRUE);
    else
        expandTree(item, TRUE);
    return 1;
}

FXint FXTreeList::onTripleClicked(FXObject* s, FXSelector sel, void* ptr) {
    if (onItemSelected(s, sel, ptr)) return 1;
    FXTreeItem* item = static_cast<FXTreeItem*>(ptr);
    if (!item) return 0;
    expandSubtree(item, TRUE);
    return 1;
}

// The common end of the key handlers. currentitem is read again for SEL_COMMAND, since the first
// handler may have changed it; a disabled item gets SEL_CLICKED only.
FXint FXTreeList::clickedAndCommand() {
    handle(this, FXSEL(SEL_CLICKED, 0), currentitem);
    if (currentitem && currentitem->isEnabled()) handle(this, FXSEL(SEL_COMMAND, 0), currentitem);
    return 1;
}

// Timers, pointer and focus.

FXint FXTreeList::onTipTimer(FXObject*, FXSelector, void*) {
    // The timer has fired and its handle is spent; clearing it keeps others from removing it
    // again. From now on onQueryTip() answers.
    timer = NULL;
    flags |= FLAG_TIP;
    return 1;
}

FXint FXTreeList::onLookupTimer(FXObject*, FXSelector, void*) {
    // The pause was long enough, so the next letter starts a new search word.
    lookuptimer = NULL;
    lookup.remove();
    return 1;
}

FXint FXTreeList::onQueryTip(FXObject* sender, FXSelector, void*) {
    // Answers only after the tip timer has fired, and not at all under TREELIST_AUTOSELECT.
    if (!(flags & FLAG_TIP) || (options & TREELIST_AUTOSELECT)) return 0;
    FXint x, y;
    FXuint buttons;
    getCursorPosition(x, y, buttons);
    FXTreeItem* item = getItemAt(x, y);
    if (!item) return 0;
    // The text is a local copy that the sender gets by address, so it is valid only during the
    // call.
    FXWString tip = item->getText();
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

FXint FXTreeList::onQueryHelp(FXObject* sender, FXSelector, void*) {
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}

FXint FXTreeList::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onEnter(sender, sel, ptr);
    if (!timer) timer = getApp()->addTimeout(FXint(getApp()->getMenuPause()), this, ID_TIPTIMER);
    cursoritem = NULL;
    return 1;
}

FXint FXTreeList::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onLeave(sender, sel, ptr);
    // Otherwise a tip could come up after the pointer has left.
    if (timer) timer = getApp()->removeTimeout(timer);
    cursoritem = NULL;
    return 1;
}

FXint FXTreeList::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onFocusIn(sender, sel, ptr);
    if (currentitem) {
        currentitem->setFocus(TRUE);
        updateItem(currentitem);
    }
    return 1;
}

FXint FXTreeList::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onFocusOut(sender, sel, ptr);
    if (currentitem) {
        currentitem->setFocus(FALSE);
        updateItem(currentitem);
        // After the focus returns, a shift click or shift key has no old anchor and starts a new
        // range at the item it hits.
        anchoritem = NULL;
    }
    if (isEnabled()) {
        // Kept because the flags are cleared before the end of a drag is reported, so the handler
        // already finds the press cycle over.
        const FXuint before = flags;
        if (grabbed()) ungrab();
        stopAutoScroll();
        flags &= ~(FLAG_PRESSED | kFlagTryDrag | kFlagDragging);
        if (((before & FLAG_PRESSED) || (options & TREELIST_AUTOSELECT)) && (before & kFlagDragging))
            handle(this, FXSEL(SEL_ENDDRAG, 0), ptr);
    }
    return 1;
}

FXint FXTreeList::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onUngrabbed(sender, sel, ptr);
    // The grab may be lost in the middle of a press, with no button release to follow, so all
    // traces of the press cycle are cleared here.
    flags &= ~(FLAG_PRESSED | FLAG_CARET | kFlagTryDrag | kFlagDragging | kFlagScrolling);
    flags |= FLAG_UPDATE;
    stopAutoScroll();
    return 1;
}

// Mouse.

void FXTreeList::pressedMotion(FXint x, FXint y) {
    FXTreeItem* item = getItemAt(x, y);
    if (!item || item == currentitem) return;
    setCurrentItem(item, TRUE);
    if (selectMode() == TREELIST_EXTENDEDSELECT) {
        // Otherwise the release would take the press for a plain click on a selected item and
        // reduce the new range to one row.
        wasSelected = FALSE;
        extendSelection(item, TRUE);
    }
}

// The tests run in order of precedence: panning, a running drag, the start of a drag, a press that
// moves the current item, and last plain hovering. Any motion hides the tip, and hovering starts
// its timer afresh.
FXint FXTreeList::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    FXTreeItem* const oldcursor = cursoritem;
    const FXuint before = flags;
    flags &= ~FLAG_TIP;
    if (timer) timer = getApp()->removeTimeout(timer);
    if (flags & kFlagScrolling) {
        // Keeps the grabbed spot under the pointer: pressed at 100 with pos_x = -40, grabx is 140,
        // and moving to 110 sets the position to -30.
        setPosition(event->win_x - grabx, event->win_y - graby);
        return 1;
    }
    if (flags & kFlagDragging) {
        // While automatic scrolling runs, its timer sends the drag reports, so none is sent from
        // here.
        if (startAutoScroll(event->win_x, event->win_y, TRUE)) return 1;
        handle(this, FXSEL(SEL_DRAGGED, 0), ptr);
        return 1;
    }
    if ((flags & kFlagTryDrag) && event->moved) {
        flags &= ~kFlagTryDrag;
        // If nobody accepts the drag, both drag flags are clear and further motion moves the
        // current item as in an ordinary press.
        if (handle(this, FXSEL(SEL_BEGINDRAG, 0), ptr)) flags |= kFlagDragging;
        return 1;
    }
    if ((flags & FLAG_PRESSED) || (options & TREELIST_AUTOSELECT)) {
        if (startAutoScroll(event->win_x, event->win_y, FALSE)) return 1;
        pressedMotion(event->win_x, event->win_y);
        return 1;
    }
    timer = getApp()->addTimeout(FXint(getApp()->getMenuPause()), this, ID_TIPTIMER);
    cursoritem = getItemAt(event->win_x, event->win_y);
    // Returns 1 only if another row is under the pointer or a tip was due, so that most motions
    // count as no change.
    return (cursoritem != oldcursor || (before & FLAG_TIP)) ? 1 : 0;
}

FXint FXTreeList::onAutoScroll(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onAutoScroll(sender, sel, ptr);
    if (flags & kFlagDragging) {
        handle(this, FXSEL(SEL_DRAGGED, 0), ptr);
        return 1;
    }
    if (!(flags & FLAG_PRESSED) && !(options & TREELIST_AUTOSELECT)) return 0;
    FXint x, y;
    FXuint buttons;
    getCursorPosition(x, y, buttons);
    // The pointer is usually outside the window here, so it is pulled back to the edge to find the
    // row there: y = 250 in a viewport of 200 becomes 199. The inner max keeps the upper bound
    // from falling below 0, as clamp requires.
    x = std::clamp(x, 0, std::max(0, viewport_w - 1));
    y = std::clamp(y, 0, std::max(0, viewport_h - 1));
    pressedMotion(x, y);
    return 1;
}

// The focus moves and the pointer is grabbed before the target sees the press; if the target takes
// it, the list does nothing more. Otherwise the press selects at once, but any deselecting waits
// for the release, since the press may turn out to be the start of a drag.
FXint FXTreeList::onLeftBtnPress(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    flags &= ~FLAG_UPDATE;
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    // In this mode the item under the pointer is current already, and the release chooses it.
    if (options & TREELIST_AUTOSELECT) return 1;
    FXTreeItem* item = getItemAt(event->win_x, event->win_y);
    if (!item) return 1;
    const FXint code = hitItem(item, event->win_x, event->win_y);
    // The box only expands or collapses. FLAG_PRESSED stays clear, so the release ends early and
    // reports no click.
    if (code == 3) {
        if (isItemExpanded(item))
            collapseTree(item, TRUE);
        else
            expandTree(item, TRUE);
        return 1;
    }
    flags |= FLAG_PRESSED;
    setCurrentItem(item, TRUE);
    // The state before the mode's own handling below; the release needs it to tell a click that
    // selected from one on an item already selected.
    wasSelected = item->isSelected();
    switch (selectMode()) {
        case TREELIST_SINGLESELECT:
        case TREELIST_MULTIPLESELECT:
            if (item->isEnabled() && !wasSelected) selectItem(item, TRUE);
            break;
        case TREELIST_EXTENDEDSELECT:
            if (event->state & SHIFTMASK) {
                // The anchor is selected first because extendSelection() does not mark it. Without
                // an anchor the item starts a range of its own.
                if (anchoritem) {
                    if (anchoritem->isEnabled()) selectItem(anchoritem, TRUE);
                    extendSelection(item, TRUE);
                } else {
                    if (item->isEnabled()) selectItem(item, TRUE);
                    setAnchorItem(item);
                }
            } else if (event->state & CONTROLMASK) {
                if (item->isEnabled() && !wasSelected) selectItem(item, TRUE);
                setAnchorItem(item);
            } else {
                // An item that is selected already leaves the whole selection standing, so that
                // several items can be dragged together. The release then reduces it to this one
                // if no drag came of it.
                if (item->isEnabled() && !wasSelected) {
                    killSelection(TRUE);
                    selectItem(item, TRUE);
                }
                setAnchorItem(item);
            }
            break;
        default:
            break;
    }
    // Only a press on the icon or the caption can start a drag, not one on the empty part of the
    // row.
    if ((code == 1 || code == 2) && item->isSelected() && item->isDraggable()) flags |= kFlagTryDrag;
    return 1;
}

FXint FXTreeList::onLeftBtnRelease(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Needed after the flags are cleared, to know whether a press or a drag was in progress.
    const FXuint before = flags;
    if (!isEnabled()) return 0;
    ungrab();
    stopAutoScroll();
    flags &= ~(FLAG_PRESSED | kFlagTryDrag | kFlagDragging);
    flags |= FLAG_UPDATE;
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    // The press was never started, as after a click on an expand box or below the last row.
    if (!(before & FLAG_PRESSED) && !(options & TREELIST_AUTOSELECT)) return 1;
    // The end of a drag is not a click, so selection and anchor stay as they are.
    if (before & kFlagDragging) {
        handle(this, FXSEL(SEL_ENDDRAG, 0), ptr);
        return 1;
    }
    if (currentitem && currentitem->isEnabled()) {
        switch (selectMode()) {
            case TREELIST_SINGLESELECT:
            case TREELIST_MULTIPLESELECT:
                // The press left a selected item alone, so the second click of a pair switches it
                // off here.
                if (wasSelected) deselectItem(currentitem, TRUE);
                break;
            case TREELIST_EXTENDEDSELECT:
                if (event->state & CONTROLMASK) {
                    if (wasSelected) deselectItem(currentitem, TRUE);
                } else if (!(event->state & SHIFTMASK) && wasSelected) {
                    killSelection(TRUE);
                    selectItem(currentitem, TRUE);
                    if (!isItemVisible(currentitem)) makeItemVisible(currentitem);
                }
                break;
            default:
                break;
        }
    }
    // Also done after a shift click, so the next range starts from the current item.
    setAnchorItem(currentitem);
    if (event->click_count == 1)
        handle(this, FXSEL(SEL_CLICKED, 0), currentitem);
    else if (event->click_count == 2)
        handle(this, FXSEL(SEL_DOUBLECLICKED, 0), currentitem);
    else if (event->click_count == 3)
        handle(this, FXSEL(SEL_TRIPLECLICKED, 0), currentitem);
    // Asked again after the click report, because its handler may have changed the current item.
    if (currentitem && currentitem->isEnabled()) handle(this, FXSEL(SEL_COMMAND, 0), currentitem);
    return 1;
}

FXint FXTreeList::onRightBtnPress(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    flags &= ~FLAG_UPDATE;
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    flags |= kFlagScrolling;
    // The distance between pointer and content origin, which onMotion() keeps constant while
    // panning.
    grabx = event->win_x - pos_x;
    graby = event->win_y - pos_y;
    return 1;
}

FXint FXTreeList::onRightBtnRelease(FXObject*, FXSelector sel, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    flags &= ~kFlagScrolling;
    flags |= FLAG_UPDATE;
    if (target) target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr);
    return 1;
}

// Keyboard.

void FXTreeList::extendedKeySelect(FXTreeItem* item, FXuint state) {
    // Applies the modifiers to a move by key, after the item has become current. Shift stretches
    // the range from the anchor, or starts one without it. Control moves the current item and
    // leaves selection and anchor alone. With neither, the selection becomes just this item. Other
    // modes and disabled items are left untouched.
    if (selectMode() != TREELIST_EXTENDEDSELECT || !item->isEnabled()) return;
    if (state & SHIFTMASK) {
        if (anchoritem) {
            selectItem(anchoritem, TRUE);
            extendSelection(item, TRUE);
        } else {
            selectItem(item, TRUE);
            setAnchorItem(item);
        }
    } else if (!(state & CONTROLMASK)) {
        killSelection(TRUE);
        selectItem(item, TRUE);
        setAnchorItem(item);
    }
}

// The target may take the key first. The moving keys only work out the new item and then break to
// the shared end, which makes it current and visible; the other keys finish in their own case.
// Without a current item the moves start from the first one.
FXint FXTreeList::onKeyPress(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    FXTreeItem* item = currentitem ? currentitem : firstitem;
    switch (event->code) {
        case KEY_Up:
        case KEY_KP_Up:
            if (item) {
                // The row above is the last shown descendant of the previous sibling, or the
                // parent if there is no previous sibling.
                if (item->prev) {
                    item = item->prev;
                    while (item->first && shownExpanded(item)) item = item->last;
                } else if (item->parent) {
                    item = item->parent;
                }
            }
            break;
        case KEY_Down:
        case KEY_KP_Down:
            // Becomes NULL on the last row, and the code at the end then leaves the current item
            // alone.
            if (item) item = nextShown(item);
            break;
        case KEY_Left:
        case KEY_KP_Left:
            if (item) {
                // Closes an expanded item first; the next press goes to the parent, and on a root
                // to the previous root.
                if (item->isExpanded() && (item->first || item->hasItems()))
                    collapseTree(item, TRUE);
                else if (item->parent)
                    item = item->parent;
                else if (item->prev)
                    item = item->prev;
            }
            break;
        case KEY_Right:
        case KEY_KP_Right:
            if (item) {
                // Expands first, goes to the first child at the next press, and on an item without
                // shown children moves on to the row after it.
                if (!item->isExpanded() && !(options & TREELIST_AUTOSELECT) && (item->first || item->hasItems())) {
                    expandTree(item, TRUE);
                } else if (item->first && shownExpanded(item)) {
                    item = item->first;
                } else {
                    while (!item->next && item->parent) item = item->parent;
                    item = item->next;
                }
            }
            break;
        case KEY_Home:
        case KEY_KP_Home:
            item = firstitem;
            break;
        case KEY_End:
        case KEY_KP_End:
            item = lastShown();
            break;
        case KEY_Prior:
        case kKeyKPPageUp:
            lookup.remove();
            // Paging scrolls only and leaves the current item where it is. The offset grows
            // towards 0 at the top, so going up adds a page.
            setPosition(pos_x, pos_y + vertical->getPage());
            return 1;
        case KEY_Next:
        case kKeyKPPageDown:
            lookup.remove();
            setPosition(pos_x, pos_y - vertical->getPage());
            return 1;
        case kKeySpace:
        case kKeyKPSpace:
            lookup.remove();
            if (item && item->isEnabled()) {
                switch (selectMode()) {
                    case TREELIST_SINGLESELECT:
                    case TREELIST_MULTIPLESELECT:
                        toggleItem(item, TRUE);
                        break;
                    case TREELIST_EXTENDEDSELECT:
                        if (event->state & SHIFTMASK) {
                            if (anchoritem) {
                                selectItem(anchoritem, TRUE);
                                extendSelection(item, TRUE);
                            } else {
                                // No anchor to stretch from, so only this item is selected; it
                                // becomes the anchor below.
                                selectItem(item, TRUE);
                            }
                        } else if (event->state & CONTROLMASK) {
                            toggleItem(item, TRUE);
                        } else {
                            killSelection(TRUE);
                            selectItem(item, TRUE);
                        }
                        break;
                    default:
                        break;
                }
                // Comes after the switch, because the shift case still needs the old anchor.
                setAnchorItem(item);
            }
            return clickedAndCommand();
        case KEY_Return:
        case KEY_KP_Enter:
            lookup.remove();
            handle(this, FXSEL(SEL_DOUBLECLICKED, 0), currentitem);
            // Returning 0 lets the key go on to the dialog's default button. The current item is
            // read again, as the report before may have changed it.
            if (currentitem && currentitem->isEnabled() &&
                (currentitem->isExpanded() || currentitem->isExpandable())) {
                handle(this, FXSEL(SEL_COMMAND, 0), currentitem);
                return 1;
            }
            return 0;
        case kKeyKPMultiply:
            // Unless the target takes it, onTripleClicked() expands the whole subtree.
            handle(this, FXSEL(SEL_TRIPLECLICKED, 0), currentitem);
            return 1;
        case kKeyKPAdd:
            // A double click toggles, so the state is tested first to make this key only expand
            // and the minus key only collapse.
            if (currentitem && !isItemExpanded(currentitem)) handle(this, FXSEL(SEL_DOUBLECLICKED, 0), currentitem);
            return 1;
        case kKeyKPSubtract:
            if (currentitem && isItemExpanded(currentitem)) handle(this, FXSEL(SEL_DOUBLECLICKED, 0), currentitem);
            return 1;
        case kKeyShiftL:
        case kKeyShiftR:
        case kKeyControlL:
        case kKeyControlR:
        case kKeyAltL:
        case kKeyAltR:
            // A modifier pressed during a drag can change what the drag means, so it is reported
            // again without waiting for a motion.
            if (flags & kFlagDragging) handle(this, FXSEL(SEL_DRAGGED, 0), ptr);
            return 1;
        default:
            return typeAhead(event);
    }
    // One of the moving keys.
    lookup.remove();
    if (item) {
        setCurrentItem(item, TRUE);
        makeItemVisible(item);
        extendedKeySelect(item, event->state);
    }
    return clickedAndCommand();
}

// Adds the typed text to the search word and goes to the next sibling that starts with it. If none
// does, the current item stays, but the click and command reports are still sent.
FXint FXTreeList::typeAhead(const FXEvent* event) {
    // Function and modifier keys have codes such as 0xFF09, with bits in 0xF000, while a letter
    // such as 0x61 has none. Control and Alt combinations are left to others.
    if ((event->state & (CONTROLMASK | ALTMASK)) || (event->code & 0xF000)) return 0;
    lookup += event->text;
    // Each key restarts the pause, so the word lasts as long as typing goes on.
    if (lookuptimer) lookuptimer = getApp()->removeTimeout(lookuptimer);
    lookuptimer = getApp()->addTimeout(FXint(getApp()->getTypingSpeed()), this, ID_LOOKUPTIMER);
    // The search begins with the current item itself, so a longer word keeps it while it still
    // matches. Only its siblings are searched.
    FXTreeItem* item = findItem(lookup, currentitem, SEARCH_PREFIX | SEARCH_WRAP);
    if (item) {
        setCurrentItem(item, TRUE);
        makeItemVisible(item);
        if (selectMode() == TREELIST_EXTENDEDSELECT && item->isEnabled()) {
            killSelection(TRUE);
            selectItem(item, TRUE);
        }
        setAnchorItem(item);
    }
    return clickedAndCommand();
}

FXint FXTreeList::onKeyRelease(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr)) return 1;
    switch (event->code) {
        case kKeyShiftL:
        case kKeyShiftR:
        case kKeyControlL:
        case kKeyControlR:
        case kKeyAltL:
        case kKeyAltR:
            if (flags & kFlagDragging) handle(this, FXSEL(SEL_DRAGGED, 0), ptr);
            return 1;
        case KEY_Return:
        case KEY_KP_Enter:
            // Follows the item's present state, which the key press may just have toggled.
            return (currentitem && currentitem->isExpanded()) ? 1 : 0;
        default:
            return 0;
    }
}

// Saving.

void FXTreeList::save(FXStream& store) const {
    // load() must read in exactly this order. The sort function, the search word, the timers and
    // the box picture are not written; create() builds the picture again.
    FXScrollArea::save(store);
    store << firstitem << lastitem << anchoritem << currentitem << extentitem;
    store << font;
    store << textColor << selbackColor << seltextColor << lineColor;
    store << treeWidth << treeHeight << visible << indent;
    store << help;
}

void FXTreeList::load(FXStream& store) {
    FXScrollArea::load(store);
    store >> firstitem >> lastitem >> anchoritem >> currentitem >> extentitem;
    store >> font;
    store >> textColor >> selbackColor >> seltextColor >> lineColor;
    store >> treeWidth >> treeHeight >> visible >> indent;
    store >> help;
}
