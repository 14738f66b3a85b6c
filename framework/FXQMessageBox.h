#pragma once
// The one modal message box of the programs: an icon by the kind of
// message, a marked-up text, and a centred row of buttons chosen by flags.
// The box answers with the flag of the pressed button, 2 when cancelled.
#include "toolkit/FXDialogBox.h"

class FXHorizontalFrame;
class FXIcon;

// Kinds of message.
enum : FXint {
    MBOX_ERROR = 0,
    MBOX_INFORMATION = 1,
    MBOX_WARNING = 2,
    MBOX_QUESTION = 3,
};

// Button flags, in the order the buttons appear; the four extra buttons
// take their labels from the TAB-separated fields of the labels text.
// Bits 28-31 of the buttons word place the default button among the
// buttons made.
enum : FXuint {
    MBOX_BUTTON_0001 = 0x0001,
    MBOX_BUTTON_0004 = 0x0004,
    MBOX_BUTTON_0010 = 0x0010,
    MBOX_BUTTON_0020 = 0x0020,
    MBOX_BUTTON_0040 = 0x0040,
    MBOX_BUTTON_0080 = 0x0080,
    MBOX_BUTTON_0100 = 0x0100,
    MBOX_BUTTON_0008 = 0x0008,
    MBOX_BUTTON_0002 = 0x0002,
    MBOX_EXTRA_0 = 0x0200,
    MBOX_EXTRA_1 = 0x0400,
    MBOX_EXTRA_2 = 0x0800,
    MBOX_EXTRA_3 = 0x1000,
    MBOX_CANCELLED = 2,
};

class FXQMessageBox : public FXDialogBox {
    FXDECLARE(FXQMessageBox)
protected:
    FXHorizontalFrame* buttonRow = NULL;
    FXQMessageBox() {}

public:
    // A button's command identifier is its flag plus this.
    static constexpr FXuint BUTTON_ID_BASE = 61;

    FXQMessageBox(FXWindow* owner, const FXWString& title, const FXWString& text, FXuint buttons, FXIcon* icon,
                  FXuint opts, const FXWString& labels);

    FXHorizontalFrame* getButtonRow() const { return buttonRow; }
    // Gives every button the width of the widest, at least 80.
    virtual void equalizeButtons();
    void layout() override;
    FXint getDefaultWidth() override;

    FXint onCmdButton(FXObject*, FXSelector, void*);
};

// Shows a box for the owner's first shown window in the owner chain (the
// root window when none is shown) and answers the pressed flag, 2 when
// cancelled. May be called on any thread: the box runs under the GUI lock.
FXuint messageBox(FXWindow* owner, FXint kind, const FXWString& text, const FXWString& title, FXuint buttons,
                  const FXWString& labels);

// The same box for a caller on the GUI thread or holding the GUI lock the
// way FXQuenmarApp::callLocked takes it.
FXuint runMessageBox(FXWindow* owner, FXint kind, const FXWString& text, const FXWString& title, FXuint buttons,
                     const FXWString& labels);

// The same box, neither created nor shown; the caller owns it.
FXQMessageBox* createMessageBox(FXWindow* owner, FXint kind, const FXWString& text, const FXWString& title,
                                FXuint buttons, const FXWString& labels);
