/*
 * Names each context by combining a base, a pixel surface and a colour policy. Packed screens join
 * GrScreenContextBase to their surface through GrGenericSurface, while the 4-bit screen uses
 * GrSurface4 directly. GrImageContext supplies its own base, sized by the surface's bytes, and
 * adds pixel conversion. Formats 15 and 16 share a surface and differ in colour policy; 24 and 32
 * do the reverse.
 */
#pragma once
// The thirteen drawing contexts: one per screen format and one per image
// format, plus the image context of 32-bit colours.
#include "graphics/contexts/generic_context.h"

using GrScreenContext15 = GrGenericContext<GrGenericSurface<GrScreenContextBase, GrSurface16>, GrColors15>;
using GrScreenContext16 = GrGenericContext<GrGenericSurface<GrScreenContextBase, GrSurface16>, GrColors16>;
using GrScreenContext24 = GrGenericContext<GrGenericSurface<GrScreenContextBase, GrSurface24>, GrColors24>;
using GrScreenContext32 = GrGenericContext<GrGenericSurface<GrScreenContextBase, GrSurface32>, GrColors24>;
using GrScreenContext8 = GrGenericContext<GrGenericSurface<GrScreenContextBase, GrSurface8>, GrColors8>;
using GrScreenContext4 = GrGenericContext<GrSurface4, GrColors4>;

using GrImageContext15 = GrImageContext<GrSurface16, GrColors15>;
using GrImageContext16 = GrImageContext<GrSurface16, GrColors16>;
using GrImageContext24 = GrImageContext<GrSurface24, GrColors24>;
using GrImageContext32 = GrImageContext<GrSurface32, GrColors24>;
using GrImageContextRGB = GrImageContext<GrSurface32, GrColorsRGB>;
using GrImageContext8 = GrImageContext<GrSurface8, GrColors8>;
using GrImageContext4 = GrImageContext<GrSurface8, GrColors4>;

// The visible region is in absolute coordinates. The base is what later origin offsets are added
// to: base 100 with offset 5 puts the origin at 105.
GrContext* gr_make_screen_context_4(const GrRegion& visible, int32_t base_x, int32_t base_y);
GrContext* gr_make_screen_context_8(const GrRegion& visible, int32_t base_x, int32_t base_y);
GrContext* gr_make_screen_context_15(const GrRegion& visible, int32_t base_x, int32_t base_y);
GrContext* gr_make_screen_context_16(const GrRegion& visible, int32_t base_x, int32_t base_y);
GrContext* gr_make_screen_context_24(const GrRegion& visible, int32_t base_x, int32_t base_y);
GrContext* gr_make_screen_context_32(const GrRegion& visible, int32_t base_x, int32_t base_y);

// Each returns the RGB member for an image of 32-bit colours.
GrContext* gr_make_image_context_4(GrImage& image);
// The 4-bit image context stores through this one's GrSurface8, not through GrSurface4, and
// differs only in its colours.
GrContext* gr_make_image_context_8(GrImage& image);
GrContext* gr_make_image_context_15(GrImage& image);
GrContext* gr_make_image_context_16(GrImage& image);
GrContext* gr_make_image_context_24(GrImage& image);
GrContext* gr_make_image_context_32(GrImage& image);
// Ignores the image's flags, so the pixels must already have the layout of GrSurface32.
GrContext* gr_make_image_context_rgb(GrImage& image);
