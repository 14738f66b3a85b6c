#pragma once
#include <cstdint>

// The 8-bit screen's colour map, 256 entries per channel: 0 black; 20 to 235
// the 6x6x6 cube, entry 20 + 36b + 6g + r holding r, g, b x 0x3300; 255
// white (what inverting black gives). The entries the colour model never
// produces (1-19, 236-254) are black.
void gr_fill_cube_palette(uint16_t* red, uint16_t* green, uint16_t* blue);
