#pragma once
// The preview of a file browser's current item on a wizard page: a panel
// of 300 x 400 in a frame as tall as the page gives it.
#include "views/FXQWizardFileSubitem.h"

class FXQWizardFilePreviewPanel : public FXQWizardFileSubitem {
public:
    FXQWizardFilePreviewPanel(FXQFileBrowser* browser, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
