/*
 * Binds a toolkit control to a 32-bit integer in both directions. createControl makes the widget
 * and keeps it in control, readValue copies the widget's number into the caller's storage, and
 * showValue sends the stored number back. readValue answers TRUE just when the storage changed, so
 * a caller can skip its refresh after a message that altered nothing. Radio buttons replace both
 * directions because several of them stand for one shared value.
 */
#include "framework/FXQWizardChoose.h"

#include "framework/FXQFollowBox.h"
#include "framework/FXQSizer.h"
#include "toolkit/FXCheckButton.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXProgressBar.h"
#include "toolkit/FXRadioButton.h"
#include "toolkit/FXSlider.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"

namespace {
constexpr FXuint kSliderColumn = 0xC00;
constexpr FXuint kScaleRow = 0x8400;
constexpr FXuint kScaleLabel = 0x20400;
// The integer value messages every value-carrying control answers.
constexpr FXuint kSetIntValue = 18;
constexpr FXuint kGetIntValue = 23;
}  // namespace

FXQWizardChoose::FXQWizardChoose(FXint ident, const FXWString& lab, const FXWString& desc, FXuint opts, void* val)
    : FXQWizardBaseSubitem(ident, lab, desc, opts, val) {}

FXbool FXQWizardChoose::readValue(void* val) {
    if (!control || !val) return FALSE;
    // Preset so that the comparison has a defined number even if the control leaves it unwritten.
    FXint now = 0;
    control->handle(NULL, FXSEL(SEL_COMMAND, kGetIntValue), &now);
    FXint* stored = static_cast<FXint*>(val);
    if (now == *stored) return FALSE;
    *stored = now;
    return TRUE;
}

void FXQWizardChoose::showValue() {
    if (control && value) control->handle(NULL, FXSEL(SEL_COMMAND, kSetIntValue), value);
}

FXComposite* FXQWizardRadio::createFrame(FXComposite* parent) { return parent; }

void FXQWizardRadio::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXRadioButton(parent, label, target, selector, options, 0, 0, 0, 0, 2, 2, 2, 2);
}

FXbool FXQWizardRadio::readValue(void* val) {
    if (!control || !val) return FALSE;
    // The check state times the id gives the id or 0: with id 3, a checked button gives 1 * 3 = 3.
    // The 0 of an unchecked button is dropped below, so a button losing its check does not
    // overwrite what its neighbour stored. A radio button therefore needs a nonzero id.
    const FXint chosen = static_cast<FXRadioButton*>(control)->getCheck() * id;
    FXint* stored = static_cast<FXint*>(val);
    if (chosen == 0 || chosen == *stored) return FALSE;
    *stored = chosen;
    return TRUE;
}

void FXQWizardRadio::showValue() {
    if (!control || !value) return;
    // A shared value of 2 checks the button with id 2 and unchecks its neighbours.
    const FXuint which = *intValue() == id ? FXCheckLabel::ID_CHECK : FXCheckLabel::ID_UNCHECK;
    control->handle(NULL, FXSEL(SEL_COMMAND, which), NULL);
}

FXComposite* FXQWizardCheck::createFrame(FXComposite* parent) { return parent; }

void FXQWizardCheck::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXCheckButton(parent, label, target, selector, options, 0, 0, 0, 0, 2, 2, 2, 2);
}

FXQWizardSlider::FXQWizardSlider(FXint ident, const FXWString& lab, const FXWString& desc, FXuint opts, void* val,
                                 FXint lo, FXint hi, FXint inc)
    : FXQWizardChoose(ident, lab, desc, opts, val), low(lo), high(hi), increment(inc) {}

void FXQWizardSlider::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    FXVerticalFrame* column = new FXVerticalFrame(parent, kSliderColumn, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXSlider* slider = new FXSlider(column, target, selector, options, 0, 0, 0, 0, 0, 0, 0, 0);
    // The slider, not the column around it, is the control: value messages must reach the widget
    // that holds the number.
    control = slider;
    if (!(options & WIZARD_SLIDER_NO_SCALE)) {
        FXHorizontalFrame* scale = new FXHorizontalFrame(column, kScaleRow, 0, 0, 0, 0, 2, 2, 0, 20, 4, 4);
        // Both ends are included: low 1 and high 5 give five labels, and low above high gives
        // none.
        for (FXint n = low; n <= high; ++n)
            new FXLabel(scale, FXStringVal(n), NULL, kScaleLabel, 0, 0, 0, 0, 2, 2, 2, 2);
    }
    slider->setRange(low, high);
    slider->setIncrement(increment);
}

void FXQWizardSizer::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXQSizer(parent, target, selector, options);
}

void FXQWizardProgressBar::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXProgressBar(parent, target, selector, options, 0, 0, 0, 0, 2, 2, 2, 2);
}

void FXQWizardFollowBox::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXQFollowBox(parent, target, selector, options, 0, 0, 0, 0, 2, 2, 2, 2);
}
