/*
 * Puts a partition list bound to the browser into a line-framed packer that fills the page, and
 * keeps the list as control.
 */
#include "views/FXQWizardDaPartitionList.h"

#include "toolkit/FXPacker.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaPartitionList.h"

FXQWizardDaPartitionList::FXQWizardDaPartitionList(FXQDaBrowser* b, FXuint opts) : FXQWizardDaViewSubitem(b, opts) {}

void FXQWizardDaPartitionList::createControl(FXComposite* parent, FXObject*, FXuint) {
    auto* packer = new FXPacker(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_LINE, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    control = new FXQDaPartitionList(packer, browser, options);
}
