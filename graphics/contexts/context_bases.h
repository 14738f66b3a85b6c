#pragma once
// The two bases of every drawing context: over the frame buffer (through a
// visible region, at a base origin) and over a GrImage's pixel buffer.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/contexts/context_state.h"
#include "graphics/contexts/gr_context.h"
#include "graphics/cursor/cursor_bracket.h"
#include "graphics/images/image.h"
#include "graphics/screen/screen.h"

class GrScreenContextBase : public GrContext, public GrContextState {
public:
    static constexpr bool is_screen = true;

    GrScreenContextBase(const GrRegion& visible, int32_t base_x, int32_t base_y);

    void setClipRegion(const GrRegion& region) override { clipTo(region); }
    void getClipRegion(GrRegion& out) const override { clipOut(out); }
    void resetClip() override { clip.assign(visible); }
    void setOrigin(int32_t x, int32_t y) override { moveOrigin(x, y); }
    void getOrigin(int32_t& x, int32_t& y) const override { originOffset(x, y); }
    // The anchor is origin + (dx, dy): patterns follow the window.
    void setStipple(const uint8_t pattern[8], int32_t dx, int32_t dy, uint8_t transparent) override;

    // The frame buffer through the screen record.
    static uint8_t* rowAddress(int32_t y) { return gr_screen.base + ptrdiff_t(y) * gr_screen.line_length; }

    // The cursor bracket around one point, for reads and single pixels.
    static void hidePoint(int32_t x, int32_t y);

    // What the Direct operations are cut to.
    static int32_t surfaceWidth() { return int32_t(gr_screen.width); }
    static int32_t surfaceHeight() { return int32_t(gr_screen.height); }
    // The screen's dither errors: the shared line buffer, on the screens
    // that dither.
    static int32_t* ditherErrorRow() {
        return gr_line_buffer.empty() ? nullptr : reinterpret_cast<int32_t*>(gr_line_buffer.data());
    }
};

// Image state: the image's size, flags and buffers, copied at creation (a
// later reallocation of the image is not seen).
template <int N>
class GrImageContextBase : public GrContextI, public GrContextState {
public:
    static constexpr bool is_screen = false;

    explicit GrImageContextBase(GrImage& image)
        : imageHeight(image.height),
          imageWidth(image.width),
          imageFlags(image.flags),
          pixels(image.pixels),
          alpha(image.alpha),
          stride(image.width > 0 ? image.width * N : 0) {
        GrRect whole{0, 0, imageWidth, imageHeight};
        visible.setRect(whole);
        clip.setRect(whole);
    }

    void setClipRegion(const GrRegion& region) override { clipTo(region); }
    void getClipRegion(GrRegion& out) const override { clipOut(out); }
    void resetClip() override { clip.assign(visible); }
    void setOrigin(int32_t x, int32_t y) override { moveOrigin(x, y); }
    void getOrigin(int32_t& x, int32_t& y) const override { originOffset(x, y); }
    // Anchored at the absolute point (dx, dy), without the origin.
    void setStipple(const uint8_t pattern[8], int32_t dx, int32_t dy, uint8_t flag) override {
        anchorStipple(pattern, dx, dy, flag);
    }
    void setBaseOrigin(int32_t x, int32_t y) override {
        baseX = originX = x;
        baseY = originY = y;
    }
    void setVisibleRegion(const GrRegion& region) override {
        visible.assign(region);
        visible.offset(baseX, baseY);
        clip.assign(visible);
    }

    uint8_t* rowAddress(int32_t y) const { return pixels + ptrdiff_t(y) * stride; }
    static void hidePoint(int32_t, int32_t) {}
    int32_t surfaceWidth() const { return imageWidth; }
    int32_t surfaceHeight() const { return imageHeight; }
    int32_t* ditherErrorRow() const { return ditherErrors.get(); }

    // Three errors (red, green, blue) per pixel of a row, for the dithering
    // conversions; only the coarse formats have one.
    const int32_t* ditherRow() const { return ditherErrors.get(); }
    size_t ditherRowBytes() const { return ditherErrors ? size_t(imageWidth) * 12 : 0; }

    int32_t imageHeight;
    int32_t imageWidth;
    uint32_t imageFlags;
    std::unique_ptr<int32_t[]> ditherErrors;
    uint8_t* pixels;
    uint8_t* alpha;
    int32_t stride;
};
