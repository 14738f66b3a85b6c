/*
 * Builds an icon's graphics image with its shape and etch masks, and derives both masks from the
 * client pixels. create and resize make all three, destroy frees them and detach forgets them;
 * adoptImage alone leaves an image without masks. render needs the client pixels, which create may
 * free once they are drawn, so a later change of pixels or transparent colour takes effect only if
 * they were kept and render is called again.
 */
#include "toolkit/FXIcon.h"

#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fxmessages.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

FXIMPLEMENT(FXIcon, FXImage, NULL, 0)

FXIcon::FXIcon() : shape(NULL), etch(NULL), transp(0) {}

FXIcon::FXIcon(FXApp* a, const void* pix, FXColor clr, FXuint opts, FXint w, FXint h)
    : FXImage(a, pix, opts, w, h), shape(NULL), etch(NULL), transp(clr) {}

void FXIcon::create() {
    // Returns quietly while the application is not initialised, where FXImage::create reports an
    // error.
    if (xid || !app->isInitialized()) return;
    visual->create();
    GrImage* image = new (std::nothrow) GrImage(width, height, options & (IMAGE_NEAREST | IMAGE_ALPHA | IMAGE_OPAQUE));
    if (!image || !image->pixels) {
        delete image;
        fxerror("%s::create: unable to create image.\n", getClassName());
    }
    xid = image;
    shape = new GrBitmap(width, height);
    etch = new GrBitmap(width, height);
    // Needs xid and both masks in place: without xid it does nothing, without a mask it reports an
    // error.
    render();
    if (!(options & IMAGE_KEEP) && (options & IMAGE_OWNED)) {
        std::free(data);
        data = NULL;
        options &= ~IMAGE_OWNED;
    }
}

void FXIcon::detach() {
    FXImage::detach();
    shape = etch = NULL;
}

void FXIcon::destroy() {
    delete shape;
    delete etch;
    shape = etch = NULL;
    FXImage::destroy();
}

void FXIcon::resize(FXint w, FXint h) {
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (w == width && h == height) return;
    if (xid) {
        GrImage* image = new (std::nothrow) GrImage(w, h, options & (IMAGE_NEAREST | IMAGE_ALPHA | IMAGE_OPAQUE));
        if (!image || !image->pixels) {
            delete image;
            fxerror("%s::resize: unable to resize image.\n", getClassName());
        }
        destroy();
        xid = image;
        shape = new GrBitmap(w, h);
        etch = new GrBitmap(w, h);
    }
    FXulong oldbytes = pixelBytes();
    width = w;
    height = h;
    if (data) {
        // An owned buffer keeps its leading bytes; what is new is zero.
        FXulong newbytes = pixelBytes();
        // The bytes are kept as one run, not row by row: going from 4x4 to 8x2, old rows 0 and 1
        // end up side by side in new row 0.
        FXuchar* buf = static_cast<FXuchar*>(std::calloc(newbytes, 1));
        if ((options & IMAGE_OWNED) && buf)
            std::memcpy(buf, data, size_t(oldbytes < newbytes ? oldbytes : newbytes));
        replaceData(buf);
    }
}

void FXIcon::render() {
    if (!xid) return;
    if (!shape || !etch) fxerror("%s::render: trying to render icon before it has been created.\n", getClassName());
    if (width < 1 || height < 1) fxerror("%s::render: illegal icon size %dx%d.\n", getClassName(), width, height);
    FXImage::render();
    if (!data) return;
    FXint rowbytes = (width + 7) / 8;
    std::vector<FXuchar> shapebits(size_t(rowbytes) * height), etchbits(size_t(rowbytes) * height);
    const FXuchar* p = data;
    FXuchar tr = FXuchar(transp), tg = FXuchar(transp >> 8), tb = FXuchar(transp >> 16);
    for (FXint y = 0; y < height; ++y) {
        for (FXint x = 0; x < width; ++x, p += channels) {
            // Lowest bit first: x = 10 sets bit 2 of byte 1 in its row.
            FXuchar bit = FXuchar(1 << (x & 7));
            size_t at = size_t(y) * rowbytes + (x >> 3);
            if (!(options & IMAGE_OPAQUE)) {
                // Four channels go by alpha alone; three are compared with transp, whose low byte
                // is red.
                bool opaque = channels == 4 ? p[3] != 0 : (p[0] != tr || p[1] != tg || p[2] != tb);
                if (opaque) shapebits[at] |= bit;
            }
            // Dark pixels set the etch bit, transparent ones included: a gray of 127 sums to 381
            // and counts, 128 gives 384 and does not.
            if (FXint(p[0]) + p[1] + p[2] < 382) etchbits[at] |= bit;
        }
    }
    shape->setBits(shapebits.data());
    etch->setBits(etchbits.data());
}

void FXIcon::adoptImage(GrImage* image) {
    if (!image) return;
    // Frees the old image and masks. Width, height and client pixels stay as they were, and a call
    // to render now reports an error for want of masks.
    destroy();
    options |= IMAGE_ADOPTED;
    xid = image;
}

FXColor FXIcon::guessTransparent() const {
    if (!data || width < 1 || height < 1) return FXRGB(192, 192, 192);
    FXColor corner[4] = {getPixel(0, 0), getPixel(width - 1, 0), getPixel(0, height - 1),
                         getPixel(width - 1, height - 1)};
    for (FXColor& c : corner) c |= 0xFF000000u;
    FXint best = 0, bestcount = -1;
    for (FXint i = 0; i < 4; ++i) {
        FXint count = 0;
        for (FXint j = 0; j < 4; ++j)
            if (j != i && corner[j] == corner[i]) ++count;
        // Corners A, B, B, C count 0, 1, 1, 0; the strict test then keeps the second corner.
        if (count > bestcount) {
            best = i;
            bestcount = count;
        }
    }
    return corner[best];
}

FXIcon::~FXIcon() { destroy(); }
