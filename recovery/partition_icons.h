#pragma once
// The pictures of the partition and disk lists, held in the program: PNG
// strips of three 16 x 16 states, opaque black transparent.
#include "toolkit/fxdefs.h"

struct FXQIconPicture {
    const FXuchar* data;
    FXuint size;
};

// Primary, active primary, hidden primary, logical, hidden logical,
// unallocated area.
extern const FXQIconPicture fxqPartitionIconPictures[6];
extern const FXQIconPicture fxqDiskIconPicture;
