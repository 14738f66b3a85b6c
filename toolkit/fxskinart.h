#pragma once
// The PNG data of the XP look's skins, drawn and embedded at build time.
#include "toolkit/fxdefs.h"

struct FXSkinArt {
    const FXuchar* data;  // NULL for the logo, which is read at start-up
    FXuint size;
};
// In skin-table order.
extern const FXSkinArt fxSkinArt[34];
