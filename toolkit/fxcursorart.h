#pragma once
// The cursor pictures, made at build time: the stock shapes as rows of
// characters ("#" black, "%" gray, "*" light gray, "+" white, " "
// transparent), and the application's default cursors and wait cursor.
#include "toolkit/fxdefs.h"

struct FXStockCursorArt {
    FXint width, height, hotx, hoty;
    const char* picture;  // width x height characters, row by row
};
// By stock shape; entry 0 is empty.
extern const FXStockCursorArt fxStockCursorArt[12];

enum : FXuchar { FXCURSORART_STOCK, FXCURSORART_PNG, FXCURSORART_BITMAP };

struct FXDefaultCursorArt {
    FXuchar kind;
    FXint width, height;
    FXuchar shape;  // a PNG cursor's stand-in picture, or the stock shape
    FXint hotx, hoty;
    const FXuchar* data;  // PNG bytes, or the source bits of a bitmap cursor
    FXuint size;          // bytes at data
    const FXuchar* mask;  // the mask bits of a bitmap cursor
};
extern const FXDefaultCursorArt fxDefaultCursorArt[22];
extern const FXDefaultCursorArt fxWaitCursorArt;
