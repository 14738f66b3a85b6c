/*
 * Puts a file list bound to the file browser into a line frame with default padding that fills the
 * page, and keeps the list as control.
 */
#include "views/FXQWizardFileList.h"

#include "toolkit/fox/FXHorizontalFrame.h"
#include "views/FXQFileList.h"

FXQWizardFileList::FXQWizardFileList(FXQFileBrowser* b, FXuint opts) : FXQWizardFileSubitem(b, opts) {}

void FXQWizardFileList::createControl(FXComposite* parent, FXObject*, FXuint) {
    auto* frame = new FXHorizontalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_LINE, 0, 0, 0, 0,
                                        DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    control = new FXQFileList(frame, fileBrowser(), options);
}
