#pragma once
// The question shown when the partition model cannot lock a volume: a
// fixed explanation and one button per possible answer, the buttons chosen
// by option bits. The modal loop's value is the answer: 0 cancel (also the
// close box), 1 retry, 2 close the open handles, 3 the program's extra
// answer.
#include "toolkit/FXDialogBox.h"

class FXQTextView;

// Option bits: each adds its button; LOCK_CANCEL is also the close box.
enum : FXuint {
    LOCK_RETRY = 0x10000000,
    LOCK_CLOSE_HANDLES = 0x08000000,
    LOCK_EXTRA_1 = 0x20000000,
    LOCK_EXTRA_2 = 0x40000000,
    LOCK_CANCEL = 0x00100000,
};

class FXQDaLockDialog : public FXDialogBox {
    FXDECLARE(FXQDaLockDialog)
protected:
    FXQTextView* text = NULL;
    FXQDaLockDialog() {}

public:
    enum : FXuint {
        ID_TEXT = 61,
        ID_CANCEL_BUTTON = 62,
        ID_RETRY = 63,
        ID_CLOSE_HANDLES = 64,
        ID_EXTRA = 65,
        ID_LAST_BUTTON = 67,
    };

    FXQDaLockDialog(FXWindow* owner, FXuint opts);

    // The explanation with the question as a second paragraph; the
    // question is marked-up text.
    void setQuestion(const FXWString& question);
    FXQTextView* getTextView() const { return text; }

    // The top window's default width, at most 400.
    FXint getDefaultWidth() override;

    // Passes the text view's command to the target with the dialog's
    // message.
    FXint onCmdText(FXObject*, FXSelector, void*);
    // Ends the modal loop with the button's answer.
    FXint onCmdAnswer(FXObject*, FXSelector, void*);
};
