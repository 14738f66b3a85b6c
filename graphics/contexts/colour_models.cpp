/*
 * Finds the nearest of sixteen palette colours by squared channel distance and tabulates the
 * answers for 512 coarse colours; gr_nearest16 holds only zeros until gr_build_nearest16 has run.
 */
#include "graphics/contexts/colour_models.h"

#include "platform/fbdev/vga_registers.h"

const GrColor (&gr_vga_palette)[16] = vga_standard_colors;
uint8_t gr_nearest16[512];

uint8_t gr_nearest_standard_color(GrColor colour) {
    auto distance = [colour](GrColor other) {
        int32_t d = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int32_t c = int32_t((colour >> shift) & 0xFF) - int32_t((other >> shift) & 0xFF);
            d += c * c;
        }
        return d;
    };
    uint8_t best = 0;
    // Index 0 is measured as black, without reading the palette, so entry 0 must stay black.
    int32_t best_distance = distance(0);
    for (uint8_t k = 1; k < 16; ++k) {
        int32_t d = distance(gr_vga_palette[k]);
        if (d < best_distance) {
            best = k;
            best_distance = d;
        }
    }
    return best;
}

void gr_build_nearest16() {
    for (uint32_t i = 0; i < 512; ++i) {
        // Channels run from 0 to 7 * 32 = 224.
        uint32_t r = (i & 7) * 32, g = ((i >> 3) & 7) * 32, b = ((i >> 6) & 7) * 32;
        gr_nearest16[i] = gr_nearest_standard_color(r | g << 8 | b << 16);
    }
}
