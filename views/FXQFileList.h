#pragma once
// The entries of a file browser's current directory as a two-column list:
// icon and name, then the browser's description. Rows are made cheaply when
// the directory changes and completed one per pass of the event loop. The
// list keeps the browser's current item selected and makes the entry the
// user selects current.
#include "framework/FXQListView.h"
#include "views/FXQFileListItem.h"

#include <list>
#include <memory>

struct FXChore;

// The list is not put in order of the name column when its columns are
// made. Shares its bit with the list view's static header: an unsorted list
// does not sort by a click either.
constexpr FXuint FILELIST_UNSORTED = 0x02000000;

class FXQFileList : public FXQListView {
    FXDECLARE(FXQFileList)
protected:
    FXQFileBrowser* browser;
    std::list<FXQFileListItem*> refreshQueue;
    FXChore* refreshChore;
    // "." of the directory the rows were read from.
    std::unique_ptr<i_dir> directory;
    FXbool attached;

    FXQFileList();
    // Icon, name and description from the browser; repaints the row.
    void refreshItem(FXQFileListItem* item);
    void rebuild();
    void selectCurrent();
    // Makes the row's icon, sets its browser and queues it for its refresh.
    FXQFileListItem* adopt(FXQFileListItem* item);

public:
    enum : FXuint {
        ID_NOTIFY = FXQFileBrowser::ID_NOTIFY,
        ID_REFRESH = 60,
    };

    FXQFileList(FXComposite* p, FXQFileBrowser* browser, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0,
                FXint h = 0);
    ~FXQFileList() override;

    void create() override;
    void destroy() override;
    void propagateChanges(FXuint bits) override;
    // Rows come only from entries: this makes none.
    FXQListViewItem* createItem(const FXWString& text, FXIcon* icon, void* ptr) override;
    FXbool describeColumn(FXQColumnDescription& desc) override;
    void createColumns() override;
    void removeItem(FXint index, FXbool notify = FALSE) override;
    // A new row, not yet in the list, queued for its refresh.
    virtual FXQFileListItem* createItemFromEntry(i_dir* dir, i_dir::iterator* entry);
    virtual FXQFileListItem* createItemFromFile(const FXQFileBrowserItem* file);

    // The first row whose entry equals the item; -1 for none.
    FXint findRow(const FXQFileBrowserItem* file) const;
    FXQFileBrowser* getBrowser() const { return browser; }
    FXint getQueueLength() const { return FXint(refreshQueue.size()); }

    FXint onListSelected(FXObject*, FXSelector, void*);
    FXint onRefreshChore(FXObject*, FXSelector, void*);
};
