#pragma once
// The 16-colour VGA planar screen: four bit planes behind the graphics
// controller, reached only through gr_vga(). Pixel x of a row is bit
// 0x80 >> (x & 7) of byte x >> 3 (the opposite of the stipple's order).
//
// Every planar drawing operation selects write mode 2 inside its cursor
// bracket before it writes: the low four bits of a byte written are then the
// colour, stored in all planes at the bit positions of the bit mask. A
// masked write follows a latch read, so that the unmasked pixels keep their
// colours. The bit mask is left as the last write set it.
#include <cstdint>

#include "graphics/contexts/context_bases.h"

class GrSurface4 : public GrScreenContextBase {
public:
    using Pixel = uint8_t;
    static constexpr bool is_planar = true;
    static constexpr int bytes = 1;  // one colour index per byte in images

    using GrScreenContextBase::GrScreenContextBase;

    // Write mode 2, as every planar operation starts.
    static void selectWriteMode2();
    // The data-rotate function: XOR for inverting writes, then back to
    // replace.
    static void selectXor();
    static void selectReplace();

    // One pixel in the colour p (low four bits).
    static void storePixel(uint8_t* row, int32_t x, Pixel p);
    // Image transfer: n colour indices written pixel by pixel. Nothing is
    // read back from the planes: copyOut leaves the image as it is.
    static void copyIn(uint8_t* row, int32_t x, const uint8_t* from, int32_t n);
    static void copyOut(const uint8_t*, int32_t, uint8_t*, int32_t) {}
    static void copyPixelIn(uint8_t* row, int32_t x, const uint8_t* from) { storePixel(row, x, *from); }

    static void plotPixel(uint8_t* row, int32_t x, uint8_t rowByte, uint8_t transparent, int32_t function,
                          Pixel fg, Pixel bg);
    void fillSpan(uint8_t* row, int32_t x, int32_t count, uint8_t rowByte, uint8_t transparent,
                  int32_t function);
    void fillRegionRow(uint8_t* row, const GrRegion& region, const GrRect& rowRect);
    void fillColumn(int32_t x, int32_t y, int32_t count, Pixel fg, Pixel bg);

    // count pixels from x in one colour: a partial first byte, whole bytes
    // by a plain fill, a partial last byte.
    static void writeSpan(uint8_t* row, int32_t x, int32_t count, uint8_t colour);
    // The same three parts XORed with colour 15 under the XOR function,
    // which is put back to replace at the end.
    static void invertSpan(uint8_t* row, int32_t x, int32_t count);

    Pixel foreground = 0;
    Pixel background = 0xFF;
    int32_t function = gr_function_copy;
};
