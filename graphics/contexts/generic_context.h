#pragma once
// The drawing operations over a surface (packed or planar), and the
// colour-dependent ones over a surface and a colour policy. The thirteen
// members are instances of these templates (context_members.h).
#include <cstdint>

#include "graphics/contexts/arcs.h"
#include "graphics/contexts/colour_models.h"
#include "graphics/contexts/draw_primitives.h"
#include "graphics/contexts/image_transfer.h"
#include "graphics/contexts/generic_surface.h"
#include "graphics/contexts/planar_surface.h"
#include "graphics/contexts/text_draw.h"
#include "graphics/images/bitmap.h"

// Operations that do not depend on the colour policy.
template <class Surface>
class GrGenericContextBase : public Surface {
public:
    using Surface::Surface;

    void getClipBounds(GrRect& out) const override { this->clipBounds(out); }
    void setFunction(int32_t fn) override { this->function = fn; }
    int32_t getFunction() const override { return this->function; }

    void drawPoint(int32_t x, int32_t y) override { gr_draw::drawPoint(*this, x, y); }
    void fillRegion(const GrRegion& region) override { gr_draw::fillRegion(*this, region); }
    // The foreground over the region's bounding rectangle, through this
    // context's own blend.
    void blendRegion(const GrRegion& region, uint8_t alpha) override {
        GrRect b;
        region.bounds(b);
        this->putImageBlended(b, nullptr, 0, 0, GrBlendParams{1, 1, 1, alpha});
    }
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        gr_draw::drawLine(*this, x1, y1, x2, y2);
    }
    void drawArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extent) override {
        gr_draw::drawArc(*this, x, y, w, h, start, extent);
    }
    void fillArc(int32_t x, int32_t y, int32_t w, int32_t h, int32_t start, int32_t extent) override {
        gr_draw::fillArc(*this, x, y, w, h, start, extent);
    }
    void fillPolygon(const GrPoint16* points, uint32_t count) override {
        gr_draw::fillPolygon(*this, points, count);
    }
    void drawText(int32_t x, int32_t y, const char* text, int32_t length, GrFont& font,
                  uint8_t transparent) override {
        gr_text::drawTextRun(*this, x, y, text, length, 1, font, transparent != 0);
    }
    void drawTextWide(int32_t x, int32_t y, const char16_t* text, int32_t length, GrFont& font,
                      uint8_t transparent) override {
        gr_text::drawTextRun(*this, x, y, text, length, 2, font, transparent != 0);
    }
    // Opaque: 0-bits in the background, 1-bits in the foreground, whatever
    // the stipple and the function.
    void drawBitmap(int32_t x, int32_t y, const GrBitmap& bitmap) override {
        gr_text::blitBitmap(*this, gr_add(this->originX, x), gr_add(this->originY, y), bitmap.width,
                            bitmap.height, bitmap.rowBytes(), bitmap.bits, false, this->transparent,
                            this->function);
    }
    // The masks of disabled icons: the 1-bits through the stipple and the
    // function.
    void drawBitmapStippled(int32_t x, int32_t y, const GrBitmap& bitmap) override {
        gr_text::blitBitmap(*this, gr_add(this->originX, x), gr_add(this->originY, y), bitmap.width,
                            bitmap.height, bitmap.rowBytes(), bitmap.bits, true, this->transparent,
                            this->function);
    }

    void putImageMasked(const GrRect& target, const GrImage& image, const GrBitmap& mask, int32_t ix,
                        int32_t iy) override {
        if (image.width != mask.width || image.height != mask.height) return;
        gr_transfer::assertInside(target, image, ix, iy);
        gr_transfer::clipped(*this, target, ix, iy, [&](const gr_transfer::Span& s) {
            gr_transfer::putMasked(*this, image, mask, s);
        });
    }
    // An image with an alpha plane is blended instead of copied.
    void putImage(const GrRect& target, const GrImage& image, int32_t ix, int32_t iy) override {
        if (image.alpha) {
            GrBlendParams p{uint8_t(!(image.flags & gr_image_blend_background)),
                            uint8_t(!(image.flags & gr_image_no_dither)), 0, 0};
            this->putImageBlended(target, &image, ix, iy, p);
            return;
        }
        gr_transfer::assertInside(target, image, ix, iy);
        gr_transfer::clipped(*this, target, ix, iy,
                             [&](const gr_transfer::Span& s) { gr_transfer::put(*this, image, s); });
    }
    void getImage(const GrRect& source, GrImage& image, int32_t ix, int32_t iy) override {
        gr_transfer::assertInside(source, image, ix, iy);
        gr_transfer::clipped(*this, source, ix, iy,
                             [&](const gr_transfer::Span& s) { gr_transfer::get(*this, image, s); });
    }
    void putImageMaskedDirect(const GrRect& target, const GrImage& image, const GrBitmap& mask, int32_t ix,
                              int32_t iy) override {
        gr_transfer::direct(*this, target, image, ix, iy, [&](const gr_transfer::Span& s) {
            gr_transfer::putMasked(*this, image, mask, s);
        });
    }
    // A plain copy, alpha plane or not.
    void putImageDirect(const GrRect& target, const GrImage& image, int32_t ix, int32_t iy) override {
        gr_transfer::direct(*this, target, image, ix, iy,
                            [&](const gr_transfer::Span& s) { gr_transfer::put(*this, image, s); });
    }
    void getImageDirect(const GrRect& source, GrImage& image, int32_t ix, int32_t iy) override {
        gr_transfer::direct(*this, source, image, ix, iy,
                            [&](const gr_transfer::Span& s) { gr_transfer::get(*this, image, s); });
    }
};

