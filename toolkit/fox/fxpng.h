#pragma once
// PNG pixels to and from a stream. Reading stops at the first short read or
// decoder error with one warning and FALSE; nothing is then allocated.
#include "toolkit/fxdefs.h"

class FXStream;

// Any PNG decoded into a new malloc'ed buffer of width x height pixels of
// channels bytes (3: R, G, B; 4: R, G, B, A); images without alpha get 255.
FXbool fxloadPNG(FXStream& store, FXuchar*& data, FXint& width, FXint& height, FXint channels = 4);
// An 8-bit RGB (channels 3) or RGBA (channels 4) PNG of the pixels.
FXbool fxsavePNG(FXStream& store, const FXuchar* data, FXint width, FXint height, FXint channels = 4);
