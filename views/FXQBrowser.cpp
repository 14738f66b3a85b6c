/*
 * Keeps the user's state over a tree of items as owned clones: a current item, a folder item and
 * sets of selected, disabled and marked items. Activation runs in a fixed order: the disabled set
 * can refuse an item, then it becomes current, then the mode bits decide what happens to the
 * selection. Changes go out through the views and, for the current item and the sets, also to the
 * single target. Handlers can call back while they are being told, so stored copies are unlinked
 * before an announcement and deleted after it. Browsers built with an application also enter a
 * process-wide list that broadcasts walk.
 */
#include "views/FXQBrowser.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Every live browser, in construction order, each once.
std::vector<FXQBrowser*>& registry() {
    // A function-local static is built on first use, so a browser constructed during static
    // initialisation can register, and the list then outlives that browser.
    static std::vector<FXQBrowser*> browsers;
    return browsers;
}

}  // namespace

// Item sets.

FXQBrowserItemSet::~FXQBrowserItemSet() {
    for (FXQBrowserItem* item : items) delete item;
}

void FXQBrowserItemSet::announce(FXuint viewType, FXQBrowserItem* viewData, FXQBrowserItem* targetData) {
    // Views are told first, with the given type. The target then gets SEL_CHANGED whatever that
    // type was, and its data may differ from the views' data.
    owner->notifyViews(viewType, viewData);
    if (owner->target) owner->target->handle(owner, FXSEL(SEL_CHANGED, owner->message), targetData);
}

std::list<FXQBrowserItem*>::const_iterator FXQBrowserItemSet::find(const FXQBrowserItem* item) const {
    // A linear search with the stored copy as receiver. A null item matches nothing, so contains
    // answers FALSE for it.
    return std::find_if(items.begin(), items.end(),
                        [item](const FXQBrowserItem* stored) { return FXQBrowserItem::same(stored, item); });
}

FXbool FXQBrowserItemSet::contains(const FXQBrowserItem* item) const { return find(item) != items.end(); }

void FXQBrowserItemSet::add(const FXQBrowserItem* item, FXbool notify) {
    // A null or equal item leaves the set as it is and announces nothing, which keeps the entries
    // unique.
    if (!item || contains(item)) return;
    items.push_back(item->clone());
    // Handlers receive the caller's item, not the stored clone. The clone is already in the list,
    // so a handler that asks contains gets TRUE.
    auto* arg = const_cast<FXQBrowserItem*>(item);
    if (notify) announce(SEL_SELECTED, arg, arg);
}

void FXQBrowserItemSet::remove(const FXQBrowserItem* item, FXbool notify) {
    auto it = find(item);
    if (it == items.end()) return;
    FXQBrowserItem* copy = *it;
    // Unlinked before the announcement, so a handler sees the set without the item; deleted after
    // it, because the message carries this copy.
    items.erase(it);
    if (notify) announce(SEL_SELECTED, copy, copy);
    delete copy;
}

void FXQBrowserItemSet::clear(FXbool notify) {
    // Takes the front afresh on each pass instead of holding an iterator, so handlers may change
    // the set meanwhile. The target gets null data here, while the views get the removed copy.
    while (!items.empty()) {
        FXQBrowserItem* copy = items.front();
        items.pop_front();
        if (notify) announce(SEL_DESELECTED, copy, nullptr);
        delete copy;
    }
}

// Drops whatever is not equal to the item and never adds it: if the item is absent, the set ends
// up empty. The iterator already stands on the next element during the announcement, so a handler
// must not remove that element.
void FXQBrowserItemSet::retainOnly(const FXQBrowserItem* item, FXbool notify) {
    for (auto it = items.begin(); it != items.end();) {
        if (FXQBrowserItem::same(*it, item)) {
            ++it;
            continue;
        }
        FXQBrowserItem* copy = *it;
        it = items.erase(it);
        if (notify) announce(SEL_DESELECTED, copy, copy);
        delete copy;
    }
}

// The browser.

FXDEFMAP(FXQBrowser) FXQBrowserMap[] = {
    FXMAPFUNC(SEL_SELECTED, 0, FXQBrowser::onSelected),
    FXMAPFUNC(SEL_DESELECTED, 0, FXQBrowser::onDeselected),
    FXMAPFUNC(SEL_COMMAND, FXQBrowser::ID_SELECT_ITEM, FXQBrowser::onCmdSelectItem),
    FXMAPFUNC(SEL_DESELECTED, FXQBrowser::ID_DESELECT_ITEM, FXQBrowser::onDeselectItem),
    FXMAPFUNC(SEL_UPDATE, FXQBrowser::ID_QUERY_ITEM_HELP, FXQBrowser::onQueryItemHelp),
};

FXIMPLEMENT(FXQBrowser, FXQDocument, FXQBrowserMap, ARRAYNUMBER(FXQBrowserMap))

