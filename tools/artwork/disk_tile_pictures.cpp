#include "tools/artwork/disk_tile_pictures.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

constexpr int kTileWidth = 60, kTileHeight = 58, kDisk = 32;

void fill(sheet& s, int x0, int y0, int w, int h, rgba c) {
    for (int y = std::max(0, y0); y < std::min(s.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(s.width, x0 + w); ++x) s.at(x, y) = c;
}

rgba mix(rgba a, rgba b, int num, int den) {
    auto m = [&](uint8_t p, uint8_t q) { return uint8_t((p * (den - num) + q * num) / den); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// One tile state: a rounded panel, light at the top and a shade darker at
// the bottom, in an outline of its own colour; the corners outside the
// rounding take the window's face colour.
void tile_state(sheet& s, int top, rgba face, rgba shade, rgba outline) {
    const rgba window = {236, 236, 228, 255};
    for (int y = 0; y < kTileHeight; ++y) {
        const rgba row = mix(face, shade, y, kTileHeight - 1);
        for (int x = 0; x < kTileWidth; ++x) {
            const bool edge = x == 0 || y == 0 || x == kTileWidth - 1 || y == kTileHeight - 1;
            s.at(x, top + y) = edge ? outline : row;
        }
    }
    // Rounded corners: two pixels cut at each.
    const int cx[2] = {0, kTileWidth - 1}, cy[2] = {0, kTileHeight - 1};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const int dx = i ? -1 : 1, dy = j ? -1 : 1;
            s.at(cx[i], top + cy[j]) = window;
            s.at(cx[i] + dx, top + cy[j]) = window;
            s.at(cx[i], top + cy[j] + dy) = window;
            s.at(cx[i] + dx, top + cy[j] + dy) = outline;
        }
}

// The highlighted state is the picture tinted toward the selection blue;
// the greyed state its brightness, lightened and flattened.
rgba tinted(rgba c) { return {uint8_t((c.r + 48) / 2), uint8_t((c.g + 104) / 2), uint8_t((c.b + 200) / 2), 255}; }
rgba greyed(rgba c) {
    const int v = 112 + (c.r * 30 + c.g * 59 + c.b * 11) / 100 * 112 / 255;
    return {uint8_t(v), uint8_t(v), uint8_t(v), 255};
}

// Copies the first 32 x 32 state into the other two.
void three_states(sheet& s) {
    for (int y = 0; y < kDisk; ++y)
        for (int x = 0; x < kDisk; ++x) {
            const rgba c = s.at(x, y);
            if (c.a == 0) continue;  // transparent
            s.at(x, kDisk + y) = tinted(c);
            s.at(x, 2 * kDisk + y) = greyed(c);
        }
}

const rgba kOutline = {40, 40, 40, 255};

// A hard-disk drive seen from the front: a grey case with a slot, a lamp
// and a darker base.
void drive_body(sheet& s, int top) {
    fill(s, 1, top, 30, 14, kOutline);
    fill(s, 2, top + 1, 28, 12, {208, 208, 200, 255});
    fill(s, 2, top + 1, 28, 2, {232, 232, 224, 255});
    fill(s, 2, top + 10, 28, 3, {144, 144, 136, 255});
    fill(s, 5, top + 5, 15, 2, {88, 88, 88, 255});
    fill(s, 24, top + 5, 3, 3, {96, 200, 72, 255});
}

sheet disk_picture() { return sheet(kDisk, 3 * kDisk, 3, true); }

}  // namespace

sheet disk_tile_skin() {
    sheet s(kTileWidth, 3 * kTileHeight, 3, false);
    tile_state(s, 0, {248, 248, 240, 255}, {216, 220, 208, 255}, {120, 128, 136, 255});
    tile_state(s, kTileHeight, {216, 232, 252, 255}, {168, 200, 240, 255}, {48, 104, 200, 255});
    tile_state(s, 2 * kTileHeight, {224, 224, 224, 255}, {200, 200, 200, 255}, {160, 160, 160, 255});
    return s;
}

sheet disk_tile_cross() {
    sheet s(14, 12, 1, true);
    const rgba red = {216, 32, 32, 255}, rim = {120, 16, 16, 255};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 14; ++x) {
            // Distance from the two diagonals of the 14 x 12 box.
            const double u = (x + 0.5) / 14.0, v = (y + 0.5) / 12.0;
            const double d = std::min(std::fabs(u - v), std::fabs(u + v - 1.0)) * 12.0;
            if (d < 1.2)
                s.at(x, y) = red;
            else if (d < 2.0)
                s.at(x, y) = rim;
        }
    return s;
}

sheet disk_tile_tick() {
    sheet s(11, 10, 1, true);
    const rgba green = {24, 160, 40, 255}, rim = {8, 88, 16, 255};
    // The short stroke down to the point (3, 8), the long one up to (10, 0).
    auto stroke = [&](double x0, double y0, double x1, double y1) {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 11; ++x) {
                const double px = x + 0.5, py = y + 0.5, dx = x1 - x0, dy = y1 - y0;
                const double t = std::clamp(((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                const double d = std::hypot(px - x0 - t * dx, py - y0 - t * dy);
                if (d < 1.1)
                    s.at(x, y) = green;
                else if (d < 1.8 && s.at(x, y).a == 0)
                    s.at(x, y) = rim;
            }
    };
    stroke(1.0, 5.0, 4.0, 8.5);
    stroke(4.0, 8.5, 10.0, 1.0);
    return s;
}

sheet local_disk_picture() {
    sheet s = disk_picture();
    drive_body(s, 12);
    three_states(s);
    return s;
}

// The drive with a sheet of paper behind it, its corner folded: a disk
// that lives in a file.
sheet image_disk_picture() {
    sheet s = disk_picture();
    fill(s, 8, 1, 18, 16, kOutline);
    fill(s, 9, 2, 16, 14, {252, 252, 252, 255});
    fill(s, 20, 1, 6, 6, {0, 0, 0, 0});
    for (int i = 0; i < 6; ++i) {
        s.at(20 + i, 1 + i) = kOutline;
        s.at(20, 1 + i) = kOutline;
        s.at(20 + i, 6) = kOutline;
        for (int j = 0; j < i; ++j) s.at(20 + j, 1 + i) = {200, 200, 200, 255};
    }
    for (int line = 0; line < 3; ++line) fill(s, 11, 5 + 3 * line, 8, 1, {48, 104, 200, 255});
    drive_body(s, 15);
    three_states(s);
    return s;
}

}  // namespace artwork
