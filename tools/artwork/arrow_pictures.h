#pragma once
// The arrow button's skins: per direction (down, up, left, right) a 15 x 64
// RGBA background and a small glyph, each four rows stacked: normal, hot,
// pressed, disabled. Backgrounds are a light-blue face inside a one-pixel
// white margin; glyphs a solid triangle, 7 x 6 a row pointing up or down,
// 6 x 7 pointing left or right, kept as indexes of a four-entry palette
// whose entry 0 is transparent.
#include "tools/artwork/skin_pictures.h"

#include <cstdint>
#include <vector>

namespace artwork {

struct arrow_glyph {
    int width = 0, height = 0;
    std::vector<uint8_t> indexes;  // one palette index per pixel, row by row
    std::vector<rgba> palette;     // four entries, entry 0 transparent
    // The same picture as a sheet of four frames, for probes.
    sheet as_sheet() const;
};

struct arrow_pair {
    sheet background;
    arrow_glyph glyph;
};

// Down, up, left, right.
std::vector<arrow_pair> arrow_pairs();

}  // namespace artwork
