/*
 * Shows the children of one browser item as a two-level tree, groups under the root and view items
 * under groups, and turns mouse input into browser calls. Changes arrive in propagateChanges,
 * which may swap the shown item, refill the tree, sort it and move the cursor to the browser's
 * current item. Clicks go the other way: the target is asked first, then the browser marks and
 * activates the item and may open it as the new folder. Those calls can notify this view and
 * rebuild its tree, so view item pointers should not be kept across them. The cursor points into
 * the tree or is null.
 */
#include "views/FXQBrowserView.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXMenuPane.h"
#include "views/disk_item_trace.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// View items and groups.

FXIMPLEMENT(FXQBrowserViewItem, FXQTerminal, NULL, 0)

FXQBrowserViewItem::FXQBrowserViewItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy)
    : FXQTerminal(group), item(copy) {}

// The view item owns the clone handed to its constructor, so the tree does not depend on the
// lifetime of the browser's own copies.
FXQBrowserViewItem::~FXQBrowserViewItem() { delete item; }

FXIMPLEMENT(FXQBrowserViewGroup, FXQContainer, NULL, 0)

FXQBrowserViewGroup::FXQBrowserViewGroup(FXQBrowserView* view, const void* k) : FXQContainer(view), key(k) {}

// The view.

FXDEFMAP(FXQBrowserView) FXQBrowserViewMap[] = {
    FXMAPFUNC(SEL_FOCUSIN, 0, FXQBrowserView::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXQBrowserView::onFocusOut),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXQBrowserView::onLeftBtnPress),
    FXMAPFUNC(SEL_SELECTED, FXQBrowserView::ID_NOTIFY, FXQBrowserView::onNotifySelected),
    FXMAPFUNC(SEL_DESELECTED, FXQBrowserView::ID_NOTIFY, FXQBrowserView::onNotifyDeselected),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXQBrowserView::onQueryHelp),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXQBrowserView::onRightBtnRelease),
    FXMAPFUNC(SEL_COMMAND, FXQBrowserView::ID_CONTEXT_MENU, FXQBrowserView::onCmdContextMenu),
    FXMAPFUNC(SEL_CLICKED, 0, FXQBrowserView::onClicked),
    FXMAPFUNC(SEL_DOUBLECLICKED, 0, FXQBrowserView::onDoubleClicked),
};

FXIMPLEMENT(FXQBrowserView, FXQContainerWindow, FXQBrowserViewMap, ARRAYNUMBER(FXQBrowserViewMap))

FXQBrowserView::FXQBrowserView(FXComposite* p, FXQBrowser* b, FXuint opts)
    : FXQContainerWindow(p, opts), browser(b) {
    // Enabled, needing recalculation, columns not yet sized, and change
    // delivery armed: every bit is pending until the first update.
    flags |= FLAG_ENABLED | FLAG_RECALC | 0x8000 | FLAG_CHANGEDRIVEN;
}

FXQBrowserView::~FXQBrowserView() {
    // A view deleted without destroy still leaves its browser.
    if (attached && browser) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
    attached = FALSE;
    if (popupMenu) {
        popupMenu->destroy();
        delete popupMenu;
    }
    clear();
    delete shownItem;
}

void FXQBrowserView::create() {
    FXQContainerWindow::create();
    registerDiskItemTrace();
    // The attached flag pairs each SEL_CREATE with one SEL_DESTROY: a second create does not
    // attach twice, and a create after destroy attaches again.
    if (browser && !attached) {
        browser->handle(this, FXSEL(SEL_CREATE, 0), nullptr);
        attached = TRUE;
    }
}

void FXQBrowserView::destroy() {
    if (attached && browser) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
    // Cleared so that the destructor does not tell the browser a second time.
    attached = FALSE;
    FXQContainerWindow::destroy();
}

void FXQBrowserView::recalc() {
    FXQContainerWindow::recalc();
    flags |= FLAG_RECALC;
}

void FXQBrowserView::recalc(FXbool deep) {
    FXQContainerWindow::recalc();
    // The deep form also reaches each group. sortItems needs it because it reorders items inside
    // the groups as well as the groups themselves.
    if (deep)
        for (FXQTerminal* g : root.getChildren()) g->recalc();
    flags |= FLAG_RECALC;
}

