#pragma once
// The directory tree of a file browser: the browser's root as the one top
// item and below it the entries of every directory the user opens. A
// directory is listed only when it is opened; the icons, label and expand
// box of each new item are worked out in the background, one item per pass
// of the event loop, so that a large directory shows at once. The tree
// follows the browser's current item and makes the entry the user selects
// current; file-change notices keep it in step with the disk.
#include "toolkit/FXTreeList.h"
#include "views/FXQDirTreeItem.h"
#include "views/FXQFileBrowser.h"

#include <list>
#include <memory>

struct FXChore;

// Options, above the tree list's own bits; plain numbers so that they
// combine with the tree list's and the layout's bits.
// Entries that are not containers are listed too.
constexpr FXuint DIRTREE_SHOWFILES = 0x08000000;
// Hidden entries are listed too.
constexpr FXuint DIRTREE_SHOWHIDDEN = 0x10000000;

// An open directory being compared with the disk, one entry per step.
struct FXQDirTreeScan {
    FXQDirTreeItem* item = nullptr;
    // The running iteration; none before the first step.
    std::unique_ptr<i_dir::iterator> entries;
    // The children the running iteration has not met yet.
    std::list<FXQDirTreeItem*> unseen;
};

class FXQDirTreeList : public FXTreeList {
    FXDECLARE(FXQDirTreeList)
protected:
    FXQFileBrowser* browser;
    FXQDirTreeItem* rootItem;
    std::list<FXQDirTreeItem*> refreshQueue;
    std::list<FXQDirTreeScan> scanQueue;
    std::list<void*> watches;
    FXChore* refreshChore;
    FXChore* scanChore;
    // Registered with the browser between create and destroy.
    FXbool attached;

    FXQDirTreeList();

    // Lists the item's directory unless it has children, then marks it
    // open (watched, sorted) or, without children, closed and without box.
    void fillItem(FXQDirTreeItem* item);
    // Open, with the box and its children sorted, when it has children;
    // else closed and without the box.
    void markByChildren(FXQDirTreeItem* item);
    // Mark, icons and label from the browser.
    void refreshItem(FXQDirTreeItem* item);
    // Removes the item's children without notice.
    void removeChildren(FXQDirTreeItem* item);
    void startWatch(FXQDirTreeItem* item);
    void stopWatch(FXQDirTreeItem* item);
    // Gives the new item the state and icons of the old one of the same
    // name and reopens what was open below it; answers whether they match.
    FXbool transferState(FXQDirTreeItem* newItem, FXQDirTreeItem* oldItem);
    // Walks down from start towards the target's directory, filling what it
    // passes; skip is passed over among siblings.
    FXQDirTreeItem* findItemBelow(FXQDirTreeItem* start, FXQFileBrowserItem* target, FXQDirTreeItem* skip);
    // The tree item that shows exactly this entry, or none.
    FXQDirTreeItem* itemOf(FXQFileBrowserItem* entry);
    // One entry of the comparison; answers whether it is finished.
    FXbool scanStep(FXQDirTreeScan& scan);
    // A new tree from the browser's root, reopening what was open.
    void rebuild();
    void releaseAll();
    // Sorting: the browser's order, containers first.
    static FXint compareItems(const FXTreeItem* a, const FXTreeItem* b, void* browser);

public:
    enum : FXuint {
        ID_NOTIFY = FXQFileBrowser::ID_NOTIFY,
        ID_REFRESH = 58,
        ID_SCAN = 59,
    };

    FXQDirTreeList(FXComposite* p, FXQFileBrowser* browser, FXuint opts = TREELIST_NORMAL, FXint x = 0, FXint y = 0,
                   FXint w = 0, FXint h = 0);
    ~FXQDirTreeList() override;

    void create() override;
    void destroy() override;
    void propagateChanges(FXuint bits) override;
    // Items come only from file items: this makes none.
    FXTreeItem* createItem(const FXWString& text, FXIcon* oi, FXIcon* ci, void* ptr) override;
    void removeItem(FXTreeItem* item, FXbool notify = FALSE) override;
    // A new item, not inserted yet, for the entry of dir or, without one,
    // for dir itself.
    virtual FXQDirTreeItem* createItemFromEntry(i_dir* dir, i_dir::iterator* entry);
    // A new item, not inserted yet, that takes the file item.
    virtual FXQDirTreeItem* createItemFromFile(FXQFileBrowserItem* item);

    using FXTreeList::findItem;
    // The item of the entry, or of its nearest listed directory when the
    // entry does not exist yet; none for an entry that is not listed.
    FXQDirTreeItem* findItem(FXQFileBrowserItem* target);
    // Makes the target's item current and opens the way to it.
    void followItem(FXQFileBrowserItem* target, FXbool notify);

    FXQFileBrowser* getBrowser() const { return browser; }
    FXQDirTreeItem* getRootItem() const { return rootItem; }

    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onExpanded(FXObject*, FXSelector, void*);
    FXint onCollapsed(FXObject*, FXSelector, void*);
    FXint onSelected(FXObject*, FXSelector, void*);
    FXint onDeselected(FXObject*, FXSelector, void*);
    FXint onNotice(FXObject*, FXSelector, void*);
    FXint onRefreshChore(FXObject*, FXSelector, void*);
    FXint onScanChore(FXObject*, FXSelector, void*);
    FXint onRightButtonPress(FXObject*, FXSelector, void*);
    FXint onRightButtonRelease(FXObject*, FXSelector, void*);
};
