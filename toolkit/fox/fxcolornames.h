#pragma once
// Colours as texts, as the settings file stores them: a name of the
// toolkit's colour table, or "#rrggbb" for an opaque colour and "#rrggbbaa"
// for any other, in lower-case hexadecimal.
#include "toolkit/fxdefs.h"

class FXWString;

// Room an 8-bit colour text needs, terminator included.
constexpr FXint FXCOLORNAME_MAX = 32;

// Reads a name (case-blind, spaces ignored) or "#" with 3, 6, 8 or 12
// hexadecimal digits (#rgb, #rrggbb, #rrggbbaa, #rrrrggggbbbb); anything else
// gives 0.
FXColor fxcolorfromname(const FXchar* colorname);
FXColor fxcolorfromname(const FXWString& colorname);
// The name when the colour is opaque or transparent black and the table
// holds it; else the "#" form. Writes into colorname, which holds at least
// FXCOLORNAME_MAX characters, and answers it.
FXchar* fxnamefromcolor(FXchar* colorname, FXColor color);
FXWString fxnamefromcolor(FXColor color);
