#pragma once
#include <cstdint>

// A 1-bit mask. Rows of (width + 7) / 8 bytes, top to bottom; pixel x of a
// row is bit (x & 7) of byte x / 8: bit 0 is the leftmost pixel of a byte
// (the reverse of the planar screen, where 0x80 is). Three spare bytes follow
// the last row, so that readers may fetch a few bytes past a row's end.
class GrBitmap {
public:
    // 0 x 0 without bits when either side is below 1 or the bits cannot be
    // allocated.
    GrBitmap(int32_t width, int32_t height);
    ~GrBitmap();
    GrBitmap(const GrBitmap&) = delete;
    GrBitmap& operator=(const GrBitmap&) = delete;

    // Copies rowBytes() x height bytes.
    void setBits(const uint8_t* data);
    int32_t rowBytes() const { return int32_t((int64_t(width) + 7) / 8); }
    bool pixel(int32_t x, int32_t y) const { return (bits[y * rowBytes() + x / 8] >> (x & 7)) & 1; }

    int32_t width;
    int32_t height;
    uint8_t* bits;
};
