/*
 * Shows a browser's directories as a tree whose levels are read only when they are opened. Opening
 * an item lists, watches and sorts its children; closing it removes them and hands the watch back.
 * New items wait in a queue that a chore works off one at a time. Selections are passed on to the
 * browser, whose own changes come back as a rebuild or a search for its current item. The queues
 * and the watch list hold raw pointers and handles, so an item has to leave them before it is
 * deleted.
 */
#include "views/FXQDirTreeList.h"

#include "toolkit/FXApp.h"
#include "views/window_app.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXIcon.h"

#include <algorithm>
#include <vector>

namespace {

constexpr FXint kKeyF5 = 0xFFC2;
// The built-in icon of everything that is not a container.
constexpr FXint kDocumentIcon = 4;
// A directory's error word when it needs a login before it can be read.
constexpr std::uint32_t kNeedsCredentials = fe_no_credentials;

bool isContainerKind(FXint kind) { return kind > 6; }
bool isLinkKind(FXint kind) { return kind == ek_symlink || kind == ek_symlink_alt; }

// The item's own kind, looked up first when the item was made by name.
FXint storedKind(FXQFileBrowserItem* item) {
    // getIdentifier is called only for its effect on the stored kind; its answer is dropped and
    // the kind is read again.
    if (item->ownKind() == FXQFileBrowserItem::KIND_UNKNOWN) item->getIdentifier();
    return item->ownKind();
}

// A null item gives null, as does an item of another class, so callers pass getFirst() or
// currentitem unchecked and test only the answer.
FXQDirTreeItem* asDirItem(FXTreeItem* item) { return dynamic_cast<FXQDirTreeItem*>(item); }

// The wait cursor for the life of the object.
class WaitCursor {
public:
    explicit WaitCursor(FXApp* app) : app_(app) {
        if (app_) app_->beginWaitCursor();
    }
    ~WaitCursor() {
        if (app_) app_->endWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    FXApp* app_;
};

}  // namespace

FXDEFMAP(FXQDirTreeList) FXQDirTreeListMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXWindow::onUpdate),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQDirTreeList::onKeyPress),
    FXMAPFUNC(SEL_EXPANDED, 0, FXQDirTreeList::onExpanded),
    FXMAPFUNC(SEL_COLLAPSED, 0, FXQDirTreeList::onCollapsed),
    FXMAPFUNC(SEL_SELECTED, 0, FXQDirTreeList::onSelected),
    FXMAPFUNC(SEL_DESELECTED, 0, FXQDirTreeList::onDeselected),
    FXMAPFUNC(SEL_CLICKED, 0, FXTreeList::onClicked),
    FXMAPFUNC(SEL_COMMAND, FXQDirTreeList::ID_NOTIFY, FXQDirTreeList::onNotice),
    FXMAPFUNC(SEL_CHORE, FXQDirTreeList::ID_REFRESH, FXQDirTreeList::onRefreshChore),
    FXMAPFUNC(SEL_CHORE, FXQDirTreeList::ID_SCAN, FXQDirTreeList::onScanChore),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXQDirTreeList::onRightButtonPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXQDirTreeList::onRightButtonRelease),
};

FXIMPLEMENT(FXQDirTreeList, FXTreeList, FXQDirTreeListMap, ARRAYNUMBER(FXQDirTreeListMap))

FXQDirTreeList::FXQDirTreeList()
    : browser(nullptr), rootItem(nullptr), refreshChore(nullptr), scanChore(nullptr), attached(FALSE) {
    sortfunc = nullptr;
}

