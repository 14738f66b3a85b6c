/*
 * Puts a directory tree bound to the file browser into an unpadded line frame that fills the page,
 * and keeps the tree as control.
 */
#include "views/FXQWizardDirTreeList.h"

#include "toolkit/fox/FXHorizontalFrame.h"
#include "views/FXQDirTreeList.h"

FXQWizardDirTreeList::FXQWizardDirTreeList(FXQFileBrowser* b, FXuint opts) : FXQWizardFileSubitem(b, opts) {}

void FXQWizardDirTreeList::createControl(FXComposite* parent, FXObject*, FXuint) {
    auto* frame = new FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_LINE, 0, 0, 0, 0, 0, 0, 0, 0,
                                        4, 4);
    control = new FXQDirTreeList(frame, fileBrowser(), options);
}
