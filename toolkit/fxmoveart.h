#pragma once
// The move cursor of range bars, drawn at build time by tools/artwork: a
// four-way arrow in a PNG of 23 x 31 pixels with its hot spot at 10, 10.
#include "toolkit/fxdefs.h"

extern const FXuchar fxMoveCursorPNG[];
extern const FXuint fxMoveCursorPNGSize;
