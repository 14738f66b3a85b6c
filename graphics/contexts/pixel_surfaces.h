#pragma once
// Pixel access of the packed formats: 1, 2, 3 and 4 bytes per pixel, row
// by row from a row address. Stores go through memcpy, so rows need no
// alignment. The run writers are the fast paths of fillSpan: they end
// exactly at the run's end and touch nothing beside it.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gr_pixel_bytes {

template <class T>
inline T load(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
template <class T>
inline void store(uint8_t* at, T v) {
    std::memcpy(at, &v, sizeof v);
}
// Flips every bit of n bytes, eight at a time where it can.
// Stores a 64-bit pattern over n bytes (n a multiple of the pattern's
// period), then the rest byte-wise from the pattern.
inline void fillWords(uint8_t* at, size_t n, uint64_t pattern) {
    for (; n >= 32; at += 32, n -= 32) {
        store<uint64_t>(at, pattern);
        store<uint64_t>(at + 8, pattern);
        store<uint64_t>(at + 16, pattern);
        store<uint64_t>(at + 24, pattern);
    }
    for (; n >= 8; at += 8, n -= 8) store<uint64_t>(at, pattern);
    for (; n > 0; ++at, --n, pattern >>= 8) *at = uint8_t(pattern);
}
inline void invertBytes(uint8_t* at, size_t n) {
    for (; n >= 8; at += 8, n -= 8) store<uint64_t>(at, ~load<uint64_t>(at));
    for (; n > 0; ++at, --n) *at = uint8_t(~*at);
}

}  // namespace gr_pixel_bytes

struct GrSurface8 {
    using Pixel = uint8_t;
    static constexpr int bytes = 1;
    static Pixel loadPixel(const uint8_t* row, int32_t x) { return row[x]; }
    static void storePixel(uint8_t* row, int32_t x, Pixel p) { row[x] = p; }
    static void invertPixel(uint8_t* row, int32_t x) { row[x] = uint8_t(~row[x]); }
    static void fillRun(uint8_t* row, int32_t x, int32_t count, Pixel p) {
        std::memset(row + x, p, size_t(count));
    }
    static void invertRun(uint8_t* row, int32_t x, int32_t count) {
        gr_pixel_bytes::invertBytes(row + x, size_t(count));
    }
};

struct GrSurface16 {
    using Pixel = uint16_t;
    static constexpr int bytes = 2;
    static Pixel loadPixel(const uint8_t* row, int32_t x) {
        return gr_pixel_bytes::load<uint16_t>(row + 2 * ptrdiff_t(x));
    }
    static void storePixel(uint8_t* row, int32_t x, Pixel p) {
        gr_pixel_bytes::store<uint16_t>(row + 2 * ptrdiff_t(x), p);
    }
    static void invertPixel(uint8_t* row, int32_t x) { storePixel(row, x, Pixel(~loadPixel(row, x))); }
    // Pairs of pixels as 32-bit words, from the first word boundary on.
    static void fillRun(uint8_t* row, int32_t x, int32_t count, Pixel p) {
        uint8_t* at = row + 2 * ptrdiff_t(x);
        if ((reinterpret_cast<uintptr_t>(at) & 2) && count > 0) {
            gr_pixel_bytes::store<uint16_t>(at, p);
            at += 2;
            --count;
        }
        uint64_t pair = uint32_t(p) | uint32_t(p) << 16;
        gr_pixel_bytes::fillWords(at, size_t(count) * 2, pair | pair << 32);
    }
    static void invertRun(uint8_t* row, int32_t x, int32_t count) {
        gr_pixel_bytes::invertBytes(row + 2 * ptrdiff_t(x), size_t(count) * 2);
    }
};

// Bytes 3x, 3x+1, 3x+2: blue, green, red, the low three bytes of the pixel.
struct GrSurface24 {
    using Pixel = uint32_t;
    static constexpr int bytes = 3;
    static Pixel loadPixel(const uint8_t* row, int32_t x) {
        const uint8_t* at = row + 3 * ptrdiff_t(x);
        return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16;
    }
    static void storePixel(uint8_t* row, int32_t x, Pixel p) {
        uint8_t* at = row + 3 * ptrdiff_t(x);
        at[0] = uint8_t(p);
        at[1] = uint8_t(p >> 8);
        at[2] = uint8_t(p >> 16);
    }
    static void invertPixel(uint8_t* row, int32_t x) {
        uint8_t* at = row + 3 * ptrdiff_t(x);
        at[0] ^= 0xFF;
        at[1] ^= 0xFF;
        at[2] ^= 0xFF;
    }
    // Four pixels are three 32-bit words of the rotating pattern BGRB GRBG
    // RBGR, written once the run reaches a word boundary.
    static void fillRun(uint8_t* row, int32_t x, int32_t count, Pixel p) {
        for (; count > 0 && (reinterpret_cast<uintptr_t>(row + 3 * ptrdiff_t(x)) & 3); ++x, --count)
            storePixel(row, x, p);
        uint32_t v = p & 0x00FFFFFF;
        uint32_t w0 = v | v << 24, w1 = v >> 8 | v << 16, w2 = v >> 16 | v << 8;
        uint8_t* at = row + 3 * ptrdiff_t(x);
        for (; count >= 4; at += 12, count -= 4, x += 4) {
            gr_pixel_bytes::store<uint32_t>(at, w0);
            gr_pixel_bytes::store<uint32_t>(at + 4, w1);
            gr_pixel_bytes::store<uint32_t>(at + 8, w2);
        }
        for (; count > 0; ++x, --count) storePixel(row, x, p);
    }
    static void invertRun(uint8_t* row, int32_t x, int32_t count) {
        gr_pixel_bytes::invertBytes(row + 3 * ptrdiff_t(x), size_t(count) * 3);
    }
};

struct GrSurface32 {
    using Pixel = uint32_t;
    static constexpr int bytes = 4;
    static Pixel loadPixel(const uint8_t* row, int32_t x) {
        return gr_pixel_bytes::load<uint32_t>(row + 4 * ptrdiff_t(x));
    }
    static void storePixel(uint8_t* row, int32_t x, Pixel p) {
        gr_pixel_bytes::store<uint32_t>(row + 4 * ptrdiff_t(x), p);
    }
    static void invertPixel(uint8_t* row, int32_t x) { storePixel(row, x, ~loadPixel(row, x)); }
    static void fillRun(uint8_t* row, int32_t x, int32_t count, Pixel p) {
        gr_pixel_bytes::fillWords(row + 4 * ptrdiff_t(x), size_t(count) * 4, uint64_t(p) | uint64_t(p) << 32);
    }
    static void invertRun(uint8_t* row, int32_t x, int32_t count) {
        gr_pixel_bytes::invertBytes(row + 4 * ptrdiff_t(x), size_t(count) * 4);
    }
};
