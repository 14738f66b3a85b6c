/*
 * Shows the browser's current directory as rows and keeps the selection in step both ways.
 * create() registers the list with the browser; change bits then reach propagateChanges(), which
 * rebuilds the rows or only moves the selection. New rows get a quick icon and enter refreshQueue,
 * from which a chore completes one row per pass. The queue holds plain pointers to rows, so a row
 * has to leave it before the list drops that row.
 */
#include "views/FXQFileList.h"

#include "framework/FXQHeader.h"
#include "framework/FXQList.h"
#include "framework/display_messages.h"
#include "toolkit/FXApp.h"
#include "views/window_app.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::uint32_t text_name_column = 440;
constexpr std::uint32_t text_description_column = 441;
// The built-in icon of everything that is not a container.
constexpr FXint kDocumentIcon = 4;

}  // namespace

FXDEFMAP(FXQFileList) FXQFileListMap[] = {
    FXMAPFUNC(SEL_SELECTED, FXQListView::ID_LIST, FXQFileList::onListSelected),
    FXMAPFUNC(SEL_CHORE, FXQFileList::ID_REFRESH, FXQFileList::onRefreshChore),
};

FXIMPLEMENT(FXQFileList, FXQListView, FXQFileListMap, ARRAYNUMBER(FXQFileListMap))

FXQFileList::FXQFileList() : browser(nullptr), refreshChore(nullptr), attached(FALSE) {}

