#pragma once
// GrContext: everything the toolkit draws goes through one of these, bound
// either to the frame buffer seen through a window's visible region (a
// screen context) or to an off-screen GrImage (an image context).
//
// Colours are 0x00BBGGRR (red in bits 0-7); bits 24-31 are ignored on the
// way to a pixel and are zero in every colour a context returns, except on
// the RGB image context, which keeps all 32 bits.
//
// Coordinates given to the drawing operations are relative to the context's
// origin; the Direct image operations take absolute ones. Clip and visible
// regions are kept absolute. The raster function 4 copies; any other value
// inverts the destination. The 8x8 stipple is tied to absolute coordinates.
//
// Contexts carry no lock: they are used by the thread holding the GUI lock.
#include <cstdint>

#include "graphics/regions/gr_rect.h"

class GrBitmap;
class GrFont;
class GrImage;
class GrRegion;

using GrColor = uint32_t;

// The copy raster function; every other value inverts.
constexpr int32_t gr_function_copy = 4;

struct GrPoint16 {
    int16_t x;
    int16_t y;
};

struct GrBlendParams {
    uint8_t blendWithDestination;  // mix with the target pixel, else with the background colour
    uint8_t dither;                // error diffusion where the format is coarse
    uint8_t useConstantAlpha;      // every pixel takes constantAlpha, else the alpha plane
    uint8_t constantAlpha;
};

// The virtual operations are declared in the order of the virtual table.
class GrContext {
public:
    virtual ~GrContext() = default;

    // clip = the region moved by the origin, cut to the visible region.
    virtual void setClipRegion(const GrRegion& region) = 0;
    // The clip moved back by the origin.
    virtual void getClipRegion(GrRegion& out) const = 0;
    virtual void resetClip() = 0;
    // Bounding rectangle of the clip relative to the origin; an empty clip
    // gives (-origin x, -origin y, -origin x, -origin y).
    virtual void getClipBounds(GrRect& out) const = 0;
    // origin = base origin + (x, y).
    virtual void setOrigin(int32_t x, int32_t y) = 0;
    virtual void getOrigin(int32_t& x, int32_t& y) const = 0;
    virtual void setBackground(GrColor colour) = 0;
    virtual void setForeground(GrColor colour) = 0;
    // Eight pattern rows anchored at (dx, dy) (plus the origin on screen
    // contexts); transparent non-zero leaves the 0-bits alone.
    virtual void setStipple(const uint8_t pattern[8], int32_t dx, int32_t dy, uint8_t transparent) = 0;
    virtual void setFunction(int32_t function) = 0;
    virtual int32_t getFunction() const = 0;
    // Colour of the pixel; 0 outside the clip.
    virtual GrColor readPixel(int32_t x, int32_t y) = 0;
    virtual void drawPoint(int32_t x, int32_t y) = 0;
    virtual void fillRegion(const GrRegion& region) = 0;
    virtual void blendRegion(const GrRegion& region, uint8_t alpha) = 0;
    virtual void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void drawArc(int32_t x, int32_t y, int32_t width, int32_t height, int32_t start,
                         int32_t extent) = 0;
    virtual void fillArc(int32_t x, int32_t y, int32_t width, int32_t height, int32_t start,
                         int32_t extent) = 0;
    virtual void fillPolygon(const GrPoint16* points, uint32_t count) = 0;
    virtual void drawText(int32_t x, int32_t baseline, const char* text, int32_t length, GrFont& font,
                          uint8_t transparent) = 0;
    virtual void drawTextWide(int32_t x, int32_t baseline, const char16_t* text, int32_t length, GrFont& font,
                              uint8_t transparent) = 0;
    virtual void drawBitmap(int32_t x, int32_t y, const GrBitmap& bitmap) = 0;
    virtual void drawBitmapStippled(int32_t x, int32_t y, const GrBitmap& bitmap) = 0;
    virtual void putImageMasked(const GrRect& target, const GrImage& image, const GrBitmap& mask, int32_t ix,
                                int32_t iy) = 0;
    virtual void putImage(const GrRect& target, const GrImage& image, int32_t ix, int32_t iy) = 0;
    virtual void putImageBlended(const GrRect& target, const GrImage* image, int32_t ix, int32_t iy,
                                 const GrBlendParams& params) = 0;
    virtual void getImage(const GrRect& source, GrImage& image, int32_t ix, int32_t iy) = 0;
    virtual void putImageMaskedDirect(const GrRect& target, const GrImage& image, const GrBitmap& mask,
                                      int32_t ix, int32_t iy) = 0;
    virtual void putImageDirect(const GrRect& target, const GrImage& image, int32_t ix, int32_t iy) = 0;
    virtual void putImageBlendedDirect(const GrRect& target, const GrImage* image, int32_t ix, int32_t iy,
                                       const GrBlendParams& params) = 0;
    virtual void getImageDirect(const GrRect& source, GrImage& image, int32_t ix, int32_t iy) = 0;
};

// The intermediate base of the image contexts; they go on with the pixel
// conversion and the image base.
class GrContextI : public GrContext {
public:
    // Colour bytes red, green, blue, then alpha when the image has an alpha
    // plane; step bytes from one pixel to the next (3 or 4).
    virtual void setPixels(const uint8_t* colours, int32_t step) = 0;
    virtual void setPixelsDithered(const uint8_t* colours, const uint8_t* alpha, int32_t step) = 0;
    virtual void getPixels(uint8_t* colours, int32_t step) = 0;
    // base origin = origin = (x, y), absolute.
    virtual void setBaseOrigin(int32_t x, int32_t y) = 0;
    // visible region = the region moved by the base origin; clip = visible.
    virtual void setVisibleRegion(const GrRegion& region) = 0;
};

// The context of an image through the factory chosen at screen open; null
// while no screen is open. The caller deletes it.
GrContext* gr_create_image_context(GrImage& image);
