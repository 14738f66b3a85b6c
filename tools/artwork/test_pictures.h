#pragma once
// The PNG test pictures: one small picture per PNG colour form, each pixel
// given by a formula, so that a reader's result can be checked exactly.
#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

struct test_picture {
    std::string name;  // file name without ".png"
    uint32_t width, height;
    int colourType;  // PNG colour type: 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int bitDepth;    // 8 or 16
    bool interlaced;
};

inline const std::vector<test_picture>& test_pictures() {
    static const std::vector<test_picture> all = {
        {"palette-trns", 5, 3, 3, 8, false}, {"grey", 5, 3, 0, 8, false},  {"grey-alpha", 5, 3, 4, 8, false},
        {"rgb", 5, 3, 2, 8, false},          {"rgba", 5, 3, 6, 8, false},  {"rgb16", 5, 3, 2, 16, false},
        {"interlaced", 9, 7, 2, 8, true},
    };
    return all;
}

// The palette of the palette picture; entry 3 is fully transparent.
inline const uint8_t* test_palette() {
    static const uint8_t rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    return &rgb[0][0];
}

// The colour every reader must produce for (x, y), as R, G, B, A.
inline void test_pixel(const test_picture& p, uint32_t x, uint32_t y, uint8_t out[4]) {
    uint8_t grey = uint8_t(x * 40 + y * 10);
    switch (p.colourType) {
        case 3: {
            uint32_t index = (x + y) % 4;
            for (int c = 0; c < 3; ++c) out[c] = test_palette()[index * 3 + c];
            out[3] = index == 3 ? 0 : 255;
            return;
        }
        case 0:
        case 4:
            out[0] = out[1] = out[2] = grey;
            out[3] = p.colourType == 4 ? uint8_t(255 - x * 30) : 255;
            return;
        default:
            out[0] = uint8_t(x * 25);
            out[1] = uint8_t(y * 35);
            out[2] = uint8_t(200 - x * 5 - y);
            out[3] = p.colourType == 6 ? uint8_t(100 + x * 20) : 255;
            return;
    }
}

}  // namespace artwork