FXQTerminal* FXQBrowserView::findTerminal(FXint vx, FXint vy) {
    FXQTerminal* t = FXQContainerWindow::findTerminal(vx, vy);
    // A hit on anything but an item counts as empty space. The mouse handlers rely on this when
    // they cast the result to FXQBrowserViewItem.
    return t && t->isItem() ? t : nullptr;
}

void FXQBrowserView::layout() {
    FXQContainerWindow::layout();
    // Runs after the base layout, since scrolling needs the new item positions. If the browser has
    // no current item, the view scrolls to its first item instead of the cursor.
    if (cursorItem) {
        FXQViewPosition f = first();
        makeItemVisible(browser && !browser->getCurrentItem() && !f.atEnd ? f.viewItem() : cursorItem);
    }
    flags &= ~FLAG_DIRTY;
}

// Changes.

void FXQBrowserView::propagateChanges(FXuint bits) {
    if (!browser) return;
    const FXQBrowserItem* source =
        (options & BROWSERVIEW_SHOWCURRENT) ? browser->getCurrentItem() : browser->getFolderItem();
    // A null source, such as no current item under BROWSERVIEW_SHOWCURRENT, keeps the item shown
    // so far.
    const bool changed = source && setShownItem(source);
    // With the same item shown, bits 0x20 only move the cursor and 0x80 does nothing here, while
    // 0x01 or 0x10 refill the tree. CHANGED_ENABLED takes this path although the set of children
    // may be the same.
    if (changed || (bits & (FXQBrowser::CHANGED_CONTENTS | FXQBrowser::CHANGED_ENABLED))) {
        clear();
        if (getApp()) getApp()->beginWaitCursor();
        populate(shownItem, isRecursive());
        FXQViewPosition f = first();
        if (!f.atEnd) cursorItem = f.viewItem();
        for (FXQTerminal* g : root.getChildren()) g->create();
        if (isSorted()) sortItems();
        if (getApp()) getApp()->endWaitCursor();
        update();
    }
    const FXQBrowserItem* current = browser->getCurrentItem();
    if ((bits & FXQBrowser::CHANGED_CURRENT) && current) {
        // Already on the current item: returning here avoids a repaint and a scroll.
        if (cursorItem && FXQBrowserItem::same(cursorItem->item, current)) return;
        // The old cursor item has to be repainted before the pointer moves on, or its cursor would
        // stay drawn. A null cursor is accepted.
        repaintItem(cursorItem);
        FXQViewPosition p = findItem(current);
        if (!p.atEnd) {
            cursorItem = p.viewItem();
            makeItemVisible(cursorItem);
            repaintItem(cursorItem);
        } else {
            // The current item is not among those shown. Without a cursor, nextEnabled and
            // itemInDirection start from the first item.
            cursorItem = nullptr;
        }
    }
}

FXbool FXQBrowserView::setShownItem(const FXQBrowserItem* item) {
    if (shownItem && FXQBrowserItem::same(shownItem, item)) return FALSE;
    // Cloned before the old copy goes, in case the argument is that copy. Passing null drops the
    // shown item but answers FALSE, so TRUE means a new item to list.
    FXQBrowserItem* copy = item ? item->clone() : nullptr;
    delete shownItem;
    shownItem = copy;
    return item != nullptr;
}

// Filling.

FXbool FXQBrowserView::isRecursive() { return FALSE; }
// One null key for every item puts them all in a single group. A subclass that returns keys must
// give the same pointer for the same group, as findGroup compares addresses and not contents.
const void* FXQBrowserView::getGroupKey(const FXQBrowserItem*) { return nullptr; }
FXQBrowserViewGroup* FXQBrowserView::createGroup(const void* key, const FXQBrowserItem*) {
    return new FXQBrowserViewGroup(this, key);
}
FXQBrowserViewItem* FXQBrowserView::createItem(FXQBrowserViewGroup* group, FXQBrowserItem* copy) {
    return new FXQBrowserViewItem(group, copy);
}
void FXQBrowserView::itemCreated(FXQBrowserViewItem*, const FXQBrowserItem*) {}
FXbool FXQBrowserView::acceptItem(const FXQBrowserItem*) { return TRUE; }
FXint FXQBrowserView::compareItems(FXQBrowserViewItem*, FXQBrowserViewItem*, FXint) { return 0; }
FXint FXQBrowserView::compareGroups(FXQBrowserViewGroup*, FXQBrowserViewGroup*) { return 0; }
FXbool FXQBrowserView::isSorted() { return FALSE; }

