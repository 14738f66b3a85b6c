#pragma once
// The wiper's viewer of a disk area: the sector editor's window that always
// opens in the hex view.
#include "diskeditor/fx_sve_window.h"

class wiper_sve_window : public fx_sve_window {
    FXDECLARE(wiper_sve_window)
protected:
    wiper_sve_window() {}

public:
    using fx_sve_window::fx_sve_window;
    bool startsInHexView() const override { return true; }
};
