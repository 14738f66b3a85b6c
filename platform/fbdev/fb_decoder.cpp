/*
 * Finds a pixel's colour in two steps: raw() gathers the stored bits from planes or packed bytes,
 * and pixel() maps them according to the depth. Neither checks x and y, so callers stay below
 * width() and height(). Header and memory are borrowed and must outlive the decoder.
 */
#include "platform/fbdev/fb_decoder.h"

#include "platform/fbdev/vga_registers.h"

namespace {

uint32_t channel(uint32_t v, const fb_channel& c) {
    uint32_t bits = (v >> c.offset) & ((1u << c.length) - 1);
    return c.length <= 8 ? (bits << (8 - c.length)) & 0xFF : bits >> (c.length - 8);
}

}  // namespace

fb_decoder::fb_decoder(const fb_file_header& header, const uint8_t* memory) : h_(header), memory_(memory) {}

uint32_t fb_decoder::raw(uint32_t x, uint32_t y) const {
    if (h_.bits_per_pixel == 4) {
        uint64_t at = uint64_t(y) * ((h_.xres + 7) / 8) + (x >> 3);
        uint32_t index = 0;
        // Plane p supplies bit p of the index, with the leftmost pixel in bit 7: x = 10 reads bit
        // 5 of byte 1.
        for (unsigned p = 0; p < 4; ++p)
            index |= ((memory_[uint64_t(p) * h_.smem_len + at] >> (7 - (x & 7))) & 1u) << p;
        return index;
    }
    unsigned bytes = h_.bits_per_pixel / 8;
    const uint8_t* at = memory_ + uint64_t(y) * h_.line_length + uint64_t(x) * bytes;
    uint32_t v = 0;
    for (unsigned i = 0; i < bytes; ++i) v |= uint32_t(at[i]) << (8 * i);
    return v;
}

uint32_t fb_decoder::pixel(uint32_t x, uint32_t y) const {
    uint32_t v = raw(x, y);
    switch (h_.bits_per_pixel) {
    case 4: return vga_standard_colors[v];
    case 8: {
        if (h_.cmap_len == 0) return v | (v << 8) | (v << 16);
        // The map is indexed by the pixel value itself, not relative to cmap_start.
        if (v < h_.cmap_start || v >= h_.cmap_start + h_.cmap_len) return 0;
        return uint32_t(h_.cmap_red[v] >> 8) | uint32_t(h_.cmap_green[v] >> 8) << 8 |
               uint32_t(h_.cmap_blue[v] >> 8) << 16;
    }
    default: return channel(v, h_.red) | channel(v, h_.green) << 8 | channel(v, h_.blue) << 16;
    }
}