FXQDirTreeList::FXQDirTreeList(FXComposite* p, FXQFileBrowser* b, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXTreeList(p, 0, nullptr, 0, opts, x, y, w, h),
      browser(b),
      rootItem(nullptr),
      refreshChore(nullptr),
      scanChore(nullptr),
      attached(FALSE) {
    // The list hands sortdata back to compareItems as its last argument, which is how the static
    // function reaches the browser's order.
    sortfunc = compareItems;
    sortdata = browser;
    // The browser's change bits arrive through propagateChanges.
    flags |= FLAG_CHANGEDRIVEN;
}

FXQDirTreeList::~FXQDirTreeList() {
    // A tree deleted without destroy must leave no chore, registration or
    // watch behind that names it.
    releaseAll();
    // Once this body has ended, virtual calls no longer reach this class's removeItem, so the
    // lists of item pointers are emptied here.
    refreshQueue.clear();
    scanQueue.clear();
    watches.clear();
    rootItem = nullptr;
}

void FXQDirTreeList::create() {
    if (browser && !attached) {
        browser->handle(this, FXSEL(SEL_CREATE, 0), nullptr);
        attached = TRUE;
    }
    FXTreeList::create();
}

void FXQDirTreeList::destroy() {
    releaseAll();
    FXTreeList::destroy();
}

// Ends the chores, leaves the browser, drops queued comparisons and hands
// every watch back.
void FXQDirTreeList::releaseAll() {
    if (FXApp* a = appOf(this)) {
        if (refreshChore) refreshChore = a->removeChore(refreshChore);
        if (scanChore) scanChore = a->removeChore(scanChore);
    }
    // A browser that went first has nothing left to hear.
    const bool browserLive = browser && FXObject::isLive(browser);
    if (attached && browserLive) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
    attached = FALSE;
    scanQueue.clear();
    std::list<void*> handles;
    // The handles move to a local list and each item's watch is cleared below, so a later
    // stopWatch or a second releaseAll has none to give back twice.
    handles.swap(watches);
    for (void* handle : handles)
        if (browserLive) browser->stopWatch(handle);
    for (FXTreeItem* item = firstitem; item; item = item->getBelow())
        if (FXQDirTreeItem* d = asDirItem(item)) d->watch = nullptr;
}

FXTreeItem* FXQDirTreeList::createItem(const FXWString&, FXIcon*, FXIcon*, void*) { return nullptr; }

// ---- items

FXQDirTreeItem* FXQDirTreeList::createItemFromEntry(i_dir* dir, i_dir::iterator* entry) {
    return createItemFromFile(entry ? new FXQFileBrowserItem(dir, entry) : new FXQFileBrowserItem(dir));
}

// Gives the item a provisional look and queues it for refreshItem. The caller has to insert it
// before control returns to the event loop, since the chore measures and repaints it as a row of
// this list.
FXQDirTreeItem* FXQDirTreeList::createItemFromFile(FXQFileBrowserItem* file) {
    auto* item = new FXQDirTreeItem(file);
    if (browser && file) {
        if (!isContainerKind(storedKind(file))) {
            // Plain entries share one built-in icon for now; refreshItem asks the browser for each
            // one's own later.
            FXIcon* document = browser->getBuiltinIcon(kDocumentIcon);
            item->setClosedIcon(document);
            item->setOpenIcon(document);
        } else {
            item->setClosedIcon(browser->getIcon(file));
            item->setOpenIcon(browser->getOpenIcon(file));
            item->setOverlayIcon(browser->getOverlayIcon(file));
            // Shown openable at once; the refresh corrects the mark.
            item->setHasItems(TRUE);
        }
        item->setText(browser->getDisplayName(file));
    }
    item->refreshPlace = refreshQueue.insert(refreshQueue.end(), item);
    item->refreshWaiting = true;
    // One chore serves the whole queue: of 500 new items only the first adds it, and
    // onRefreshChore renews it.
    if (!refreshChore && appOf(this)) refreshChore = getApp()->addChore(this, ID_REFRESH);
    return item;
}

// Clears this class's records of the item before the base class takes it out of the tree. The
// chore may still fire on a queue emptied here, which onRefreshChore allows for.
void FXQDirTreeList::removeItem(FXTreeItem* item, FXbool notify) {
    if (!item) return;
    if (FXQDirTreeItem* d = asDirItem(item)) {
        stopWatch(d);
        if (d->refreshWaiting) {
            refreshQueue.erase(d->refreshPlace);
            d->refreshWaiting = false;
        }
        // A comparison never outlives its directory, nor keeps a removed
        // child among those it has still to meet.
        scanQueue.remove_if([d](const FXQDirTreeScan& scan) { return scan.item == d; });
        for (FXQDirTreeScan& scan : scanQueue) scan.unseen.remove(d);
        if (rootItem == d) rootItem = nullptr;
    }
    FXTreeList::removeItem(item, notify);
}

void FXQDirTreeList::removeChildren(FXQDirTreeItem* item) {
    // A comparison of the item finishes without changes once it is closed:
    // it need not hear of each child that goes.
    for (FXQDirTreeScan& scan : scanQueue)
        if (scan.item == item) scan.unseen.clear();
    if (item->getFirst()) removeItems(item->getFirst(), item->getLast(), FALSE);
}

void FXQDirTreeList::startWatch(FXQDirTreeItem* item) {
    // An item holds one watch at most, so filling an open directory again keeps the handle it has.
    if (!item || item->watch || !browser) return;
    item->watch = browser->startWatch(item->fileItem);
    if (item->watch) watches.push_back(item->watch);
}

void FXQDirTreeList::stopWatch(FXQDirTreeItem* item) {
    if (!item || !item->watch) return;
    if (browser) browser->stopWatch(item->watch);
    auto it = std::find(watches.begin(), watches.end(), item->watch);
    if (it != watches.end()) watches.erase(it);
    item->watch = nullptr;
}

// Rows that cannot be compared count as equal; for the others the browser gets the labels as shown
// along with the file items.
FXint FXQDirTreeList::compareItems(const FXTreeItem* a, const FXTreeItem* b, void* data) {
    auto* b_ = static_cast<FXQFileBrowser*>(data);
    auto* da = dynamic_cast<const FXQDirTreeItem*>(a);
    auto* db = dynamic_cast<const FXQDirTreeItem*>(b);
    if (!b_ || !da || !db || !da->getFileItem() || !db->getFileItem()) return 0;
    const FXWString labelA(a->getText()), labelB(b->getText());
    return b_->compareItems(da->getFileItem(), labelA, db->getFileItem(), labelB);
}

// ---- filling and refreshing

void FXQDirTreeList::fillItem(FXQDirTreeItem* item) {
    if (!item) return;
    FXQFileBrowserItem* file = item->fileItem;
    const bool listable = file && browser && !isLinkKind(storedKind(file)) && file->isContainer();
    // Children already present mean the directory was listed before, so a repeated call adds no
    // duplicates and only renews the mark, the watch and the order.
    if (listable && !item->getFirst() && file->exists()) {
        std::unique_ptr<i_dir::iterator> it(file->iterateChildren());
        i_dir* dir = file->getDirectory();
        // Any error ends the loop, and the entries read until then stay in the tree.
        for (; it && it->error == 0; it->next()) {
            if (!(options & DIRTREE_SHOWFILES) && !isContainerKind(FXint(it->kind()))) continue;
            if (!(options & DIRTREE_SHOWHIDDEN) && it->is_hidden()) continue;
            if (!browser->isVisible(dir, it.get())) continue;
            addItemLast(item, createItemFromEntry(dir, it.get()), FALSE);
        }
    }
    if (item->getFirst()) startWatch(item);
    markByChildren(item);
}

void FXQDirTreeList::markByChildren(FXQDirTreeItem* item) {
    // The children alone decide: with three the item is open, boxed and sorted; with none it is
    // closed and loses the box that createItemFromFile gave it.
    const FXbool open = item->getFirst() != nullptr;
    item->setExpanded(open);
    if (item->hasItems() != open) {
        item->setHasItems(open);
        updateItem(item, TRUE);
    }
    if (open) sortChildItems(item);
    recalc();
}

void FXQDirTreeList::refreshItem(FXQDirTreeItem* item) {
    FXQFileBrowserItem* file = item ? item->fileItem : nullptr;
    if (!file || !browser) return;
    const FXint width = item->getWidth(this), height = item->getHeight(this);
    // A container that is not a directory gets its box without a look inside; a directory gets it
    // only if the browser finds children. Other entries keep the mark they have.
    if (isContainerKind(storedKind(file))) item->setHasItems(!file->isDirectory() || browser->hasChildren(file));
    item->setClosedIcon(browser->getIcon(file));
    item->setOpenIcon(browser->getOpenIcon(file));
    item->setOverlayIcon(browser->getOverlayIcon(file));
    item->setText(browser->getDisplayName(file));
    // Only a change of size moves other rows.
    if (item->getWidth(this) != width || item->getHeight(this) != height) recalc();
}

FXint FXQDirTreeList::onRefreshChore(FXObject*, FXSelector, void*) {
    // The chore has fired and is spent. Were the field left set, createItemFromFile would take it
    // for a waiting chore and add none.
    refreshChore = nullptr;
    if (!refreshQueue.empty()) {
        FXQDirTreeItem* item = refreshQueue.front();
        refreshQueue.pop_front();
        // The place in the queue is gone, so removeItem must not try to erase it.
        item->refreshWaiting = false;
        refreshItem(item);
        updateItem(item, TRUE);
    }
    // With three items waiting, the chore is added again after the first and the second, but not
    // after the third.
    if (!refreshQueue.empty()) refreshChore = getApp()->addChore(this, ID_REFRESH);
    // The row repaints through its damage; no update walk is needed.
    return 0;
}

// ---- opening, closing, selecting

FXint FXQDirTreeList::onExpanded(FXObject* sender, FXSelector sel, void* ptr) {
    WaitCursor wait(appOf(this));
    FXQDirTreeItem* item = asDirItem(static_cast<FXTreeItem*>(ptr));
    if (!item || !item->fileItem) return 0;
    if (isLinkKind(storedKind(item->fileItem))) {
        // The link itself stays closed, even when its target is found and opened instead.
        item->setExpanded(FALSE);
        recalc();
        // A link opens its target's item where the tree lists it.
        FXQFileBrowserItem* target = item->fileItem->linkTarget();
        FXQDirTreeItem* found = target && target->isContainer() ? findItem(target) : nullptr;
        if (!found) return 0;
        setCurrentItem(found, FALSE);
        item = found;
    }
    fillItem(item);
    // The last child comes first and the directory second, so that where both do not fit the
    // opened row is the one left in view.
    if (item->getLast() && !isItemVisible(item->getLast())) makeItemVisible(item->getLast());
    if (!isItemVisible(item)) makeItemVisible(item);
    // The base class is given item rather than ptr, because a link may have been exchanged for its
    // target above.
    return FXTreeList::onItemExpanded(sender, sel, item);
}

FXint FXQDirTreeList::onCollapsed(FXObject* sender, FXSelector sel, void* ptr) {
    FXQDirTreeItem* item = asDirItem(static_cast<FXTreeItem*>(ptr));
    if (item) {
        // Closed directories are listed afresh when opened again.
        removeChildren(item);
        stopWatch(item);
    }
    return FXTreeList::onItemCollapsed(sender, sel, ptr);
}

FXint FXQDirTreeList::onSelected(FXObject* sender, FXSelector sel, void* ptr) {
    FXQDirTreeItem* item = asDirItem(static_cast<FXTreeItem*>(ptr));
    if (item && item->fileItem && browser) {
        FXQFileBrowserItem* file = item->fileItem;
        browser->setCurrentDirectory(file->getLocation(), FALSE);
        FXQFileBrowserItem* current = browser->getCurrentItem();
        // A name typed for a new file moves along into the chosen directory.
        const bool carryName = current && !current->getName().isEmpty() &&
                               (current->getFlags() & FXQFileBrowserItem::TYPED) &&
                               !(current->isContainer() && current->exists()) && !file->isFile();
        // With report.txt typed and a directory chosen, the browser gets report.txt inside that
        // directory, still marked TYPED. With a plain file chosen, the file itself is sent
        // instead.
        if (carryName) {
            FXQFileBrowserItem typed(file->getDirectory(), current->getName());
            typed.setFlags(FXQFileBrowserItem::TYPED);
            browser->handle(this, FXSEL(SEL_SELECTED, 0), &typed);
        } else {
            browser->handle(this, FXSEL(SEL_SELECTED, 0), file);
        }
    }
    return FXTreeList::onItemSelected(sender, sel, ptr);
}

FXint FXQDirTreeList::onDeselected(FXObject* sender, FXSelector sel, void* ptr) {
    // Where the tree holds one selected item at most (single and browse
    // selection), a deselection only makes way for the next selection.
    const bool oneAtMost = (options & TREELIST_SINGLESELECT) != 0;
    FXQDirTreeItem* item = asDirItem(static_cast<FXTreeItem*>(ptr));
    if (!oneAtMost && item && item->fileItem && browser)
        browser->handle(this, FXSEL(SEL_DESELECTED, 0), item->fileItem);
    return FXTreeList::onItemDeselected(sender, sel, ptr);
}

FXint FXQDirTreeList::onRightButtonPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!event || event->click_count != 1) return 0;
    // The item under the pointer becomes current as with the left button.
    handle(this, FXSEL(SEL_LEFTBUTTONPRESS, 0), ptr);
    FXQDirTreeItem* item = asDirItem(currentitem);
    // Tested after the left press, which can change currentitem. If the browser takes the click,
    // the press is ended here with a left release; otherwise onRightButtonRelease ends it.
    if (item && item->fileItem && browser &&
        browser->onItemMenu(item->fileItem, this, event->win_x, event->win_y))
        return handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, 0), ptr);
    return 0;
}