FXQFileList::FXQFileList(FXComposite* p, FXQFileBrowser* b, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXQListView(p, nullptr, 0, opts, x, y, w, h), browser(b), refreshChore(nullptr), attached(FALSE) {
    flags |= FLAG_CHANGEDRIVEN;
}

FXQFileList::~FXQFileList() {
    // A chore left pending would call into a list that no longer exists.
    if (refreshChore)
        if (FXApp* a = appOf(this)) refreshChore = a->removeChore(refreshChore);
    // The list may be deleted without destroy(), so it detaches here as well; the browser may have
    // gone first, hence the liveness test.
    if (attached && browser && FXObject::isLive(browser)) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
    refreshQueue.clear();
}

void FXQFileList::create() {
    // The attached flag keeps a repeated create() from registering again and tells destroy() and
    // the destructor whether there is anything to undo.
    if (browser && !attached) {
        browser->handle(this, FXSEL(SEL_CREATE, 0), nullptr);
        attached = TRUE;
    }
    FXQListView::create();
}

void FXQFileList::destroy() {
    if (refreshChore)
        if (FXApp* a = appOf(this)) refreshChore = a->removeChore(refreshChore);
    if (attached && browser && FXObject::isLive(browser)) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
    attached = FALSE;
    FXQListView::destroy();
    directory.reset();
}

FXQListViewItem* FXQFileList::createItem(const FXWString&, FXIcon*, void*) { return nullptr; }

FXbool FXQFileList::describeColumn(FXQColumnDescription& desc) {
    if (desc.id == 0) {
        desc.caption = displayString(text_name_column);
        desc.flags = COLUMN_STRETCH | COLUMN_SORTABLE | COLUMN_ALWAYS_SHOWN;
    } else if (desc.id == 1) {
        desc.caption = displayString(text_description_column);
        desc.flags = COLUMN_STRETCH;
    }
    return TRUE;
}

void FXQFileList::createColumns() {
    addColumn(0);
    addColumn(1);
    if (!(options & FILELIST_UNSORTED)) sortByColumn(findColumn(0));
}

// ---- rows

FXQFileListItem* FXQFileList::createItemFromEntry(i_dir* dir, i_dir::iterator* entry) {
    // Without an entry the row is made from the directory alone.
    return adopt(entry ? new FXQFileListItem(dir, entry) : new FXQFileListItem(dir));
}

FXQFileListItem* FXQFileList::createItemFromFile(const FXQFileBrowserItem* file) {
    return adopt(new FXQFileListItem(file));
}

FXQFileListItem* FXQFileList::adopt(FXQFileListItem* item) {
    item->setBrowser(browser);
    if (browser && item->getFileItem()) {
        FXQFileBrowserItem* file = item->getFileItem();
        // Only containers ask the browser for their icon now; other rows show the document icon
        // until refreshItem() fetches the real one.
        item->setIcon(file->isContainer() ? browser->getIcon(file) : browser->getBuiltinIcon(kDocumentIcon));
    }
    refreshQueue.push_back(item);
    // At most one chore is pending, however many rows are queued.
    if (!refreshChore)
        if (FXApp* a = appOf(this)) refreshChore = a->addChore(this, ID_REFRESH);
    return item;
}

void FXQFileList::removeItem(FXint index, FXbool notify) {
    if (index >= 0 && index < getNumItems()) {
        auto* row = dynamic_cast<FXQFileListItem*>(retrieveItem(index));
        // A row still waiting for its refresh would otherwise leave a dangling pointer in the
        // queue.
        refreshQueue.remove(row);
    }
    FXQListView::removeItem(index, notify);
}

// Compares with equals() and not by address, since the browser's current item is a separate object
// from the one in the row.
FXint FXQFileList::findRow(const FXQFileBrowserItem* file) const {
    if (!file) return -1;
    for (FXint i = 0; i < getNumItems(); ++i) {
        auto* row = dynamic_cast<FXQFileListItem*>(retrieveItem(i));
        if (row && row->getFileItem() && row->getFileItem()->equals(*file)) return i;
    }
    return -1;
}

void FXQFileList::refreshItem(FXQFileListItem* item) {
    FXQFileBrowserItem* file = item->getFileItem();
    if (browser && file) {
        item->setIcon(browser->getIcon(file));
        item->setText(browser->getDisplayName(file));
        item->setDescription(browser->getDescription(file));
    }
    list->update();
}

FXint FXQFileList::onRefreshChore(FXObject*, FXSelector, void*) {
    // The chore has fired, so the pointer is cleared first; adopt() and destroy() read a non-null
    // value as a chore still pending.
    refreshChore = nullptr;
    if (refreshQueue.empty()) return 1;
    FXQFileListItem* item = refreshQueue.front();
    refreshQueue.pop_front();
    refreshItem(item);
    // Three queued rows take three passes: the first two add the chore again, the third empties
    // the queue and does not.
    if (!refreshQueue.empty())
        if (FXApp* a = appOf(this)) refreshChore = a->addChore(this, ID_REFRESH);
    return 1;
}

// ---- changes from the browser

void FXQFileList::propagateChanges(FXuint bits) {
    i_dir* current = browser ? browser->getCurrentDirectory(FALSE) : nullptr;
    // CHANGED_CURRENT (0x10) alone with an unchanged directory keeps the rows and only moves the
    // selection. CHANGED_FILTERS (0x20) rebuilds even in the same directory, because other entries
    // may pass, and CHANGED_ALL contains that bit too. A missing directory on either side also
    // rebuilds.
    const bool sameDirectory = !(bits & (0x01 | FXQFileBrowser::CHANGED_FILTERS)) && directory && current &&
                               directory->relation(current) == 0;
    if (!sameDirectory) rebuild();
    if (bits & FXQFileBrowser::CHANGED_CURRENT) selectCurrent();
}

void FXQFileList::rebuild() {
    // The chore and the queue go before the rows they refer to.
    if (refreshChore)
        if (FXApp* a = appOf(this)) refreshChore = a->removeChore(refreshChore);
    refreshQueue.clear();
    list->clearItems(FALSE);
    directory.reset();
    i_dir* current = browser ? browser->getCurrentDirectory(FALSE) : nullptr;
    // The list opens its own handle because the browser can replace its current directory;
    // propagateChanges() compares against this one later. With no current directory the list stays
    // empty.
    if (current) directory.reset(current->open_dir(u"."));
    if (browser && current) {
        FXApp* a = appOf(this);
        if (a) a->beginWaitCursor();
        // TRUE restarts the enumeration and FALSE continues it until null. Each returned item
        // belongs to this loop, which deletes it once the row has been made from it.
        for (FXQFileBrowserItem* file = browser->nextItem(TRUE); file; file = browser->nextItem(FALSE)) {
            FXQFileListItem* row = createItemFromFile(file);
            delete file;
            appendItem(row);
        }
        if (a) a->endWaitCursor();
    }
    // Clearing the rows lost the selection, so it is restored once the new rows are in place.
    selectCurrent();
}

void FXQFileList::selectCurrent() {
    // Both calls pass FALSE to stay silent; a notice here would come back through onListSelected()
    // as if the user had chosen the row. If the current item has no row, nothing stays selected.
    list->killSelection(FALSE);
    FXQFileBrowserItem* current = browser ? browser->getCurrentItem() : nullptr;
    const FXint row = findRow(current);
    if (row >= 0) selectItem(row, FALSE);
}

// ---- the user's choice

FXint FXQFileList::onListSelected(FXObject* sender, FXSelector sel, void* ptr) {
    // The message carries the row index in the pointer itself, so it is range-checked before use.
    const FXint index = FXint(reinterpret_cast<std::intptr_t>(ptr));
    auto* row = index >= 0 && index < getNumItems() ? dynamic_cast<FXQFileListItem*>(retrieveItem(index)) : nullptr;
    // The browser hears of the choice before the base class handles the message, which happens
    // even when no row matches.
    if (browser && row && row->getFileItem()) browser->handle(this, FXSEL(SEL_SELECTED, 0), row->getFileItem());
    return FXQListView::onListSelected(sender, sel, ptr);
}
