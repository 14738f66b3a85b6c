#pragma once
// The XP look's skin sheets and the desktop logo, drawn from simple shapes.
// A sheet stacks frames of one size from top to bottom; a state's frame
// sits at state x frame height. Every colour is one that a 16-bit screen
// shows exactly (red and blue multiples of 8, green of 4), so that what a
// test reads back from a 5-6-5 screen equals the sheet's own pixel.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace artwork {

struct rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct sheet {
    int width = 0, height = 0, frames = 1;
    bool alpha = false;  // written as RGBA; otherwise RGB
    std::vector<rgba> pixels;
    sheet(int w, int h, int n, bool withAlpha)
        : width(w), height(h), frames(n), alpha(withAlpha), pixels(size_t(w) * size_t(h)) {}
    int frameHeight() const { return height / frames; }
    rgba& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const rgba& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// The 34 sheets in table order; index 17 is the logo.
std::vector<sheet> skin_sheets();

// The push button's two strips, each frame 20 x 23: the button's five
// (normal, hot, pressed, disabled, focused or default) and the toolbar
// button's six (normal, hot, pressed, disabled, and two spare).
std::vector<sheet> button_sheets();

// A point of a frame to check on screen: an opaque pixel of the frame's
// top-left quarter, which a nine-slice stretch copies unchanged.
struct probe {
    int x = 0, y = 0;
    rgba colour;
};
probe frame_probe(const sheet& s, int frame);

}  // namespace artwork
