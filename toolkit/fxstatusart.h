#pragma once
// The status bar's skin, drawn at build time by tools/artwork: a 68 x 15
// palette PNG of the bar's face.
#include "toolkit/fxdefs.h"

extern const FXuchar fxStatusbarSkinPNG[];
extern const FXuint fxStatusbarSkinPNGSize;