FXQBrowser::FXQBrowser() = default;

FXQBrowser::FXQBrowser(FXApp* a) : app(a) {
    // Only this constructor registers. A browser made by the default constructor is neither
    // counted by numBrowsers nor reached by notifyAllBrowsers, and its destructor skips the list.
    registry().push_back(this);
    registered = true;
}

FXQBrowser::~FXQBrowser() {
    if (registered) {
        // Leaving the list first makes a notifyAllBrowsers walk in progress skip this browser. The
        // sets are then cleared with FALSE so that neither views nor target are called for a
        // browser being destroyed.
        auto& r = registry();
        r.erase(std::remove(r.begin(), r.end(), this), r.end());
    }
    selection.clear(FALSE);
    disabled.clear(FALSE);
    marked.clear(FALSE);
    delete folderItem;
    delete currentItem;
    delete topItem;
}

void FXQBrowser::notifyAllBrowsers(FXuint bits) {
    // A browser may die while another is told: walk a copy, skip the dead.
    const std::vector<FXQBrowser*> now = registry();
    for (FXQBrowser* b : now) {
        // The list is searched again for each browser, since any earlier notification may have
        // changed it. A browser built during the walk is not in the copy and is not told.
        const auto& r = registry();
        if (std::find(r.begin(), r.end(), b) != r.end()) b->notifyChanged(bits);
    }
}

std::size_t FXQBrowser::numBrowsers() { return registry().size(); }

void FXQBrowser::setTopItem(const FXQBrowserItem* item) {
    delete topItem;
    topItem = item ? item->clone() : nullptr;
}

// Null means there is nothing to list; a view's populate then returns without adding items.
FXQBrowser::iterator* FXQBrowser::createIterator(const FXQBrowserItem*) { return nullptr; }
FXbool FXQBrowser::isItemSelected(const FXQBrowserItem* item) { return selection.contains(item); }
FXbool FXQBrowser::isItemEnabled(const FXQBrowserItem* item) { return !disabled.contains(item); }
FXbool FXQBrowser::isItemMarked(const FXQBrowserItem* item) { return marked.contains(item); }
// The bits travel in the pointer value itself, so a receiver converts it back and must not
// dereference it.
void FXQBrowser::notifyChanged(FXuint bits) { notifyViews(SEL_CHANGED, reinterpret_cast<void*>(static_cast<std::uintptr_t>(bits))); }
FXWString FXQBrowser::getItemText(const FXQBrowserItem*) { return FXWString(); }
FXbool FXQBrowser::fillContextMenu(FXMenuPane*, const FXQBrowserItem*) { return FALSE; }

void FXQBrowser::setSelectionMode(FXuint mode) {
    if (mode == selectionMode) return;
    selectionMode = mode;
    // Silent, so the items dropped here are not announced one by one. With A, B and C selected, B
    // current and the new mode BROWSER_SINGLESELECT, the set is emptied and the activation below
    // selects and announces B alone. If B is disabled or there is no current item, the selection
    // stays empty.
    selection.clear(FALSE);
    if (currentItem) {
        // The current item is replaced while it is activated: pass a copy.
        FXQBrowserItem* again = currentItem->clone();
        activateItem(again, 0, TRUE);
        delete again;
    }
}

const FXQBrowserItem* FXQBrowser::setCurrentItem(const FXQBrowserItem* item, FXbool notify) {
    if (currentItem) {
        // An equal item keeps the stored copy and notifies nobody, but still answers non-null, so
        // activateItem goes on to the selection.
        if (item && FXQBrowserItem::same(currentItem, item)) return currentItem;
        delete currentItem;
        currentItem = nullptr;
    }
    currentItem = item ? item->clone() : nullptr;
    if (notify) {
        notifyChanged(CHANGED_CURRENT);
        if (target) target->handle(this, FXSEL(SEL_CHANGED, message), currentItem);
    }
    // Read again after the handlers have run, as they may have set another current item. The
    // pointer stays owned by the browser and is valid until the current item next changes.
    return currentItem;
}

FXbool FXQBrowser::activateItem(const FXQBrowserItem* item, FXuint state, FXbool notify) {
    if (!isItemEnabled(item)) return FALSE;
    // A null item passes the test above, clears the current item here and makes the call answer
    // FALSE.
    if (!setCurrentItem(item, notify)) return FALSE;
    // For the mode bits, 0x01 clears and then adds the item, and 0x02 keeps only the item. 0x0C
    // (multiple and extended) keeps only the item on a plain click, but with Shift or Control the
    // earlier selection stays and the item joins it. The item must outlive the call, because
    // clearing deletes stored copies.
    const FXuint m = selectionMode;
    if (!(m & (BROWSER_SINGLESELECT | BROWSER_EXTENDEDSELECT))) {
        selection.clear(notify);
    } else if (!(m & BROWSER_MULTIPLESELECT)) {
        selection.retainOnly(item, notify);
    } else if ((m & BROWSER_EXTENDEDSELECT) && !(state & (BROWSER_SHIFT | BROWSER_CONTROL))) {
        selection.retainOnly(item, notify);
    }
    if (m & (BROWSER_BROWSESELECT | BROWSER_SINGLESELECT | BROWSER_EXTENDEDSELECT)) selection.add(item, notify);
    return TRUE;
}

