// The directory tree's answers to file-change notices: single entries are
// added, removed, renamed or closed at once; a directory whose contents
// changed is compared with the disk in the background, one entry per pass
// of the event loop.
#include "views/FXQDirTreeList.h"
#include "views/FXQFileNotice.h"

#include "toolkit/FXApp.h"

#include <algorithm>

// Does one pass for one queued directory. It answers TRUE when the scan is finished and can leave
// the queue, FALSE while an entry still waits. The place in the listing is kept in scan between
// passes.
FXbool FXQDirTreeList::scanStep(FXQDirTreeScan& scan) {
    FXQDirTreeItem* item = scan.item;
    // Closed meanwhile: its children are gone and nothing is compared.
    if (!item || !item->isExpanded()) return TRUE;
    FXQFileBrowserItem* file = item->fileItem;
    i_dir* dir = file ? file->getDirectory() : nullptr;
    // Null entries mean a scan that has not begun or was sent back to its start. Both lists are
    // built together here, so unseen belongs to the listing that is about to be walked.
    if (!scan.entries) {
        scan.entries.reset(dir ? dir->entries() : nullptr);
        scan.unseen.clear();
        for (FXTreeItem* child = item->getFirst(); child; child = child->getNext())
            if (auto* d = dynamic_cast<FXQDirTreeItem*>(child)) scan.unseen.push_back(d);
    }
    i_dir::iterator* entry = scan.entries.get();
    if (entry && entry->error == 0) {
        // The listing options are not consulted: what the browser shows of
        // the directory is what the tree gets.
        if (browser && browser->isVisible(dir, entry)) {
            auto made = std::make_unique<FXQFileBrowserItem>(dir, entry);
            auto seen = std::find_if(scan.unseen.begin(), scan.unseen.end(), [&](FXQDirTreeItem* child) {
                return child->fileItem && child->fileItem->equals(*made);
            });
            if (seen == scan.unseen.end()) {
                addItemLast(item, createItemFromFile(made.release()), FALSE);
                startWatch(item);
            } else {
                FXQDirTreeItem* child = *seen;
                child->fileItem->refresh();
                refreshItem(child);
                updateItem(child, TRUE);
                // A child that was met must leave unseen, or the cleanup below would remove its
                // row. With rows a and b and a disk holding b and c, b is struck off, c is added
                // and a is removed at the end.
                scan.unseen.erase(seen);
            }
        }
        entry->next();
        // When the last entry has just been handled, control falls through, so the cleanup runs in
        // the same pass.
        if (entry->error == 0) return FALSE;
    }
    // Finished, or the listing stopped on an error: what was not met goes.
    std::list<FXQDirTreeItem*> gone;
    gone.swap(scan.unseen);
    for (FXQDirTreeItem* child : gone) removeItem(child, FALSE);
    scan.entries.reset();
    markByChildren(item);
    return TRUE;
}

// A chore fires once, so the pointer is cleared first and a new chore is added while work remains.
// A directory of three entries takes three passes, an empty one takes one.
FXint FXQDirTreeList::onScanChore(FXObject*, FXSelector, void*) {
    scanChore = nullptr;
    if (!scanQueue.empty() && scanStep(scanQueue.front())) scanQueue.pop_front();
    if (!scanQueue.empty()) scanChore = getApp()->addChore(this, ID_SCAN);
    return 0;
}

FXint FXQDirTreeList::onNotice(FXObject*, FXSelector, void* ptr) {
    const FXQFileNotice* notice = static_cast<const FXQFileNotice*>(ptr);
    if (!notice) return 1;
    FXQFileBrowserItem* entry = notice->item;
    switch (notice->code) {
        case FXQFileNotice::CREATED: {
            if (!entry) break;
            i_dir* parent = entry->getContainingDirectory();
            if (!parent) break;
            // A temporary item for the parent serves to find its row. If the parent has no row, or
            // the entry already has one below it, the notice changes nothing.
            FXQFileBrowserItem directory(parent);
            FXQDirTreeItem* place = itemOf(&directory);
            if (place && !findItemBelow(place, entry, nullptr)) {
                addItemLast(place, createItemFromFile(entry->clone()), FALSE);
                sortChildItems(place);
            }
            break;
        }
        case FXQFileNotice::DELETED:
            if (FXQDirTreeItem* item = entry ? itemOf(entry) : nullptr) removeItem(item, FALSE);
            break;
        case FXQFileNotice::CHANGED:
            if (FXQDirTreeItem* item = entry && notice->newItem ? itemOf(entry) : nullptr) {
                item->setFileItem(notice->newItem);
                refreshItem(item);
                updateItem(item, TRUE);
                // The new item may carry another name, so its siblings are sorted again; a row
                // without a parent is sorted with the top level.
                if (item->getParent())
                    sortChildItems(item->getParent());
                else
                    sortItems();
            }
            break;
        case FXQFileNotice::CONTENTS_CHANGED: {
            if (!entry) {
                propagateChanges(FXQFileBrowser::CHANGED_ALL);
                break;
            }
            FXQDirTreeItem* item = itemOf(entry);
            if (!item || !item->getFirst()) break;
            // A directory has one place in the queue however many notices arrive, so a burst of
            // changes does not pile up scans.
            auto queued = std::find_if(scanQueue.begin(), scanQueue.end(),
                                       [item](const FXQDirTreeScan& scan) { return scan.item == item; });
            if (queued != scanQueue.end()) {
                // Compared again from the start.
                queued->entries.reset();
            } else {
                scanQueue.emplace_back();
                scanQueue.back().item = item;
            }
            if (!scanChore) scanChore = getApp()->addChore(this, ID_SCAN);
            break;
        }
        case FXQFileNotice::CLOSED:
            if (FXQDirTreeItem* item = entry ? itemOf(entry) : nullptr) {
                // The collapsed state also ends a scan still queued for this row: scanStep tests
                // it before it looks at the children.
                item->setExpanded(FALSE);
                removeChildren(item);
                updateItem(item, TRUE);
                recalc();
                recalc();
            }
            break;
        default:
            break;
    }
    return 1;
}
