/*
 * Turns outlines in floating-point frame units into rows of characters, and those rows into RGBA
 * bytes. def_of gives a shape's outline and stock its nominal size and hot spot; draw_def combines
 * the two into a scale and a mapping, and render samples the outline through that mapping at each
 * pixel centre. The bitmap cursors take the same path through render, mostly with outlines already
 * in canvas pixels and an identity mapping. The frame size in def_of has to agree with the size in
 * the stock_shapes table, because the scaling mixes both.
 */
#include "tools/artwork/cursor_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace artwork {

namespace {

struct pt {
    double x, y;
};
using polygon = std::vector<pt>;

// Even-odd test: counts the edges crossed by a ray running right from the point, so the winding
// direction of the points doesn't matter. An empty polygon contains nothing, since the loop never
// runs.
bool in_polygon(const polygon& poly, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const pt& a = poly[i];
        const pt& b = poly[j];
        // The y comparison counts an edge for one end but not the other, so a ray through a shared
        // corner isn't counted twice. It also rejects horizontal edges before the division by b.y
        // - a.y, which would otherwise be zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

polygon rect(double x1, double y1, double x2, double y2) { return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}; }

// A shape in its own frame units: a body, and optionally ink that is
// black even inside the body.
struct shape_def {
    shape_def(double w, double h, std::vector<polygon> b = {}) : frameW(w), frameH(h), body(std::move(b)) {}
    double frameW, frameH;
    // The polygons are joined as a union, so overlaps stay filled; only crossings within one
    // polygon can cut holes.
    std::vector<polygon> body;
    std::function<bool(double, double)> extra;  // further body, or none
    std::function<bool(double, double)> ink;    // black marks inside, or none
    char sand = 0;                              // fill of the lower half, 0 for none
};

// With the tip at exactly (0, 0), the right edge would be at x = 0.49 on the line y = 0.5, just
// left of the first pixel's centre at 0.5. Raising the tip to -0.8 moves that edge to about 1.18,
// so the pixel is filled.
shape_def arrow_def() {
    // The tip reaches a little above and left of pixel (0, 0), so that the
    // hot spot's pixel is part of the arrow.
    return {11, 19, {{{-0.01, -0.8}, {-0.01, 15.5}, {3.0, 12.6}, {5.6, 18.9}, {9.2, 17.4}, {6.6, 11.3}, {11.0, 11.2}}}};
}

// The shaft runs half a unit into each head so that no gap opens between them. For 9 x 21 the
// centre is 4.5 and the heads are 5 high, with the shaft from x 3 to 6 and y 4.5 to 16.5.
shape_def double_arrow_v(double w, double h) {
    double c = w / 2, head = w / 2 + 0.5;
    return {w, h, {rect(c - 1.5, head - 0.5, c + 1.5, h - head + 0.5), {{c, 0}, {w, head}, {0, head}}, {{0, h - head}, {w, h - head}, {c, h}}}};
}

// Mirrors the body about the diagonal by swapping x and y, so 9 x 21 becomes 21 x 9. The extra and
// ink tests are not swapped, so this suits shapes made of polygons alone.
shape_def transpose(shape_def d) {
    for (polygon& p : d.body)
        for (pt& q : p) std::swap(q.x, q.y);
    std::swap(d.frameW, d.frameH);
    return d;
}

shape_def def_of(int shape) {
    switch (shape) {
        case 3:
            return {9, 17, {rect(0, 0, 9, 3), rect(3, 0, 6, 17), rect(0, 14, 9, 17)}};
        case 4: {
            shape_def d{13, 22, {rect(0, 0, 13, 3), rect(0, 19, 13, 22),
                                  {{1, 2.5}, {12, 2.5}, {7.6, 11}, {12, 19.5}, {1, 19.5}, {5.4, 11}}}};
            d.sand = '*';
            return d;
        }
        case 5:
            return {17, 17, {rect(7, 0, 10, 17), rect(0, 7, 17, 10)}};
        case 6:
            return double_arrow_v(9, 21);
        case 7:
            return transpose(double_arrow_v(9, 21));
        case 8: {
            shape_def d{23, 23, {rect(10, 4, 13, 19), rect(4, 10, 19, 13)}};
            d.body.push_back({{11.5, 0}, {16.5, 5}, {6.5, 5}});
            d.body.push_back({{6.5, 18}, {16.5, 18}, {11.5, 23}});
            d.body.push_back({{0, 11.5}, {5, 6.5}, {5, 16.5}});
            d.body.push_back({{23, 11.5}, {18, 6.5}, {18, 16.5}});
            return d;
        }
        case 9: {
            shape_def d{20, 20, {}};
            // A ring between radii 6.2 and 9.9 with a bar from upper left to lower right. The
            // outer radius is tested first so that the bar ends at the ring.
            d.extra = [](double x, double y) {
                double dx = x - 10, dy = y - 10, r = std::sqrt(dx * dx + dy * dy);
                if (r > 9.9) return false;
                return r >= 6.2 || std::fabs(dx - dy) < 2.6;
            };
            return d;
        }
        case 10:
            return {14, 14, {{{14, 0}, {14, 7}, {7, 0}}, {{0, 14}, {0, 7}, {7, 14}},
                             {{10.6, 0.8}, {13.2, 3.4}, {3.4, 13.2}, {0.8, 10.6}}}};
        case 11:
            return {14, 14, {{{0, 0}, {7, 0}, {0, 7}}, {{14, 14}, {7, 14}, {14, 7}},
                             {{0.8, 3.4}, {3.4, 0.8}, {13.2, 10.6}, {10.6, 13.2}}}};
        default:
            return arrow_def();
    }
}

// Fills the canvas from the shape's body, seen through a mapping from
// pixel centres to frame units; then the outline, the shading and the ink.
picture render(const shape_def& d, int width, int height, const std::function<pt(double, double)>& to_frame) {
    // The whole mask is filled before any pixel is coloured, because the outline and shading look
    // at neighbours to the right and below as well.
    std::vector<std::vector<bool>> body(size_t(height), std::vector<bool>(size_t(width), false));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pt f = to_frame(x + 0.5, y + 0.5);
            bool in = d.extra && d.extra(f.x, f.y);
            for (const polygon& p : d.body) in = in || in_polygon(p, f.x, f.y);
            body[size_t(y)][size_t(x)] = in;
        }
    // Pixels off the canvas count as outside, so a shape cut by the canvas edge still gets a black
    // outline there.
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height && body[size_t(y)][size_t(x)]; };
    picture out(size_t(height), std::string(size_t(width), ' '));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!inside(x, y)) continue;
            char& c = out[size_t(y)][size_t(x)];
            pt f = to_frame(x + 0.5, y + 0.5);
            // The order of these tests sets the priority: outline, ink, left shading, sand, right
            // and bottom shading, white. A vertical bar three pixels wide therefore comes out as
            // "#%#" along its middle, and one of two pixels is all black.
            if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1))
                c = '#';
            else if (d.ink && d.ink(f.x, f.y))
                c = '#';
            else if (!inside(x - 2, y))
                c = '%';  // shaded along the left
            else if (d.sand && f.y > d.frameH * 0.62)
                c = d.sand;
            else if (!inside(x + 2, y) || !inside(x, y + 2))
                c = '*';
            else
                c = '+';
        }
    return out;
}

