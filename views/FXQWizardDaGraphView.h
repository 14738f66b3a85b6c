#pragma once
// The graphical disk map of a disk browser on a wizard page.
#include "views/FXQWizardDaViewSubitem.h"

class FXQWizardDaGraphView : public FXQWizardDaViewSubitem {
public:
    FXQWizardDaGraphView(FXQDaBrowser* browser, FXuint options);
    // The map sits straight in the parent.
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
