#pragma once
// The place beside a file list where the browser's current item is
// previewed. The pane depends on the item's file type and is replaced when
// the type changes; it is filled only after the current item has stayed
// the same for half a second, so that moving quickly through a list stays
// fast.
#include "toolkit/FXComposite.h"
#include "views/FXQFilePreview.h"

struct FXTimer;

class FXQFilePreviewPanel : public FXComposite {
    FXDECLARE(FXQFilePreviewPanel)
protected:
    FXQFilePreview* preview;
    // The type the pane was made for, compared by identity.
    const FXQFileType* previewType;
    FXTimer* timer;
    FXQFileBrowser* browser;
    FXbool attached;
    FXQFilePreviewPanel();

public:
    enum : FXuint { ID_NOTIFY = FXQFileBrowser::ID_NOTIFY, ID_TIMER = 56 };
    static constexpr FXint FILL_DELAY = 500;

    FXQFilePreviewPanel(FXComposite* p, FXQFileBrowser* browser, FXuint opts = 0, FXint x = 0, FXint y = 0,
                        FXint w = 0, FXint h = 0);
    ~FXQFilePreviewPanel() override;

    void create() override;
    void destroy() override;
    void layout() override;
    FXint getDefaultWidth() override;
    FXint getDefaultHeight(FXint width = 0) override;
    void propagateChanges(FXuint bits) override;

    FXQFilePreview* getPreview() const { return preview; }
    const FXQFileType* getPreviewType() const { return previewType; }

    FXint onTimeout(FXObject*, FXSelector, void*);
};
