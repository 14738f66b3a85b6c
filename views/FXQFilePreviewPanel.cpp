/*
 * Holds one preview pane and keeps it matched to the browser's current item. propagateChanges
 * picks the pane by file type at once but leaves the filling to a timer, so moving quickly through
 * a list fills it only for the item the user rests on. onTimeout reads the current item afresh,
 * fills the pane and shows it.
 */
#include "views/FXQFilePreviewPanel.h"

#include "toolkit/FXApp.h"
#include "views/window_app.h"

#include <memory>

FXDEFMAP(FXQFilePreviewPanel) FXQFilePreviewPanelMap[] = {
    FXMAPFUNC(SEL_TIMEOUT, FXQFilePreviewPanel::ID_TIMER, FXQFilePreviewPanel::onTimeout),
};

FXIMPLEMENT(FXQFilePreviewPanel, FXComposite, FXQFilePreviewPanelMap, ARRAYNUMBER(FXQFilePreviewPanelMap))

FXQFilePreviewPanel::FXQFilePreviewPanel()
    : preview(nullptr), previewType(nullptr), timer(nullptr), browser(nullptr), attached(FALSE) {}

FXQFilePreviewPanel::FXQFilePreviewPanel(FXComposite* p, FXQFileBrowser* b, FXuint opts, FXint x, FXint y, FXint w,
                                         FXint h)
    : FXComposite(p, opts, x, y, w, h),
      preview(nullptr),
      previewType(nullptr),
      timer(nullptr),
      browser(b),
      attached(FALSE) {
    flags |= FLAG_SHOWN | FLAG_CHANGEDRIVEN;
    if (FXApp* a = appOf(this)) setBackColor(a->getBaseColor());
}

FXQFilePreviewPanel::~FXQFilePreviewPanel() {
    // A timer left behind would send its message to a deleted panel.
    if (timer)
        if (FXApp* a = appOf(this)) timer = a->removeTimeout(timer);
    if (attached && browser && FXObject::isLive(browser)) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
}

void FXQFilePreviewPanel::create() {
    if (browser && !attached) {
        browser->handle(this, FXSEL(SEL_CREATE, 0), nullptr);
        attached = TRUE;
    }
    FXComposite::create();
}

void FXQFilePreviewPanel::destroy() {
    if (timer)
        if (FXApp* a = appOf(this)) timer = a->removeTimeout(timer);
    timer = nullptr;
    if (attached && browser && FXObject::isLive(browser)) browser->handle(this, FXSEL(SEL_DESTROY, 0), nullptr);
    attached = FALSE;
    FXComposite::destroy();
}

void FXQFilePreviewPanel::layout() {
    // The pane takes the whole area at any size.
    if (preview) preview->position(0, 0, width, height);
    flags &= ~FLAG_DIRTY;
}

FXint FXQFilePreviewPanel::getDefaultWidth() { return 300; }
FXint FXQFilePreviewPanel::getDefaultHeight(FXint) { return 400; }

void FXQFilePreviewPanel::propagateChanges(FXuint) {
    FXApp* a = appOf(this);
    // Each change restarts the wait and drops a filling booked for an earlier item.
    if (timer && a) a->removeTimeout(timer);
    timer = nullptr;
    FXQFileBrowserItem* current = browser ? browser->getCurrentItem() : nullptr;
    // A link is previewed as its target, so the target's type picks the pane.
    FXQFileBrowserItem* item = current ? current->linkTarget() : nullptr;
    if (!item) {
        if (preview) preview->showItem(nullptr);
        return;
    }
    // A name not made yet takes the pane of the directory that would hold it.
    const FXQFileType* type = nullptr;
    if (item->exists()) {
        type = browser->findFileType(item);
    } else if (i_dir* parent = item->getContainingDirectory() ? item->getContainingDirectory() : item->getLocation()) {
        FXQFileBrowserItem holder(parent);
        type = browser->findFileType(&holder);
    }
    // The same type keeps its pane, so moving between files of one type only refills it.
    if (type != previewType) {
        delete preview;
        preview = nullptr;
        if (type && type->previewFactory) {
            preview = type->previewFactory(this, browser);
            if (preview) {
                // A panel that already has its window must create a late child itself; before
                // that, the panel's own create takes the pane along.
                if (id()) preview->create();
                recalc();
            }
        }
        // Recorded even when no pane was made, so the factory is not tried again for the same
        // type.
        previewType = type;
    }
    if (preview && !timer && a) timer = a->addTimeout(FILL_DELAY, this, ID_TIMER);
}

FXint FXQFilePreviewPanel::onTimeout(FXObject*, FXSelector, void*) {
    timer = nullptr;
    FXQFileBrowserItem* current = browser ? browser->getCurrentItem() : nullptr;
    if (preview && current) {
        FXApp* a = appOf(this);
        // Filling may read from a drive; the wait cursor must be ended again below.
        if (a) a->beginWaitCursor();
        preview->showItem(current->linkTarget());
        // The pane hid itself when it was made, so it first appears here, already filled.
        preview->show();
        recalc();
        if (a) a->endWaitCursor();
    }
    return 0;
}
