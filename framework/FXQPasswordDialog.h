#pragma once
// Asks for a user name and a password, a password alone, or an old
// password and a new one typed twice. OK answers 1; Cancel, Escape and the
// frame's close button answer 0. Password fields show bullets, and their
// texts are overwritten in memory when cleared or destroyed.
#include "toolkit/FXDialogBox.h"
#include "toolkit/FXTextField.h"

// Bits of the dialog's options word, beside the top window's decorations.
enum : FXuint {
    PASSWORD_USER = 0x10000000,    // a user-name row above the password
    PASSWORD_CHANGE = 0x20000000,  // three rows: old, new and the new repeated
};

// The dialog's fields: a text field whose text can be overwritten where it
// lies, as assigning an empty text would leave the old units in memory.
class FXQSecretField : public FXTextField {
public:
    FXQSecretField(FXComposite* p, FXuint opts);
    // The text itself, with no copy made.
    const FXWString& secret() const { return contents; }
    // Overwrites the text and the last clipped text, then empties them.
    void wipeText();
    using FXTextField::wipe;
};

class FXQPasswordDialog : public FXDialogBox {
    FXDECLARE(FXQPasswordDialog)
protected:
    FXTextField* userField = NULL;
    FXTextField* passwordField = NULL;
    FXTextField* secondField = NULL;
    FXTextField* repeatField = NULL;
    FXQPasswordDialog() {}

public:
    FXQPasswordDialog(FXWindow* owner, const FXWString& title, const FXWString& text, FXuint opts);

    // Empty without a user row.
    FXWString getUser() const;
    // Sets the user row's text; a name given moves the focus to the
    // password, so that typing goes there. Nothing without a user row.
    void setUser(const FXWString& text);
    FXWString getPassword() const;
    // The new password of the three-row form, else empty.
    FXWString getSecondPassword() const;
    // Overwrites the texts of every password field, then empties them.
    void clearPasswords();
    // Overwrites the units of a text that held a secret, then empties it.
    static void wipe(FXWString& text);

    FXTextField* getUserField() const { return userField; }
    FXTextField* getPasswordField() const { return passwordField; }

    // With the three rows, OK needs the new password typed the same twice.
    FXint onCmdAccept(FXObject*, FXSelector, void*);
};
