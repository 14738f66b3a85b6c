#pragma once
// The mouse-cursor pictures, drawn from outlines at any size: each picture
// is rows of characters, "#" black, "%" gray 0x7F7F7F, "*" light gray
// 0xC0C0C0, "+" white and " " transparent.
#include <cstdint>
#include <string>
#include <vector>

namespace artwork {

using picture = std::vector<std::string>;

// Stock shapes 2 to 11: arrow, I-beam, hourglass, cross, vertical, horizontal
// and four-way arrows, forbidden sign, and the two diagonal double arrows.
struct stock_shape {
    int shape;
    int width, height, hotX, hotY;
};
const std::vector<stock_shape>& stock_shapes();
const stock_shape& stock(int shape);

// The stock shape's picture drawn on a width x height canvas so that its
// hot spot lands on (hotX, hotY).
picture draw_shape(int shape, int width, int height, int hotX, int hotY);

// The application's default cursors: PNG pictures of a stock shape, two-tone
// bitmaps, or the stock cursor itself.
enum class cursor_kind { stock, png, bitmap };
struct default_cursor {
    cursor_kind kind;
    int width, height;
    int shape;  // the stock shape (the stand-in picture of a PNG cursor)
    int hotX, hotY;
};
const std::vector<default_cursor>& default_cursors();
const default_cursor& wait_cursor();
// The picture of a bitmap cursor by its index.
picture draw_bitmap_cursor(int index, const default_cursor& c);

// R, G, B, A bytes of a picture.
std::vector<uint8_t> rgba_of(const picture& p);

}  // namespace artwork
