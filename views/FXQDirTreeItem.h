#pragma once
// One row of the directory tree: a tree item that owns the file item it
// shows, the watch handle the browser gave while the item is open, and an
// icon drawn over its own icon.
#include "toolkit/FXTreeList.h"
#include "views/FXQFileBrowserItem.h"

#include <list>

class FXIcon;

class FXQDirTreeItem : public FXTreeItem {
    friend class FXQDirTreeList;

protected:
    FXQFileBrowserItem* fileItem = nullptr;
    void* watch = nullptr;
    FXIcon* overlayIcon = nullptr;

private:
    // Its place in the tree's refresh queue while it waits there, so that
    // removing it costs the same however long the queue is.
    bool refreshWaiting = false;
    std::list<FXQDirTreeItem*>::iterator refreshPlace;

public:
    // The entry the iterator stands on in dir; labelled with its shown name.
    FXQDirTreeItem(i_dir* dir, i_dir::iterator* entry);
    // The directory itself; labelled with its shown name as an entry, else
    // its name.
    explicit FXQDirTreeItem(i_dir* dir);
    // Takes the file item; labelled with its name.
    explicit FXQDirTreeItem(FXQFileBrowserItem* item);
    FXQDirTreeItem(const FXQDirTreeItem&) = delete;
    FXQDirTreeItem& operator=(const FXQDirTreeItem&) = delete;
    ~FXQDirTreeItem() override;

    void draw(const FXTreeList* list, FXDCWindow& dc, FXint w, FXint h) const override;
    void setOpenIcon(FXIcon* icon) override;
    void setClosedIcon(FXIcon* icon) override;
    // Only an existing container can be opened.
    FXbool isExpandable() const override;
    virtual void setOverlayIcon(FXIcon* icon);

    // Keeps a copy of item in place of the one shown.
    void setFileItem(const FXQFileBrowserItem* item);
    FXQFileBrowserItem* getFileItem() const { return fileItem; }
    FXIcon* getOverlayIcon() const { return overlayIcon; }
    void* getWatch() const { return watch; }
};
