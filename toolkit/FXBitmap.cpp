/*
 * Wraps a caller's 1-bit pixels in a graphics-layer bitmap kept in xid. The constructor stores
 * only the pointer, so the pixels must stay readable until create has run.
 */
#include "toolkit/FXBitmap.h"

#include "graphics/images/bitmap.h"
#include "toolkit/FXApp.h"
#include "toolkit/fxmessages.h"

#include <new>

FXIMPLEMENT(FXBitmap, FXDrawable, NULL, 0)

FXBitmap::FXBitmap() : data(NULL) {}

FXBitmap::FXBitmap(FXApp* a, const void* pix, FXint w, FXint h)
    : FXDrawable(a, w, h), data(static_cast<const FXuchar*>(pix)) {
    visual = a ? a->getMonoVisual() : NULL;
}

void FXBitmap::create() {
    // A second create without this test would leak the first bitmap.
    if (xid) return;
    if (!app->isInitialized()) fxerror("%s::create: trying to create bitmap before opening display.\n", getClassName());
    GrBitmap* bitmap = new (std::nothrow) GrBitmap(width, height);
    if (!bitmap || !bitmap->bits) {
        delete bitmap;
        fxerror("%s::create: unable to create bitmap.\n", getClassName());
    }
    if (data) bitmap->setBits(data);
    xid = bitmap;
}

// Drops the handle without deleting the bitmap; destroy deletes it.
void FXBitmap::detach() { xid = NULL; }

void FXBitmap::destroy() {
    delete grBitmap();
    xid = NULL;
}

FXBitmap::~FXBitmap() { destroy(); }
