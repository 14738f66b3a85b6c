#pragma once
// The dialog that closes a program's work: a side panel with the banner and
// the logo, a picture above a marked-up text, and a row of buttons holding
// OK (1); Escape and the frame's close button answer 0. A derived dialog
// adds its own buttons to the row, right of OK, and handles them itself.
#include "toolkit/FXDialogBox.h"

class FXHorizontalFrame;
class FXIcon;
class FXVerticalFrame;

class FXQFinishDialog : public FXDialogBox {
    FXDECLARE(FXQFinishDialog)
protected:
    FXHorizontalFrame* buttonRow = NULL;
    FXVerticalFrame* sidePanel = NULL;
    FXQFinishDialog() {}

public:
    // A null banner shows the picture "banner.png".
    FXQFinishDialog(FXWindow* owner, const FXWString& title, const FXWString& text, FXIcon* banner = NULL);

    FXHorizontalFrame* getButtonRow() const { return buttonRow; }
    FXVerticalFrame* getSidePanel() const { return sidePanel; }
    // The background of the side panel and of everything in it.
    void setPanelColor(FXColor color);
};
