/*
 * Derives edge colours by integer percentages per channel, and converts between RGB and HSV in
 * floats, with the hue circle cut into six sectors of 60 degrees.
 */
#include "toolkit/fxcolors.h"

#include <algorithm>

namespace {

FXuint hilite(FXuint c) {
    // The floor keeps black from staying black: 31 * 133 / 100 gives 41. Without the cap, 255
    // would become 339 and wrap to 83 in FXRGB.
    c = std::max(c, 31u) * 133 / 100;
    return std::min(c, 255u);
}

FXuint shadow(FXuint c) { return c * 66 / 100; }

}  // namespace

FXColor makeHiliteColor(FXColor clr) {
    return FXRGB(hilite(FXREDVAL(clr)), hilite(FXGREENVAL(clr)), hilite(FXBLUEVAL(clr)));
}

FXColor makeShadowColor(FXColor clr) {
    return FXRGB(shadow(FXREDVAL(clr)), shadow(FXGREENVAL(clr)), shadow(FXBLUEVAL(clr)));
}

void fxrgb_to_hsv(FXfloat& h, FXfloat& s, FXfloat& v, FXfloat r, FXfloat g, FXfloat b) {
    FXfloat largest = std::max({r, g, b});
    FXfloat smallest = std::min({r, g, b});
    FXfloat d = largest - smallest;
    v = largest;
    s = largest != 0.0f ? d / largest : 0.0f;
    // Greys leave here, before the divisions by d, which is zero for them.
    if (s == 0.0f) {
        h = 0.0f;
        return;
    }
    if (r == largest)
        h = (g - b) / d;
    else if (g == largest)
        h = 2.0f + (b - r) / d;
    else
        h = 4.0f + (r - g) / d;
    h *= 60.0f;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives -30, stored as 330.
    if (h < 0.0f) h += 360.0f;
}

void fxhsv_to_rgb(FXfloat& r, FXfloat& g, FXfloat& b, FXfloat h, FXfloat s, FXfloat v) {
    if (s == 0.0f) {
        r = g = b = v;
        return;
    }
    if (h == 360.0f) h = 0.0f;
    FXfloat sector = h / 60.0f;
    // Outside the six sectors (a NaN hue included) nothing is written; the
    // test comes before the conversion, which a huge value would overflow.
    if (!(sector >= 0.0f && sector < 6.0f)) return;
    FXint i = FXint(sector);
    // Hue 90 with s = v = 1 gives sector 1.5, so i = 1, f = 0.5 and the result (0.5, 1, 0).
    FXfloat f = sector - FXfloat(i);
    FXfloat p = v * (1.0f - s);
    FXfloat q = v * (1.0f - s * f);
    FXfloat t = v * (1.0f - s * (1.0f - f));
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
}
