#pragma once
// One row of the file list: an entry of the listed directory with its icon
// and name in the first column and the browser's description of it in the
// second. The row owns its file item and sorts by the browser's order.
#include "framework/FXQListViewItem.h"
#include "views/FXQFileBrowser.h"

#include <memory>

class FXQFileListItem : public FXQListViewItem {
    FXDECLARE(FXQFileListItem)
protected:
    FXQFileBrowser* browser;
    std::unique_ptr<FXQFileBrowserItem> fileItem;
    FXWString description;

    FXQFileListItem();

public:
    // The entry of dir the iterator stands on.
    FXQFileListItem(i_dir* dir, i_dir::iterator* entry);
    // The directory itself.
    explicit FXQFileListItem(i_dir* dir);
    // A copy of the given item; the caller keeps the original.
    explicit FXQFileListItem(const FXQFileBrowserItem* file);
    ~FXQFileListItem() override;

    void setIcon(FXIcon* ic) override;
    FXbool getCellText(FXint id, FXWString& text, FXint width) override;
    FXbool getCellIcon(FXint id, FXIcon*& icon) override;
    // The browser's order, whatever the column.
    FXint compare(FXQListViewItem* other, FXint id) override;

    void setDescription(const FXWString& text) { description = text; }
    const FXWString& getDescription() const { return description; }
    void setBrowser(FXQFileBrowser* b) { browser = b; }
    FXQFileBrowserItem* getFileItem() const { return fileItem.get(); }
};
