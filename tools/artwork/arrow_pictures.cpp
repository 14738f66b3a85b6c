/*
 * Draws the arrow button skins from a table of colours and two character pictures. Each background
 * and glyph stacks four looks in the same order, so a row number means the same look in both. The
 * up and right glyphs are mirrored from the down and left ones, and glyphs stay palette indexes
 * until as_sheet looks up the colours.
 */
#include "tools/artwork/arrow_pictures.h"

#include <algorithm>
#include <string_view>

namespace artwork {

namespace {

constexpr int ROWS = 4;

// Exact on a 5-6-5 screen.
rgba exact(int r, int g, int b) {
    // Rounds to the nearest multiple of step and caps at the highest one. With step 8, 212 becomes
    // 216, and 255 would round to 256 but is capped at 248.
    auto q = [](int v, int step) { return uint8_t(std::clamp((v + step / 2) / step * step, 0, 256 - step)); };
    return {q(r, 8), q(g, 4), q(b, 8), 255};
}

rgba blend(rgba a, rgba b, int num, int den) {
    // Integer steps from a (num 0) to b (num equal to den). From 232 to 200 at 5 of 11 this gives
    // 218, which exact turns into 216.
    auto m = [&](int x, int y) { return x + (y - x) * num / den; };
    return exact(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b));
}

struct face_look {
    rgba rim, top, bottom;
};

// Normal, hot, pressed, disabled.
const face_look looks[ROWS] = {
    {exact(168, 192, 240), exact(232, 240, 255), exact(200, 216, 248)},
    {exact(80, 128, 224), exact(248, 252, 255), exact(216, 232, 255)},
    {exact(80, 112, 192), exact(160, 184, 232), exact(128, 156, 216)},
    {exact(216, 212, 200), exact(244, 240, 232), exact(232, 228, 216)},
};

sheet background() {
    const int w = 15, fh = 16;
    sheet s(w, fh * ROWS, ROWS, true);
    const rgba white{255, 255, 255, 255};
    for (int row = 0; row < ROWS; ++row) {
        const face_look& l = looks[row];
        for (int y = 0; y < fh; ++y)
            for (int x = 0; x < w; ++x) {
                rgba c;
                const bool margin = x == 0 || y == 0 || x == w - 1 || y == fh - 1;
                const bool rim = x == 1 || y == 1 || x == w - 2 || y == fh - 2;
                const bool corner = (x == 1 || x == w - 2) && (y == 1 || y == fh - 2);
                // The rim's four corner pixels are painted like the margin, which rounds the face.
                if (margin || corner)
                    c = white;
                else if (rim)
                    c = l.rim;
                else
                    c = blend(l.top, l.bottom, y - 2, fh - 5);
                s.at(x, row * fh + y) = c;
            }
    }
    return s;
}

// One row of the glyph; '#' is the triangle.
const std::vector<const char*> down_rows = {".......", "#######", ".#####.", "..###..", "...#...", "......."};
const std::vector<const char*> left_rows = {"....#.", "...##.", "..###.", ".####.", "..###.", "...##.", "....#."};

arrow_glyph glyph(const std::vector<const char*>& rows, bool flipRows, bool flipColumns) {
    arrow_glyph g;
    g.height = int(rows.size()) * ROWS;
    // Taken from the first string, so all strings of a picture must be equally long.
    g.width = int(std::string_view(rows[0]).size());
    // The triangle's colour while usable and when disabled.
    g.palette = {rgba{0, 0, 0, 0}, rgba{0x4D, 0x61, 0x85, 255}, rgba{0xC9, 0xC9, 0xC2, 255}, rgba{0, 0, 0, 0}};
    const int rh = int(rows.size());
    for (int row = 0; row < ROWS; ++row)
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < g.width; ++x) {
                // The flip works inside one look's rows, so the order of the looks is kept.
                const char c = rows[size_t(flipRows ? rh - 1 - y : y)][flipColumns ? g.width - 1 - x : x];
                // Only the last look, disabled, uses colour 2.
                g.indexes.push_back(c == '#' ? (row == ROWS - 1 ? 2 : 1) : 0);
            }
    return g;
}

}  // namespace

sheet arrow_glyph::as_sheet() const {
    sheet s(width, height, ROWS, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.at(x, y) = palette[indexes[size_t(y * width + x)]];
    return s;
}

std::vector<arrow_pair> arrow_pairs() {
    return {
        {background(), glyph(down_rows, false, false)},
        {background(), glyph(down_rows, true, false)},
        {background(), glyph(left_rows, false, false)},
        {background(), glyph(left_rows, false, true)},
    };
}

}  // namespace artwork
