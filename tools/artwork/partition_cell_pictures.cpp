/*
 * Draws eight small pictures pixel by pixel from arithmetic and fixed colours, and returns them as
 * sheets in one vector. Pictures with two states stack them vertically, the normal one above the
 * greyed one, and the helpers that paint a state take the row where it starts. The round marks
 * share one disc routine that asks a callback for each colour, while the check mark is built from
 * two line segments. Nothing is kept between calls.
 */
#include "tools/artwork/partition_cell_pictures.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

// Weighs the channels into a brightness of 0 to 255, then squeezes it into 112 to 224, so black
// becomes 112 and white 224. Alpha passes through unchanged.
rgba grey_of(rgba c) {
    const int v = 112 + (c.r * 30 + c.g * 59 + c.b * 11) / 100 * 112 / 255;
    return {uint8_t(v), uint8_t(v), uint8_t(v), c.a};
}

// A panel of 60 x 58: light, with a dark right edge and a black bottom row.
void frame_state(sheet& s, int top, bool greyed) {
    for (int y = 0; y < 58; ++y)
        for (int x = 0; x < 60; ++x) {
            // Later tests override earlier ones, so the order settles the corners: the bottom row
            // is black across its full width, and the dark right edge cuts through the light top
            // rows.
            rgba c = {240, 240, 232, 255};
            if (y < 2) c = {252, 252, 248, 255};
            if (x == 0) c = {252, 252, 248, 255};
            if (x >= 58) c = {120, 120, 112, 255};
            if (y == 57) c = {0, 0, 0, 255};
            s.at(x, top + y) = greyed ? grey_of(c) : c;
        }
}

sheet frame_skin() {
    sheet s(60, 116, 2, false);
    frame_state(s, 0, false);
    frame_state(s, 58, true);
    return s;
}

// A filled square whose corners fade out.
sheet band_mask() {
    sheet s(11, 11, 1, true);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const int dx = std::min(x, 10 - x), dy = std::min(y, 10 - y);
            // The corner pixel gets 0, its two direct neighbours 128, and the rest 255.
            const uint8_t a = (dx == 0 && dy == 0) ? 0 : (dx + dy < 2 ? 128 : 255);
            s.at(x, y) = {255, 255, 255, a};
        }
    return s;
}

// Disc of radius r around the centre, the colour from shade(distance, x, y).
template <class Shade>
sheet disc(int w, int h, double r, Shade shade) {
    sheet s(w, h, 1, true);
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances run between pixel centres, hence the 0.5: across 12 pixels the offsets go
            // from -5.5 to 5.5, across 13 from -6 to 6. Pixels beyond r are not written.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= r) s.at(x, y) = shade(d, x + 0.5 - cx, y + 0.5 - cy);
        }
    return s;
}

sheet error_mark() {
    return disc(12, 12, 5.9, [](double d, double u, double v) -> rgba {
        if (d > 5.0) return {120, 8, 8, 255};
        // In a 12-pixel disc the offsets are odd halves, so this holds only where both are equal
        // in size, giving one-pixel diagonals that end at 2.5, where d is about 3.54.
        if (std::fabs(std::fabs(u) - std::fabs(v)) < 0.9 && d < 3.6) return {255, 255, 255, 255};
        return {216, 32, 32, 255};
    });
}

sheet bullet_mark() {
    return disc(13, 13, 6.2, [](double d, double u, double v) -> rgba {
        if (d > 5.4) return {16, 56, 136, 255};
        // Lit from the top left.
        const double light = std::clamp(1.0 - std::hypot(u + 2.0, v + 2.0) / 7.0, 0.0, 1.0);
        // The clamp keeps light within 0 to 1, so the channels peak at 248, 254 and 255 and the
        // casts cannot overflow.
        return {uint8_t(48 + 200 * light), uint8_t(104 + 150 * light), uint8_t(200 + 55 * light), 255};
    });
}

sheet check_mark() {
    sheet s(14, 12, 1, true);
    const rgba green = {24, 160, 40, 255}, rim = {8, 88, 16, 255};
    auto stroke = [&](double x0, double y0, double x1, double y1) {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 14; ++x) {
                const double px = x + 0.5, py = y + 0.5, dx = x1 - x0, dy = y1 - y0;
                // Nearest point on the segment, as a fraction of its length; clamping rounds the
                // ends. The two end points must differ, or this divides by zero.
                const double t = std::clamp(((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
                const double d = std::hypot(px - x0 - t * dx, py - y0 - t * dy);
                // Green may cover an earlier rim, but a rim goes only on pixels still at alpha 0,
                // so the second stroke does not cut into the first at their joint.
                if (d < 1.3)
                    s.at(x, y) = green;
                else if (d < 2.0 && s.at(x, y).a == 0)
                    s.at(x, y) = rim;
            }
    };
    stroke(2.0, 6.0, 5.5, 10.0);
    stroke(5.5, 10.0, 12.5, 2.0);
    return s;
}

// A bar face: blue, lighter at the top, with a dark outline.
void used_state(sheet& s, int top, bool greyed) {
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 9; ++x) {
            // Inside the outline the rows darken from 146, 172, 228 at y = 1 to 98, 124, 206 at y
            // = 13.
            rgba c = {uint8_t(150 - 4 * y), uint8_t(176 - 4 * y), uint8_t(232 - 2 * y), 255};
            if (x == 0 || y == 0 || x == 8 || y == 14) c = {56, 80, 136, 255};
            s.at(x, top + y) = greyed ? grey_of(c) : c;
        }
}

sheet used_bar_skin() {
    sheet s(9, 30, 2, false);
    used_state(s, 0, false);
    used_state(s, 15, true);
    return s;
}

// An outline, clear inside so that the band's colour shows, with a light
// line along the top; the greyed state is a grey outline only.
sheet band_frame_skin() {
    sheet s(11, 22, 2, true);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) {
            const bool edge = x == 0 || y == 0 || x == 10 || y == 10;
            const bool corner = (x == 0 || x == 10) && (y == 0 || y == 10);
            // Both states are written in one pass, the greyed one 11 rows lower; the four corners
            // are skipped in each.
            if (edge && !corner) {
                s.at(x, y) = {64, 64, 72, 255};
                s.at(x, 11 + y) = {152, 152, 152, 255};
            } else if (y == 1 && x > 0 && x < 10) {
                s.at(x, y) = {255, 255, 255, 112};
            }
        }
    return s;
}

sheet selection_bar_skin() {
    sheet s(60, 4, 1, false);
    const rgba rows[4] = {{248, 96, 88, 255}, {224, 40, 32, 255}, {200, 24, 24, 255}, {136, 16, 16, 255}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 60; ++x) s.at(x, y) = rows[y];
    return s;
}

}  // namespace

// The sheets carry no names here, so moving an entry changes the index at which it is found.
std::vector<sheet> partition_cell_pictures() {
    return {frame_skin(),   band_mask(),       error_mark(), check_mark(), bullet_mark(),
            used_bar_skin(), band_frame_skin(), selection_bar_skin()};
}

}  // namespace artwork
