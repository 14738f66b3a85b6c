#pragma once
// The tree list's expand box: two 9 x 9 squares stacked, the collapsed box
// with a plus above the expanded box with a minus, as palette indexes.
#include <cstdint>
#include <vector>

namespace artwork {

struct palette_picture {
    uint32_t width = 0, height = 0;
    std::vector<std::vector<uint8_t>> rows;  // one palette index per pixel
    std::vector<uint8_t> palette;            // red, green, blue per entry
};

palette_picture tree_box();

}  // namespace artwork
