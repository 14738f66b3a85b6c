#pragma once
// The drawing operations over a surface (packed or planar), and the
// colour-dependent ones over a surface and a colour policy. The thirteen
// members are instances of these templates (context_members.h).
#include <cstdint>

#include "graphics/contexts/colour_models.h"
#include "graphics/contexts/generic_surface.h"
#include "graphics/contexts/planar_surface.h"

// Operations that do not depend on the colour policy. Those whose drawing
// is not built yet do nothing.
template <class Surface>
class GrGenericContextBase : public Surface {
public:
    using Surface::Surface;

    void getClipBounds(GrRect& out) const override { this->clipBounds(out); }
    void setFunction(int32_t fn) override { this->function = fn; }
    int32_t getFunction() const override { return this->function; }

    void drawPoint(int32_t, int32_t) override {}
    void fillRegion(const GrRegion&) override {}
    void blendRegion(const GrRegion&, uint8_t) override {}
    void drawLine(int32_t, int32_t, int32_t, int32_t) override {}
    void drawArc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void fillArc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void fillPolygon(const GrPoint16*, uint32_t) override {}
    void drawText(int32_t, int32_t, const char*, int32_t, GrFont&, uint8_t) override {}
    void drawTextWide(int32_t, int32_t, const char16_t*, int32_t, GrFont&, uint8_t) override {}
    void drawBitmap(int32_t, int32_t, const GrBitmap&) override {}
    void drawBitmapStippled(int32_t, int32_t, const GrBitmap&) override {}
    void putImageMasked(const GrRect&, const GrImage&, const GrBitmap&, int32_t, int32_t) override {}
    void putImage(const GrRect&, const GrImage&, int32_t, int32_t) override {}
    void getImage(const GrRect&, GrImage&, int32_t, int32_t) override {}
    void putImageMaskedDirect(const GrRect&, const GrImage&, const GrBitmap&, int32_t, int32_t) override {}
    void putImageDirect(const GrRect&, const GrImage&, int32_t, int32_t) override {}
    void getImageDirect(const GrRect&, GrImage&, int32_t, int32_t) override {}
};

template <class Surface, class C>
class GrGenericContext : public GrGenericContextBase<Surface>, public C {
public:
    using Pixel = typename Surface::Pixel;
    using GrGenericContextBase<Surface>::GrGenericContextBase;

    void setBackground(GrColor colour) override { this->background = Pixel(C::toPixel(colour)); }
    void setForeground(GrColor colour) override { this->foreground = Pixel(C::toPixel(colour)); }

    GrColor readPixel(int32_t x, int32_t y) override {
        int32_t ax = gr_add(this->originX, x), ay = gr_add(this->originY, y);
        if (!this->clip.contains(ax, ay))
            return 0;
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
            if (!this->pixels)
                return 0;
            return C::toColor(Surface::loadPixel(this->rowAddress(ay), ax));
        }
    }

    void putImageBlended(const GrRect&, const GrImage*, int32_t, int32_t, const GrBlendParams&) override {}
    void putImageBlendedDirect(const GrRect&, const GrImage*, int32_t, int32_t, const GrBlendParams&) override {}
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

    void setPixels(const uint8_t*, int32_t) override {}
    void setPixelsDithered(const uint8_t*, const uint8_t*, int32_t) override {}
    void getPixels(uint8_t*, int32_t) override {}
};
