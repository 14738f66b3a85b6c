/*
 * Fills an icon from PNG data in memory or from a stream, and writes it back as PNG. Both ways of
 * reading go through loadPixels, which shares its decoding with FXPNGImage.
 */
#include "toolkit/fox/FXPNGIcon.h"

#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/fox/fxpng.h"

FXIMPLEMENT(FXPNGIcon, FXIcon, NULL, 0)

FXPNGIcon::FXPNGIcon(FXApp* a, const void* pix, FXuint size, FXColor clr, FXuint opts, FXint w, FXint h)
    : FXIcon(a, NULL, clr, opts, w, h) {
    if (pix) {
        FXMemoryStream ms;
        ms.open(static_cast<FXuchar*>(const_cast<void*>(pix)), size, FXStreamLoad);
        loadPixels(ms);
        ms.close();
    }
}

void FXPNGIcon::savePixels(FXStream& store) const { fxsavePNG(store, data, width, height, channels); }

void FXPNGIcon::loadPixels(FXStream& store) { fxloadPNGInto(*this, store); }
