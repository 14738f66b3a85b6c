/*
 * Draws pixels, runs, stippled spans and columns on the planar VGA screen by programming the
 * graphics controller. Writes go through a bit mask naming which of a byte's eight pixels may
 * change, and walkRun cuts a run into masked edge bytes and the whole bytes between them. The
 * controller's registers are shared state: write mode 2 must already be selected, and inverting
 * code switches to XOR and back to replace, which the plain writes rely on.
 */
#include "graphics/contexts/planar_surface.h"

#include "platform/fbdev/fb_ops.h"
#include "platform/fbdev/vga_registers.h"

namespace {

void controller(vga_gc_register index, uint8_t value) {
    gr_vga().outw(vga_gc_word(index, value), vga_gc_index_port);
}

// One byte through a mask, after the latch read that keeps the other
// pixels of the byte.
void maskedWrite(uint8_t* at, uint8_t mask, uint8_t value) {
    controller(vga_bit_mask, mask);
    gr_vga().read(at);
    gr_vga().write(at, value);
}

// Splits the run into its first byte, its whole bytes and its last byte.
// The first byte is always written through a mask, even when the run starts
// on a byte boundary.
template <class Partial, class Whole>
void walkRun(uint8_t* row, int32_t x, int32_t count, Partial&& partial, Whole&& whole) {
    int32_t offset = x & 7;
    // For x = 5 and count = 20 the first byte takes 3 pixels under mask 0x07, two whole bytes
    // follow from x = 8, and the pixel left at x = 24 gets mask 0x80. A run within one byte is
    // placed by the shift: x = 3, count = 2 gives 0x18.
    int32_t n = std::min(8 - offset, count);
    partial(row + (x >> 3), uint8_t(((1u << n) - 1) << (8 - offset - n)));
    x += n;
    count -= n;
    if (count >= 8) {
        whole(row + (x >> 3), count >> 3);
        x += count & ~7;
        count &= 7;
    }
    if (count > 0) partial(row + (x >> 3), uint8_t(0xFF << (8 - count)));
}

}  // namespace

void GrSurface4::selectWriteMode2() { controller(vga_mode, 2); }
// The logical function sits in bits 3 and 4 of this register, hence the shift; the rotate count
// below stays 0.
void GrSurface4::selectXor() { controller(vga_data_rotate, vga_xor << 3); }
void GrSurface4::selectReplace() { controller(vga_data_rotate, vga_replace); }

void GrSurface4::storePixel(uint8_t* row, int32_t x, Pixel p) {
    maskedWrite(row + (x >> 3), uint8_t(0x80 >> (x & 7)), p);
}

void GrSurface4::copyIn(uint8_t* row, int32_t x, const uint8_t* from, int32_t n) {
    for (int32_t i = 0; i < n; ++i) storePixel(row, x + i, from[i]);
}

void GrSurface4::writeSpan(uint8_t* row, int32_t x, int32_t count, uint8_t colour) {
    walkRun(
        row, x, count, [colour](uint8_t* at, uint8_t mask) { maskedWrite(at, mask, colour); },
        [colour](uint8_t* at, int32_t bytes) {
            // Whole bytes need no latches: every pixel takes the colour.
            controller(vga_bit_mask, 0xFF);
            gr_vga().fill(at, colour, size_t(bytes));
        });
}

void GrSurface4::invertSpan(uint8_t* row, int32_t x, int32_t count) {
    selectXor();
    walkRun(
        row, x, count, [](uint8_t* at, uint8_t mask) { maskedWrite(at, mask, 0xFF); },
        [](uint8_t* at, int32_t bytes) {
            // The masked first byte has narrowed the bit mask, so it is opened for all eight
            // pixels. XOR combines with the latches, so each byte needs its own read and a plain
            // fill would not do.
            controller(vga_bit_mask, 0xFF);
            for (int32_t i = 0; i < bytes; ++i) {
                gr_vga().read(at + i);
                gr_vga().write(at + i, 0xFF);
            }
        });
    selectReplace();
}

void GrSurface4::plotPixel(uint8_t* row, int32_t x, uint8_t rowByte, uint8_t transparent, int32_t function,
                           Pixel fg, Pixel bg) {
    // Stipple and screen number their bits in opposite directions: x = 10 tests bit 2 of rowByte
    // but writes bit 0x20 of byte 1.
    bool bit = (rowByte >> (x & 7)) & 1;
    uint8_t* at = row + (x >> 3);
    uint8_t mask = uint8_t(0x80 >> (x & 7));
    if (function == gr_function_copy) {
        if (bit)
            maskedWrite(at, mask, fg);
        else if (!transparent)
            maskedWrite(at, mask, bg);
    } else if (bit || !transparent) {
        selectXor();
        maskedWrite(at, mask, 0xFF);
        selectReplace();
    }
}

void GrSurface4::fillSpan(uint8_t* row, int32_t x, int32_t count, uint8_t rowByte, uint8_t flag, int32_t fn) {
    if (fn == gr_function_copy) {
        if (rowByte == 0xFF) {
            writeSpan(row, x, count, foreground);
            return;
        }
        if (rowByte == 0) {
            if (!flag) writeSpan(row, x, count, background);
            return;
        }
    } else if (rowByte == 0xFF || !flag) {
        // With an opaque stipple the 0-bits invert too, so the pattern no longer matters and the
        // whole run flips.
        invertSpan(row, x, count);
        return;
    }
    for (int32_t i = 0; i < count; ++i) plotPixel(row, x + i, rowByte, flag, fn, foreground, background);
}

void GrSurface4::fillRegionRow(uint8_t* row, const GrRegion& region, const GrRect& rowRect) {
    gr_for_region_row(region, rowRect, stipple, [&](int32_t x1, int32_t x2, uint8_t rowByte) {
        fillSpan(row, x1, x2 - x1, rowByte, transparent, function);
    });
}

void GrSurface4::fillColumn(int32_t x, int32_t y, int32_t count, Pixel fg, Pixel bg) {
    // The column never changes, so one mask serves every row; only the stipple row moves, with the
    // absolute y.
    uint8_t mask = uint8_t(0x80 >> (x & 7));
    for (int32_t i = 0; i < count; ++i) {
        int32_t yi = y + i;
        bool bit = (stipple[yi & 7] >> (x & 7)) & 1;
        if (bit)
            maskedWrite(rowAddress(yi) + (x >> 3), mask, fg);
        else if (!transparent)
            maskedWrite(rowAddress(yi) + (x >> 3), mask, bg);
    }
}
