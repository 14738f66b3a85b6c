/*
 * Ties the index of a combo box's current item to an integer, stored by readValue and selected by
 * showValue. Both compare first, so an unchanged index is neither reported nor set again.
 */
#include "framework/FXQWizardComboBox.h"

#include "toolkit/FXComboBox.h"

// The id of -1 leaves the numbering to the page's buildItem.
FXQWizardComboBox::FXQWizardComboBox(void* val, FXint ncols, FXint nvis, FXuint opts)
    : FXQWizardBaseSubitem(-1, FXWString(), FXWString(), opts, val), columns(ncols), visibleRows(nvis) {}

void FXQWizardComboBox::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    control = new FXComboBox(parent, columns, visibleRows, target, selector, options);
}

FXbool FXQWizardComboBox::readValue(void* val) {
    if (!control || !val) return FALSE;
    const FXint now = static_cast<FXComboBox*>(control)->getCurrentItem();
    FXint* stored = static_cast<FXint*>(val);
    if (now == *stored) return FALSE;
    *stored = now;
    return TRUE;
}

void FXQWizardComboBox::showValue() {
    if (!control || !value) return;
    FXComboBox* combo = static_cast<FXComboBox*>(control);
    const FXint wanted = *static_cast<FXint*>(value);
    // With an empty list even 0 is ignored, as 0 < 0 fails, so fill the list before showing the
    // value.
    if (wanted != combo->getCurrentItem() && wanted < combo->getNumItems()) combo->setCurrentItem(wanted);
}
