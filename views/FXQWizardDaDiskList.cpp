/*
 * Puts a disk list bound to the browser into a sunken packer that fills the page, and keeps the
 * list as control.
 */
#include "views/FXQWizardDaDiskList.h"

#include "toolkit/FXPacker.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaDiskList.h"

FXQWizardDaDiskList::FXQWizardDaDiskList(FXQDaBrowser* b, FXuint opts) : FXQWizardDaViewSubitem(b, opts) {}

void FXQWizardDaDiskList::createControl(FXComposite* parent, FXObject*, FXuint) {
    auto* packer = new FXPacker(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y | FRAME_SUNKEN, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    control = new FXQDaDiskList(packer, browser, options);
}
