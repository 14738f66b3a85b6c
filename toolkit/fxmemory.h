#pragma once
// Allocation through the C library's allocator. Each function takes the
// address of the caller's pointer and reports failure through its result
// only; blocks are released with fxfree or free().
#include "toolkit/fxdefs.h"

class FXWString;

// Stores the new block, or null when it cannot be had; TRUE with a block.
FXbool fxmalloc(void** ptr, size_t size);
// The same, zero-filled.
FXbool fxcalloc(void** ptr, size_t size);
// A size that cannot be had answers FALSE and keeps the block as it was;
// otherwise the resized block is stored (null for size 0) and TRUE answered.
FXbool fxresize(void** ptr, size_t size);
// Stores null first, then a new copy of size bytes of src; FALSE when src is
// null or the block cannot be had.
FXbool fxmemdup(void** ptr, size_t size, const void* src);
// Frees a non-null block and stores null.
void fxfree(void** ptr);

// A copy of the 0-terminated text with its terminator, in a block of
// 2 x length + 2 bytes for free(); null when memory ran out.
FXwchar* fxstrdup(const FXwchar* str);
// Each unit widened to a wchar_t, then a 0, in a block for free(); an empty
// string stores null.
void fxwcsdup(wchar_t** ptr, const FXWString& str);