FXbool FXQBrowser::toggleItemMark(const FXQBrowserItem* item, FXuint, FXbool notify) {
    // The order of the tests matters: a disabled item changes nothing, while an enabled one
    // becomes current even when the mode lacks BROWSER_MARKSELECT and the answer is FALSE.
    if (!isItemEnabled(item) || !setCurrentItem(item, notify) || !(selectionMode & BROWSER_MARKSELECT)) return FALSE;
    markItem(item, !isItemMarked(item), notify);
    if (notify) notifyChanged(CHANGED_MARKS);
    return TRUE;
}

void FXQBrowser::setFolderItem(const FXQBrowserItem* item, FXbool notify) {
    if (!item) return;
    if (folderItem && FXQBrowserItem::same(folderItem, item)) return;
    // Cloned before anything is released, because the argument may be a copy held by the current
    // item or the selection, both of which are dropped below.
    FXQBrowserItem* copy = item->clone();
    delete folderItem;
    folderItem = copy;
    setCurrentItem(nullptr, FALSE);
    // The selection belongs to the old folder's children. Its removal is announced even when
    // notify is FALSE; notify governs only the change bits that lead views to list the new folder.
    selection.clear(TRUE);
    if (notify) notifyChanged(CHANGED_CURRENT);
}

void FXQBrowser::enableItem(const FXQBrowserItem* item, FXbool enable, FXbool notify) {
    if (!item) return;
    if (!enable) {
        if (disabled.contains(item)) return;
        // A disabled item may not stay selected, and this removal is announced whatever notify
        // says. Marks and the current item are left alone. An item already in the requested state
        // returns earlier without a notification.
        selection.remove(item, TRUE);
        disabled.add(item, FALSE);
    } else {
        if (!disabled.contains(item)) return;
        disabled.remove(item, FALSE);
    }
    if (notify) notifyChanged(CHANGED_ENABLED);
}

void FXQBrowser::markItem(const FXQBrowserItem* item, FXbool mark, FXbool notify) {
    if (mark)
        marked.add(item, notify);
    else
        marked.remove(item, notify);
}

FXint FXQBrowser::onSelected(FXObject*, FXSelector, void* ptr) {
    const auto* item = static_cast<const FXQBrowserItem*>(ptr);
    // Set silently, since CHANGED_CURRENT follows once the selection is up to date. It is sent
    // even if the item was already current; a null item clears the current one without it.
    if (setCurrentItem(item, FALSE)) {
        if (selectionMode & (BROWSER_SINGLESELECT | BROWSER_EXTENDEDSELECT)) selection.add(item, TRUE);
        notifyChanged(CHANGED_CURRENT);
    }
    return 0;
}

FXint FXQBrowser::onDeselected(FXObject*, FXSelector, void* ptr) {
    const auto* item = static_cast<const FXQBrowserItem*>(ptr);
    if (currentItem && !FXQBrowserItem::same(currentItem, item)) {
        delete currentItem;
        currentItem = nullptr;
        notifyChanged(CHANGED_CURRENT);
    }
    return 0;
}

FXint FXQBrowser::onCmdSelectItem(FXObject*, FXSelector, void* ptr) {
    const auto* item = static_cast<const FXQBrowserItem*>(ptr);
    if (item && isItemEnabled(item)) {
        // Selects without touching the current item or the target. Views are told even when the
        // item was already selected, and the answer is 1 even for a disabled or null item.
        selection.add(item, FALSE);
        notifyViews(SEL_SELECTED, ptr);
    }
    return 1;
}

FXint FXQBrowser::onDeselectItem(FXObject*, FXSelector, void* ptr) {
    const auto* item = static_cast<const FXQBrowserItem*>(ptr);
    if (item) {
        // The caller's pointer is sent on after the removal, so it must not be the set's own copy,
        // which is deleted here.
        selection.remove(item, FALSE);
        notifyViews(SEL_DESELECTED, ptr);
    }
    return 1;
}

FXint FXQBrowser::onQueryItemHelp(FXObject* sender, FXSelector, void*) {
    if (!currentItem) return 0;
    FXWString text = getItemText(currentItem);
    // The text is a local passed by address, so the sender has to copy it during the call. Without
    // a current item the answer is 0 and nothing is sent.
    if (sender) sender->handle(this, FXSEL(SEL_COMMAND, 20), &text);
    return 1;
}
