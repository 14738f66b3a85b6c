/*
 * Keeps an image in two forms: client pixels in memory, which the operations here edit, and a
 * graphics-layer image in xid, which render fills from them. create makes the second and then
 * frees the first if the image owns it and IMAGE_KEEP is not set; after that the size can still
 * change, but there are no pixels to edit. IMAGE_OWNED tells whether the client buffer is the
 * image's to free, and replaceData swaps buffers and sets it. scale, mirror, rotate and crop work
 * from the old pixels into a new buffer and finish with render.
 */
#include "toolkit/FXImage.h"

#include "graphics/contexts/gr_context.h"
#include "graphics/images/image.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

#include <cstdlib>
#include <cstring>
#include <new>

FXIMPLEMENT(FXImage, FXDrawable, NULL, 0)

namespace {

// The bits the graphics layer takes from the options.
constexpr FXuint graphics_flags = IMAGE_NEAREST | IMAGE_ALPHA | IMAGE_OPAQUE;

// Largest client buffer a stream may ask for.
constexpr FXulong max_loaded_bytes = FXulong(1) << 28;

// Asks for at least one byte, as calloc may return null for none. The buffer is released with
// std::free.
FXuchar* alloc_pixels(FXulong n) { return static_cast<FXuchar*>(std::calloc(n ? n : 1, 1)); }

// One pass of the area-average resampling along one axis: source sample i
// spans dst_len units, destination sample x spans src_len units; each
// destination channel is the overlap-weighted sum divided by src_len.
void resample(const FXuchar* src, FXint src_len, FXint src_step, FXuchar* dst, FXint dst_len, FXint dst_step,
              FXint channels) {
    if (src_len == dst_len) {
        for (FXint i = 0; i < src_len; ++i) std::memcpy(dst + i * dst_step, src + i * src_step, size_t(channels));
        return;
    }
    // From 3 samples to 2, a source sample covers 2 units and a destination sample 3: x = 0
    // becomes (2*s0 + s1) / 3 and x = 1 becomes (s1 + 2*s2) / 3. The weights add up to src_len, so
    // no result passes 255.
    for (FXint x = 0; x < dst_len; ++x) {
        FXlong start = FXlong(x) * src_len, end = start + src_len;
        FXlong sums[4] = {0, 0, 0, 0};
        for (FXlong i = start / dst_len; i < src_len && i * dst_len < end; ++i) {
            FXlong lo = i * dst_len > start ? i * dst_len : start;
            FXlong hi = (i + 1) * dst_len < end ? (i + 1) * dst_len : end;
            for (FXint c = 0; c < channels; ++c) sums[c] += (hi - lo) * src[i * src_step + c];
        }
        for (FXint c = 0; c < channels; ++c) dst[x * dst_step + c] = FXuchar(sums[c] / src_len);
    }
}

}  // namespace

FXImage::FXImage() : data(NULL), options(0), channels(4) {}

// Pixels passed in are used in place, not copied; with IMAGE_OWNED they must come from malloc or
// its kin, as std::free releases them. Rows are packed without padding, with 4 channels under
// IMAGE_ALPHA and 3 without.
FXImage::FXImage(FXApp* a, const void* pix, FXuint opts, FXint w, FXint h)
    : FXDrawable(a, w, h),
      data(static_cast<FXuchar*>(const_cast<void*>(pix))),
      options(opts),
      channels((opts & IMAGE_ALPHA) ? 4 : 3) {
    visual = a ? a->getDefaultVisual() : NULL;
    if (!data && (options & IMAGE_OWNED)) data = alloc_pixels(pixelBytes());
}

// Frees the old buffer only if it was owned and is not buf itself. From here on buf is the image's
// to free, even where the buffer before it belonged to the caller.
void FXImage::replaceData(FXuchar* buf) {
    if (data != buf && (options & IMAGE_OWNED)) std::free(data);
    data = buf;
    options |= IMAGE_OWNED;
}

void FXImage::create() {
    if (xid) return;
    if (!app->isInitialized()) fxerror("%s::create: trying to create image before opening display.\n", getClassName());
    visual->create();
    GrImage* image = new (std::nothrow) GrImage(width, height, options & graphics_flags);
    if (!image || !image->pixels) {
        delete image;
        fxerror("%s::create: unable to create image.\n", getClassName());
    }
    xid = image;
    render();
    if (!(options & IMAGE_KEEP) && (options & IMAGE_OWNED)) {
        std::free(data);
        data = NULL;
        options &= ~IMAGE_OWNED;
    }
}

