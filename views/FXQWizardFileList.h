#pragma once
// The file list of a file browser on a wizard page, in a frame that fills
// the space the page gives it.
#include "views/FXQWizardFileSubitem.h"

class FXQWizardFileList : public FXQWizardFileSubitem {
public:
    FXQWizardFileList(FXQFileBrowser* browser, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
