#pragma once
// Text runs and 1-bit masks, written once for every member over its
// surface's pixel routines. A mask's bit 0 is the leftmost pixel of a byte;
// glyph bitmaps are packed without row padding, bitmaps of GrBitmap have
// rows of whole bytes.
#include <cstdint>

#include "graphics/contexts/context_state.h"
#include "graphics/contexts/draw_bracket.h"
#include "graphics/contexts/gr_context.h"
#include "graphics/fonts/gr_font.h"
#include "graphics/images/image.h"
#include "graphics/regions/gr_region.h"

namespace gr_text {

// count pixels of one colour from x, as the run writers write them: the
// stipple and the raster function are not applied.
template <class Ctx>
void solidRun(Ctx& c, uint8_t* row, int32_t x, int32_t count, typename Ctx::Pixel pixel) {
    if constexpr (Ctx::is_planar)
        c.writeSpan(row, x, count, pixel);
    else
        c.fillRun(row, x, count, pixel);
}

// The mask of width x height at absolute (x, y); rowBytes 0 means packed
// bits. Only the pixels inside the clip are written, and only their bits are
// read. Opaque: 1-bits take the foreground and 0-bits the background,
// directly. Transparent: 0-bits stay, 1-bits go through the pixel rule with
// the given stipple flag and function.
template <class Ctx>
void blitBitmap(Ctx& c, int32_t x, int32_t y, int32_t width, int32_t height, int32_t rowBytes,
                const uint8_t* bits, bool transparent, uint8_t stippleTransparent, int32_t function) {
    GrRegion r;
    r.assign(c.clip);
    r.intersectRect(GrRect{x, y, gr_add(x, width), gr_add(y, height)});
    GrDrawBracket<Ctx> bracket(r);
    for (int32_t b = 0; b < r.bandCount(); ++b) {
        const GrRegionBand& band = r.bands()[b];
        for (int32_t py = band.y1; py < band.y2; ++py) {
            uint8_t* row = c.rowAddress(py);
            const int64_t v = int64_t(py) - y;
            for (int32_t s = 0; s < band.spanCount; ++s) {
                for (int32_t px = band.spans[s].x1; px < band.spans[s].x2; ++px) {
                    const int64_t u = int64_t(px) - x;
                    bool bit;
                    if (rowBytes == 0) {
                        const int64_t i = v * width + u;
                        bit = (bits[i >> 3] >> (i & 7)) & 1;
                    } else {
                        bit = (bits[v * rowBytes + (u >> 3)] >> (u & 7)) & 1;
                    }
                    if (!transparent)
                        c.storePixel(row, px, bit ? c.foreground : c.background);
                    else if (bit)
                        c.plotPixel(row, px, c.stipple[py & 7], stippleTransparent, function, c.foreground,
                                    c.background);
                }
            }
        }
    }
}

// The synthetic-bold column right of an opaque cell: the background,
// through the stipple, inside the clip.
template <class Ctx>
void boldColumn(Ctx& c, int32_t x, int32_t y1, int32_t y2) {
    GrRegion col;
    col.assign(c.clip);
    col.intersectRect(GrRect{x, y1, gr_add(x, 1), y2});
    for (int32_t b = 0; b < col.bandCount(); ++b) {
        const GrRegionBand& band = col.bands()[b];
        if (band.spanCount > 0) c.fillColumn(x, band.y1, band.y2 - band.y1, c.background, c.background);
    }
}

// A coverage glyph: the foreground mixed by the coverage over the target
// (transparent) or over the background colour, through the context's own
// blend; under synthetic bold a second time one pixel to the right, over
// the target.
template <class Ctx>
void coverageGlyph(Ctx& c, const GrGlyphMetrics& m, int32_t x1, int32_t y1, bool transparent, bool bold) {
    GrImage coverage(int32_t(m.width), int32_t(m.height), nullptr, const_cast<uint8_t*>(m.bitmap),
                     gr_image_alpha);
    GrRect target{gr_sub(x1, c.originX), gr_sub(y1, c.originY), gr_sub(gr_add(x1, int32_t(m.width)), c.originX),
                  gr_sub(gr_add(y1, int32_t(m.height)), c.originY)};
    c.putImageBlended(target, &coverage, 0, 0, GrBlendParams{uint8_t(transparent), 0, 0, 0});
    if (bold) {
        if (!transparent) boldColumn(c, gr_add(x1, int32_t(m.width)), y1, gr_add(y1, int32_t(m.height)));
        target.x1 = gr_add(target.x1, 1);
        target.x2 = gr_add(target.x2, 1);
        c.putImageBlended(target, &coverage, 0, 0, GrBlendParams{1, 0, 0, 0});
    }
    coverage.detach();
}

// A run of length characters of charSize bytes (1: the bytes 0-255, 2:
// UTF-16 units) on the baseline y at x, relative to the origin. Characters
// without a glyph are skipped and do not move the pen. Opaque runs paint
// the line's rows from the first to the final pen position with the
// background, each pixel once: the cells are cut out of that area and draw
// their own 0-bits.
template <class Ctx>
void drawTextRun(Ctx& c, int32_t x, int32_t y, const void* text, int32_t length, int charSize, const GrFont& font,
                 bool transparent) {
    if (!font.valid || length <= 0) return;
    int32_t pen = gr_add(c.originX, x);
    const int32_t baseline = gr_add(c.originY, y);
    const int32_t lineTop = gr_sub(baseline, font.ascent);
    const int32_t lineBottom = gr_add(lineTop, font.lineHeight);
    const bool bold = font.syntheticBold != 0;

    // Holds the cursor lock for the whole run without taking the pointer off.
    GrRegion none;
    GrDrawBracket<Ctx> outer(none);
    GrRegion background;
    if (!transparent) {
        background.assign(c.clip);
        background.intersectRect(GrRect{pen, lineTop, 0x7FFFFFFF, lineBottom});
    }
    for (int32_t i = 0; i < length; ++i) {
        uint32_t code = charSize == 1 ? static_cast<const uint8_t*>(text)[i]
                                      : static_cast<const char16_t*>(text)[i];
        GrGlyphMetrics m;
        if (!font.glyphMetrics(code, m)) continue;
        const int32_t x1 = gr_add(pen, m.leftBearing), x2 = gr_add(x1, int32_t(m.width));
        const int32_t y1 = gr_sub(baseline, m.top), y2 = gr_add(y1, int32_t(m.height));
        pen = gr_add(pen, int32_t(m.advance));
        if (!transparent) background.subtractRect(GrRect{x1, y1, bold ? gr_add(x2, 1) : x2, y2});
        if (bold) pen = gr_add(pen, 1);
        if (m.bitsPerPixel == 1) {
            blitBitmap(c, x1, y1, int32_t(m.width), int32_t(m.height), 0, m.bitmap, transparent, c.transparent,
                       c.function);
            if (bold) {
                if (!transparent) boldColumn(c, x2, y1, y2);
                blitBitmap(c, gr_add(x1, 1), y1, int32_t(m.width), int32_t(m.height), 0, m.bitmap, true,
                           c.transparent, c.function);
            }
        } else {
            coverageGlyph(c, m, x1, y1, transparent, bold);
        }
    }
    if (transparent) return;
    background.subtractRect(GrRect{pen, lineTop, 0x7FFFFFFF, lineBottom});
    if (!background.notEmpty()) return;
    GrDrawBracket<Ctx> fill(background);
    for (int32_t b = 0; b < background.bandCount(); ++b) {
        const GrRegionBand& band = background.bands()[b];
        for (int32_t row = band.y1; row < band.y2; ++row)
            for (int32_t s = 0; s < band.spanCount; ++s)
                solidRun(c, c.rowAddress(row), band.spans[s].x1, band.spans[s].x2 - band.spans[s].x1,
                         c.background);
    }
}

}  // namespace gr_text