void FXImage::detach() {
    if (visual && visual != fxInvalidPointer<FXVisual>()) visual->detach();
    xid = NULL;
}

void FXImage::destroy() {
    delete grImage();
    xid = NULL;
}

// Null before create. The context is the caller's until handed to releaseContext, which deletes
// it.
GrContext* FXImage::getContext() { return xid ? gr_create_image_context(*grImage()) : NULL; }

void FXImage::releaseContext(GrContext* context) { delete context; }

void FXImage::resize(FXint w, FXint h) {
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (w == width && h == height) return;
    if (xid) {
        // Made before the old image is deleted, so a failed allocation is reported with the old
        // one still in place.
        GrImage* image = new (std::nothrow) GrImage(w, h, options & graphics_flags);
        if (!image || !image->pixels) {
            delete image;
            fxerror("%s::resize: unable to resize image.\n", getClassName());
        }
        delete grImage();
        xid = image;
    }
    width = w;
    height = h;
    // Zero-filled, so that nothing undefined is ever rendered.
    if (data) replaceData(alloc_pixels(pixelBytes()));
}

// Takes over pix, which must hold w * h pixels in the image's channel count and be freeable with
// std::free. Nothing is rendered here.
void FXImage::adoptPixels(FXuchar* pix, FXint w, FXint h) {
    if (xid) {
        resize(w, h);
    } else {
        width = w < 1 ? 1 : w;
        height = h < 1 ? 1 : h;
    }
    replaceData(pix);
}

void FXImage::restore() {}

void FXImage::render() {
    if (!xid) return;
    if (width < 1 || height < 1) fxerror("%s::render: illegal image size %dx%d.\n", getClassName(), width, height);
    if (data) grImage()->setPixels(data, channels);
}

void FXImage::scale(FXint w, FXint h) {
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (w == width && h == height) return;
    if (!data) {
        resize(w, h);
        return;
    }
    FXint ow = width, oh = height, ch = channels;
    FXuchar* across = alloc_pixels(FXulong(w) * oh * ch);
    for (FXint y = 0; y < oh; ++y) resample(data + FXlong(y) * ow * ch, ow, ch, across + FXlong(y) * w * ch, w, ch, ch);
    // The row pass must be complete by now: resize swaps the old pixels for a zeroed buffer of the
    // new size, which the column pass then fills.
    resize(w, h);
    for (FXint x = 0; x < w; ++x) resample(across + x * ch, oh, w * ch, data + x * ch, h, w * ch, ch);
    std::free(across);
    render();
}

void FXImage::mirror(FXbool horizontal, FXbool vertical) {
    if (!(horizontal || vertical) || !data) return;
    FXuchar* out = alloc_pixels(pixelBytes());
    for (FXint y = 0; y < height; ++y) {
        FXint sy = (vertical && height >= 1) ? height - 1 - y : y;
        for (FXint x = 0; x < width; ++x) {
            FXint sx = (horizontal && width >= 2) ? width - 1 - x : x;
            std::memcpy(out + (FXlong(y) * width + x) * channels, data + (FXlong(sy) * width + sx) * channels,
                        size_t(channels));
        }
    }
    replaceData(out);
    render();
}

void FXImage::rotate(FXint degrees) {
    // Brings values from -360 up into 0 to 359: -90 becomes 270 and 450 becomes 90.
    degrees = (degrees + 360) % 360;
    if (degrees == 0 || width < 2 || height < 1) return;
    if (degrees != 90 && degrees != 180 && degrees != 270) {
        fxwarning("%s::rotate: rotation by %d degrees not implemented.\n", getClassName(), degrees);
        render();
        return;
    }
    FXint ow = width, oh = height;
    FXint nw = degrees == 180 ? ow : oh, nh = degrees == 180 ? oh : ow;
    if (!data) {
        resize(nw, nh);
        return;
    }
    FXuchar* out = alloc_pixels(pixelBytes());
    for (FXint y = 0; y < nh; ++y) {
        for (FXint x = 0; x < nw; ++x) {
            FXint sx, sy;
            // Each new pixel looks up its source: turning 3x2 by 90 gives 2x3, where new (0,0)
            // comes from old (2,0) and new (1,0) from old (2,1).
            if (degrees == 90) {  // the old right column becomes the top row
                sx = ow - 1 - y;
                sy = x;
            } else if (degrees == 270) {  // the old left column, read from the bottom
                sx = y;
                sy = oh - 1 - x;
            } else {
                sx = ow - 1 - x;
                sy = oh - 1 - y;
            }
            std::memcpy(out + (FXlong(y) * nw + x) * channels, data + (FXlong(sy) * ow + sx) * channels,
                        size_t(channels));
        }
    }
    // resize puts in a zeroed buffer when the size changes, so the finished pixels must go in
    // after it.
    resize(nw, nh);
    replaceData(out);
    render();
}

