/*
 * Allocates an off-screen image's buffers by its flags and frees them. The flags are settled
 * first, because pixelBytes() reads them while the first constructor allocates. Colour conversion
 * is handed to a drawing context made for that one call.
 */
#include "graphics/images/image.h"

#include "graphics/contexts/gr_context.h"
#include "graphics/screen/screen.h"

#include <cstdlib>
#include <memory>

namespace {

uint32_t effective_flags(uint32_t flags) { return (flags & gr_image_alpha) ? flags | gr_image_rgb : flags; }

}  // namespace

GrImage::GrImage(int32_t w, int32_t h, uint32_t f)
    : width(w), height(h), flags(effective_flags(f)), pixels(nullptr), alpha(nullptr) {
    if (w < 1 || h < 1) return;
    // In 64 bits: w x h x 4 passes 32 bits from 32768 x 32768 on.
    uint64_t count = uint64_t(w) * uint64_t(h);
    bool alpha_only = (flags & gr_image_alpha) && (flags & gr_image_alpha_only);
    // calloc checks the product of count and pixelBytes() itself and answers null when it
    // overflows.
    if (!alpha_only) pixels = static_cast<uint8_t*>(std::calloc(count, pixelBytes()));
    if (flags & gr_image_alpha) alpha = static_cast<uint8_t*>(std::malloc(count));
}

GrImage::GrImage(int32_t w, int32_t h, uint8_t* p, uint8_t* a, uint32_t f)
    : width(w), height(h), flags(effective_flags(f)), pixels(p), alpha(a) {}

GrImage::~GrImage() {
    std::free(pixels);
    std::free(alpha);
}

void GrImage::detach() {
    pixels = nullptr;
    alpha = nullptr;
}

void GrImage::setRenderFlags(uint32_t f) {
    constexpr uint32_t render = gr_image_no_dither | gr_image_blend_background;
    flags = (flags & ~render) | (f & render);
}

// Worked out anew at each call, while the buffer keeps the size it got at construction: an image
// without gr_image_rgb fits only a screen with the pixel size it was made for.
uint32_t GrImage::pixelBytes() const { return (flags & gr_image_rgb) ? 4 : gr_screen.bytes_per_pixel; }

namespace {

// The conversions belong to the image contexts; every image factory makes
// one of them.
template <class Convert>
void through_context(GrImage& image, Convert&& convert) {
    std::unique_ptr<GrContext> context(gr_create_image_context(image));
    // A null context casts to null as well, so the conversion is then skipped.
    if (auto* ic = dynamic_cast<GrContextI*>(context.get())) convert(*ic);
}

}  // namespace

void GrImage::setPixels(const uint8_t* colours, int32_t step) {
    through_context(*this, [&](GrContextI& c) { c.setPixels(colours, step); });
}

void GrImage::getPixels(uint8_t* colours, int32_t step) {
    through_context(*this, [&](GrContextI& c) { c.getPixels(colours, step); });
}
