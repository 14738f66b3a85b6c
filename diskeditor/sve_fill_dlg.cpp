/*
 * Runs a small dialog that asks for one byte value. Each edit of the text reaches onChangedValue,
 * which parses it through fillValue and switches the OK button to match. Accepting ends the modal
 * loop with 1 and hides the window, while the field keeps its text so that fillValue can still be
 * called for the result.
 */
#include "diskeditor/sve_fill_dlg.h"

#include "diskeditor/sve_factories.h"
#include "diskeditor/sve_help_dlg.h"
#include "diskeditor/sve_messages.h"
#include "files/text/wide_numbers.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXTextField.h"

FXDEFMAP(sve_fill_dlg) sve_fill_dlgMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, sve_fill_dlg::onCmdAccept),
    FXMAPFUNC(SEL_CHANGED, sve_fill_dlg::ID_VALUE, sve_fill_dlg::onChangedValue),
    FXMAPFUNC(SEL_COMMAND, sve_fill_dlg::ID_HELP, sve_fill_dlg::onCmdHelp),
};

FXIMPLEMENT(sve_fill_dlg, FXDialogBox, sve_fill_dlgMap, ARRAYNUMBER(sve_fill_dlgMap))

namespace {

constexpr uint32_t msg_title = 475;
constexpr uint32_t msg_caption = 402;
constexpr FXuint dialog_options = DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER;
// "0xFF" is the longest text of a byte value.
constexpr FXint value_length = 4;

}  // namespace

sve_fill_dlg::sve_fill_dlg(FXWindow* owner)
    : FXDialogBox(owner, FXWString(sve_text(msg_title)), dialog_options, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4) {
    make_label(this, sve_text(msg_caption));
    valueField = make_text_field(this, value_length, this, ID_VALUE,
                                 TEXTFIELD_LIMITED | FRAME_SUNKEN | LAYOUT_FILL_X);
    okButton = make_ok_cancel_help(this, this, 10, ID_HELP, 0);
}

sve_fill_dlg::~sve_fill_dlg() = default;

void sve_fill_dlg::create() {
    FXDialogBox::create();
    valueField->setText(u"0");
    valueField->setFocus();
}

bool sve_fill_dlg::fillValue(uint8_t& value) const {
    uint64_t parsed = 0;
    const FXWString text = valueField->getText();
    // Parsing into 64 bits lets the limit be tested before narrowing: "255" is taken, while "256"
    // is refused here instead of becoming 0 in the cast.
    if (!wide_parse_number(parsed, text.text(), 10) || parsed > 0xFF) return false;
    value = uint8_t(parsed);
    return true;
}

// Takes the place of the base dialog's handler for ID_ACCEPT. It doesn't parse the text again, so
// the value has to be fetched through fillValue.
FXint sve_fill_dlg::onCmdAccept(FXObject*, FXSelector, void*) {
    getApp()->stopModal(this, 1);
    hide();
    return 1;
}

FXint sve_fill_dlg::onChangedValue(FXObject*, FXSelector, void*) {
    uint8_t value = 0;
    if (fillValue(value))
        okButton->enable();
    else
        okButton->disable();
    return 1;
}

FXint sve_fill_dlg::onCmdHelp(FXObject*, FXSelector, void*) {
    showHelp(this, help_fill);
    return 1;
}
