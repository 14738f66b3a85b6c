/*
 * Paints the frame styles as filled rectangles, all through strip, which sets the device context's
 * foreground anew and leaves it at the last colour used. Two-layer styles place their outer ring
 * at offset 0 and the inner one at offset 1; the interior is left unpainted.
 */
#include "toolkit/fxborder.h"

#include "toolkit/FXDC.h"

void FXBorderPainter::strip(FXColor clr, FXint x, FXint y, FXint w, FXint h) {
    // Small boxes get here with negative lengths: an inner strip of w - 3 is -1 for a width of 2.
    if (w <= 0 || h <= 0) return;
    dc.setForeground(clr);
    dc.fillRectangle(x, y, w, h);
}

// Each side leaves one corner to its neighbour: a 4 x 3 box takes 3 + 2 + 3 + 2 = 10 pixels, its
// exact outline.
void FXBorderPainter::line(FXint x, FXint y, FXint w, FXint h) {
    strip(c.border, x, y, w - 1, 1);
    strip(c.border, x + w - 1, y, 1, h - 1);
    strip(c.border, x + 1, y + h - 1, w - 1, 1);
    strip(c.border, x, y + 1, 1, h - 1);
}

void FXBorderPainter::sunken(FXint x, FXint y, FXint w, FXint h) {
    strip(c.shadow, x, y, w, 1);
    strip(c.shadow, x, y, 1, h);
    strip(c.hilite, x, y + h - 1, w, 1);
    strip(c.hilite, x + w - 1, y, 1, h);
}

void FXBorderPainter::raised(FXint x, FXint y, FXint w, FXint h) {
    strip(c.shadow, x, y + h - 1, w, 1);
    strip(c.shadow, x + w - 1, y, 1, h);
    strip(c.hilite, x, y, w, 1);
    strip(c.hilite, x, y, 1, h);
}

// For w = 10 the bottom light strip covers x + 1 to x + 9, and reaches x + 10 with pastEdge.
void FXBorderPainter::groove(FXint x, FXint y, FXint w, FXint h, FXbool pastEdge) {
    const FXint past = pastEdge ? 1 : 0;
    strip(c.shadow, x, y, w, 1);
    strip(c.shadow, x, y, 1, h);
    strip(c.shadow, x + 1, y + h - 2, w - 2, 1);
    strip(c.shadow, x + w - 2, y + 1, 1, h - 2);
    strip(c.hilite, x + 1, y + 1, w - 2, 1);
    strip(c.hilite, x + 1, y + 1, 1, h - 2);
    strip(c.hilite, x + 1, y + h - 1, w - 1 + past, 1);
    strip(c.hilite, x + w - 1, y + 1, 1, h - 1 + past);
}

void FXBorderPainter::ridge(FXint x, FXint y, FXint w, FXint h) {
    strip(c.hilite, x, y, w, 1);
    strip(c.hilite, x, y, 1, h);
    strip(c.hilite, x + 1, y + h - 2, w - 2, 1);
    strip(c.hilite, x + w - 2, y + 1, 1, h - 2);
    // The length w - 3 stops short of column x + w - 2, so the light strip there keeps its top
    // pixel.
    strip(c.shadow, x + 1, y + 1, w - 3, 1);
    strip(c.shadow, x + 1, y + 1, 1, h - 3);
    strip(c.shadow, x, y + h - 1, w, 1);
    strip(c.shadow, x + w - 1, y, 1, h);
}

void FXBorderPainter::doubleSunken(FXint x, FXint y, FXint w, FXint h) {
    strip(c.shadow, x, y, w - 1, 1);
    strip(c.shadow, x, y, 1, h - 1);
    strip(c.border, x + 1, y + 1, w - 3, 1);
    strip(c.border, x + 1, y + 1, 1, h - 3);
    strip(c.hilite, x, y + h - 1, w, 1);
    strip(c.hilite, x + w - 1, y, 1, h);
    strip(c.base, x + 1, y + h - 2, w - 2, 1);
    strip(c.base, x + w - 2, y + 1, 1, h - 2);
}

void FXBorderPainter::doubleRaised(FXint x, FXint y, FXint w, FXint h) {
    strip(c.hilite, x, y, w - 1, 1);
    strip(c.hilite, x, y, 1, h - 1);
    strip(c.base, x + 1, y + 1, w - 2, 1);
    strip(c.base, x + 1, y + 1, 1, h - 2);
    strip(c.shadow, x + 1, y + h - 2, w - 2, 1);
    // This runs down into the bottom row, where the border strip drawn next covers its last pixel.
    strip(c.shadow, x + w - 2, y + 1, 1, h - 1);
    strip(c.border, x, y + h - 1, w, 1);
    strip(c.border, x + w - 1, y, 1, h);
}
