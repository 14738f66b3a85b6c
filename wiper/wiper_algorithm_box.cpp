/*
 * Fills the method box from the wizard's record and keeps the text that describes the chosen
 * entry. Algorithm entries carry their WAlgorithm as item data and the two fixed entries carry
 * none, which is how showValue tells them apart. The description view holds no text of its own but
 * copies the box's, so the box has to show its value first.
 */
#include "wiper/wiper_algorithm_box.h"

#include "framework/FXQTextView.h"
#include "framework/display_messages.h"
#include "toolkit/FXComboBox.h"
#include "wiper/algorithm.h"
#include "wiper/code_page_text.h"
#include "wiper/wiper_wizard_data.h"

namespace {

constexpr std::uint32_t text_define_new = 236;
constexpr std::uint32_t text_define_new_description = 237;
constexpr std::uint32_t text_load_file = 789;
constexpr std::uint32_t text_load_file_description = 790;

constexpr FXint kBoxColumns = 30;
constexpr FXint kBoxRows = 10;
// Static list, sunken frame, fills the width.
constexpr FXuint kBoxOptions = 0x101400;
constexpr FXuint kDescriptionOptions = 0x3C03;

}  // namespace

WiperAlgorithmBox::WiperAlgorithmBox(WiperWizardData* rec)
    : FXQWizardComboBox(&rec->methodIndex, kBoxColumns, kBoxRows, kBoxOptions), record(rec) {}

void WiperAlgorithmBox::refresh() {
    if (!control) return;
    FXComboBox* combo = static_cast<FXComboBox*>(control);
    combo->clearItems();
    // Entry order must match offeredAlgorithms, because chosenAlgorithm uses the same methodIndex
    // on that list; refresh the box whenever fileAlgorithms changes.
    for (WAlgorithm* a : record->offeredAlgorithms()) {
        // An algorithm's own code page wins; the file's is the fallback.
        const char* cp = a->codePage() ? a->codePage() : record->fileAlgorithms.codePage();
        combo->appendItem(code_page_text(a->name(), cp), a);
    }
    combo->appendItem(displayString(text_define_new));
    combo->appendItem(displayString(text_load_file));
    const FXint count = combo->getNumItems();
    if (record->methodIndex >= 0 && record->methodIndex < count) combo->setCurrentItem(record->methodIndex);
    combo->setNumVisible(count);
    showValue();
}

void WiperAlgorithmBox::showValue() {
    if (!control) return;
    FXComboBox* combo = static_cast<FXComboBox*>(control);
    const FXint index = record->methodIndex;
    const FXint count = combo->getNumItems();
    if (index < 0 || index >= count) return;
    FXQWizardComboBox::showValue();
    // With three algorithms offered, indexes 0 to 2 have item data, 3 is the new definition and 4,
    // the last, loads a file. Appending another fixed entry would break the test for the last one.
    if (auto* a = static_cast<WAlgorithm*>(combo->getItemData(index)))
        description = code_page_text(a->description(), record->fileAlgorithms.codePage());
    else if (index == count - 1)
        description = displayString(text_load_file_description);
    else
        description = displayString(text_define_new_description);
}

WiperAlgorithmDesc::WiperAlgorithmDesc(WiperWizardData* rec, WiperAlgorithmBox* b)
    : FXQWizardDescription(nullptr, &rec->methodIndex, kDescriptionOptions), box(b) {}

void WiperAlgorithmDesc::showValue() {
    if (control && box) static_cast<FXQTextView*>(control)->setText(box->description);
}
