/*
 * Turns a format name and a screen size into a full layout: the name picks depth and channel
 * positions, from which row length and memory size follow.
 */
#include "platform/fbdev/fbdev_config.h"

#include <algorithm>

std::optional<fb_layout> fbdev_layout(const std::string& name, uint32_t width, uint32_t height) {
    fb_layout l;
    l.xres = width;
    l.yres = height;
    auto channels = [&](fb_channel r, fb_channel g, fb_channel b, fb_channel t = {}) {
        l.red = r;
        l.green = g;
        l.blue = b;
        l.transp = t;
    };
    if (name == "4") {
        l.bits_per_pixel = 4;
        channels({0, 4}, {0, 4}, {0, 4});
        // This is the reported length, not the stride of a plane. At 640x480 it is 320, while a
        // plane needs 80 * 480 = 38400 bytes and is raised to 65536; at 1024x768 it needs 98304.
        l.line_length = width / 2;
        // One plane holds a row in width / 8 bytes; the planar window is 64 KiB.
        l.smem_len = std::max<uint32_t>(65536, (width / 8) * height);
        return l;
    }
    if (name == "8") {
        l.bits_per_pixel = 8;
        channels({0, 8}, {0, 8}, {0, 8});
    } else if (name == "15") {
        // The 15 colour bits occupy a 16-bit pixel, so rows count two bytes per pixel.
        l.bits_per_pixel = 16;
        channels({10, 5}, {5, 5}, {0, 5});
    } else if (name == "16") {
        l.bits_per_pixel = 16;
        channels({11, 5}, {5, 6}, {0, 5});
    } else if (name == "24") {
        l.bits_per_pixel = 24;
        channels({16, 8}, {8, 8}, {0, 8});
    } else if (name == "32") {
        l.bits_per_pixel = 32;
        channels({16, 8}, {8, 8}, {0, 8});
    } else if (name == "32a") {
        l.bits_per_pixel = 32;
        channels({16, 8}, {8, 8}, {0, 8}, {24, 8});
    } else {
        return std::nullopt;
    }
    // Rows are packed without padding: 800 pixels at "24" take 2400 bytes.
    l.line_length = width * (l.bits_per_pixel / 8);
    l.smem_len = l.line_length * height;
    return l;
}
