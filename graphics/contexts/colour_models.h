#pragma once
// Colour policies: how a colour 0x00BBGGRR becomes a pixel value of one
// format and back. Each maps one colour by itself; dithering belongs to the
// operations that convert many.
#include <cstdint>

#include "graphics/contexts/gr_context.h"

// 5:6:5 in 16 bits; the low bits of each channel come back zero.
struct GrColors16 {
    static constexpr bool dithered = true;
    static constexpr uint32_t toPixel(GrColor c) {
        uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    }
    static constexpr GrColor toColor(uint32_t p) {
        return ((p >> 8) & 0xF8) | (((p >> 3) & 0xFC) << 8) | (((p << 3) & 0xF8) << 16);
    }
};

// 5:5:5 in 16 bits, bit 15 zero.
struct GrColors15 {
    static constexpr bool dithered = true;
    static constexpr uint32_t toPixel(GrColor c) {
        uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    }
    static constexpr GrColor toColor(uint32_t p) {
        return ((p >> 7) & 0xF8) | (((p >> 2) & 0xF8) << 8) | (((p << 3) & 0xF8) << 16);
    }
};

// 8:8:8 as 0x00RRGGBB (stored blue, green, red), on 3- and 4-byte pixels.
struct GrColors24 {
    static constexpr bool dithered = false;
    static constexpr uint32_t toPixel(GrColor c) {
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    static constexpr GrColor toColor(uint32_t p) { return toPixel(p & 0x00FFFFFF); }
};

// 32-bit colours kept as they are, bits 24-31 included.
struct GrColorsRGB {
    static constexpr bool dithered = false;
    static constexpr uint32_t toPixel(GrColor c) { return c; }
    static constexpr GrColor toColor(uint32_t p) { return p; }
};

// The 6x6x6 colour cube at indices 20-235 of the palette loaded at open;
// 0 is black and 255 white. NOT of a cube index is its complement.
struct GrColors8 {
    static constexpr bool dithered = true;
    static constexpr uint32_t level(uint32_t channel) { return (channel + 25) / 51; }
    static constexpr uint32_t toPixel(GrColor c) {
        return 20 + 36 * level((c >> 16) & 0xFF) + 6 * level((c >> 8) & 0xFF) + level(c & 0xFF);
    }
    static constexpr GrColor toColor(uint32_t p) {
        p &= 0xFF;
        if (p == 255) return 0x00FFFFFF;
        if (p < 20 || p > 235) return 0;  // never written by the layer
        uint32_t i = p - 20;
        return (i % 6) * 51 | ((i / 6) % 6) * 51 << 8 | (i / 36) * 51 << 16;
    }
};

// The sixteen standard VGA colours, 0x00BBGGRR.
extern const GrColor (&gr_vga_palette)[16];

// One standard colour index per 3:3:3 cell, index (B3 << 6) | (G3 << 3) | R3.
extern uint8_t gr_nearest16[512];
// Fills gr_nearest16, sampling each cell at its low corner.
void gr_build_nearest16();
// The standard colour nearest to the colour by squared distance; ties go to
// the lower index.
uint8_t gr_nearest_standard_color(GrColor colour);

// 16 standard colours: the planar screen and the 4-bit image (one index per
// byte; only the low four bits count).
struct GrColors4 {
    static constexpr bool dithered = true;
    static uint32_t toPixel(GrColor c) {
        return gr_nearest16[(((c >> 21) & 7) << 6) | (((c >> 13) & 7) << 3) | ((c >> 5) & 7)];
    }
    static GrColor toColor(uint32_t p) { return gr_vga_palette[p & 15]; }
};
