/*
 * Allocates the drawing context for a pixel format, either for the screen or for an image. The
 * table pairs the two factories of each format and holds a null pair at index 0. Image contexts
 * are requested through gr_create_image_context, which calls the factory held in gr_screen; the
 * depth-specific factories then let the image's own flags override the depth.
 */
#include "graphics/contexts/context_members.h"

namespace {

template <class Member>
GrContext* imageOf(GrImage& image) {
    // The flag outranks Member: an image marked gr_image_rgb gets the 32-bit surface even from the
    // 8-bit factory.
    if (image.flags & gr_image_rgb) return new GrImageContextRGB(image);
    return new Member(image);
}

}  // namespace

GrContext* gr_make_screen_context_4(const GrRegion& visible, int32_t x, int32_t y) {
    // Done ahead of the constructor, so no 4-bit context exists before this call has run. The
    // image factory repeats it because it can be called without this one.
    gr_build_nearest16();
    return new GrScreenContext4(visible, x, y);
}
GrContext* gr_make_screen_context_8(const GrRegion& visible, int32_t x, int32_t y) {
    return new GrScreenContext8(visible, x, y);
}
GrContext* gr_make_screen_context_15(const GrRegion& visible, int32_t x, int32_t y) {
    return new GrScreenContext15(visible, x, y);
}
GrContext* gr_make_screen_context_16(const GrRegion& visible, int32_t x, int32_t y) {
    return new GrScreenContext16(visible, x, y);
}
GrContext* gr_make_screen_context_24(const GrRegion& visible, int32_t x, int32_t y) {
    return new GrScreenContext24(visible, x, y);
}
GrContext* gr_make_screen_context_32(const GrRegion& visible, int32_t x, int32_t y) {
    return new GrScreenContext32(visible, x, y);
}

GrContext* gr_make_image_context_4(GrImage& image) {
    gr_build_nearest16();
    return imageOf<GrImageContext4>(image);
}
GrContext* gr_make_image_context_8(GrImage& image) { return imageOf<GrImageContext8>(image); }
GrContext* gr_make_image_context_15(GrImage& image) { return imageOf<GrImageContext15>(image); }
GrContext* gr_make_image_context_16(GrImage& image) { return imageOf<GrImageContext16>(image); }
GrContext* gr_make_image_context_24(GrImage& image) { return imageOf<GrImageContext24>(image); }
GrContext* gr_make_image_context_32(GrImage& image) { return imageOf<GrImageContext32>(image); }
// No flag test here: the caller alone decides that the image holds 32-bit colours.
GrContext* gr_make_image_context_rgb(GrImage& image) { return new GrImageContextRGB(image); }

// Indexed by gr_pixel_format; the screen open takes its pair from here.
gr_factory_pair gr_context_factories[7] = {
    {nullptr, nullptr},
    {gr_make_screen_context_4, gr_make_image_context_4},
    {gr_make_screen_context_8, gr_make_image_context_8},
    {gr_make_screen_context_15, gr_make_image_context_15},
    {gr_make_screen_context_16, gr_make_image_context_16},
    {gr_make_screen_context_24, gr_make_image_context_24},
    {gr_make_screen_context_32, gr_make_image_context_32},
};

GrContext* gr_create_image_context(GrImage& image) {
    // Without an image factory the result is null, so callers must check it before use.
    return gr_screen.image_factory ? gr_screen.image_factory(image) : nullptr;
}