void FXImage::crop(FXint x, FXint y, FXint w, FXint h) {
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (x < 0 || y < 0 || x + w > width || y + h > height)
        fxerror("%s::crop: rectangle outside of image.\n", getClassName());
    if (!data) {
        resize(w, h);
        return;
    }
    FXuchar* out = alloc_pixels(FXulong(w) * h * channels);
    // Runs before resize, because the source offsets use the old width.
    for (FXint r = 0; r < h; ++r)
        std::memcpy(out + FXlong(r) * w * channels, data + ((FXlong(y) + r) * width + x) * channels,
                    size_t(w) * channels);
    resize(w, h);
    replaceData(out);
    render();
}

void FXImage::savePixels(FXStream& store) const { store.save(data, pixelBytes()); }

void FXImage::loadPixels(FXStream& store) {
    // The size comes from the stream: one no image can have reads nothing.
    FXulong n = FXulong(width > 0 ? width : 0) * FXulong(height > 0 ? height : 0) * FXulong(channels);
    // The limit itself passes: 8192x8192 with 4 channels is exactly 2^28 bytes. A refused size
    // marks the stream and leaves the buffer as it was.
    if (width < 1 || height < 1 || (channels != 3 && channels != 4) || n > max_loaded_bytes) {
        store.setError(FXStreamFormat);
        return;
    }
    FXuchar* buf = alloc_pixels(n);
    store.load(buf, FXuint(n));
    replaceData(buf);
}

void FXImage::save(FXStream& store) const {
    FXDrawable::save(store);
    store << options << channels;
    // Lets load tell an image without client pixels, such as one that dropped them in create.
    FXuchar haspixels = data ? 1 : 0;
    store << haspixels;
    if (haspixels) savePixels(store);
}

void FXImage::load(FXStream& store) {
    FXDrawable::load(store);
    store >> options >> channels;
    // The stored bit tells of the writer's buffer, not this one. It is cleared before loadPixels,
    // where replaceData frees by it and then sets it anew.
    options &= ~IMAGE_OWNED;
    FXuchar haspixels = 0;
    store >> haspixels;
    if (haspixels) loadPixels(store);
}

// Outside the image or without client pixels the answer is 0, the same value as fully transparent
// black.
FXColor FXImage::getPixel(FXint x, FXint y) const {
    if (!data || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const FXuchar* p = data + (FXlong(y) * width + x) * channels;
    return FXRGBA(p[0], p[1], p[2], channels == 4 ? p[3] : 255);
}

// Changes the client pixels alone; render carries them to the graphics image.
void FXImage::setPixel(FXint x, FXint y, FXColor color) {
    if (!data || x < 0 || y < 0 || x >= width || y >= height) return;
    FXuchar* p = data + (FXlong(y) * width + x) * channels;
    p[0] = FXuchar(color);
    p[1] = FXuchar(color >> 8);
    p[2] = FXuchar(color >> 16);
    if (channels == 4) p[3] = FXuchar(color >> 24);
}

void FXImage::setOptions(FXuint opts) {
    // A caller cannot change ownership through the options; the current bit is kept.
    opts = (opts & ~IMAGE_OWNED) | (options & IMAGE_OWNED);
    if (opts == options) return;
    FXint newchannels = (opts & IMAGE_ALPHA) ? 4 : 3;
    if (data && newchannels != channels) {
        FXulong count = FXulong(width) * height;
        FXuchar* out = alloc_pixels(count * newchannels);
        for (FXulong i = 0; i < count; ++i) {
            std::memcpy(out + i * newchannels, data + i * channels, 3);
            if (newchannels == 4) out[i * 4 + 3] = 255;
        }
        replaceData(out);
        // replaceData set the bit in options, which opts overwrites below; without this line the
        // new buffer would never be freed.
        opts |= IMAGE_OWNED;
    }
    channels = newchannels;
    options = opts;
    // An existing graphics image takes the flags only; converted pixels reach it at the next
    // render.
    if (xid) grImage()->setRenderFlags(options);
}

FXImage::~FXImage() {
    destroy();
    if (options & IMAGE_OWNED) std::free(data);
    data = NULL;
}
