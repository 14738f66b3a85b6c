#include "tools/artwork/dialog_pictures.h"

#include <algorithm>
#include <cmath>

namespace artwork {

namespace {

// Colours a 16-bit screen shows exactly: red and blue multiples of 8,
// green of 4.
rgba exact(double r, double g, double b) {
    auto q = [](double v, int step) {
        const int n = int(std::lround(std::clamp(v, 0.0, 255.0))) / step * step;
        return uint8_t(n);
    };
    return {q(r, 8), q(g, 4), q(b, 8), 255};
}

// Blends c over p by the coverage k (0..1).
void over(rgba& p, const rgba& c, double k) {
    if (k <= 0) return;
    p = exact(p.r + (c.r - p.r) * k, p.g + (c.g - p.g) * k, p.b + (c.b - p.b) * k);
}

// Coverage of a pixel by a shape sampled 4 x 4 times.
template <typename Inside>
double coverage(int x, int y, Inside inside) {
    int hits = 0;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
    return hits / 16.0;
}

// A key lying along the x axis: a ring at (cx, cy), a shaft to the right
// and two teeth under its end.
bool key_at(double x, double y, double cx, double cy, double scale) {
    const double dx = (x - cx) / scale, dy = (y - cy) / scale;
    const double d = std::hypot(dx, dy);
    if (d <= 9 && d >= 4) return true;
    if (dx >= 8 && dx <= 34 && std::abs(dy) <= 2.2) return true;
    if (dy >= 2 && dy <= 7 && ((dx >= 24 && dx <= 27) || (dx >= 30 && dx <= 34))) return true;
    return false;
}

void paint_key(sheet& s, double cx, double cy, double scale, const rgba& body, const rgba& edge) {
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            over(s.at(x, y), edge, coverage(x, y, [&](double px, double py) {
                     return key_at(px - 1, py - 1, cx, cy, scale);
                 }));
            over(s.at(x, y), body, coverage(x, y, [&](double px, double py) {
                     return key_at(px, py, cx, cy, scale);
                 }));
        }
}

// A gradient from a on the left to b on the right.
sheet band(int w, int h, const rgba& a, const rgba& b) {
    sheet s(w, h, 1, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double t = double(x) / (w - 1);
            s.at(x, y) = exact(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
        }
    return s;
}

}  // namespace

sheet password_picture() {
    sheet s = band(320, 60, {16, 40, 120, 255}, {120, 168, 232, 255});
    const rgba gold{232, 184, 48, 255}, silver{200, 204, 216, 255}, dark{40, 32, 24, 255};
    paint_key(s, 22, 22, 1.0, silver, dark);
    paint_key(s, 30, 38, 1.1, gold, dark);
    return s;
}

sheet finish_congratulation() {
    sheet s = band(240, 48, {40, 140, 56, 255}, {200, 236, 200, 255});
    const rgba white{248, 252, 248, 255};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            over(s.at(x, y), white, coverage(x, y, [](double px, double py) {
                     // A check mark: two strokes meeting at (21, 34).
                     auto near = [&](double x0, double y0, double x1, double y1) {
                         const double vx = x1 - x0, vy = y1 - y0;
                         const double t = std::clamp(((px - x0) * vx + (py - y0) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
                         return std::hypot(x0 + t * vx - px, y0 + t * vy - py) <= 3.5;
                     };
                     return near(12, 24, 21, 34) || near(21, 34, 38, 12);
                 }));
    return s;
}

}  // namespace artwork
