#pragma once
// The PNG data of the XP look's skins, drawn and embedded at build time.
#include "toolkit/fxdefs.h"

struct FXSkinArt {
    const FXuchar* data;  // NULL for the logo, which is read at start-up
    FXuint size;
};
// In skin-table order.
extern const FXSkinArt fxSkinArt[34];
// The push button's strips: five frames of 20 x 23 for buttons, six for
// toolbar buttons.
extern const FXSkinArt fxButtonArt;
extern const FXSkinArt fxToolbarButtonArt;