// Frame units to canvas so that the frame's hot spot lands on the canvas's,
// scaled as large as the canvas allows around it, uniformly.
picture draw_def(const shape_def& d, const stock_shape& s, int width, int height, int hotX, int hotY) {
    double scale = 1e9;
    auto limit = [&](double room, double need) {
        // A side where the frame needs no room sets no limit, which also avoids dividing by zero.
        if (need > 0) scale = std::min(scale, room / need);
    };
    limit(hotX + 0.5, s.hotX + 0.5);
    limit(width - hotX - 0.5, d.frameW - s.hotX - 0.5);
    limit(hotY + 0.5, s.hotY + 0.5);
    limit(height - hotY - 0.5, d.frameH - s.hotY - 0.5);
    return render(d, width, height, [&](double x, double y) {
        // The inverse mapping, canvas to frame. The halves align pixel centres: the centre of the
        // canvas hot spot maps exactly to the centre of the frame's.
        return pt{(x - hotX - 0.5) / scale + s.hotX + 0.5, (y - hotY - 0.5) / scale + s.hotY + 0.5};
    });
}

}  // namespace

const std::vector<stock_shape>& stock_shapes() {
    static const std::vector<stock_shape> all = {
        {1, 11, 19, 0, 0},  {2, 11, 19, 0, 0},   {3, 9, 17, 4, 7},    {4, 13, 22, 6, 11},
        {5, 17, 17, 8, 8},  {6, 9, 21, 4, 10},   {7, 21, 9, 10, 4},   {8, 23, 23, 11, 11},
        {9, 20, 20, 10, 9}, {10, 14, 14, 6, 6},  {11, 14, 14, 7, 6},
    };
    return all;
}

// Entries are stored in shape order from 1, so shape n is at index n - 1. Shapes 0 and 1 are given
// the arrow's entry, index 1. The index is not checked, so shape must not exceed 11.
const stock_shape& stock(int shape) { return stock_shapes()[size_t(shape <= 1 ? 1 : shape - 1)]; }

picture draw_shape(int shape, int width, int height, int hotX, int hotY) {
    return draw_def(def_of(shape <= 1 ? 2 : shape), stock(shape), width, height, hotX, hotY);
}

