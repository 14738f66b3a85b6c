/*
 * Turns a cursor description into a sprite of the graphics layer. A constructor or load fills in
 * shape, pixels and hot spot; create later takes one of three paths, stock art, 1-bit source and
 * mask, or decoded PNG pixels, and each ends in createSprite, which stores the handle in xid. A
 * set xid makes create return at once, so destroy or detach has to come before a second create.
 * The owned flag decides whether the pixel buffers are freed here or left to the caller.
 */
#include "toolkit/FXCursor.h"

#include "graphics/contexts/gr_context.h"
#include "graphics/cursor/gr_cursor.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "toolkit/FXApp.h"
#include "toolkit/fox/FXMemoryStream.h"
#include "toolkit/fox/fxpng.h"
#include "toolkit/fxcursorart.h"
#include "toolkit/fxmessages.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// Neither class has a message map of its own: the map is NULL with 0 entries.
FXIMPLEMENT(FXCursor, FXId, NULL, 0)
FXIMPLEMENT(FXPNGCursor, FXCursor, NULL, 0)

FXCursor::FXCursor()
    : source(NULL), mask(NULL), width(0), height(0), hotx(-1), hoty(-1), glyph(CURSOR_CUSTOM), owned(FALSE) {}

FXCursor::FXCursor(FXApp* a, FXuchar shape)
    : FXId(a), source(NULL), mask(NULL), width(0), height(0), hotx(-1), hoty(-1), glyph(shape), owned(FALSE) {}

FXCursor::FXCursor(FXApp* a, const void* src, const void* msk, FXint w, FXint h, FXint hx, FXint hy)
    : FXId(a),
      source(static_cast<FXuchar*>(const_cast<void*>(src))),
      mask(static_cast<FXuchar*>(const_cast<void*>(msk))),
      width(w),
      height(h),
      hotx(hx),
      hoty(hy),
      glyph(CURSOR_CUSTOM),
      owned(FALSE) {}

// Buffers passed to the constructor are dropped without a free; those from loadPixels or the PNG
// decoder are freed. Clearing owned together with the pointers keeps a second call from freeing
// twice.
void FXCursor::freeOwned() {
    if (owned) {
        std::free(source);
        std::free(mask);
    }
    source = mask = NULL;
    owned = FALSE;
}

void FXCursor::save(FXStream& store) const {
    FXId::save(store);
    savePixels(store);
}

void FXCursor::load(FXStream& store) {
    FXId::load(store);
    loadPixels(store);
}

void FXCursor::savePixels(FXStream& store) const {
    store << width << height << hotx << hoty << glyph;
    if (glyph == CURSOR_CUSTOM) {
        // Rows are padded to whole bytes: a 17 x 16 cursor takes 3 bytes a row, so source and mask
        // are 48 bytes each. loadPixels computes the same count, so the two must change together.
        FXuint n = FXuint((width + 7) / 8) * FXuint(height);
        store.save(source, n);
        store.save(mask, n);
    }
}

void FXCursor::loadPixels(FXStream& store) {
    store >> width >> height >> hotx >> hoty >> glyph;
    if (glyph != CURSOR_CUSTOM) return;
    freeOwned();
    // A stream is outside input: a size no cursor can have reads no bits.
    if (width < 0 || height < 0 || width > 32 || height > 32) {
        store.setError(FXStreamFormat);
        width = height = 0;
        return;
    }
    FXuint n = FXuint((width + 7) / 8) * FXuint(height);
    // calloc of 0 bytes may return NULL, so an empty cursor still gets one byte and passes the
    // pointer test in create.
    source = static_cast<FXuchar*>(std::calloc(n ? n : 1, 1));
    mask = static_cast<FXuchar*>(std::calloc(n ? n : 1, 1));
    owned = TRUE;
    store.load(source, n);
    store.load(mask, n);
}

void FXCursor::createSprite(GrImage* image, GrBitmap* bitmap) {
    GrCursor* sprite = gr_create_cursor(image, bitmap, hotx, hoty);
    if (!sprite) fxerror("%s::create: unable to create cursor.\n", getClassName());
    xid = sprite;
}

