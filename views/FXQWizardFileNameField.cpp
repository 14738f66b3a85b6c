/*
 * Creates the name field directly in the page's composite, bound to the file browser, and keeps it
 * as control.
 */
#include "views/FXQWizardFileNameField.h"

#include "views/FXQFileNameField.h"

FXQWizardFileNameField::FXQWizardFileNameField(FXQFileBrowser* b, FXuint opts) : FXQWizardFileSubitem(b, opts) {}

void FXQWizardFileNameField::createControl(FXComposite* parent, FXObject*, FXuint) {
    control = new FXQFileNameField(parent, fileBrowser(), options, 0, 0, 0, 0, 2, 2, 2, 2);
}
