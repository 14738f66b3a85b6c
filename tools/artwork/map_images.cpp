#include "tools/artwork/map_images.h"

#include <cstdlib>

namespace artwork {

namespace {

constexpr rgba opaque(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }

const rgba box_border = opaque(104, 112, 128), box_light = opaque(248, 248, 248), box_face = opaque(232, 236, 240);
const rgba box_border_off = opaque(160, 160, 160), box_light_off = opaque(240, 240, 240),
           box_face_off = opaque(216, 216, 216);
const rgba used_border = opaque(64, 128, 200), used_face = opaque(152, 192, 240);
const rgba used_border_off = opaque(136, 136, 136), used_face_off = opaque(192, 192, 192);
const rgba band_edge = opaque(24, 72, 176), band_face = opaque(48, 104, 216);
const rgba disk_border = opaque(88, 96, 112), disk_light = opaque(248, 248, 248), disk_face = opaque(208, 216, 232);

// A framed face: a one-pixel border, a one-pixel light line inside it at the
// top and left, then the face; rows y0 to y0 + h - 1.
void framed(sheet& s, int y0, int h, rgba border, rgba light, rgba face) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < s.width; ++x) {
            const bool edge = x == 0 || y == 0 || x == s.width - 1 || y == h - 1;
            const bool lit = !edge && (x == 1 || y == 1);
            s.at(x, y0 + y) = edge ? border : lit ? light : face;
        }
}

// Alpha falling off toward the corners of a w x h frame: the corner pixel
// clear, its two neighbours half.
uint8_t rounded(int x, int y, int w, int h) {
    const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
    if (dx == 0 && dy == 0) return 0;
    if (dx + dy == 1) return 128;
    return 255;
}

sheet box_skin() {
    sheet s(60, 116, 2, false);
    framed(s, 0, 58, box_border, box_light, box_face);
    framed(s, 58, 58, box_border_off, box_light_off, box_face_off);
    return s;
}

sheet used_fill() {
    sheet s(9, 30, 2, false);
    for (int half = 0; half < 2; ++half)
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool edge = x == 0 || y == 0 || x == 8 || y == 14;
                s.at(x, half * 15 + y) = half == 0 ? (edge ? used_border : used_face)
                                                   : (edge ? used_border_off : used_face_off);
            }
    return s;
}

sheet selection_band() {
    sheet s(60, 4, 1, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 60; ++x) s.at(x, y) = (y == 0 || y == 3) ? band_edge : band_face;
    return s;
}

sheet colour_mask() {
    sheet s(11, 11, 1, true);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) s.at(x, y) = {255, 255, 255, rounded(x, y, 11, 11)};
    return s;
}

// A dark rim and a light gloss along the top; the centre stays clear so
// the bar's middle shows the colour as it is.
sheet colour_overlay() {
    sheet s(11, 22, 2, true);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const bool rim = x == 0 || y == 0 || x == 10 || y == 10;
            const uint8_t a = rounded(x, y, 11, 11);
            rgba on{0, 0, 0, 0};
            if (rim) on = {0, 0, 0, uint8_t(a / 3)};
            else if (y == 1 || y == 2) on = {255, 255, 255, uint8_t(y == 1 ? 112 : 64)};
            s.at(x, y) = on;
            // Disabled: the same rim and a pale veil.
            s.at(x, 11 + y) = rim ? on : rgba{240, 240, 240, 144};
        }
    return s;
}

sheet disk_skin() {
    sheet s(60, 174, 3, false);
    framed(s, 0, 58, disk_border, disk_light, disk_face);
    framed(s, 58, 58, disk_border, disk_light, opaque(192, 200, 216));
    framed(s, 116, 58, disk_border, disk_light, opaque(176, 184, 200));
    return s;
}

// A red disc with a white exclamation mark.
sheet error_marker() {
    sheet s(12, 12, 1, true);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const int dx = 2 * x - 11, dy = 2 * y - 11;
            const int d = dx * dx + dy * dy;
            if (d > 121) continue;
            const bool bar = (x == 5 || x == 6) && ((y >= 2 && y <= 6) || y == 8 || y == 9);
            s.at(x, y) = bar ? opaque(248, 248, 248) : d > 100 ? opaque(144, 16, 16) : opaque(216, 40, 32);
        }
    return s;
}

// A check mark, two pixels thick, in dark green with a light rim.
void check(sheet& s, int x0, int y0, rgba ink) {
    const int pts[][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}, {8, 2}, {9, 1}};
    for (const auto& p : pts)
        for (int t = 0; t < 2; ++t) {
            const int x = x0 + p[0], y = y0 + p[1] + t;
            if (x < s.width && y < s.height) s.at(x, y) = ink;
        }
}

sheet mark_a() {
    sheet s(14, 12, 1, true);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x) s.at(x, y) = {255, 255, 255, 0};
    check(s, 1, 1, opaque(24, 120, 40));
    check(s, 2, 1, opaque(40, 160, 56));
    return s;
}

sheet mark_b() {
    sheet s(13, 13, 1, true);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const int dx = 2 * x - 12, dy = 2 * y - 12;
            const int d = dx * dx + dy * dy;
            s.at(x, y) = d > 144 ? rgba{0, 0, 0, 0} : d > 110 ? opaque(24, 112, 40) : opaque(48, 168, 64);
        }
    check(s, 2, 2, opaque(248, 248, 248));
    return s;
}

}  // namespace

std::vector<sheet> map_images() {
    return {box_skin(), used_fill(), selection_band(), colour_mask(), colour_overlay(),
            disk_skin(), error_marker(), mark_a(), mark_b()};
}

map_colours map_image_colours() { return {box_face, box_face_off, used_face, band_face, disk_face}; }

}  // namespace artwork
