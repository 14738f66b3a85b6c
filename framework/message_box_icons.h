#pragma once
// The message box's pictures, held in the program: 60 x 60 PNG images with
// an alpha channel, by kind (error, information, warning, question).
#include "toolkit/fxdefs.h"

struct FXQBoxIconPicture {
    const FXuchar* data;
    FXuint size;
};

extern const FXQBoxIconPicture fxqBoxIconPictures[4];
