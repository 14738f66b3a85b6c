#include "tools/artwork/banner_picture.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 300;
constexpr int kSub = 4;  // samples per pixel side, for smooth edges

uint8_t mix(uint8_t a, uint8_t b, double t) { return uint8_t(std::lround(a + (b - a) * t)); }

rgba blend(const rgba& under, const rgba& over, double cover) {
    return {mix(under.r, over.r, cover), mix(under.g, over.g, cover), mix(under.b, over.b, cover), 255};
}

// How much of pixel (px, py) lies within radius r of (cx, cy).
double disc_cover(double cx, double cy, double r, int px, int py) {
    int hits = 0;
    for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
            const double dx = px + (sx + 0.5) / kSub - cx, dy = py + (sy + 0.5) / kSub - cy;
            hits += dx * dx + dy * dy <= r * r;
        }
    return double(hits) / (kSub * kSub);
}

}  // namespace

sheet dialog_banner() {
    sheet s(kWidth, kHeight, 1, false);
    const rgba top{8, 32, 88, 255}, bottom{72, 132, 220, 255};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double t = double(y) / (kHeight - 1);
            // A slight lean to the right, so the fall is not flat.
            const double lean = 0.08 * double(x) / (kWidth - 1);
            s.at(x, y) = blend(top, bottom, std::min(1.0, t + lean));
        }
    // Light lines high up, like the lines of a listing.
    const rgba line{184, 208, 248, 255};
    const int lines[][3] = {{16, 40, 88}, {16, 52, 64}, {16, 64, 76}, {16, 76, 52}};
    for (const auto& l : lines)
        for (int y = l[1]; y < l[1] + 4; ++y)
            for (int x = l[0]; x < l[0] + l[2]; ++x) s.at(x, y) = blend(s.at(x, y), line, 0.7);
    // A disk: platter, darker ring, spindle.
    const double cx = 60, cy = 210;
    const struct {
        double r;
        rgba colour;
    } rings[] = {{44, {216, 220, 232, 255}}, {40, {160, 168, 184, 255}}, {28, {184, 192, 208, 255}},
                 {10, {96, 104, 120, 255}},  {6, {248, 248, 248, 255}}};
    for (const auto& ring : rings)
        for (int y = int(cy - ring.r) - 1; y <= int(cy + ring.r) + 1; ++y)
            for (int x = int(cx - ring.r) - 1; x <= int(cx + ring.r) + 1; ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                const double c = disc_cover(cx, cy, ring.r, x, y);
                if (c > 0) s.at(x, y) = blend(s.at(x, y), ring.colour, c);
            }
    return s;
}

}  // namespace artwork