// The position in this list is the index that draw_bitmap_cursor switches on, so inserting or
// reordering entries means changing its cases too.
const std::vector<default_cursor>& default_cursors() {
    using k = cursor_kind;
    static const std::vector<default_cursor> all = {
        {k::png, 15, 22, 1, 0, 0},      {k::png, 26, 30, 2, 6, 2},     {k::png, 10, 25, 3, 3, 10},
        {k::png, 29, 25, 7, 13, 12},    {k::bitmap, 32, 32, 0, 11, 11}, {k::bitmap, 32, 32, 0, 11, 11},
        {k::bitmap, 32, 32, 0, 5, 5},   {k::png, 23, 26, 8, 10, 10},   {k::png, 16, 23, 6, 6, 11},
        {k::png, 26, 15, 7, 12, 8},     {k::png, 21, 19, 11, 9, 9},    {k::stock, 0, 0, 10, 0, 0},
        {k::png, 21, 19, 9, 8, 8},      {k::bitmap, 32, 32, 0, 3, 2},  {k::bitmap, 32, 32, 0, 3, 2},
        {k::bitmap, 32, 32, 0, 3, 2},   {k::bitmap, 32, 32, 0, 15, 15}, {k::bitmap, 16, 16, 0, 12, 3},
        {k::bitmap, 16, 16, 0, 3, 3},   {k::bitmap, 16, 16, 0, 12, 12}, {k::bitmap, 16, 16, 0, 3, 12},
        {k::bitmap, 32, 32, 0, 9, 9},
    };
    return all;
}

const default_cursor& wait_cursor() {
    static const default_cursor c{cursor_kind::png, 20, 26, 4, 6, 12};
    return c;
}

// The index is the cursor's position in default_cursors. Most outlines are fixed in canvas pixels
// and don't follow the hot spot in c, so a changed hot spot needs changed coordinates; cases 5 and
// 13 to 15 do use it, through draw_def.
picture draw_bitmap_cursor(int index, const default_cursor& c) {
    // Shapes in canvas pixels (frame = canvas).
    shape_def d{double(c.width), double(c.height), {}};
    auto identity = [](double x, double y) { return pt{x, y}; };
    switch (index) {
        case 4: {  // split: a bar with arrows up and down
            shape_def v = double_arrow_v(9, 23);
            for (polygon p : v.body) {
                // Moves the arrow's centre line from 4.5 to 11.5, the centre of hot-spot column
                // 11, where the crossbar is centred too.
                for (pt& q : p) q.x += 7;
                d.body.push_back(p);
            }
            d.body.push_back(rect(0, 10, 23, 13));
            break;
        }
        case 5:  // four-way split
            return draw_def(def_of(8), stock(8), c.width, c.height, c.hotX, c.hotY);
        case 6:  // a small cross
            d.body = {rect(4, 0, 7, 11), rect(0, 4, 11, 7)};
            break;
        case 13:
        case 14:
        case 15: {  // the arrow with a box: copy (plus), move, link (a stroke)
            // On this 14 x 22 canvas the arrow keeps its natural size: the right side gives
            // 10.5/10.5 = 1, the tightest limit for the hot spot (3, 2).
            picture arrow = draw_def(arrow_def(), stock(2), 14, 22, c.hotX, c.hotY);
            d.body = {rect(13, 19, 25, 29)};
            // The bounds are picked to catch pixel centres: 18.8 to 19.8 takes just column 19 and
            // 23.8 to 24.8 just row 24, giving a plus seven pixels long each way.
            if (index == 13) d.ink = [](double x, double y) { return (x > 18.8 && x < 19.8 && y > 20.8 && y < 27.8) || (y > 23.8 && y < 24.8 && x > 15.8 && x < 22.8); };
            if (index == 15) d.ink = [](double x, double y) { return std::fabs((x - 13) - (29 - y)) < 0.8 && y > 21 && y < 27; };
            picture box = render(d, c.width, c.height, identity);
            // Lays the arrow over the box, skipping its blanks so that they don't erase the box.
            // The arrow's canvas must fit within the cursor's, as these indices are used on both.
            for (size_t y = 0; y < arrow.size(); ++y)
                for (size_t x = 0; x < arrow[y].size(); ++x)
                    if (arrow[y][x] != ' ') box[y][x] = arrow[y][x];
            return box;
        }
        case 16:  // cross hairs of the colour picker, open in the middle
            d.body = {rect(14, 0, 17, 12), rect(14, 19, 17, 31), rect(0, 14, 12, 17), rect(19, 14, 31, 17)};
            break;
        case 17:
            d.body = {rect(2, 1, 15, 5), rect(11, 1, 15, 14)};
            break;
        case 18:
            d.body = {rect(1, 1, 14, 5), rect(1, 1, 5, 14)};
            break;
        case 19:
            d.body = {rect(2, 10, 15, 14), rect(11, 1, 15, 14)};
            break;
        case 20:
            d.body = {rect(1, 10, 14, 14), rect(1, 1, 5, 14)};
            break;
        default:  // 21: thin cross hairs
            d.body = {rect(8, 0, 11, 19), rect(0, 8, 19, 11)};
            break;
    }
    return render(d, c.width, c.height, identity);
}

// Four bytes per pixel, row by row from the top. A blank gets white colour with alpha 0; the other
// characters are fully opaque.
std::vector<uint8_t> rgba_of(const picture& p) {
    std::vector<uint8_t> out;
    for (const std::string& row : p)
        for (char ch : row) {
            uint8_t v = ch == '#' ? 0 : ch == '%' ? 0x7F : ch == '*' ? 0xC0 : 0xFF;
            out.insert(out.end(), {v, v, v, uint8_t(ch == ' ' ? 0 : 255)});
        }
    return out;
}

}  // namespace artwork
