#pragma once
// The colour controls of a disk browser on a wizard page: primary, logical
// and unallocated, side by side in one frame of equal widths.
#include "views/FXQWizardDaViewSubitem.h"

class FXQWizardDaColorPanel : public FXQWizardDaViewSubitem {
public:
    FXQWizardDaColorPanel(FXQDaBrowser* browser, FXuint options);
    // The frame is the control.
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
