#pragma once
// The window menu's icons, drawn at build time by tools/artwork: PNG data
// of 15 x 14 pixels with a two-entry palette, in the order close,
// maximize, minimize, restore.
#include "toolkit/fxdefs.h"

struct FXMDIIconArt {
    const FXuchar* data;
    FXuint size;
};

extern const FXMDIIconArt fxMDIMenuIconArt[4];
