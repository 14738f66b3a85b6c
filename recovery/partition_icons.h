#pragma once
// The pictures of the partition and disk lists and of the disk tile, held
// in the program as PNG data.
#include "toolkit/fxdefs.h"

struct FXQIconPicture {
    const FXuchar* data;
    FXuint size;
};

// Primary, active primary, hidden primary, logical, hidden logical,
// unallocated area.
extern const FXQIconPicture fxqPartitionIconPictures[6];
extern const FXQIconPicture fxqDiskIconPicture;

// The lists' icons are strips of three 16 x 16 states, opaque black
// transparent. The disk tile's: its skin (three 60 x 58 states: normal,
// selected, disabled), the cross mark (14 x 12) and the tick mark
// (11 x 10), and the pictures of a disk of this computer and of a disk in
// an image file (three 32 x 32 states each), all four with alpha.
enum : FXint {
    DRIVE_TILE_SKIN = 0,
    DRIVE_TILE_CROSS = 1,
    DRIVE_TILE_TICK = 2,
    DRIVE_TILE_LOCAL_DISK = 3,
    DRIVE_TILE_IMAGE_DISK = 4,
};
extern const FXQIconPicture fxqDriveTilePictures[5];

// The partition cells' pictures, in the order they are created.
enum : FXint {
    CELL_FRAME_SKIN = 0,        // 60 x 116: two 58-row states, normal and greyed
    CELL_BAND_MASK = 1,         // 11 x 11, alpha
    CELL_ERROR_MARK = 2,        // 12 x 12, alpha
    CELL_CHECK_MARK = 3,        // 14 x 12, alpha
    CELL_BULLET_MARK = 4,       // 13 x 13, alpha
    CELL_USED_BAR_SKIN = 5,     // 9 x 30: two 15-row states
    CELL_BAND_FRAME_SKIN = 6,   // 11 x 22: two 11-row states, alpha, clear inside
    CELL_SELECTION_BAR_SKIN = 7,  // 60 x 4, red
    CELL_PICTURE_COUNT = 8,
};
extern const FXQIconPicture fxqPartitionCellPictures[CELL_PICTURE_COUNT];
