#include "toolkit/FXCursor.h"

#include <cstring>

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

void FXCursor::freeOwned() {
    if (owned) {
        delete[] source;
        delete[] mask;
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
    source = new FXuchar[n ? n : 1];
    mask = new FXuchar[n ? n : 1];
    owned = TRUE;
    store.load(source, n);
    store.load(mask, n);
}

FXCursor::~FXCursor() {
    freeOwned();
    xid = NULL;
}

FXPNGCursor::FXPNGCursor() : png(NULL), pngSize(0) {}

FXPNGCursor::FXPNGCursor(FXApp* a, const void* pix, FXuint pixSize, FXuchar shape, FXint hx, FXint hy)
    : FXCursor(a, NULL, NULL, 0, 0, hx, hy), png(static_cast<const FXuchar*>(pix)), pngSize(pixSize) {
    glyph = shape;
    // Signature (8), chunk length and type (8), then width and height as
    // big-endian 32-bit numbers.
    static const FXuchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png && pngSize >= 24 && std::memcmp(png, signature, 8) == 0 && std::memcmp(png + 12, "IHDR", 4) == 0) {
        auto be32 = [](const FXuchar* p) { return FXuint(p[0]) << 24 | FXuint(p[1]) << 16 | FXuint(p[2]) << 8 | p[3]; };
        width = FXint(be32(png + 16));
        height = FXint(be32(png + 20));
    }
}
