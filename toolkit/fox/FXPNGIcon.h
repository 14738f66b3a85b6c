#pragma once
// An icon read from and saved as PNG. The data handed to the constructor
// is read no further than its length.
#include "toolkit/FXIcon.h"

class FXPNGIcon : public FXIcon {
    FXDECLARE(FXPNGIcon)
protected:
    FXPNGIcon() {}

public:
    // A PNG that cannot be read leaves the icon 1 x 1 without pixels.
    FXPNGIcon(FXApp* a, const void* pix = NULL, FXuint size = 0, FXColor clr = 0, FXuint opts = 0, FXint w = 1,
              FXint h = 1);
    void savePixels(FXStream& store) const override;
    void loadPixels(FXStream& store) override;
};
