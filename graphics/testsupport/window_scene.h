#pragma once
// A screen with windows on it, for tests: an opened stand-in screen with the
// recording callback, a white root that paints itself, and a reference of
// what the screen should show, painted window by window into memory.
#include "graphics/testsupport/screen_fixture.h"
#include "graphics/testsupport/window_callback.h"
#include "graphics/windows/gr_window.h"

#include <functional>
#include <memory>
#include <vector>

namespace grtest {

constexpr GrColor white = 0x00FFFFFF;

struct window_scene {
    explicit window_scene(const std::string& layout = "32", uint32_t width = 320, uint32_t height = 240);
    ~window_scene();

    // A window with its own colour; mapped unless told otherwise.
    GrWindow* add(GrWindow* parent, int32_t x, int32_t y, int32_t w, int32_t h, GrColor colour,
                  bool mapped = true);
    GrWindow* add(int32_t x, int32_t y, int32_t w, int32_t h, GrColor colour, bool mapped = true) {
        return add(&gr_root_window(), x, y, w, h, colour, mapped);
    }
    // Destroys a window (childless) made by add.
    void remove(GrWindow* w);
    // Calls gr_next_expose until it answers false; returns the number of
    // expose events.
    int repaint();
    // The damage now: the screen minus the valid region.
    void damage(GrRegion& out) const;

    // Colours the screen should show, 0x00BBGGRR row by row, as the format
    // shows them: the root, then each window's shadow (every channel of what
    // lies below, shadows not counted, kept at 215/256) and shape, bottom to
    // top, children over their parent.
    std::vector<uint32_t> reference() const;
    // CRC-32 of the reference over a rectangle, as screen_crc computes it.
    uint32_t reference_crc(const std::vector<uint32_t>& colours, uint32_t x1, uint32_t y1, uint32_t x2,
                           uint32_t y2) const;

    // Where the screen first differs from the colours, for a failure
    // message; empty when it does not.
    std::string first_difference(const std::vector<uint32_t>& colours) const;

    standin_screen screen;
    uint32_t width, height;
    painted_window root{white, false, {}};
    std::vector<std::unique_ptr<painted_window>> users;
    std::vector<GrWindow*> windows;  // in order of making
    // The colour a pixel of this colour shows as on the screen's format.
    std::function<GrColor(GrColor)> shown = [](GrColor c) { return c; };
};

// Two regions with the same pixels.
bool same_pixels(const GrRegion& a, const GrRegion& b);
// A region of one rectangle.
void rect_region(GrRegion& out, const GrRect& r);

}  // namespace grtest
