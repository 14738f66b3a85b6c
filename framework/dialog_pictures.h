#pragma once
// Pictures of the framework's dialogs held in the program, as PNG data.
#include "toolkit/fxdefs.h"

struct FXQDialogPicture {
    const FXuchar* data;
    FXuint size;
};

// The password dialog's 320 x 60 band: a pair of keys on a blue gradient.
extern const FXQDialogPicture fxqPasswordPicture;
// The lock dialog's button icons, each a 24 x 72 strip of three states:
// retry, close the open handles, the extra answer, cancel.
extern const FXQDialogPicture fxqLockButtonIcons[4];
