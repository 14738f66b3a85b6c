#pragma once
// A context base joined with a packed pixel format: the pixel routines that
// every drawing operation writes through.
//
// The pixel rule, for the pixel at absolute x with stipple row byte s and
// bit = (s >> (x & 7)) & 1: the copy function writes the foreground for a
// 1-bit and the background for a 0-bit unless the transparent flag is set;
// any other function inverts the pixel, except a 0-bit under the flag.
#include <cstdint>

#include "graphics/contexts/context_bases.h"
#include "graphics/contexts/pixel_surfaces.h"

template <class Base, class S>
class GrGenericSurface : public Base, public S {
public:
    using Pixel = typename S::Pixel;
    static constexpr bool is_planar = false;

    using Base::Base;

    static void plotPixel(uint8_t* row, int32_t x, uint8_t rowByte, uint8_t transparent, int32_t function,
                          Pixel fg, Pixel bg) {
        bool bit = (rowByte >> (x & 7)) & 1;
        if (function == gr_function_copy) {
            if (bit)
                S::storePixel(row, x, fg);
            else if (!transparent)
                S::storePixel(row, x, bg);
        } else if (bit || !transparent) {
            S::invertPixel(row, x);
        }
    }

    // count >= 1 pixels from x rightwards; solid and inverted runs skip the
    // per-pixel rule.
    void fillSpan(uint8_t* row, int32_t x, int32_t count, uint8_t rowByte, uint8_t transparent,
                  int32_t function) {
        if (function == gr_function_copy) {
            if (rowByte == 0xFF) {
                S::fillRun(row, x, count, foreground);
                return;
            }
            if (rowByte == 0) {
                if (!transparent) S::fillRun(row, x, count, background);
                return;
            }
        } else if (rowByte == 0xFF || !transparent) {
            S::invertRun(row, x, count);
            return;
        }
        for (int32_t i = 0; i < count; ++i)
            plotPixel(row, x + i, rowByte, transparent, function, foreground, background);
    }

    // The part of the region on the row of rowRect, through the stipple,
    // the transparent flag and the raster function.
    void fillRegionRow(uint8_t* row, const GrRegion& region, const GrRect& rowRect) {
        gr_for_region_row(region, rowRect, this->stipple, [&](int32_t x1, int32_t x2, uint8_t rowByte) {
            fillSpan(row, x1, x2 - x1, rowByte, this->transparent, function);
        });
    }

    // count pixels downwards through the stipple; the raster function is
    // not consulted.
    void fillColumn(int32_t x, int32_t y, int32_t count, Pixel fg, Pixel bg) {
        for (int32_t i = 0; i < count; ++i) {
            int32_t yi = y + i;
            bool bit = (this->stipple[yi & 7] >> (x & 7)) & 1;
            if (bit)
                S::storePixel(this->rowAddress(yi), x, fg);
            else if (!this->transparent)
                S::storePixel(this->rowAddress(yi), x, bg);
        }
    }

    // Image transfer: n pixels of the image's bytes to and from a row, and
    // one pixel (the masked transfer).
    static void copyIn(uint8_t* row, int32_t x, const uint8_t* from, int32_t n) {
        std::memcpy(row + ptrdiff_t(x) * S::bytes, from, size_t(n) * S::bytes);
    }
    static void copyOut(const uint8_t* row, int32_t x, uint8_t* to, int32_t n) {
        std::memcpy(to, row + ptrdiff_t(x) * S::bytes, size_t(n) * S::bytes);
    }
    static void copyPixelIn(uint8_t* row, int32_t x, const uint8_t* from) {
        std::memcpy(row + ptrdiff_t(x) * S::bytes, from, S::bytes);
    }

    // Kept in the format's pixel width.
    Pixel foreground = 0;
    Pixel background = Pixel(~Pixel(0));
    int32_t function = gr_function_copy;
};