void FXQBrowserView::populate(const FXQBrowserItem* parent, FXbool recursive) {
    if (!browser) return;
    // The iterator belongs to this call and is deleted at its end; null means no children. The
    // parent can be null when nothing has been shown yet.
    FXQBrowser::iterator* it = browser->createIterator(parent);
    if (!it) return;
    while (it->isValid()) {
        if (acceptItem(it->current())) addItem(it->currentItem()->clone());
        // Descends even into a container that acceptItem refused. Descendants are added right
        // after their container, into the same flat groups and not nested below it. Each level has
        // its own iterator, so this one keeps its place.
        if (recursive && it->currentItem()->isContainer()) populate(it->current(), TRUE);
        it->next();
    }
    delete it;
}

FXQBrowserViewGroup* FXQBrowserView::findGroup(const void* key) {
    for (FXQTerminal* t : root.getChildren()) {
        auto* g = static_cast<FXQBrowserViewGroup*>(t);
        if (g->key == key) return g;
    }
    return nullptr;
}

FXQBrowserViewItem* FXQBrowserView::addItem(FXQBrowserItem* copy) {
    // Takes over the clone: createItem passes it to the view item, which deletes it. The group is
    // made only when an item needs it, which is why first and next can treat an empty group as the
    // end.
    const void* key = getGroupKey(copy);
    FXQBrowserViewGroup* g = findGroup(key);
    if (!g) g = createGroup(key, copy);
    FXQBrowserViewItem* vi = createItem(g, copy);
    if (vi) itemCreated(vi, vi->item);
    FXQContainerWindow::recalc();
    return vi;
}

void FXQBrowserView::clear() {
    root.removeAll();
    // The cursor pointed into the tree just removed.
    cursorItem = nullptr;
}

void FXQBrowserView::sortItems() {
    auto& groups = root.getChildren();
    std::vector<FXQTerminal*> gs(groups.begin(), groups.end());
    std::stable_sort(gs.begin(), gs.end(), [this](FXQTerminal* a, FXQTerminal* b) {
        return compareGroups(static_cast<FXQBrowserViewGroup*>(a), static_cast<FXQBrowserViewGroup*>(b)) < 0;
    });
    // Assigning replaces the list's elements, so an FXQViewPosition taken before the sort must not
    // be used after it. Pointers to groups and view items, such as cursorItem, stay good.
    groups.assign(gs.begin(), gs.end());
    for (FXQTerminal* t : groups) {
        auto& items = static_cast<FXQBrowserViewGroup*>(t)->getChildren();
        std::vector<FXQTerminal*> is(items.begin(), items.end());
        // An item goes first when the comparison answers minus the direction.
        std::stable_sort(is.begin(), is.end(), [this](FXQTerminal* a, FXQTerminal* b) {
            // compareItems must answer exactly -1, 0 or 1. With sortDirection 1, -1 puts a before
            // b; with -1, the answer 1 does. An answer of -5 would match neither and count as no
            // preference. Ties keep the order in which the items were added.
            return compareItems(static_cast<FXQBrowserViewItem*>(a), static_cast<FXQBrowserViewItem*>(b),
                                sortColumn) == -sortDirection;
        });
        items.assign(is.begin(), is.end());
    }
    recalc(TRUE);
}

// Walking.

FXQViewPosition FXQBrowserView::end() {
    FXQViewPosition p;
    p.root = &root;
    return p;
}

FXQViewPosition FXQBrowserView::first() {
    FXQViewPosition p = end();
    auto& groups = root.getChildren();
    // No group, or an empty first group, gives the end position.
    if (groups.empty()) return p;
    auto& items = static_cast<FXQContainer*>(groups.front())->getChildren();
    if (items.empty()) return p;
    p.atEnd = false;
    p.group = groups.begin();
    p.item = items.begin();
    return p;
}

