#pragma once
// The method box of the wiper's wizard: the algorithms the wizard offers
// (the valid ones of its algorithm file, in file order), then "define a new
// algorithm" and "load one from a file"; and the view beneath it that
// describes the chosen entry. Both are bound to the record's methodIndex.
#include "framework/FXQWizardComboBox.h"
#include "framework/FXQWizardTextSubitems.h"

struct WiperWizardData;

class WiperAlgorithmBox : public FXQWizardComboBox {
public:
    WiperAlgorithmBox(WiperWizardData* record);
    // Fills the box from the record, then shows the value.
    void refresh() override;
    // Selects entry methodIndex and takes its description; an index past
    // the entries changes nothing.
    void showValue() override;

private:
    WiperWizardData* record;  // borrowed
};

class WiperAlgorithmDesc : public FXQWizardDescription {
public:
    WiperAlgorithmDesc(WiperWizardData* record, WiperAlgorithmBox* box);
    // Shows the box's description of its chosen entry.
    void showValue() override;

private:
    WiperAlgorithmBox* box;  // borrowed
};
