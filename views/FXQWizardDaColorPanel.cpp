/*
 * Builds one horizontal frame with a colour control for each entry of kKinds, all bound to the
 * same browser, and keeps the frame as control.
 */
#include "views/FXQWizardDaColorPanel.h"

#include "toolkit/fox/FXHorizontalFrame.h"
#include "views/FXQDaBrowser.h"
#include "views/FXQDaColorControl.h"

namespace {
constexpr FXuint kPanelOptions = PACK_UNIFORM_WIDTH | LAYOUT_FILL_X;
constexpr FXuint kControlOptions = LAYOUT_FILL_X;
// Primary, logical and unallocated; unsupported areas get no control here.
constexpr FXint kKinds[] = {0, 1, 2};
}  // namespace

FXQWizardDaColorPanel::FXQWizardDaColorPanel(FXQDaBrowser* b, FXuint opts) : FXQWizardDaViewSubitem(b, opts) {}

void FXQWizardDaColorPanel::createControl(FXComposite* parent, FXObject*, FXuint) {
    auto* panel = new FXHorizontalFrame(parent, kPanelOptions, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    // The subitem's own options play no part; the two constants above decide the layout.
    for (FXint kind : kKinds) new FXQDaColorControl(panel, browser, kind, kControlOptions);
    control = panel;
}
