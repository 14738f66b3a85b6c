#pragma once
// A wizard subitem that edits one colour of the settings: a label and a
// colour well side by side. The well shows the colour each time the page
// loads its controls, and a colour the user picks is written back at once.
#include "framework/FXQWizardItem.h"

class FXColorWell;

class FXQWizardSetColor : public FXQWizardBaseSubitem {
public:
    FXWString key;         // in the section "SETTINGS"
    FXColor defaultColor;  // when the settings hold no number for the key

    // With a bound colour the well shows it, and the settings are only
    // written.
    FXQWizardSetColor(FXColor* bound, const FXWString& key, FXColor defaultColor, const FXWString& label,
                      FXuint options);

    // With a label: a frame of its own for the label and the well.
    FXComposite* createFrame(FXComposite* parent) override;
    // The label, taking the width the well leaves, then the well, 20
    // pixels wide.
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    // Writes the well's colour when it differs from the stored one;
    // answers whether it wrote.
    FXbool readValue(void* value) override;
    // Shows the stored colour.
    void showValue() override;

    // The bound colour, else the settings' entry, else for no key 0.
    FXColor storedColor() const;
    FXColorWell* well() const;
};
