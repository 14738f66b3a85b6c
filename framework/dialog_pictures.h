#pragma once
// Pictures of the framework's dialogs held in the program, as PNG data.
#include "toolkit/fxdefs.h"

struct FXQDialogPicture {
    const FXuchar* data;
    FXuint size;
};

// The password dialog's 320 x 60 band: a pair of keys on a blue gradient.
extern const FXQDialogPicture fxqPasswordPicture;
