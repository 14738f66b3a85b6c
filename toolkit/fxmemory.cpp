/*
 * Wraps the C allocator so that blocks are stored through the caller's pointer, and copies memory
 * and texts into new blocks. Only fxresize and fxfree use the old pointer; the others overwrite it
 * without freeing.
 */
#include "toolkit/fxmemory.h"

#include "toolkit/FXWString.h"

#include <cstdlib>
#include <cstring>

FXbool fxmalloc(void** ptr, size_t size) {
    *ptr = std::malloc(size);
    return *ptr != NULL;
}

FXbool fxcalloc(void** ptr, size_t size) {
    *ptr = std::calloc(size, 1);
    return *ptr != NULL;
}

FXbool fxresize(void** ptr, size_t size) {
    // The answer waits in a local so that a failure does not lose the old block.
    void* p = std::realloc(*ptr, size);
    // realloc to 0 frees the block and may answer null: that is success.
    if (!p && size != 0) return FALSE;
    *ptr = p;
    return TRUE;
}

FXbool fxmemdup(void** ptr, size_t size, const void* src) {
    *ptr = NULL;
    if (!src) return FALSE;
    void* p = std::malloc(size);
    if (!p) return FALSE;
    std::memcpy(p, src, size);
    *ptr = p;
    return TRUE;
}

void fxfree(void** ptr) {
    if (*ptr) {
        std::free(*ptr);
        *ptr = NULL;
    }
}

FXwchar* fxstrdup(const FXwchar* str) {
    size_t n = std::char_traits<FXwchar>::length(str);
    // Two bytes for each unit and two for the terminator: "ab" takes 6.
    FXwchar* copy = static_cast<FXwchar*>(std::malloc(2 * n + 2));
    if (copy) std::memcpy(copy, str, 2 * n + 2);
    return copy;
}

void fxwcsdup(wchar_t** ptr, const FXWString& str) {
    *ptr = NULL;
    FXint n = str.length();
    if (n == 0) return;
    wchar_t* copy = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * (size_t(n) + 1)));
    if (!copy) return;
    // Units are not combined, so a surrogate pair fills two elements.
    for (FXint i = 0; i < n; ++i) copy[i] = wchar_t(str.charAt(i));
    copy[n] = 0;
    *ptr = copy;
}
