#pragma once
#include "platform/fbdev/fb_file.h"

#include <cstdint>

// Reads the colour a screen shows at a pixel, from a frame-buffer file's
// header and memory, as 0x00BBGGRR:
// - 4 bits: the colour index from the four planes, through the sixteen
//   standard VGA colours;
// - 8 bits: the index through the loaded colour map's high bytes, or a grey
//   ramp while no map has been loaded;
// - 16, 24 and 32 bits: each channel by the header's offset and length,
//   scaled to 8 bits the way the graphics layer reads it back
//   (v << (8 - length), low bits zero).
// The header must have passed fb_file_check_decodable.
class fb_decoder {
public:
    fb_decoder(const fb_file_header& header, const uint8_t* memory);
    uint32_t pixel(uint32_t x, uint32_t y) const;
    uint32_t width() const { return h_.xres; }
    uint32_t height() const { return h_.yres; }

private:
    uint32_t raw(uint32_t x, uint32_t y) const;

    const fb_file_header& h_;
    const uint8_t* memory_;
};
