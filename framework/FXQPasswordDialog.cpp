/*
 * Builds a form with one to four text rows, chosen by two bits of the options word, and refuses OK
 * while the new password and its repetition differ. The rows are FXQSecretField objects, whose
 * text can be overwritten where it lies. After the dialog closes the caller reads the getters and
 * then calls clearPasswords; strings it got from the getters are its own to pass to wipe.
 */
#include "framework/FXQPasswordDialog.h"

#include "framework/FXQMessageBox.h"
#include "framework/FXQMessages.h"
#include "framework/dialog_pictures.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXButton.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXMatrix.h"
#include "toolkit/fox/FXVerticalFrame.h"

#include <algorithm>

FXDEFMAP(FXQPasswordDialog) FXQPasswordDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, FXQPasswordDialog::onCmdAccept),
};

FXIMPLEMENT(FXQPasswordDialog, FXDialogBox, FXQPasswordDialogMap, ARRAYNUMBER(FXQPasswordDialogMap))

namespace {

constexpr FXint kColumns = 24;
constexpr FXuint kUserFieldOptions = 0x1401;
constexpr FXuint kPasswordFieldOptions = 0x801401;  // with the hidden-text mode
constexpr FXuint kOkOptions = 0x4106000;             // default button while it has the focus
constexpr FXuint kCancelOptions = 0x106000;

FXTextField* addRow(FXComposite* matrix, FXQMessage label, FXuint opts) {
    new FXLabel(matrix, FXWString(FXQText(label)), NULL, 0x100000, 0, 0, 0, 0, 2, 2, 2, 2);
    // Every field of the dialog is made here, which is what lets clearPasswords and onCmdAccept
    // cast an FXTextField pointer to FXQSecretField.
    return new FXQSecretField(matrix, opts);
}

// The lengths are compared first because std::equal takes its count from the first text only and
// would read past the end of a shorter second one.
bool sameText(const FXWString& a, const FXWString& b) {
    return a.length() == b.length() && std::equal(a.getBuffer(), a.getBuffer() + a.length(), b.getBuffer());
}

}  // namespace

FXQSecretField::FXQSecretField(FXComposite* p, FXuint opts)
    : FXTextField(p, kColumns, NULL, 0, opts, 0, 0, 0, 0, 2, 2, 2, 2) {}

void FXQSecretField::wipeText() {
    wipe(contents);
    wipe(clipped);
    // The text is now empty, so a cursor or anchor left at its old place would point past the end.
    setCursorPos(0);
    setAnchorPos(0);
    if (fieldExists()) layout();
    update();
}

FXQPasswordDialog::FXQPasswordDialog(FXWindow* owner, const FXWString& title, const FXWString& text, FXuint opts)
    : FXDialogBox(owner, title, opts, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4) {
    // With its alpha channel: made opaque (the default options) it shows black.
    FXIcon* picture = getApp()->createIcon(fxqPasswordPicture.data, fxqPasswordPicture.size, IMAGE_ALPHA, 0xFF000000);
    new FXLabel(this, FXWString(), picture, 0x100000, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* column = new FXVerticalFrame(this, 0xC00, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(column, text, NULL, 0x108480, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* matrix = new FXMatrix(column, 2, 0x20400, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    if (opts & PASSWORD_USER) userField = addRow(matrix, MSG_PASSWORD_USER, kUserFieldOptions);
    // passwordField exists in both forms, so its users need no null test. secondField and
    // repeatField exist only in this one.
    if (opts & PASSWORD_CHANGE) {
        passwordField = addRow(matrix, MSG_PASSWORD_OLD, kPasswordFieldOptions);
        secondField = addRow(matrix, MSG_PASSWORD_NEW, kPasswordFieldOptions);
        repeatField = addRow(matrix, MSG_PASSWORD_REPEAT, kPasswordFieldOptions);
    } else {
        passwordField = addRow(matrix, MSG_PASSWORD_ONE, kPasswordFieldOptions);
    }
    auto* buttons = new FXHorizontalFrame(column, 0x10014, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXButton(buttons, FXWString(FXQText(MSG_BOX_BUTTON_0001)), NULL, this, ID_ACCEPT, kOkOptions, 0, 0, 0, 0, 20,
                 20, 2, 2);
    new FXButton(buttons, FXWString(FXQText(MSG_BOX_BUTTON_0002)), NULL, this, ID_CANCEL, kCancelOptions, 0, 0, 0, 0,
                 20, 20, 2, 2);
    if (userField) userField->setInitial(TRUE);
}

FXWString FXQPasswordDialog::getUser() const { return userField ? userField->getText() : FXWString(); }

void FXQPasswordDialog::setUser(const FXWString& text) {
    if (!userField) return;
    userField->setText(text);
    if (!text.isEmpty()) passwordField->handle(this, FXSEL(SEL_FOCUS_SELF, 0), NULL);
}

FXWString FXQPasswordDialog::getPassword() const { return passwordField->getText(); }

FXWString FXQPasswordDialog::getSecondPassword() const { return secondField ? secondField->getText() : FXWString(); }

void FXQPasswordDialog::clearPasswords() {
    // The user name is left as it is; rows that this form does not have are null and skipped.
    for (FXTextField* field : {passwordField, secondField, repeatField})
        if (field) static_cast<FXQSecretField*>(field)->wipeText();
}

void FXQPasswordDialog::wipe(FXWString& text) { FXQSecretField::wipe(text); }

FXint FXQPasswordDialog::onCmdAccept(FXObject* sender, FXSelector sel, void* ptr) {
    // The option is tested first, as the two fields it guards are null without it. The comparison
    // uses secret() so that no further copies of the passwords are made.
    if ((options & PASSWORD_CHANGE) &&
        !sameText(static_cast<FXQSecretField*>(secondField)->secret(), static_cast<FXQSecretField*>(repeatField)->secret())) {
        // With an empty title and no buttons given, the error kind supplies its own title and the
        // single 0x0001 button. Returning 1 afterwards skips the base class's accept, so the
        // dialog stays open for another try.
        messageBox(this, MBOX_ERROR, FXWString(FXQText(MSG_PASSWORD_MISMATCH)), FXWString(), 0, FXWString());
        return 1;
    }
    return FXDialogBox::onCmdAccept(sender, sel, ptr);
}
