#pragma once
// An image read from and saved as PNG. The data handed to the constructor
// is read no further than its length.
#include "toolkit/FXImage.h"

class FXPNGImage : public FXImage {
    FXDECLARE(FXPNGImage)
protected:
    FXPNGImage() {}

public:
    // A PNG that cannot be read leaves the image 1 x 1 without pixels.
    FXPNGImage(FXApp* a, const void* pix = NULL, FXuint size = 0, FXuint opts = 0, FXint w = 1, FXint h = 1);
    void savePixels(FXStream& store) const override;
    void loadPixels(FXStream& store) override;
};

// Reads a PNG into the image's buffer, replacing the pixels and the size;
// FALSE (one warning) leaves the image as it was.
FXbool fxloadPNGInto(FXImage& image, FXStream& store);
