#pragma once
// A spinner over low..high bound to an integer value.
#include "framework/FXQWizardChoose.h"

class FXQWizardSpinner : public FXQWizardChoose {
public:
    FXint low, high, columns;
    FXQWizardSpinner(FXint id, const FXWString& label, const FXWString& description, FXuint options, void* value,
                     FXint low, FXint high, FXint columns);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
