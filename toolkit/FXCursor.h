#pragma once
// A mouse-cursor resource: a stock picture by shape number, a two-tone
// cursor from 1-bit source and mask rows, or (FXPNGCursor) a picture with an
// alpha channel from PNG data. Each becomes a software sprite of the
// graphics layer once created.
#include "toolkit/FXId.h"

class GrImage;
class GrBitmap;

// The stock shapes.
enum : FXuchar {
    CURSOR_CUSTOM = 0,
    CURSOR_ARROW = 1,
    CURSOR_RARROW = 2,
    CURSOR_IBEAM = 3,
    CURSOR_WATCH = 4,
    CURSOR_CROSS = 5,
    CURSOR_UPDOWN = 6,
    CURSOR_LEFTRIGHT = 7,
    CURSOR_MOVE = 8,
    CURSOR_FORBIDDEN = 9,
    CURSOR_DIAG_TRBL = 10,
    CURSOR_DIAG_TLBR = 11,
};

class FXCursor : public FXId {
    FXDECLARE(FXCursor)
protected:
    FXuchar* source;  // 1-bit rows, or 4-byte pixels of a PNG cursor
    FXuchar* mask;    // 1-bit rows
    FXint width;
    FXint height;
    FXint hotx;
    FXint hoty;
    FXuchar glyph;  // the stock shape, CURSOR_CUSTOM for none
    FXbool owned;   // source and mask belong to the cursor

public:
    FXCursor();
    // A stock cursor; its hot spot is the shape's, known once created.
    FXCursor(FXApp* a, FXuchar shape);
    // Rows of (w + 7) / 8 bytes, pixel x in bit x & 7 of byte x >> 3. The
    // bits stay the caller's and must outlive create.
    FXCursor(FXApp* a, const void* src, const void* msk, FXint w, FXint h, FXint hx, FXint hy);

    FXint getWidth() const { return width; }
    FXint getHeight() const { return height; }
    FXint getHotX() const { return hotx; }
    FXint getHotY() const { return hoty; }
    FXuchar getStockShape() const { return glyph; }
    const FXuchar* getSource() const { return source; }
    const FXuchar* getMask() const { return mask; }

    void create() override;
    void detach() override;
    void destroy() override;

    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    virtual void savePixels(FXStream& store) const;
    virtual void loadPixels(FXStream& store);
    ~FXCursor() override;

protected:
    void freeOwned();
    // The stock picture's image, mask and hot spot, handed to the graphics layer.
    void createStock(FXuchar shape);
    void createSprite(GrImage* image, GrBitmap* bitmap);
};

class FXPNGCursor : public FXCursor {
    FXDECLARE(FXPNGCursor)
protected:
    FXPNGCursor();

public:
    // Decodes pixSize bytes of PNG data into 4-byte pixels; data that cannot
    // be read (one warning) leaves a cursor of 0 x 0 without pixels. The
    // stock shape stands in on screens of 4 bits or less.
    FXPNGCursor(FXApp* a, const void* pix, FXuint pixSize, FXuchar shape, FXint hx, FXint hy);
    void create() override;
};
