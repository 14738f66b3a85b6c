#pragma once
// A top window run modally: execute creates it, shows it with a placement,
// runs a modal loop for it, destroys it again and answers the code the loop
// stopped with: 1 for accept, 0 for cancel, Escape or a close nobody took.
// A plain printable key in a dialog works as the Alt hot key of that letter.
#include "toolkit/FXTopWindow.h"

class FXDialogBox : public FXTopWindow {
    FXDECLARE(FXDialogBox)
protected:
    FXDialogBox() {}

public:
    enum : FXuint {
        ID_CANCEL = 59,
        ID_ACCEPT = 60,
    };

    FXDialogBox(FXApp* a, const FXWString& name, FXuint opts = DECOR_TITLE | DECOR_BORDER, FXint x = 0, FXint y = 0,
                FXint w = 0, FXint h = 0, FXint pl = 10, FXint pr = 10, FXint pt = 10, FXint pb = 10, FXint hs = 4,
                FXint vs = 4);
    FXDialogBox(FXWindow* owner, const FXWString& name, FXuint opts = DECOR_TITLE | DECOR_BORDER, FXint x = 0,
                FXint y = 0, FXint w = 0, FXint h = 0, FXint pl = 10, FXint pr = 10, FXint pt = 10, FXint pb = 10,
                FXint hs = 4, FXint vs = 4);

    virtual FXuint execute(FXuint placement = PLACEMENT_CURSOR);

    FXint onKeyPress(FXObject*, FXSelector, void*);
    FXint onKeyRelease(FXObject*, FXSelector, void*);
    FXint onClose(FXObject*, FXSelector, void*);
    FXint onCmdCancel(FXObject*, FXSelector, void*);
    FXint onCmdAccept(FXObject*, FXSelector, void*);
};
