#pragma once
// The tree list's expand box, drawn at build time by tools/artwork: a PNG
// of 9 x 18 pixels, the collapsed box (plus) above the expanded one (minus).
#include "toolkit/fxdefs.h"

extern const FXuchar fxTreeBoxPNG[];
extern const FXuint fxTreeBoxPNGSize;
