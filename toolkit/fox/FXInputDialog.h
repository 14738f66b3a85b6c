#pragma once
// A dialog that asks for one value: a caption, an optional icon, a label
// (with its hot key) above a text field, and Accept and Cancel. In integer
// mode Accept takes the field only when its whole text is a whole number
// within the limits; otherwise the dialog beeps, selects the text and stays
// up. The field keeps its text between runs.
#include "toolkit/FXDialogBox.h"

class FXIcon;
class FXTextField;

// Kinds of input, the constructor's options.
constexpr FXuint INPUTDIALOG_STRING = 0;
constexpr FXuint INPUTDIALOG_INTEGER = 0x01000000;

class FXInputDialog : public FXDialogBox {
    FXDECLARE(FXInputDialog)
protected:
    FXTextField* input;
    FXint limlo;
    FXint limhi;

    FXInputDialog();

public:
    FXInputDialog(FXWindow* owner, const FXWString& caption, const FXWString& label, FXIcon* ic = NULL,
                  FXuint opts = INPUTDIALOG_STRING, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    // The field has the focus and its text is selected when the run starts.
    FXuint execute(FXuint placement = PLACEMENT_CURSOR) override;

    void setText(const FXWString& text);
    FXWString getText() const;
    void setNumColumns(FXint cols);
    FXint getNumColumns() const;
    // The range an integer answer must lie in, both ends included.
    void setLimits(FXint lo, FXint hi);
    FXint getLowLimit() const { return limlo; }
    FXint getHighLimit() const { return limhi; }

    // The field's text as a whole number: an optional sign and decimal
    // digits, nothing else. FALSE when it is not one or lies outside lo..hi.
    static FXbool parseInteger(const FXWString& text, FXint lo, FXint hi, FXint& value);

    // Asks for a whole number in lo..hi, showing `result` first. TRUE and
    // the number in `result` when accepted; on cancel `result` is untouched.
    static FXbool getInteger(FXint& result, FXWindow* owner, const FXWString& caption, const FXWString& label,
                             FXIcon* ic = NULL, FXint lo = -2147483647, FXint hi = 2147483647);

    FXint onCmdAccept(FXObject*, FXSelector, void*);
};