FXint FXQDirTreeList::onRightButtonRelease(FXObject* sender, FXSelector sel, void* ptr) {
    return onLeftBtnRelease(sender, sel, ptr);
}

FXint FXQDirTreeList::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (event && isEnabled() && event->code == kKeyF5) {
        // Reads the tree again as every change bit would.
        propagateChanges(FXQFileBrowser::CHANGED_ALL);
        return 1;
    }
    return FXTreeList::onKeyPress(sender, sel, ptr);
}

// ---- changes from the browser

void FXQDirTreeList::propagateChanges(FXuint bits) {
    // Rebuilding comes before following because it replaces the items: one found earlier would be
    // removed again. With both bits set, the search goes through the new tree.
    if (bits & FXQFileBrowser::CHANGED_FILTERS) rebuild();
    if (bits & FXQFileBrowser::CHANGED_CURRENT) followItem(browser ? browser->getCurrentItem() : nullptr, TRUE);
}

void FXQDirTreeList::rebuild() {
    FXQFileBrowserItem* root = browser ? browser->getRootItem() : nullptr;
    if (!root) return;
    WaitCursor wait(appOf(this));
    // The old tree is set aside, unlinked from the list but whole, so that
    // the new root becomes the first and current item.
    std::vector<FXTreeItem*> old;
    for (FXTreeItem* top = firstitem; top; top = top->getNext()) old.push_back(top);
    firstitem = lastitem = currentitem = nullptr;
    anchoritem = extentitem = cursoritem = nullptr;
    FXQDirTreeItem* fresh = createItemFromEntry(root->getDirectory(), nullptr);
    // Set before the old root is removed: removeItem clears rootItem only while it still names the
    // item being removed.
    rootItem = fresh;
    addItemLast(nullptr, fresh, FALSE);
    fillItem(fresh);
    // Runs while the old tree is whole, since its open branches tell which directories to read
    // again. Without an old tree nothing is carried over.
    transferState(fresh, old.empty() ? nullptr : asDirItem(old.front()));
    for (FXTreeItem* top : old) {
        // Linked again behind the new tree only to be removed the usual way.
        linkLast(nullptr, top);
        removeItem(top, FALSE);
    }
    recalc();
}

