#pragma once
// A combo box whose current item's index is the value. The wizard that
// uses it fills the list itself once the control is made.
#include "framework/FXQWizardItem.h"

class FXQWizardComboBox : public FXQWizardBaseSubitem {
public:
    FXint columns, visibleRows;
    FXQWizardComboBox(void* value, FXint columns, FXint visibleRows, FXuint options);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    FXbool readValue(void* value) override;
    // A value past the list leaves the current item; a negative one empties
    // the text.
    void showValue() override;
};
