#pragma once
// Moving images to and from a context's surface: plain copies, copies
// through a 1-bit mask and alpha blends, clipped (relative to the origin,
// limited by the clip region, inside a cursor bracket on the screen) and
// Direct (absolute, cut to the surface and to the image from (ix, iy), no
// bracket: the cursor code calls them holding the cursor mutex). The image
// position (ix, iy) is the image pixel at the rectangle's corner and is
// never moved by a cut.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "graphics/contexts/context_state.h"
#include "graphics/contexts/draw_bracket.h"
#include "graphics/contexts/gr_context.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"

namespace gr_transfer {

// One span of the transfer: surface columns [x1, x2) of rows [y1, y2),
// whose corner shows image pixel (col, row).
struct Span {
    int32_t x1, x2, y1, y2;
    int32_t col, row;
};

// Calls each(span) for each span of the clip inside the target rectangle,
// in a cursor bracket taken even when nothing is left.
template <class Ctx, class Each>
void clipped(Ctx& c, const GrRect& target, int32_t ix, int32_t iy, Each&& each) {
    GrRect a{gr_add(target.x1, c.originX), gr_add(target.y1, c.originY), gr_add(target.x2, c.originX),
             gr_add(target.y2, c.originY)};
    GrRegion r;
    r.assign(c.clip);
    r.intersectRect(a);
    GrDrawBracket<Ctx> bracket(r);
    for (int32_t b = 0; b < r.bandCount(); ++b) {
        const GrRegionBand& band = r.bands()[b];
        for (int32_t s = 0; s < band.spanCount; ++s)
            each(Span{band.spans[s].x1, band.spans[s].x2, band.y1, band.y2, ix + band.spans[s].x1 - a.x1,
                      iy + band.y1 - a.y1});
    }
}

// The clipped operations trust their caller to keep the rectangle at
// (ix, iy) inside the image; a caller that does not is caught here in
// builds with assertions.
inline void assertInside(const GrRect& target, const GrImage& image, int32_t ix, int32_t iy) {
    assert(target.empty() || (ix >= 0 && iy >= 0 && int64_t(ix) + target.x2 - target.x1 <= image.width &&
                              int64_t(iy) + target.y2 - target.y1 <= image.height));
    (void)target, (void)image, (void)ix, (void)iy;
}

// Cuts the rectangle to the surface, then to the image from (ix, iy).
template <class Ctx, class Each>
void direct(Ctx& c, const GrRect& target, const GrImage& image, int32_t ix, int32_t iy, Each&& each) {
    int64_t x1 = std::max<int64_t>(target.x1, 0), y1 = std::max<int64_t>(target.y1, 0);
    int64_t x2 = std::min<int64_t>(target.x2, c.surfaceWidth()),
            y2 = std::min<int64_t>(target.y2, c.surfaceHeight());
    if (x2 - x1 + ix > image.width) x2 = image.width + x1 - ix;
    if (y2 - y1 + iy > image.height) y2 = image.height + y1 - iy;
    if (x2 <= x1 || y2 <= y1) return;
    each(Span{int32_t(x1), int32_t(x2), int32_t(y1), int32_t(y2), ix, iy});
}

template <class Ctx>
const uint8_t* imagePixel(const GrImage& image, int32_t col, int32_t row) {
    return image.pixels + (int64_t(row) * image.width + col) * Ctx::bytes;
}

template <class Ctx>
void put(Ctx& c, const GrImage& image, const Span& s) {
    for (int32_t y = s.y1; y < s.y2; ++y)
        c.copyIn(c.rowAddress(y), s.x1, imagePixel<Ctx>(image, s.col, s.row + y - s.y1), s.x2 - s.x1);
}

template <class Ctx>
void get(Ctx& c, GrImage& image, const Span& s) {
    for (int32_t y = s.y1; y < s.y2; ++y)
        c.copyOut(c.rowAddress(y), s.x1,
                  const_cast<uint8_t*>(imagePixel<Ctx>(image, s.col, s.row + y - s.y1)), s.x2 - s.x1);
}

// Mask rows have the image's width: bit x mod 8 of byte x / 8, bit 0
// leftmost; a 1 copies the image pixel.
template <class Ctx>
void putMasked(Ctx& c, const GrImage& image, const GrBitmap& mask, const Span& s) {
    int64_t rowBytes = (int64_t(image.width) + 7) / 8;
    for (int32_t y = s.y1; y < s.y2; ++y) {
        int32_t row = s.row + y - s.y1;
        const uint8_t* bits = mask.bits + row * rowBytes;
        uint8_t* target = c.rowAddress(y);
        for (int32_t x = s.x1; x < s.x2; ++x) {
            int32_t col = s.col + x - s.x1;
            if ((bits[col >> 3] >> (col & 7)) & 1) c.copyPixelIn(target, x, imagePixel<Ctx>(image, col, row));
        }
    }
}

// Pushes half of each pixel's quantisation error to its right (the row's
// carries) and half to the pixel below (the column's errors, n per
// channel: red, then green, then blue), truncating toward zero. Returns the
// pixel of the colour with the errors added.
template <class C>
uint32_t diffuse(GrColor colour, int32_t carry[3], int32_t* errors, int32_t n, int32_t i) {
    int32_t v[3];
    for (int k = 0; k < 3; ++k)
        v[k] = std::clamp(int32_t((colour >> (8 * k)) & 0xFF) + carry[k] + errors[k * n + i], 0, 255);
    uint32_t pixel = C::toPixel(uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16);
    GrColor shown = C::toColor(pixel);
    for (int k = 0; k < 3; ++k) {
        int32_t d = (v[k] - int32_t((shown >> (8 * k)) & 0xFF)) / 2;
        errors[k * n + i] = d;
        carry[k] = d;
    }
    return pixel;
}

inline uint32_t channel(GrColor c, int k) { return (c >> (8 * k)) & 0xFF; }

// Alpha blend of surface columns [x1, x2) of rows [y1, y2): the image's
// 32-bit colours, or the foreground without an image, over the target (or
// the background colour), alpha in 256ths.
template <class Ctx>
void blendRect(Ctx& c, const Span& s, const GrImage* image, const GrBlendParams& p) {
    using Pixel = typename Ctx::Pixel;
    const int32_t n = s.x2 - s.x1;
    const bool hasPixels = image && image->pixels;
    const uint8_t* colours =
        hasPixels ? image->pixels + (int64_t(s.row) * image->width + s.col) * 4 : nullptr;
    const uint8_t* alphas = nullptr;
    if (!p.useConstantAlpha) {
        if (!image || !image->alpha) return;
        alphas = image->alpha + int64_t(s.row) * image->width + s.col;
    }
    // The planar screen reads nothing back: it always mixes with the
    // background.
    const bool withTarget = p.blendWithDestination && !Ctx::is_planar;
    // The colours as they were set, not as the format shows them: white at
    // alpha 128 mixes as 127 in every format.
    const GrColor background = c.backgroundColour;
    const GrColor foreground = c.foregroundColour;
    int32_t* errors = Ctx::dithered && p.dither ? c.ditherErrorRow() : nullptr;
    if constexpr (!Ctx::is_planar) {
        // The foreground at one alpha over the target, undithered (region
        // blends on the deep formats): the source part of each channel is
        // the same for every pixel.
        const uint32_t a = p.constantAlpha;
        if (!hasPixels && p.useConstantAlpha && a > 0 && a < 255 && withTarget && !errors) {
            const uint32_t keep = 255 - a;
            const uint32_t r = (channel(foreground, 0) * a) >> 8, g = (channel(foreground, 1) * a) >> 8,
                           b = (channel(foreground, 2) * a) >> 8;
            for (int32_t y = s.y1; y < s.y2; ++y) {
                uint8_t* row = c.rowAddress(y);
                for (int32_t x = s.x1; x < s.x2; ++x) {
                    GrColor under = Ctx::toColor(c.loadPixel(row, x));
                    GrColor colour = (r + ((channel(under, 0) * keep) >> 8)) |
                                     (g + ((channel(under, 1) * keep) >> 8)) << 8 |
                                     (b + ((channel(under, 2) * keep) >> 8)) << 16;
                    c.storePixel(row, x, Pixel(Ctx::toPixel(colour)));
                }
            }
            return;
        }
    }
    if (errors) std::fill(errors, errors + 3 * n, 0);
    for (int32_t y = s.y1; y < s.y2; ++y) {
        uint8_t* row = c.rowAddress(y);
        int32_t carry[3] = {0, 0, 0};
        for (int32_t i = 0; i < n; ++i) {
            int32_t x = s.x1 + i;
            uint32_t a = alphas ? alphas[i] : p.constantAlpha;
            if (a == 0) {
                if (!withTarget) c.storePixel(row, x, c.background);
                continue;
            }
            GrColor image_colour = 0;
            if (hasPixels) std::memcpy(&image_colour, colours + 4 * i, 4);
            GrColor colour;
            if (a == 255) {
                // The foreground is its own pixel, dithered or not.
                if (!hasPixels) {
                    c.storePixel(row, x, c.foreground);
                    continue;
                }
                if (!errors) {
                    c.storePixel(row, x, Pixel(Ctx::toPixel(image_colour)));
                    continue;
                }
                colour = image_colour;
            } else {
                GrColor under = background;
                if constexpr (!Ctx::is_planar) {
                    if (withTarget) under = Ctx::toColor(c.loadPixel(row, x));
                }
                // Colours from an alpha plane are premultiplied already;
                // the others are scaled by the alpha here.
                GrColor source = hasPixels ? image_colour : foreground;
                bool scale = !hasPixels || !alphas;
                colour = 0;
                for (int k = 0; k < 3; ++k) {
                    uint32_t v = channel(source, k);
                    if (scale) v = (v * a) >> 8;
                    // Premultiplied colours above their alpha would carry into
                    // the next channel; they are held at full intensity.
                    uint32_t mixed = std::min<uint32_t>(v + ((channel(under, k) * (255 - a)) >> 8), 255);
                    colour |= mixed << (8 * k);
                }
            }
            c.storePixel(row, x,
                         Pixel(errors ? diffuse<Ctx>(colour, carry, errors, n, i) : Ctx::toPixel(colour)));
        }
        if (colours) colours += int64_t(image->width) * 4;
        if (alphas) alphas += image->width;
    }
}

}  // namespace gr_transfer
