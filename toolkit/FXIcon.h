#pragma once
// An image with transparency: besides the pixels it keeps a 1-bit shape
// mask (what to draw on any background) and a 1-bit etch mask (the embossed
// look of a disabled icon).
#include "toolkit/FXImage.h"

class GrBitmap;

class FXIcon : public FXImage {
    FXDECLARE(FXIcon)
protected:
    GrBitmap* shape;
    GrBitmap* etch;
    FXColor transp;

    FXIcon();

public:
    FXIcon(FXApp* a, const void* pix = NULL, FXColor clr = 0, FXuint opts = 0, FXint w = 1, FXint h = 1);

    GrBitmap* getShape() const { return shape; }
    GrBitmap* getEtch() const { return etch; }
    FXColor getTransparentColor() const { return transp; }
    void setTransparentColor(FXColor color) { transp = color; }
    // The drawn height: a third of the image with IMAGE_THREESTATE.
    FXint getHeight() const { return (options & IMAGE_THREESTATE) ? height / 3 : height; }

    void create() override;
    void detach() override;
    void destroy() override;
    void resize(FXint w, FXint h) override;
    void render() override;
    // Takes the graphics image as the icon's own, without masks; null is ignored.
    void adoptImage(GrImage* image);
    // The most frequent corner colour, the earlier corner on ties; light
    // gray without pixels.
    FXColor guessTransparent() const;
    ~FXIcon() override;
};
