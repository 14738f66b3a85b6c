#pragma once
// Subitems whose state lives in the disk model rather than in the wizard's
// data block, and the schedule: the pending operations of the model, one
// marked-up line each, rebuilt every time the page is entered.
#include "framework/FXQWizardItem.h"

class FXFont;

// Nothing to read: the model holds the state.
class FXQWizardDABaseSubitem : public FXQWizardBaseSubitem {
public:
    FXQWizardDABaseSubitem(FXuint options);
    FXbool readValue(void* value) override;
};

class FXQWizardDASchedule : public FXQWizardDABaseSubitem {
public:
    FXFont* font;  // kept for the programs; the view uses its own
    FXuchar flag;  // handed to the list builder: the operations of a backup

    FXQWizardDASchedule(FXFont* font, FXuint options, FXuchar flag = 0);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    void refresh() override;
};
