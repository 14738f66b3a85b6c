#pragma once
// The preview of an algorithm file in the file browser: the file's icon
// and name, then the description and the passes of the file's first
// algorithm. It marks the item it shows as a readable algorithm file or as
// one whose directory could not be opened, and tells the browser's target.
#include "views/FXQFilePreview.h"
#include "wiper/container.h"

class AlgorithmList;
class FXPacker;
class FXQTextView;

class FXQWiperFilePreview : public FXQFileDefaultPreview {
    FXDECLARE(FXQWiperFilePreview)
protected:
    FXQTextView* descriptionView = nullptr;
    FXPacker* descriptionPane = nullptr;
    FXPacker* passPane = nullptr;
    WContainer container;  // the file read last; keeps its code page
    AlgorithmList* passList = nullptr;
    FXQWiperFilePreview() {}

public:
    // Flags given to the item shown.
    enum : FXuint { ITEM_UNREADABLE = 0x10000, ITEM_ALGORITHM = 0x20000 };

    FXQWiperFilePreview(FXComposite* p, FXQFileBrowser* browser);
    ~FXQWiperFilePreview() override;

    // The name on top; the description takes the larger half of the rest,
    // the passes the smaller.
    void layout() override;
    void showItem(FXQFileBrowserItem* item) override;

    FXQTextView* getDescriptionView() const { return descriptionView; }
    FXPacker* getDescriptionPane() const { return descriptionPane; }
    FXPacker* getPassPane() const { return passPane; }
    AlgorithmList* getPassList() const { return passList; }

private:
    void notifyBrowserTarget();
    void dropPassList();
};

// The preview factory of the algorithm file type.
FXQFilePreview* make_wiper_file_preview(FXComposite* parent, FXQFileBrowser* browser);