FXbool FXQDirTreeList::transferState(FXQDirTreeItem* fresh, FXQDirTreeItem* old) {
    if (!fresh || !old || !fresh->fileItem || !old->fileItem) return FALSE;
    // Items are paired by name, so a renamed directory counts as new and is not reopened.
    if (fresh->fileItem->getName() != old->fileItem->getName()) return FALSE;
    // The icons are the browser's: the new item never takes ownership of them.
    const FXuint owned = TREEITEM_OPENICONOWNED | TREEITEM_CLOSEDICONOWNED;
    fresh->state = (old->state & ~owned) | (fresh->state & owned);
    fresh->setClosedIcon(old->closedIcon);
    fresh->setOpenIcon(old->openIcon);
    if (old->isExpanded()) {
        // The new children have to be listed before the pairing below. Each old child takes the
        // first new one that matches; an entry gone from the disk finds none and is dropped. The
        // recursion fills only directories that were open before.
        fillItem(fresh);
        for (FXTreeItem* was = old->getFirst(); was; was = was->getNext())
            for (FXTreeItem* now = fresh->getFirst(); now; now = now->getNext())
                if (transferState(asDirItem(now), asDirItem(was))) break;
    }
    return TRUE;
}

// ---- finding and following

FXQDirTreeItem* FXQDirTreeList::findItem(FXQFileBrowserItem* target) {
    if (!target) return nullptr;
    WaitCursor wait(appOf(this));
    // The current item is passed over when it lies apart from the target.
    FXQDirTreeItem* skip = nullptr;
    FXQDirTreeItem* current = asDirItem(currentitem);
    if (current && current->fileItem) {
        i_dir* here = current->fileItem->getLocation();
        i_dir* there = target->getLocation();
        if (here && there && here->relation(there) == 2) skip = current;
    }
    return findItemBelow(rootItem, target, skip);
}