FXQViewPosition FXQBrowserView::next(FXQViewPosition p) {
    if (p.atEnd) return p;
    auto* g = static_cast<FXQContainer*>(*p.group);
    // For groups {a, b} and {c}, the walk goes a, b, c and then end. The group is fetched before
    // the step because its own end decides whether to move on to the next group.
    if (++p.item != g->getChildren().end()) return p;
    if (++p.group == root.getChildren().end()) return end();
    auto& items = static_cast<FXQContainer*>(*p.group)->getChildren();
    if (items.empty()) return end();
    p.item = items.begin();
    return p;
}

FXQViewPosition FXQBrowserView::prev(FXQViewPosition p) {
    auto& groups = root.getChildren();
    // Stepping back from the end gives the last item of the last group, or the end again if there
    // is none.
    if (p.atEnd) {
        if (groups.empty()) return p;
        auto last = std::prev(groups.end());
        auto& items = static_cast<FXQContainer*>(*last)->getChildren();
        if (items.empty()) return p;
        p.atEnd = false;
        p.group = last;
        p.item = std::prev(items.end());
        return p;
    }
    auto* g = static_cast<FXQContainer*>(*p.group);
    if (p.item != g->getChildren().begin()) {
        --p.item;
        return p;
    }
    auto gi = p.group;
    // Empty groups are skipped on the way back. With {a, b} and {c}, c leads to b, and a leads to
    // a itself; prevEnabled uses that repeated answer to stop.
    while (gi != groups.begin()) {
        --gi;
        auto& items = static_cast<FXQContainer*>(*gi)->getChildren();
        if (!items.empty()) {
            p.group = gi;
            p.item = std::prev(items.end());
            return p;
        }
    }
    return p;  // the very first item stays
}

FXint FXQBrowserView::getNumItems() const {
    FXint n = 0;
    for (FXQTerminal* g : root.getChildren()) n += static_cast<FXQContainer*>(g)->getNumChildren();
    return n;
}

FXQViewPosition FXQBrowserView::findItem(const FXQBrowserItem* item) {
    // Linear over all items, comparing by equality with the shown copy as receiver. A null or
    // unlisted item gives the end position.
    for (FXQViewPosition p = first(); !p.atEnd; p = next(p))
        if (FXQBrowserItem::same(p.viewItem()->item, item)) return p;
    return end();
}

FXQViewPosition FXQBrowserView::findViewItem(const FXQBrowserViewItem* viewItem) {
    // Compares addresses, unlike findItem, because a view item is looked up as itself and not by
    // what it stands for.
    for (FXQViewPosition p = first(); !p.atEnd; p = next(p))
        if (p.viewItem() == viewItem) return p;
    return end();
}

FXQViewPosition FXQBrowserView::nextEnabled() {
    if (getNumItems() == 0) return end();
    if (!cursorItem) return first();
    FXQViewPosition p = findViewItem(cursorItem);
    // Steps at least once, so the cursor item is never its own answer. With a under the cursor, b
    // disabled and c enabled, the result is c; if no enabled item follows, it is the end. Without
    // a cursor the first item is returned above untested.
    do p = next(p);
    while (!p.atEnd && !browser->isItemEnabled(p.viewItem()->item));
    return p;
}

FXQViewPosition FXQBrowserView::prevEnabled() {
    if (!cursorItem) return prev(end());
    FXQViewPosition p = findViewItem(cursorItem);
    if (p.atEnd) return p;
    for (;;) {
        FXQViewPosition q = prev(p);
        // prev answers the very first item with itself; without this test the loop would not
        // finish when no enabled item lies before the cursor.
        if (q == p) return p;
        p = q;
        if (browser->isItemEnabled(p.viewItem()->item)) return p;
    }
}

FXQViewPosition FXQBrowserView::itemInDirection(FXint direction) {
    if (getNumItems() == 0) return end();
    if (!cursorItem) return first();
    FXQRect s{0, 0, cursorItem->width, cursorItem->height};
    cursorItem->getDirectionalRect(s, direction);
    FXQNavigation nav;
    // The rectangle becomes two ranges, a across and b down: x 10 with width 30 gives a0 10 and a1
    // 40.
    nav.a0 = s.x;
    nav.a1 = s.x + s.w;
    nav.b0 = s.y;
    nav.b1 = s.y + s.h;
    FXQViewPosition best = end();
    // The cursor item is left out, and the last item that reports itself closer wins. If none
    // does, the result is the end position.
    for (FXQViewPosition p = first(); !p.atEnd; p = next(p))
        if (p.viewItem() != cursorItem && p.viewItem()->isCloserInDirection(nav, direction, 0)) best = p;
    return best;
}

