#pragma once
// The arrow button's skins, drawn and embedded at build time: per
// direction a 15 x 64 background (RGBA) and a glyph (2-bit palette, entry 0
// transparent; 7 x 24 up and down, 6 x 28 left and right), each a strip of
// four rows: normal, hot, pressed, disabled.
#include "toolkit/fxskinart.h"

enum : FXint {
    ARROWART_DOWN = 0,
    ARROWART_UP = 1,
    ARROWART_LEFT = 2,
    ARROWART_RIGHT = 3,
};

// Index 2 x direction the background, 2 x direction + 1 the glyph.
extern const FXSkinArt fxArrowArt[8];
