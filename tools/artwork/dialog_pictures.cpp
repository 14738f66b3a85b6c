#include "tools/artwork/dialog_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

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

namespace artwork {

namespace {

// A padlock of 24 x 24 at the origin: the body from y 11, the shackle above
// it, open (lifted and swung to the right) when asked.
bool padlock_at(double x, double y, bool open) {
    if (x >= 4 && x <= 17 && y >= 11 && y <= 21) return true;
    const double cx = open ? 15.5 : 10.5, cy = open ? 7 : 9;
    const double d = std::hypot(x - cx, y - cy);
    if (y <= cy && d >= 3.5 && d <= 5.8) return true;
    const double legTop = cy, legBottom = open ? 9.0 : 11.0;
    const bool leftLeg = x >= cx - 5.8 && x <= cx - 3.5;
    const bool rightLeg = x >= cx + 3.5 && x <= cx + 5.8 && !open;
    return (leftLeg || rightLeg) && y >= legTop && y <= legBottom + (open ? 0 : 0.5);
}

bool cross_at(double x, double y, double cx, double cy, double r) {
    const double dx = x - cx, dy = y - cy;
    if (std::abs(dx) > r || std::abs(dy) > r) return false;
    return std::abs(dx - dy) <= 1.8 || std::abs(dx + dy) <= 1.8;
}

// Three quarters of a ring round (cx, cy) with an arrow head at its end.
bool round_arrow_at(double x, double y, double cx, double cy) {
    const double d = std::hypot(x - cx, y - cy);
    const double a = std::atan2(y - cy, x - cx);
    if (d >= 3.2 && d <= 5.0 && a > -1.2) return true;
    // The head at the ring's open end, pointing up.
    const double hx = cx + 4.1 * std::cos(-1.2), hy = cy + 4.1 * std::sin(-1.2);
    return y >= hy - 3 && y <= hy + 1 && std::abs(x - hx) <= (y - (hy - 3)) * 0.9;
}

// One 24 x 24 state painted into the strip at frame f: the normal colours,
// greyed, or moved one pixel down and right.
void paint_state(sheet& s, int frame, const std::vector<std::pair<std::function<bool(double, double)>, rgba>>& parts) {
    const rgba grey{128, 128, 128, 255};
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            rgba& p = s.at(x, frame * 24 + y);
            for (const auto& part : parts) {
                // Named, not bound: clang 14 lets no lambda capture a
                // structured binding.
                const auto& inside = part.first;
                const rgba& colour = part.second;
                const double shift = frame == 2 ? 1.0 : 0.0;
                const double k = coverage(x, y, [&](double px, double py) { return inside(px - shift, py - shift); });
                if (k <= 0) continue;
                const rgba c = frame == 1 ? grey : colour;
                // Over a transparent pixel the part's own colour, with the
                // coverage as its opacity.
                if (p.a == 0) {
                    p = exact(c.r, c.g, c.b);
                    p.a = uint8_t(std::lround(255 * k));
                } else {
                    over(p, c, k);
                    p.a = uint8_t(std::max<long>(p.a, std::lround(255 * k)));
                }
            }
        }
}

sheet icon_strip(const std::vector<std::pair<std::function<bool(double, double)>, rgba>>& parts) {
    sheet s(24, 72, 3, true);
    for (int f = 0; f < 3; ++f) paint_state(s, f, parts);
    return s;
}

}  // namespace

sheet splash_picture() {
    sheet s = band(400, 300, {16, 32, 88, 255}, {40, 96, 168, 255});
    // A light lower band under the progress text and bar, which are drawn
    // in the dialog's own dark text colour.
    for (int y = 236; y < 300; ++y)
        for (int x = 0; x < 400; ++x) s.at(x, y) = exact(224, 232, 244);
    for (int x = 0; x < 400; ++x) s.at(x, 236) = exact(120, 144, 192);
    const rgba body{200, 204, 216, 255}, edge{24, 28, 40, 255}, platter{232, 236, 244, 255}, hub{96, 100, 120, 255};
    for (int y = 0; y < 236; ++y)
        for (int x = 0; x < 400; ++x) {
            over(s.at(x, y), edge, coverage(x, y, [](double px, double py) {
                     return px >= 138 && px <= 264 && py >= 38 && py <= 198;
                 }));
            over(s.at(x, y), body, coverage(x, y, [](double px, double py) {
                     return px >= 140 && px <= 262 && py >= 40 && py <= 196;
                 }));
            over(s.at(x, y), platter, coverage(x, y, [](double px, double py) {
                     return std::hypot(px - 201, py - 106) <= 50;
                 }));
            over(s.at(x, y), hub, coverage(x, y, [](double px, double py) {
                     const double d = std::hypot(px - 201, py - 106);
                     return d <= 10 || (d >= 30 && d <= 31.5);
                 }));
            // The head's arm from the corner to the platter.
            over(s.at(x, y), edge, coverage(x, y, [](double px, double py) {
                     const double x0 = 246, y0 = 182, x1 = 214, y1 = 128;
                     const double vx = x1 - x0, vy = y1 - y0;
                     const double t = std::clamp(((px - x0) * vx + (py - y0) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
                     return std::hypot(x0 + t * vx - px, y0 + t * vy - py) <= 3;
                 }));
        }
    return s;
}

std::vector<sheet> lock_button_icons() {
    const rgba brass{216, 168, 40, 255}, green{40, 160, 64, 255}, red{208, 40, 32, 255};
    auto closed = [](double x, double y) { return padlock_at(x, y, false); };
    auto open = [](double x, double y) { return padlock_at(x, y, true); };
    return {
        icon_strip({{closed, brass}, {[](double x, double y) { return round_arrow_at(x, y, 17.5, 17.5); }, green}}),
        icon_strip({{closed, brass}, {[](double x, double y) { return cross_at(x, y, 18, 18, 4.5); }, red}}),
        icon_strip({{open, brass}}),
        icon_strip({{[](double x, double y) { return cross_at(x, y, 12, 12, 8); }, red}}),
    };
}

}  // namespace artwork
