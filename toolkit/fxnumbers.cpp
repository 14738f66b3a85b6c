#include "toolkit/fxnumbers.h"

#include <cstring>

FXuint fxstrhash(const FXwchar* str) {
    FXuint h = 0;
    for (; *str; ++str) {
        h = (h << 4) + FXuint(*str);
        FXuint g = h & 0xF0000000u;
        // An arithmetic shift: the sign bit of g is copied into the top bits,
        // which the mask below then clears again.
        if (g) h ^= FXuint(FXint(g) >> 24);
        h &= 0x0FFFFFFFu;
    }
    return h;
}

FXuint fxrandom(FXuint& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

FXint fxieeefloatclass(FXfloat number) {
    FXuint bits;
    std::memcpy(&bits, &number, sizeof bits);
    FXint sign = (bits & 0x80000000u) ? -1 : 1;
    if ((bits & 0x7F800000u) != 0x7F800000u) return 0;
    return (bits & 0x007FFFFFu) ? 2 * sign : sign;
}

FXint fxieeedoubleclass(FXdouble number) {
    FXulong bits;
    std::memcpy(&bits, &number, sizeof bits);
    FXint sign = (bits >> 63) ? -1 : 1;
    if ((bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull) return 0;
    return (bits & 0x000FFFFFFFFFFFFFull) ? 2 * sign : sign;
}
