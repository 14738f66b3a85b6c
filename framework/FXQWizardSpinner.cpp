/*
 * Puts a spinner behind the choice subitem's interface: createControl makes it with the given
 * columns and limits it to low..high before storing it as the control.
 */
#include "framework/FXQWizardSpinner.h"

#include "toolkit/FXSpinner.h"

FXQWizardSpinner::FXQWizardSpinner(FXint ident, const FXWString& lab, const FXWString& desc, FXuint opts, void* val,
                                   FXint lo, FXint hi, FXint ncols)
    : FXQWizardChoose(ident, lab, desc, opts, val), low(lo), high(hi), columns(ncols) {}

void FXQWizardSpinner::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    FXSpinner* spinner = new FXSpinner(parent, columns, target, selector, options);
    spinner->setRange(low, high);
    control = spinner;
}
