#include "tools/artwork/box_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace artwork {

namespace {

constexpr int kSize = 60;
constexpr int kSub = 4;  // samples per pixel side, for smooth edges

// A shape answers whether a point (in pixels, 0..60) is inside it.
using shape = std::function<bool(double, double)>;

struct layer {
    shape inside;
    rgba colour;
};

double cover(const shape& s, int px, int py) {
    int hits = 0;
    for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx)
            hits += s(px + (sx + 0.5) / kSub, py + (sy + 0.5) / kSub);
    return double(hits) / (kSub * kSub);
}

// Layers painted in order over a transparent square.
sheet paint(const std::vector<layer>& layers) {
    sheet s(kSize, kSize, 1, true);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (const layer& l : layers) {
                const double c = cover(l.inside, x, y);
                if (c <= 0) continue;
                r = r * (1 - c) + l.colour.r * c;
                g = g * (1 - c) + l.colour.g * c;
                b = b * (1 - c) + l.colour.b * c;
                a = a * (1 - c) + 255 * c;
            }
            // Colours are kept unpremultiplied: the edge mixes with the
            // layer below only where that layer is opaque.
            rgba& p = s.at(x, y);
            p.r = uint8_t(std::lround(r));
            p.g = uint8_t(std::lround(g));
            p.b = uint8_t(std::lround(b));
            p.a = uint8_t(std::lround(a));
            if (p.a && p.a < 255) {
                const double k = 255.0 / p.a;
                p.r = uint8_t(std::min(255.0, std::round(r * k)));
                p.g = uint8_t(std::min(255.0, std::round(g * k)));
                p.b = uint8_t(std::min(255.0, std::round(b * k)));
            }
        }
    return s;
}

shape disc(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

shape box(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// A bar of the given half width from (x0, y0) to (x1, y1), round ends.
shape stroke(double x0, double y0, double x1, double y1, double half) {
    return [=](double x, double y) {
        const double dx = x1 - x0, dy = y1 - y0;
        double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        const double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
        return ex * ex + ey * ey <= half * half;
    };
}

shape either(shape a, shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

// A ring of radius r and half width w, from angle a0 to a1 (degrees,
// clockwise from the right, y down).
shape arc(double cx, double cy, double r, double w, double a0, double a1) {
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        if (std::abs(d - r) > w) return false;
        double a = std::atan2(y - cy, x - cx) * 180 / M_PI;
        if (a < a0) a += 360;
        return a >= a0 && a <= a1;
    };
}

shape triangle(double cx, double top, double half, double bottom) {
    return [=](double x, double y) {
        if (y < top || y > bottom) return false;
        const double w = half * (y - top) / (bottom - top);
        return std::abs(x - cx) <= w;
    };
}

const rgba white{255, 255, 255, 255};
const rgba black{24, 24, 24, 255};
const rgba shadow{0, 0, 0, 255};

}  // namespace

std::vector<sheet> box_icon_sheets() {
    const double c = 30;
    std::vector<sheet> out;
    // Error: a red disc with a white cross.
    out.push_back(paint({
        {disc(c + 1.5, c + 1.5, 27), {96, 96, 96, 255}},
        {disc(c, c, 27), {200, 32, 24, 255}},
        {disc(c - 5, c - 6, 17), {224, 64, 48, 255}},
        {either(stroke(19, 19, 41, 41, 4), stroke(41, 19, 19, 41, 4)), white},
    }));
    // Information: a green disc with a white letter i.
    out.push_back(paint({
        {disc(c + 1.5, c + 1.5, 27), {96, 96, 96, 255}},
        {disc(c, c, 27), {40, 152, 48, 255}},
        {disc(c - 5, c - 6, 17), {72, 184, 72, 255}},
        {disc(c, 16, 4.5), white},
        {either(box(25, 25, 34, 44), box(22, 42, 38, 46)), white},
        {box(22, 25, 34, 29), white},
    }));
    // Warning: a yellow triangle with a black exclamation mark.
    out.push_back(paint({
        {triangle(c + 1.5, 5.5, 28, 56.5), {96, 96, 96, 255}},
        {triangle(c, 3, 28, 55), {40, 40, 32, 255}},
        {triangle(c, 7, 24, 52.5), {248, 208, 40, 255}},
        {stroke(c, 20, c, 37, 3.5), black},
        {disc(c, 45, 3.5), black},
    }));
    // Question: a blue disc with a white question mark.
    out.push_back(paint({
        {disc(c + 1.5, c + 1.5, 27), {96, 96, 96, 255}},
        {disc(c, c, 27), {32, 80, 192, 255}},
        {disc(c - 5, c - 6, 17), {64, 112, 216, 255}},
        {arc(c, 22, 8, 3.5, 180, 450), white},
        {stroke(c, 30, c, 36, 3.5), white},
        {disc(c, 45, 3.8), white},
    }));
    (void)shadow;
    return out;
}

}  // namespace artwork
