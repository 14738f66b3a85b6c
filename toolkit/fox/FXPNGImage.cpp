/*
 * Reads and writes images as PNG; the constructor wraps its memory block in a stream and then
 * follows the same path as loadPixels.
 */
#include "toolkit/fox/FXPNGImage.h"

#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/fox/fxpng.h"

FXIMPLEMENT(FXPNGImage, FXImage, NULL, 0)

FXbool fxloadPNGInto(FXImage& image, FXStream& store) {
    FXuchar* pixels = NULL;
    FXint w = 0, h = 0;
    // Decoding goes into locals first, so a failure returns before the image is touched.
    if (!fxloadPNG(store, pixels, w, h, image.getChannels())) return FALSE;
    image.adoptPixels(pixels, w, h);
    return TRUE;
}

FXPNGImage::FXPNGImage(FXApp* a, const void* pix, FXuint size, FXuint opts, FXint w, FXint h)
    : FXImage(a, NULL, opts, w, h) {
    if (pix) {
        FXMemoryStream ms;
        ms.open(static_cast<FXuchar*>(const_cast<void*>(pix)), size, FXStreamLoad);
        loadPixels(ms);
        ms.close();
    }
}

void FXPNGImage::savePixels(FXStream& store) const { fxsavePNG(store, data, width, height, channels); }

void FXPNGImage::loadPixels(FXStream& store) { fxloadPNGInto(*this, store); }
