#pragma once
// The file type filter of a file browser on a wizard page.
#include "views/FXQWizardFileSubitem.h"

class FXQWizardFileNameFilter : public FXQWizardFileSubitem {
public:
    FXQWizardFileNameFilter(FXQFileBrowser* browser, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
