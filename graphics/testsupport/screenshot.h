#pragma once
#include "platform/fbdev/fbdev_standin.h"

#include <cstdint>
#include <string>
#include <vector>

// What a stand-in screen shows, for tests: single pixels, a checksum of a
// rectangle, and a PNG for a person to look at.
namespace grtest {

// The colour at (x, y) as 0x00BBGGRR, decoded as fbshot decodes it.
uint32_t screen_pixel(const fbdev_standin& screen, uint32_t x, uint32_t y);
// CRC-32 of the decoded colours of [x1, x2) x [y1, y2), row by row, each
// colour as four little-endian bytes.
uint32_t screen_crc(const fbdev_standin& screen, uint32_t x1, uint32_t y1, uint32_t x2, uint32_t y2);
// Writes the whole screen to $TEST_OUTPUT_DIR/<suite>.<test>.png (a name
// suffix is added before .png when given) and returns the path; a failure
// fails the test.
std::string save_screenshot(const fbdev_standin& screen, const std::string& suffix = "");

// A PNG read back as 0x00BBGGRR colours.
struct png_picture {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> colours;
    std::string error;  // empty when it was read
    uint32_t at(uint32_t x, uint32_t y) const { return colours[size_t(y) * width + x]; }
};
png_picture read_png(const std::string& path);

}  // namespace grtest