FXQDirTreeItem* FXQDirTreeList::findItemBelow(FXQDirTreeItem* start, FXQFileBrowserItem* target,
                                              FXQDirTreeItem* skip) {
    // For a target /srv/data/new.txt the wanted directory is /srv/data. The root answers 1, so its
    // children are walked; srv answers 1 as well, data answers 0, and there the children are
    // compared with the target itself. The walk moves only sideways or down, never back up.
    i_dir* wanted = target ? target->ownContainingDirectory() : nullptr;
    if (!wanted) return nullptr;
    auto nextSibling = [skip](FXTreeItem* item) {
        FXTreeItem* next = item->getNext();
        if (next && next == skip) next = next->getNext();
        return asDirItem(next);
    };
    FXQDirTreeItem* item = start;
    while (item) {
        FXQFileBrowserItem* file = item->fileItem;
        if (!file || !isContainerKind(storedKind(file)) || !file->getLocation()) {
            item = nextSibling(item);
            continue;
        }
        i_dir* own = file->getLocation();
        switch (own->relation(wanted)) {
            case 1:
                // This item lies above the wanted directory. If filling it brings no children, the
                // first child is null and the search ends with none.
                if (!item->isExpanded()) fillItem(item);
                item = asDirItem(item->getFirst());
                break;
            case 0: {
                if (file->equals(*target)) return item;
                if (!item->isExpanded()) fillItem(item);
                for (FXTreeItem* child = item->getFirst(); child; child = child->getNext()) {
                    FXQDirTreeItem* d = asDirItem(child);
                    if (d && d->fileItem && d->fileItem->equals(*target)) return d;
                }
                // Listed entries are all there: an existing one is filtered
                // out; a name not made yet belongs to its directory.
                if (target->exists()) return nullptr;
                // The error is read and cleared together, so that a later look does not meet it
                // again. A directory that needs a login answers none instead of standing in for
                // the missing name.
                const std::uint32_t error = own->error;
                own->error = 0;
                return error == kNeedsCredentials ? nullptr : item;
            }
            default:
                item = nextSibling(item);
                break;
        }
    }
    return nullptr;
}

