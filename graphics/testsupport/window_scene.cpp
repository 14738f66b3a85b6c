#include "graphics/testsupport/window_scene.h"

#include "graphics/testsupport/screenshot.h"

#include <cstdio>
#include <zlib.h>

namespace grtest {

namespace {

// base holds the colours without shadows: a shadow darkens the windows
// below it once, even where it falls on another shadow.
void paint_subtree(const GrWindow& w, std::vector<uint32_t>& out, std::vector<uint32_t>& base, uint32_t width,
                   uint32_t height, const std::function<GrColor(GrColor)>& shown) {
    // Bottom to top: the last child is the lowest.
    for (const GrWindow* c = w.lastChild; c; c = c->previousSibling) {
        // Skips the whole subtree, as an unmapped ancestor hides its descendants on the screen
        // too.
        if (!(c->flags & GrWindow::flag_mapped)) continue;
        // Each mapped window needs a painted_window as its user pointer, as add gives it.
        auto* user = static_cast<const painted_window*>(c->user);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                uint32_t& p = out[size_t(y) * width + x];
                uint32_t& under = base[size_t(y) * width + x];
                // Not clipped to the parent, so children must lie inside it for the reference to
                // match the screen.
                if (c->shape.contains(int32_t(x), int32_t(y))) {
                    p = under = shown(user->colour);
                } else if (c->shadow && c->shadow->contains(int32_t(x), int32_t(y))) {
                    p = under;
                    // Computed from the unshadowed colour, so overlapping shadows do not add up: a
                    // white channel becomes 255 * 215 >> 8 = 214.
                    uint32_t r = (p & 0xFF) * 215 >> 8, g = (p >> 8 & 0xFF) * 215 >> 8,
                             b = (p >> 16 & 0xFF) * 215 >> 8;
                    p = r | g << 8 | b << 16;
                }
            }
        }
        paint_subtree(*c, out, base, width, height, shown);
    }
}

}  // namespace

window_scene::window_scene(const std::string& layout, uint32_t w, uint32_t h)
    : screen(standard_config(layout, w, h)), width(w), height(h) {
    open_outcome o = open_screen();
    EXPECT_TRUE(o.ok) << o.err;
    install_window_callback();
    gr_root_window().user = &root;
}

window_scene::~window_scene() {
    // Newest first, because a child is made after its parent and a window must have no children
    // when it is destroyed.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) delete *it;
    gr_set_event_callback(nullptr);
}

GrWindow* window_scene::add(GrWindow* parent, int32_t x, int32_t y, int32_t w, int32_t h, GrColor colour,
                            bool mapped) {
    // Held by pointer, so the address given to the window stays good when the vector grows.
    users.push_back(std::make_unique<painted_window>());
    users.back()->colour = colour;
    auto* window = new GrWindow(parent, x, y, w, h, users.back().get());
    windows.push_back(window);
    if (mapped) window->map();
    return window;
}

void window_scene::remove(GrWindow* w) {
    // Its painted_window stays in users until the scene ends.
    std::erase(windows, w);
    delete w;
}

int window_scene::repaint() {
    int count = 0;
    GrEvent event;
    // gr_next_expose marks an area valid before it is painted here, so the loop ends when no
    // damage is left.
    while (gr_next_expose(&event)) {
        dispatch(event);
        ++count;
    }
    return count;
}

void window_scene::damage(GrRegion& out) const {
    out.setRect(GrRect{0, 0, int32_t(width), int32_t(height)});
    out.subtract(gr_valid_region());
}

std::vector<uint32_t> window_scene::reference() const {
    std::vector<uint32_t> out(size_t(width) * height, shown(white));
    std::vector<uint32_t> base = out;
    paint_subtree(gr_root_window(), out, base, width, height, shown);
    return out;
}

uint32_t window_scene::reference_crc(const std::vector<uint32_t>& colours, uint32_t x1, uint32_t y1,
                                     uint32_t x2, uint32_t y2) const {
    uLong crc = crc32(0, Z_NULL, 0);
    for (uint32_t y = y1; y < y2; ++y) {
        for (uint32_t x = x1; x < x2; ++x) {
            uint32_t c = colours[size_t(y) * width + x];
            Bytef bytes[4] = {Bytef(c), Bytef(c >> 8), Bytef(c >> 16), Bytef(c >> 24)};
            crc = crc32(crc, bytes, 4);
        }
    }
    return uint32_t(crc);
}

std::string window_scene::first_difference(const std::vector<uint32_t>& colours) const {
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t got = screen_pixel(*screen.device, x, y), want = colours[size_t(y) * width + x];
            if (got != want) {
                char text[96];
                std::snprintf(text, sizeof text, "(%u, %u) shows %06X, expected %06X", x, y, got, want);
                return text;
            }
        }
    }
    return "";
}

bool same_pixels(const GrRegion& a, const GrRegion& b) {
    GrRegion d;
    d.assign(a);
    d.subtract(b);
    if (d.notEmpty()) return false;
    // The second direction is needed because a minus b is also empty when a is only a part of b.
    d.assign(b);
    d.subtract(a);
    return !d.notEmpty();
}

void rect_region(GrRegion& out, const GrRect& r) { out.setRect(r); }

}  // namespace grtest
