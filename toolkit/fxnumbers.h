#pragma once
// The dictionary hash, the toolkit's random generator and the class of a
// floating-point value.
#include "toolkit/fxdefs.h"

// 28-bit hash of a 0-terminated text. The settings file lists its entries in
// the order of their hashes' table slots, so the function must never change.
FXuint fxstrhash(const FXwchar* str);

// seed = seed x 1664525 + 1013904223 (mod 2^32), stored and returned.
FXuint fxrandom(FXuint& seed);

// 0 finite, 1 / -1 for +/- infinity, 2 / -2 for a NaN with the sign bit
// clear / set.
FXint fxieeefloatclass(FXfloat number);
FXint fxieeedoubleclass(FXdouble number);
