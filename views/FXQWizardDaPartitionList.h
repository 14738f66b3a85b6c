#pragma once
// The partition list of a disk browser on a wizard page, in a packer that
// fills the space the page gives it.
#include "views/FXQWizardDaViewSubitem.h"

class FXQWizardDaPartitionList : public FXQWizardDaViewSubitem {
public:
    FXQWizardDaPartitionList(FXQDaBrowser* browser, FXuint options);
    // The list is the control.
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
