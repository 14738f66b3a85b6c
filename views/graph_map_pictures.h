#pragma once
// The graphical disk map's nine pictures, held in the program as PNG data
// in the order of the map's image table.
#include "toolkit/fxdefs.h"

struct FXQMapPicture {
    const FXuchar* data;
    FXuint size;
};

extern const FXQMapPicture fxqGraphMapPictures[9];
