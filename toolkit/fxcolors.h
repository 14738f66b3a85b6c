#pragma once
// Colour arithmetic of the classic look: the light and dark edges drawn
// beside a base colour, and the hexcone HSV model of colour pickers.
#include "toolkit/fxdefs.h"

// Each channel raised to at least 31 and made a third lighter, capped at
// 255; opaque.
FXColor makeHiliteColor(FXColor clr);
// Each channel at two thirds; opaque.
FXColor makeShadowColor(FXColor clr);

// Channels from 0 to 1; hue in degrees from 0 up to 360, 0 for a grey.
void fxrgb_to_hsv(FXfloat& h, FXfloat& s, FXfloat& v, FXfloat r, FXfloat g, FXfloat b);
// Saturation 0 gives grey; a hue of 360 is 0. A hue outside 0 to 360 leaves
// the outputs as they were.
void fxhsv_to_rgb(FXfloat& r, FXfloat& g, FXfloat& b, FXfloat h, FXfloat s, FXfloat v);
