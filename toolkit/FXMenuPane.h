#pragma once
// The white, line-framed popup that holds menu entries, with an
// accelerator table of its own for the entries' hot keys.
#include "toolkit/FXPopup.h"

class FXMenuPane : public FXPopup {
    FXDECLARE(FXMenuPane)
protected:
    FXMenuPane() {}

public:
    explicit FXMenuPane(FXWindow* owner, FXuint opts = 0);

    FXbool canFocus() const override;
    // The pane's rectangle, and what its active entry contains (an open
    // submenu hanging from it).
    FXbool contains(FXint parentx, FXint parenty) const override;

    ~FXMenuPane() override;
};