// Item state.

FXbool FXQBrowserView::isSelected(const FXQBrowserViewItem* item) const {
    // Under BROWSERVIEW_SHOWCURRENT the current item is the one whose children fill the view, so
    // it is not shown as selected even if the browser has it in the selection.
    const FXQBrowserItem* current = browser->getCurrentItem();
    if ((options & BROWSERVIEW_SHOWCURRENT) && FXQBrowserItem::same(item->item, current)) return FALSE;
    return browser->isItemSelected(item->item);
}

FXbool FXQBrowserView::hasCursor(const FXQBrowserViewItem* item) const {
    return hasFocus() && item == cursorItem && !(options & BROWSERVIEW_NOSELECT);
}

FXbool FXQBrowserView::isEnabled(const FXQBrowserViewItem* item) const {
    // A view without selection treats its items as enabled and does not ask the browser.
    return (options & BROWSERVIEW_NOSELECT) ? TRUE : browser->isItemEnabled(item->item);
}

void FXQBrowserView::repaintItem(FXQBrowserViewItem* item) {
    if (item) item->update();
}

void FXQBrowserView::makeItemVisible(FXQBrowserViewItem* item) {
    if (!item) return;
    FXQPoint p;
    item->toWindow(p);
    const FXint vw = getViewportWidth(), vh = getViewportHeight();
    FXint nx = pos_x, ny = static_cast<FXint>(pos_y);
    // The item's window coordinates already include the scroll position, so the overshoot is
    // subtracted from it. With viewport height 100, position 0 and an item at y 150 of height 20,
    // ny becomes 0 - (170 - 100) = -70 and the item ends at the lower edge.
    if (p.x + item->width >= vw) nx -= p.x + item->width - vw;
    if (p.x <= 0) nx = pos_x - p.x;
    if (p.y + item->height >= vh) ny -= p.y + item->height - vh;
    // Tested after the bottom edge and computed from pos_y again, so an item that reaches past
    // both edges is aligned at its top. With y -30 and position -50, ny becomes -20.
    if (p.y <= 0) ny = static_cast<FXint>(pos_y) - p.y;
    setPosition(nx, ny);
}

// Activation.

void FXQBrowserView::activateItem(const FXQBrowserItem* item, FXuint state) {
    // The item must be the caller's own copy: this call notifies views, which may rebuild their
    // trees, and the item is still read on the next line. Opening a container then clears the
    // current item and selection that were just set.
    browser->activateItem(item, state, TRUE);
    if ((options & BROWSERVIEW_OPENCONTAINERS) && item->isContainer()) browser->setFolderItem(item, TRUE);
}

void FXQBrowserView::markOnClick(FXQBrowserViewItem* item, FXuint state) {
    if (browser->getSelectionMode() & BROWSER_MARKSELECT) browser->toggleItemMark(item->item, state, TRUE);
}

FXbool FXQBrowserView::fillContextMenu(FXMenuPane* pane, FXQBrowserViewItem* item, FXbool) {
    // Without an item there is nothing to fill, so no menu appears over empty space.
    return item ? browser->fillContextMenu(pane, item->item) : FALSE;
}

// Handlers.

FXint FXQBrowserView::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    // hasCursor depends on the focus, so the cursor item looks different once the focus changes
    // and must be drawn again.
    repaintItem(cursorItem);
    return FXQContainerWindow::onFocusIn(sender, sel, ptr);
}

FXint FXQBrowserView::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    repaintItem(cursorItem);
    return FXQContainerWindow::onFocusOut(sender, sel, ptr);
}

