#pragma once
// The file name field of a file browser on a wizard page.
#include "views/FXQWizardFileSubitem.h"

class FXQWizardFileNameField : public FXQWizardFileSubitem {
public:
    FXQWizardFileNameField(FXQFileBrowser* browser, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
