#include "tools/artwork/tree_box.h"

namespace artwork {

namespace {

constexpr uint32_t kSquare = 9;
// Palette entries: the border, its corner pixels, the mark, then one shade
// per interior row.
constexpr uint8_t kBorder = 0, kCorner = 1, kMark = 2, kFirstShade = 3;
constexpr uint32_t kShades = kSquare - 2;

void square(palette_picture& p, uint32_t top, bool plus) {
    const uint32_t mid = kSquare / 2;
    for (uint32_t y = 0; y < kSquare; ++y) {
        std::vector<uint8_t>& row = p.rows[top + y];
        for (uint32_t x = 0; x < kSquare; ++x) {
            const bool edgeX = x == 0 || x == kSquare - 1, edgeY = y == 0 || y == kSquare - 1;
            uint8_t c;
            if (edgeX && edgeY)
                c = kCorner;
            else if (edgeX || edgeY)
                c = kBorder;
            else
                c = uint8_t(kFirstShade + (y - 1));
            // Bars of 5 pixels centred in the square.
            const bool across = y == mid && x >= mid - 2 && x <= mid + 2;
            const bool down = plus && x == mid && y >= mid - 2 && y <= mid + 2;
            if (across || down) c = kMark;
            row[x] = c;
        }
    }
}

}  // namespace

palette_picture tree_box() {
    palette_picture p;
    p.width = kSquare;
    p.height = 2 * kSquare;
    p.rows.assign(p.height, std::vector<uint8_t>(p.width, 0));
    p.palette = {120, 152, 181, 176, 194, 211, 0, 0, 0};
    // White at the top to a light beige at the bottom.
    const int top[3] = {255, 255, 255}, bottom[3] = {192, 183, 166};
    for (uint32_t i = 0; i < kShades; ++i)
        for (int c = 0; c < 3; ++c)
            p.palette.push_back(uint8_t(top[c] + (bottom[c] - top[c]) * int(i) / int(kShades - 1)));
    square(p, 0, true);
    square(p, kSquare, false);
    return p;
}

}  // namespace artwork
