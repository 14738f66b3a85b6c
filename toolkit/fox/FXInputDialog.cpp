/*
 * Builds a small modal prompt around one text field and, in integer mode, refuses to close on a
 * bad number. The Accept button and the Return key in the field both send ID_ACCEPT to the dialog,
 * where onCmdAccept runs parseInteger against limlo and limhi before it lets FXDialogBox finish.
 * getInteger wraps a whole run: it fills the field, sets the limits, executes the dialog and
 * parses the accepted text once more for its value.
 */
#include "toolkit/fox/FXInputDialog.h"

#include <cstdint>

#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXSeparator.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"

FXDEFMAP(FXInputDialog) FXInputDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, FXInputDialog::onCmdAccept),
};

FXIMPLEMENT(FXInputDialog, FXDialogBox, FXInputDialogMap, ARRAYNUMBER(FXInputDialogMap))

FXInputDialog::FXInputDialog() : input(NULL), limlo(-2147483647), limhi(2147483647) {}

FXInputDialog::FXInputDialog(FXWindow* owner, const FXWString& caption, const FXWString& label, FXIcon* ic,
                             FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXDialogBox(owner, caption, DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE, x, y, w, h,
                  10, 10, 10, 10, 10, 10),
      input(NULL),
      limlo(-2147483647),
      limhi(2147483647) {
    // The parts packed at the bottom are made first, so the button row takes the lowest strip, the
    // separator lies above it and the body fills what is left. Cancel is made before Accept and so
    // ends up rightmost.
    auto* buttons = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0,
                                          0, 0, 0, 0);
    new FXButton(buttons, u"&Cancel", NULL, this, ID_CANCEL, BUTTON_NORMAL | LAYOUT_RIGHT);
    new FXButton(buttons, u"&Accept", NULL, this, ID_ACCEPT, BUTTON_NORMAL | BUTTON_DEFAULT | LAYOUT_RIGHT);
    new FXHorizontalSeparator(this, SEPARATOR_GROOVE | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X);
    auto* body = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0);
    if (ic) new FXLabel(body, FXWString(), ic, LAYOUT_CENTER_Y | JUSTIFY_NORMAL | ICON_BEFORE_TEXT);
    auto* column = new FXVerticalFrame(body, LAYOUT_FILL_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(column, label, NULL, JUSTIFY_LEFT | ICON_BEFORE_TEXT | LAYOUT_FILL_X);
    FXuint fieldOpts = TEXTFIELD_NORMAL | TEXTFIELD_ENTER_ONLY | LAYOUT_FILL_X;
    if (opts & INPUTDIALOG_INTEGER) fieldOpts |= TEXTFIELD_INTEGER;
    // Return in the field is Accept, which checks the text.
    input = new FXTextField(column, 20, this, ID_ACCEPT, fieldOpts);
}

FXuint FXInputDialog::execute(FXuint placement) {
    // The field's window must exist before it can take the focus, so create runs ahead of the
    // modal loop.
    create();
    input->setFocus();
    input->selectAll();
    return FXDialogBox::execute(placement);
}

void FXInputDialog::setText(const FXWString& text) { input->setText(text); }

FXWString FXInputDialog::getText() const { return input->getText(); }

void FXInputDialog::setNumColumns(FXint cols) { input->setNumColumns(cols); }

FXint FXInputDialog::getNumColumns() const { return input->getNumColumns(); }

// The limits are consulted on Accept in integer mode; text already in the field is not checked
// here.
void FXInputDialog::setLimits(FXint lo, FXint hi) {
    limlo = lo;
    limhi = hi;
}

FXbool FXInputDialog::parseInteger(const FXWString& text, FXint lo, FXint hi, FXint& value) {
    const FXint n = text.length();
    FXint i = 0;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    // An empty text and a lone sign have no digits and end here.
    if (i == n) return FALSE;
    // Checked in 64 bits, stopping once past any 32-bit value, so that a
    // long number is refused rather than wrapped.
    std::int64_t v = 0;
    for (; i < n; ++i) {
        const FXwchar c = text[i];
        if (c < u'0' || c > u'9') return FALSE;
        // Further digits are still checked but no longer added. The largest v that can arise is
        // 4294967295 * 10 + 9, which fits easily in 64 bits and is beyond any FXint limit.
        if (v <= 0xFFFFFFFFLL) v = v * 10 + (c - u'0');
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return FALSE;
    // The cast loses nothing, since v lies between two FXint values. On the FALSE paths value is
    // left as it was.
    value = FXint(v);
    return TRUE;
}

FXint FXInputDialog::onCmdAccept(FXObject* sender, FXSelector sel, void* ptr) {
    if (input->getTextStyle() & TEXTFIELD_INTEGER) {
        FXint v = 0;
        if (!parseInteger(input->getText(), limlo, limhi, v)) {
            getApp()->beep();
            input->setFocus();
            input->selectAll();
            // The base handler is not called, and that is what keeps the dialog running.
            return 1;
        }
    }
    return FXDialogBox::onCmdAccept(sender, sel, ptr);
}

FXbool FXInputDialog::getInteger(FXint& result, FXWindow* owner, const FXWString& caption, const FXWString& label,
                                 FXIcon* ic, FXint lo, FXint hi) {
    FXInputDialog dialog(owner, caption, label, ic, INPUTDIALOG_INTEGER);
    FXWString text;
    // The starting value is not clamped: with limits 1 to 10 and result 50 the field shows 50, and
    // Accept refuses it until it is edited.
    text.format(u"%d", result);
    dialog.setText(text);
    dialog.setLimits(lo, hi);
    if (!dialog.execute()) return FALSE;
    FXint v = 0;
    if (!parseInteger(dialog.getText(), lo, hi, v)) return FALSE;
    result = v;
    return TRUE;
}
