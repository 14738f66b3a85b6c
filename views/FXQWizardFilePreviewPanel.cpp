/*
 * Puts a preview panel bound to the file browser into a line frame, and keeps the panel as
 * control.
 */
#include "views/FXQWizardFilePreviewPanel.h"

#include "toolkit/fox/FXHorizontalFrame.h"
#include "views/FXQFilePreviewPanel.h"

namespace {
constexpr FXint kPanelWidth = 300, kPanelHeight = 400;
}  // namespace

FXQWizardFilePreviewPanel::FXQWizardFilePreviewPanel(FXQFileBrowser* b, FXuint opts)
    : FXQWizardFileSubitem(b, opts) {}

void FXQWizardFilePreviewPanel::createControl(FXComposite* parent, FXObject*, FXuint) {
    // Without LAYOUT_FILL_X the frame does not ask for spare width, which stays free for its
    // neighbours.
    auto* frame = new FXHorizontalFrame(parent, LAYOUT_FILL_Y | FRAME_LINE, 0, 0, 0, 0, DEFAULT_SPACING,
                                        DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    control = new FXQFilePreviewPanel(frame, fileBrowser(), options, 0, 0, kPanelWidth, kPanelHeight);
}