template <class Surface, class C>
class GrGenericContext : public GrGenericContextBase<Surface>, public C {
public:
    using Pixel = typename Surface::Pixel;
    using GrGenericContextBase<Surface>::GrGenericContextBase;

    void setBackground(GrColor colour) override {
        backgroundColour = colour & 0x00FFFFFF;
        this->background = Pixel(C::toPixel(colour));
    }
    void setForeground(GrColor colour) override {
        foregroundColour = colour & 0x00FFFFFF;
        this->foreground = Pixel(C::toPixel(colour));
    }

    GrColor readPixel(int32_t x, int32_t y) override {
        int32_t ax = gr_add(this->originX, x), ay = gr_add(this->originY, y);
        if (!this->clip.contains(ax, ay)) return 0;
        if constexpr (Surface::is_planar) {
            // No read-back from the planes: the answer is 0.
            this->hidePoint(ax, ay);
            Surface::selectWriteMode2();
            gr_cursor_show();
            return 0;
        } else if constexpr (Surface::is_screen) {
            this->hidePoint(ax, ay);
            Pixel p = Surface::loadPixel(this->rowAddress(ay), ax);
            gr_cursor_show();
            return C::toColor(p);
        } else {
            if (!this->pixels) return 0;
            return C::toColor(Surface::loadPixel(this->rowAddress(ay), ax));
        }
    }

    // Only images of 32-bit colours blend; without an image the foreground
    // does.
    void putImageBlended(const GrRect& target, const GrImage* image, int32_t ix, int32_t iy,
                         const GrBlendParams& p) override {
        if (image && !(image->flags & gr_image_rgb)) return;
        if (image) gr_transfer::assertInside(target, *image, ix, iy);
        gr_transfer::clipped(*this, target, ix, iy,
                             [&](const gr_transfer::Span& s) { gr_transfer::blendRect(*this, s, image, p); });
    }
    void putImageBlendedDirect(const GrRect& target, const GrImage* image, int32_t ix, int32_t iy,
                               const GrBlendParams& p) override {
        if (!image) return;
        gr_transfer::direct(*this, target, *image, ix, iy,
                            [&](const gr_transfer::Span& s) { gr_transfer::blendRect(*this, s, image, p); });
    }