FXQDirTreeItem* FXQDirTreeList::itemOf(FXQFileBrowserItem* entry) {
    // findItem may answer a directory in place of a name that does not exist yet; the comparison
    // lets only the entry's own item through.
    FXQDirTreeItem* found = findItem(entry);
    return found && found->fileItem && found->fileItem->equals(*entry) ? found : nullptr;
}

void FXQDirTreeList::followItem(FXQFileBrowserItem* target, FXbool notify) {
    if (!target || (target->getFlags() & FXQFileBrowserItem::UNREACHABLE)) return;
    FXQDirTreeItem* current = asDirItem(currentitem);
    // Spares the search and any scrolling when the browser reports an item that is already current
    // here.
    if (current && current->fileItem && current->fileItem->equals(*target)) return;
    FXQDirTreeItem* found = findItem(target);
    if (!found) return;
    setCurrentItem(found, FALSE);
    FXQFileBrowserItem* file = found->fileItem;
    // Only containers are opened; a plain file listed under DIRTREE_SHOWFILES just becomes current
    // and is scrolled into view.
    if (file && !(file->getFlags() & FXQFileBrowserItem::UNREACHABLE) && isContainerKind(storedKind(file))) {
        expandTree(found, notify);
        if (found->getLast() && !isItemVisible(found->getLast())) makeItemVisible(found->getLast());
    }
    if (!isItemVisible(found)) makeItemVisible(found);
}
