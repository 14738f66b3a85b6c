#pragma once
// A pixel image: a client buffer of R, G, B (or R, G, B, A) bytes, rendered
// into a graphics-layer image in the screen's pixel format once created.
#include "toolkit/FXDrawable.h"

class GrImage;

// Image options; the graphics layer reads the same bits.
enum : FXuint {
    IMAGE_KEEP = 0x1,       // keep the client pixels after create
    IMAGE_OWNED = 0x2,      // the image frees the pixel buffer
    IMAGE_DITHER = 0,       // error-diffusion dithering (the default)
    IMAGE_NEAREST = 0x4,    // no dithering
    IMAGE_ALPHA = 0x8,      // four channels, an alpha plane on the screen side
    IMAGE_OPAQUE = 0x10,    // blend against the background; icons get no shape
    IMAGE_THREESTATE = 0x200,  // icons: a strip of normal, shaded and sunken images
    IMAGE_ADOPTED = 0x400,  // icons: the graphics image came from outside
};

class FXImage : public FXDrawable {
    FXDECLARE(FXImage)
protected:
    FXuchar* data;  // row by row, channels bytes per pixel
    FXuint options;
    FXint channels;

    FXImage();
    GrImage* grImage() const { return static_cast<GrImage*>(xid); }
    // Takes buf (malloc'ed, owned from now on) as the pixel buffer.
    void replaceData(FXuchar* buf);
    FXuint pixelBytes() const { return FXuint(width) * FXuint(height) * FXuint(channels); }

public:
    // With no pixels and IMAGE_OWNED, a zero-filled buffer is made. Pixels
    // handed over with IMAGE_OWNED must come from malloc.
    FXImage(FXApp* a, const void* pix = NULL, FXuint opts = 0, FXint w = 1, FXint h = 1);

    FXuchar* getData() const { return data; }
    FXuint getOptions() const { return options; }
    FXint getChannels() const { return channels; }

    void create() override;
    void detach() override;
    void destroy() override;
    GrContext* getContext() override;
    void releaseContext(GrContext* context) override;
    // The new pixels are zero; nothing is rendered.
    void resize(FXint w, FXint h) override;
    virtual void restore();
    virtual void render();
    virtual void scale(FXint w, FXint h);
    virtual void mirror(FXbool horizontal, FXbool vertical);
    // Multiples of 90 degrees; a quarter turn of 90 is counter-clockwise.
    virtual void rotate(FXint degrees);
    virtual void crop(FXint x, FXint y, FXint w, FXint h);
    virtual void savePixels(FXStream& store) const;
    virtual void loadPixels(FXStream& store);
    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    // Alpha 255 without the alpha option; 0 outside the image or without pixels.
    FXColor getPixel(FXint x, FXint y) const;
    void setPixel(FXint x, FXint y, FXColor color);
    // Takes pix (from malloc, owned from now on) as the pixels of a w x h
    // image; a created image gets a graphics image of the new size first.
    void adoptPixels(FXuchar* pix, FXint w, FXint h);
    // IMAGE_OWNED in opts is ignored.
    void setOptions(FXuint opts);
    ~FXImage() override;
};