    // The colours last set, which the blends mix; until then those of the
    // initial pixels.
    GrColor foregroundColour = C::toColor(0) & 0x00FFFFFF;
    GrColor backgroundColour = C::toColor(Pixel(~Pixel(0))) & 0x00FFFFFF;
};

// Image contexts add the pixel conversion; the coarse formats own a dither
// error row of three errors per pixel.
template <class S, class C>
class GrImageContext : public GrGenericContext<GrGenericSurface<GrImageContextBase<S::bytes>, S>, C> {
public:
    using Generic = GrGenericContext<GrGenericSurface<GrImageContextBase<S::bytes>, S>, C>;

    explicit GrImageContext(GrImage& image) : Generic(image) {
        if (C::dithered && image.width > 0)
            this->ditherErrors.reset(new (std::nothrow) int32_t[size_t(image.width) * 3]());
    }

    using Pixel = typename Generic::Pixel;

    // Colour records (red, green, blue, alpha) into the whole image; an
    // alpha plane takes the records' alpha and the colours are stored
    // premultiplied. The coarse formats diffuse the error unless the image
    // says not to dither.
    void setPixels(const uint8_t* colours, int32_t step) override {
        if (C::dithered && !(this->imageFlags & gr_image_no_dither)) {
            setPixelsDithered(colours, this->alpha, step);
            return;
        }
        uint8_t* alpha = this->alpha;
        forEachPixel([&](uint8_t* row, int32_t x, bool) {
            uint32_t r = colours[0], g = colours[1], b = colours[2];
            if (alpha) {
                uint32_t a = colours[3];
                *alpha++ = uint8_t(a);
                r = (r * a) >> 8;
                g = (g * a) >> 8;
                b = (b * a) >> 8;
            }
            if (row) S::storePixel(row, x, Pixel(C::toPixel(r | g << 8 | b << 16)));
            colours += step;
        });
    }

    // Error diffusion over the whole image; pixels whose alpha is below 255
    // keep their value and pass no error on.
    void setPixelsDithered(const uint8_t* colours, const uint8_t* alphas, int32_t step) override {
        int32_t* errors = this->ditherErrorRow();
        if constexpr (!C::dithered) return;
        if (!errors || this->imageWidth <= 0 || this->imageHeight <= 0) return;
        const int32_t w = this->imageWidth;
        std::fill(errors, errors + 3 * size_t(w), 0);
        for (int32_t y = 0; y < this->imageHeight; ++y) {
            int32_t carry[3] = {0, 0, 0};
            uint8_t* row = this->pixels ? this->rowAddress(y) : nullptr;
            for (int32_t x = 0; x < w; ++x, colours += step) {
                if (alphas && *alphas++ < 255) continue;
                GrColor c = uint32_t(colours[0]) | uint32_t(colours[1]) << 8 | uint32_t(colours[2]) << 16;
                uint32_t p = gr_transfer::diffuse<C>(c, carry, errors, w, x);
                if (row) S::storePixel(row, x, Pixel(p));
            }
        }
    }

    // Every pixel's colour as a 4-byte word per record, but only three
    // bytes for the last, so that a packed 3-byte array is not overrun.
    void getPixels(uint8_t* colours, int32_t step) override {
        if (!this->pixels) return;
        forEachPixel([&](uint8_t* row, int32_t x, bool last) {
            GrColor c = C::toColor(S::loadPixel(row, x));
            std::memcpy(colours, &c, last ? 3 : 4);
            colours += step;
        });
    }

private:
    // visit(row address or null without pixels, x, last pixel) in image
    // order.
    template <class Visit>
    void forEachPixel(Visit&& visit) {
        for (int32_t y = 0; y < this->imageHeight; ++y) {
            uint8_t* row = this->pixels ? this->rowAddress(y) : nullptr;
            for (int32_t x = 0; x < this->imageWidth; ++x)
                visit(row, x, y + 1 == this->imageHeight && x + 1 == this->imageWidth);
        }
    }
};
