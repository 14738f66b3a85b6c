#pragma once
// The window that stands for the whole screen: the top of the window tree
// and the parent of every shell.
#include "toolkit/FXWindow.h"

class FXRootWindow : public FXWindow {
    FXDECLARE(FXRootWindow)
protected:
    FXRootWindow() = default;

public:
    FXRootWindow(FXApp* a, FXVisual* vis);
    // The root keeps what it covers, like a popup: it takes input under
    // every modal loop.
    FXbool doesSaveUnder() const override;
};
