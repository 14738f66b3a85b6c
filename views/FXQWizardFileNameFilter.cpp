/*
 * Creates the filter box directly in the page's composite, bound to the file browser, and keeps it
 * as control.
 */
#include "views/FXQWizardFileNameFilter.h"

#include "views/FXQFileNameFilter.h"

FXQWizardFileNameFilter::FXQWizardFileNameFilter(FXQFileBrowser* b, FXuint opts) : FXQWizardFileSubitem(b, opts) {}

void FXQWizardFileNameFilter::createControl(FXComposite* parent, FXObject*, FXuint) {
    control = new FXQFileNameFilter(parent, fileBrowser(), options, 0, 0, 0, 0, 2, 2, 2, 2);
}
