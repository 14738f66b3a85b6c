/*
 * Allocates, fills and frees the mask's rows, with null bits standing for an empty bitmap.
 */
#include "graphics/images/bitmap.h"

#include <cstdlib>
#include <cstring>

GrBitmap::GrBitmap(int32_t w, int32_t h) : width(0), height(0), bits(nullptr) {
    if (w < 1 || h < 1) return;
    // Widened before the + 7, which could overflow 32 bits; 9 x 4 gives 2 * 4 = 8.
    uint64_t rows = uint64_t((int64_t(w) + 7) / 8) * uint64_t(h);
    bits = static_cast<uint8_t*>(std::malloc(rows + 3));
    if (!bits) return;
    std::memset(bits, 0, rows);
    // The size is stored only once the rows are clear.
    width = w;
    height = h;
}

GrBitmap::~GrBitmap() { std::free(bits); }

void GrBitmap::setBits(const uint8_t* data) {
    if (bits) std::memcpy(bits, data, size_t(rowBytes()) * size_t(height));
}
