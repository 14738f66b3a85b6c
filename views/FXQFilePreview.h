#pragma once
// Preview panes: what the file browser's current item is. The default pane
// shows the item's icon, display name and description; the directory pane
// adds the free and total space of the directory, and for a file or a name
// not yet made shows the directory that holds it.
#include "toolkit/FXPacker.h"
#include "views/FXQFileBrowser.h"

class FXLabel;

class FXQFilePreview : public FXPacker {
    FXDECLARE_ABSTRACT(FXQFilePreview)
protected:
    FXQFileBrowser* browser;
    FXQFilePreview();

public:
    FXQFilePreview(FXComposite* p, FXQFileBrowser* browser);
    // Fills the pane for the item; a null item leaves it as it is.
    virtual void showItem(FXQFileBrowserItem* item) = 0;
    FXQFileBrowser* getBrowser() const { return browser; }
};

class FXQFileDefaultPreview : public FXQFilePreview {
    FXDECLARE(FXQFileDefaultPreview)
protected:
    FXLabel* nameLabel;
    FXLabel* descriptionLabel;
    FXQFileDefaultPreview();

public:
    FXQFileDefaultPreview(FXComposite* p, FXQFileBrowser* browser);
    void showItem(FXQFileBrowserItem* item) override;
    void setDescriptionLabel(FXLabel* label) { descriptionLabel = label; }
    FXLabel* getNameLabel() const { return nameLabel; }
    FXLabel* getDescriptionLabel() const { return descriptionLabel; }
};

class FXQFileDirPreview : public FXQFileDefaultPreview {
    FXDECLARE(FXQFileDirPreview)
protected:
    FXLabel* spaceLabel;
    FXQFileDirPreview();

public:
    FXQFileDirPreview(FXComposite* p, FXQFileBrowser* browser);
    void showItem(FXQFileBrowserItem* item) override;
    FXLabel* getSpaceLabel() const { return spaceLabel; }
};
