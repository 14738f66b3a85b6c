#pragma once
// Subitems that bind a control with an integer value: radio and check
// buttons, slider, sizer, progress bar and follow box. The value is a
// 32-bit signed integer; radio buttons of one item share the item's value
// and each stands for its own id.
#include "framework/FXQWizardItem.h"

// Reads and shows the value through the control's integer value messages.
class FXQWizardChoose : public FXQWizardBaseSubitem {
public:
    FXQWizardChoose(FXint id, const FXWString& label, const FXWString& description, FXuint options,
                    void* value = NULL);
    FXbool readValue(void* value) override;
    void showValue() override;

protected:
    FXint* intValue() const { return static_cast<FXint*>(value); }
};

// The button's own text is the label: no label frame.
class FXQWizardRadio : public FXQWizardChoose {
public:
    using FXQWizardChoose::FXQWizardChoose;
    FXComposite* createFrame(FXComposite* parent) override;
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
    FXbool readValue(void* value) override;
    void showValue() override;
};

class FXQWizardCheck : public FXQWizardChoose {
public:
    using FXQWizardChoose::FXQWizardChoose;
    FXComposite* createFrame(FXComposite* parent) override;
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};

// Option of the slider subitem: no numbers under the slider.
constexpr FXuint WIZARD_SLIDER_NO_SCALE = 0x200000;

// A slider over low..high, with the numbers of its range under it.
class FXQWizardSlider : public FXQWizardChoose {
public:
    FXint low, high, increment;
    FXQWizardSlider(FXint id, const FXWString& label, const FXWString& description, FXuint options, void* value,
                    FXint low, FXint high, FXint increment = 1);
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};

class FXQWizardSizer : public FXQWizardChoose {
public:
    using FXQWizardChoose::FXQWizardChoose;
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};

class FXQWizardProgressBar : public FXQWizardChoose {
public:
    using FXQWizardChoose::FXQWizardChoose;
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};

class FXQWizardFollowBox : public FXQWizardChoose {
public:
    using FXQWizardChoose::FXQWizardChoose;
    void createControl(FXComposite* parent, FXObject* target, FXuint selector) override;
};
