#pragma once
// A small dialog with one line of text over a progress bar of total 100,
// which its owner sets while some work goes on; and the same dialog that,
// while shown, holds the pointer grab and ignores keys. Neither takes the
// GUI lock: use them on the GUI thread or with the lock held.
#include "toolkit/FXDialogBox.h"

class FXLabel;
class FXProgressBar;

// Dialog option: no progress bar.
enum : FXuint {
    PROGRESSDIALOG_NOBAR = 0x10000000,
};

class FXQProgressDialog : public FXDialogBox {
    FXDECLARE(FXQProgressDialog)
protected:
    FXLabel* label = NULL;
    FXProgressBar* bar = NULL;
    // No label and no bar; the normal cursor is the application's wait
    // cursor.
    FXQProgressDialog();

public:
    enum : FXuint {
        ID_BAR = 61,
        ID_SETPROGRESS = 62,
        ID_SETMESSAGE = 63,
    };

    // A label (a single space at first) over the bar, inside a margin of 10.
    FXQProgressDialog(FXWindow* owner, const FXWString& title, FXuint opts = DECOR_TITLE | DECOR_BORDER, FXint x = 0,
                      FXint y = 0, FXint w = 0, FXint h = 0);
    // The text alone, without a bar.
    FXQProgressDialog(FXWindow* owner, const FXWString& title, const FXWString& text,
                      FXuint opts = DECOR_TITLE | DECOR_BORDER, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    // Nothing without a label.
    void setMessage(const FXWString& text);
    // Clamped to the bar's total; nothing without a bar.
    void setProgress(FXuint value);

    FXLabel* getLabel() const { return label; }
    FXProgressBar* getProgressBar() const { return bar; }

    // The data word is the value.
    FXint onCmdSetProgress(FXObject*, FXSelector, void*);
    // The data is an FXWString pointer.
    FXint onCmdSetMessage(FXObject*, FXSelector, void*);
};

// Shown, it holds the pointer grab, so that no other window takes a click;
// keys are left unhandled, so Escape does not close it.
class FXQSimpleProgressDialog : public FXQProgressDialog {
    FXDECLARE(FXQSimpleProgressDialog)
protected:
    FXQSimpleProgressDialog() {}

public:
    using FXQProgressDialog::FXQProgressDialog;

    void show() override;
    void hide() override;
    void show(FXuint placement) override;

    FXint onKeyPress(FXObject*, FXSelector, void*);
};