FXint FXQBrowserView::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    // The view takes the focus even when the press does nothing else, so this test comes after the
    // focus message.
    if (!FXWindow::isEnabled() || (options & BROWSERVIEW_NOSELECT) || !ev) return 1;
    auto* vi = static_cast<FXQBrowserViewItem*>(findTerminal(ev->win_x, ev->win_y));
    if (!vi) return 1;
    // A second press goes only to the double-click handler; the first press has already activated
    // the item.
    if (ev->click_count == 2) return handle(this, FXSEL(SEL_DOUBLECLICKED, 0), vi);
    // A non-zero answer from the target suppresses only the mark toggle; activation follows in
    // either case. With no target, onClicked answers 0 and the mark is toggled.
    if (!handle(this, FXSEL(SEL_CLICKED, 0), vi)) markOnClick(vi, ev->state);
    // The item copy is taken before activation can rebuild anything.
    FXQBrowserItem* item = vi->item->clone();
    activateItem(item, ev->state);
    delete item;
    return 1;
}

FXint FXQBrowserView::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!FXWindow::isEnabled() || !ev) return 0;
    if (auto* vi = static_cast<FXQBrowserViewItem*>(findTerminal(ev->win_x, ev->win_y))) {
        markOnClick(vi, ev->state);
        FXQBrowserItem* item = vi->item->clone();
        activateItem(item, ev->state);
        delete item;
    }
    // Passes the event and not the view item, so the menu handler looks up what lies under the
    // pointer in the tree as it stands after activation.
    handle(this, FXSEL(SEL_COMMAND, ID_CONTEXT_MENU), ptr);
    return 0;
}

FXint FXQBrowserView::onCmdContextMenu(FXObject*, FXSelector, void* ptr) {
    auto* ev = static_cast<FXEvent*>(ptr);
    // The pane has to stay alive while it is popped up, so the view keeps it until the next menu
    // request or its own destruction.
    if (popupMenu) {
        popupMenu->destroy();
        delete popupMenu;
        popupMenu = nullptr;
    }
    FXQBrowserViewItem* vi =
        ev ? static_cast<FXQBrowserViewItem*>(findTerminal(ev->win_x, ev->win_y)) : cursorItem;
    popupMenu = new FXMenuPane(this);
    // Filled before create, so that the entries are created together with the pane. An empty menu
    // is not shown, and the answer is 0.
    if (!fillContextMenu(popupMenu, vi, TRUE)) return 0;
    popupMenu->create();
    FXint x = 0, y = 0;
    if (ev) {
        x = ev->root_x;
        y = ev->root_y;
    } else {
        // At the cursor item's top-left corner; without one, the view's.
        FXQPoint p;
        if (vi) vi->toWindow(p);
        translateCoordinatesTo(x, y, getRoot(), p.x, p.y);
    }
    popupMenu->popup(nullptr, x, y, 0, 0);
    return 1;
}

FXint FXQBrowserView::onNotifySelected(FXObject*, FXSelector, void* ptr) {
    FXQViewPosition p = findItem(static_cast<const FXQBrowserItem*>(ptr));
    // Only a repaint is needed, because isSelected asks the browser at drawing time. An item this
    // view does not list is ignored.
    if (!p.atEnd) repaintItem(p.viewItem());
    return 0;
}

FXint FXQBrowserView::onNotifyDeselected(FXObject* sender, FXSelector sel, void* ptr) {
    // The browser's sets unlink an item before they announce it, so the same repaint shows the new
    // state.
    return onNotifySelected(sender, sel, ptr);
}

FXint FXQBrowserView::onQueryHelp(FXObject* sender, FXSelector, void* ptr) {
    // The original sender is passed on, so the browser sends the text straight to it. The text
    // describes the browser's current item, not the item under the pointer.
    return browser ? browser->handle(sender, FXSEL(SEL_UPDATE, FXQBrowser::ID_QUERY_ITEM_HELP), ptr) : 0;
}

FXint FXQBrowserView::onClicked(FXObject*, FXSelector, void* ptr) {
    if (!target) return 0;
    // The target receives the view item itself. Its answer is reduced to 0 or 1, and
    // onLeftBtnPress reads 0 as not handled.
    return target->handle(this, FXSEL(SEL_CLICKED, message), ptr) ? 1 : 0;
}

FXint FXQBrowserView::onDoubleClicked(FXObject*, FXSelector, void* ptr) {
    // Counts as handled without a target; onLeftBtnPress returns this value as its own result.
    if (!target) return 1;
    return target->handle(this, FXSEL(SEL_DOUBLECLICKED, message), ptr);
}
