/*
 * Fills the caller's three channel arrays: black first, then the cube and white over it.
 */
#include "graphics/screen/cube_palette.h"

void gr_fill_cube_palette(uint16_t* red, uint16_t* green, uint16_t* blue) {
    for (unsigned i = 0; i < 256; ++i) red[i] = green[i] = blue[i] = 0;
    for (unsigned b = 0; b < 6; ++b) {
        for (unsigned g = 0; g < 6; ++g) {
            for (unsigned r = 0; r < 6; ++r) {
                // Red 4, green 3, blue 2 give 20 + 72 + 18 + 4 = 114.
                unsigned i = 20 + 36 * b + 6 * g + r;
                red[i] = uint16_t(r * 0x3300);
                green[i] = uint16_t(g * 0x3300);
                blue[i] = uint16_t(b * 0x3300);
            }
        }
    }
    red[255] = green[255] = blue[255] = 0xFFFF;
}
