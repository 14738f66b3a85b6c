#pragma once
// A picture drawn on a grid of 16 units whatever its pixel size: boxes,
// lines, rings and arrow heads on a see-through background.
#include "tools/artwork/skin_pictures.h"

#include <algorithm>
#include <cmath>

namespace artwork {

// A square picture drawn on a grid of 16 units whatever its pixel size.
class canvas {
public:
    explicit canvas(int size) : s(size, size, 1, true), scale(double(size) / 16.0) {}
    canvas(int w, int h) : s(w, h, 1, true), scale(double(h) / 16.0) {}

    // Fills the units [x0, x1) x [y0, y1).
    void box(double x0, double y0, double x1, double y1, rgba c) {
        for (int y = px(y0); y < px(y1); ++y)
            for (int x = px(x0); x < px(x1); ++x) put(x, y, c);
    }
    // A box with a one-pixel border of another colour.
    void framed(double x0, double y0, double x1, double y1, rgba fill, rgba border) {
        box(x0, y0, x1, y1, border);
        const double one = 1.0 / scale;
        box(x0 + one, y0 + one, x1 - one, y1 - one, fill);
    }
    // A line of the given width in units.
    void line(double x0, double y0, double x1, double y1, double width, rgba c) {
        const double r = width * scale / 2.0;
        const double ax = x0 * scale, ay = y0 * scale, bx = x1 * scale, by = y1 * scale;
        const double dx = bx - ax, dy = by - ay, len2 = std::max(dx * dx + dy * dy, 1e-9);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                const double t = std::clamp(((cx - ax) * dx + (cy - ay) * dy) / len2, 0.0, 1.0);
                const double ex = ax + t * dx - cx, ey = ay + t * dy - cy;
                if (ex * ex + ey * ey <= r * r) put(x, y, c);
            }
    }
    // A ring (or a disc when inner is 0) around a centre, radii in units.
    void ring(double cx, double cy, double outer, double inner, rgba c) {
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const double dx = (x + 0.5) / scale - cx, dy = (y + 0.5) / scale - cy;
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d <= outer && d >= inner) put(x, y, c);
            }
    }
    // An arrow head pointing left (dir -1) or right (dir 1) with its tip at x, y.
    void head(double x, double y, int dir, double size, rgba c) {
        for (double i = 0; i <= size; i += 0.25) line(x - dir * i, y - i, x - dir * i, y + i, 0.5, c);
    }
    sheet s;

private:
    int px(double units) const { return std::clamp(int(std::lround(units * scale)), 0, std::max(s.width, s.height)); }
    void put(int x, int y, rgba c) {
        if (x >= 0 && y >= 0 && x < s.width && y < s.height) s.at(x, y) = c;
    }
    double scale;
};

}  // namespace artwork
