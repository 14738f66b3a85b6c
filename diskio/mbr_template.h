#pragma once
#include <cstdint>
#include <span>

namespace diskio_detail {
extern const unsigned char mbr_template_image[512];
}

// The MBR boot code of every MBR the model writes: a whole sector image ending in 55 AA. Its first
// 426 bytes (up to the extension record) are what goes into an MBR; the
// disk address packet of the enhanced disk services starts at 0x1A0.
inline std::span<const uint8_t, 512> mbr_template() {
    return std::span<const uint8_t, 512>(diskio_detail::mbr_template_image, 512);
}