void FXCursor::createStock(FXuchar shape) {
    // Both arrow shapes share one picture. Custom (0) and numbers above 11 are refused because
    // shape indexes the art table next.
    if (shape == CURSOR_ARROW) shape = CURSOR_RARROW;
    if (shape < CURSOR_RARROW || shape > CURSOR_DIAG_TLBR) fxerror("%s::create: unable to create cursor.\n", getClassName());
    const FXStockCursorArt& art = fxStockCursorArt[shape];
    width = art.width;
    height = art.height;
    hotx = art.hotx;
    hoty = art.hoty;
    FXint rowbytes = (width + 7) / 8;
    std::vector<FXuchar> bits(size_t(rowbytes) * height, 0), pixels(size_t(width) * height * 3, 0);
    for (FXint i = 0; i < width * height; ++i) {
        FXuchar level;
        switch (art.picture[i]) {
            case '#': level = 0x00; break;
            case '%': level = 0x7F; break;
            case '*': level = 0xC0; break;
            case '+': level = 0xFF; break;
            default: continue;  // transparent
        }
        FXint x = i % width, y = i / width;
        // For width 17, i = 20 gives x = 3, y = 1: mask byte 3 gets bit 3, value 8. Transparent
        // pixels skip this step and keep a mask bit of 0.
        bits[size_t(y) * rowbytes + (x >> 3)] |= FXuchar(1 << (x & 7));
        std::memset(&pixels[size_t(i) * 3], level, 3);
    }
    GrBitmap* bitmap = new GrBitmap(width, height);
    bitmap->setBits(bits.data());
    GrImage* image = new GrImage(width, height, 0x4);
    image->setPixels(pixels.data(), 3);
    createSprite(image, bitmap);
}

void FXCursor::create() {
    if (xid || !app->isInitialized()) return;
    if (glyph != CURSOR_CUSTOM) {
        createStock(glyph);
        return;
    }
    if (!source || !mask) fxerror("%s::create: cursor needs both source and mask.\n", getClassName());
    if (width > 32 || height > 32) fxerror("%s::create: cursor exceeds maximum size of 32x32 pixels\n", getClassName());
    if (width < 1 || height < 1) fxerror("%s::create: unable to create cursor.\n", getClassName());
    // The source drawn in the image context's default colours: 1-bits
    // black, 0-bits white; then the bitmap takes the mask.
    GrBitmap* bitmap = new GrBitmap(width, height);
    bitmap->setBits(source);
    GrImage* image = new GrImage(width, height, 0x4);
    std::unique_ptr<GrContext> context(gr_create_image_context(*image));
    if (context) context->drawBitmap(0, 0, *bitmap);
    // One bitmap serves twice: its source bits must be drawn into the image before the mask
    // replaces them, and the context is released before the image is handed on.
    context.reset();
    bitmap->setBits(mask);
    createSprite(image, bitmap);
}

void FXCursor::detach() { xid = NULL; }

// Deletes the sprite only while the application is still initialized, but clears xid in either
// case; detach clears it without deleting.
void FXCursor::destroy() {
    if (xid && app && app != fxInvalidPointer<FXApp>() && app->isInitialized()) delete static_cast<GrCursor*>(xid);
    xid = NULL;
}

FXCursor::~FXCursor() {
    destroy();
    freeOwned();
    xid = NULL;
}

FXPNGCursor::FXPNGCursor() {}

FXPNGCursor::FXPNGCursor(FXApp* a, const void* pix, FXuint pixSize, FXuchar shape, FXint hx, FXint hy)
    : FXCursor(a, NULL, NULL, 0, 0, hx, hy) {
    glyph = shape;
    if (!pix) return;
    FXMemoryStream ms;
    ms.open(static_cast<FXuchar*>(const_cast<void*>(pix)), pixSize, FXStreamLoad);
    FXuchar* pixels = NULL;
    FXint w = 0, h = 0;
    // The decoder fills locals, so a failed read leaves the members at NULL and 0 x 0. mask stays
    // NULL, which free accepts.
    if (fxloadPNG(ms, pixels, w, h, 4)) {
        source = pixels;
        width = w;
        height = h;
        owned = TRUE;
    }
    ms.close();
}

void FXPNGCursor::create() {
    if (xid || !app->isInitialized()) return;
    // Screens of 4 bits or less show the stock picture instead.
    if (app->getScreenDepth() <= 4) {
        // The decoded pixels are dropped here, and createStock then overwrites size and hot spot
        // with those of the stock shape.
        if (owned) std::free(source);
        source = NULL;
        owned = FALSE;
        createStock(glyph);
        return;
    }
    if (!source) fxerror("%s::create: cursor needs source.\n", getClassName());
    if (width > 32 || height > 32) fxerror("%s::create: cursor exceeds maximum size of 32x32 pixels\n", getClassName());
    GrImage* image = new GrImage(width, height, 0x8);
    image->setPixels(source, 4);
    // No mask bitmap goes along; the 4-byte pixels carry the transparency themselves.
    createSprite(image, NULL);
}
