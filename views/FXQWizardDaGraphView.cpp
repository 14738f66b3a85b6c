/*
 * Creates the disk map directly in the page's composite, bound to the browser, and keeps it as
 * control.
 */
#include "views/FXQWizardDaGraphView.h"

#include "views/FXQDaBrowser.h"
#include "views/FXQDaGraphView.h"

FXQWizardDaGraphView::FXQWizardDaGraphView(FXQDaBrowser* b, FXuint opts) : FXQWizardDaViewSubitem(b, opts) {}

void FXQWizardDaGraphView::createControl(FXComposite* parent, FXObject*, FXuint) {
    control = new FXQDaGraphView(parent, browser, options);
}
