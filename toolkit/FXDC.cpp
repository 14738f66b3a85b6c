/*
 * Keeps the drawing state and supplies inert defaults for the drawing calls. The setters here at
 * most record values, so a subclass that draws has to override them to reach its device, as
 * FXDCWindow does, or read the fields when it draws. drawFocusRectangle is the exception with real
 * work in it: it goes through the virtual setters and drawRectangle, so what appears depends on
 * the subclass.
 */
#include "toolkit/FXDC.h"

#include "toolkit/fxmessages.h"

// Indexed directly by FXStipplePattern, so the rows must stay in enum order; a number above
// STIPPLE_16 has to be turned away before the lookup.
const FXuchar fxstipplepatterns[17][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x88, 0x00, 0x00, 0x00, 0x88},
    {0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88}, {0x00, 0x22, 0x00, 0xaa, 0x00, 0x22, 0x00, 0xaa},
    {0x00, 0xaa, 0x00, 0xaa, 0x00, 0xaa, 0x00, 0xaa}, {0x00, 0xaa, 0x44, 0xaa, 0x00, 0xaa, 0x44, 0xaa},
    {0x11, 0xaa, 0x44, 0xaa, 0x11, 0xaa, 0x44, 0xaa}, {0x11, 0xaa, 0x55, 0xaa, 0x11, 0xaa, 0x55, 0xaa},
    {0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa}, {0x55, 0xaa, 0x55, 0xee, 0x55, 0xaa, 0x55, 0xee},
    {0x55, 0xbb, 0x55, 0xee, 0x55, 0xbb, 0x55, 0xee}, {0x55, 0xbb, 0x55, 0xff, 0x55, 0xbb, 0x55, 0xff},
    {0x55, 0xff, 0x55, 0xff, 0x55, 0xff, 0x55, 0xff}, {0x55, 0xff, 0xdd, 0xff, 0x55, 0xff, 0xdd, 0xff},
    {0x77, 0xff, 0xdd, 0xff, 0x77, 0xff, 0xdd, 0xff}, {0x77, 0xff, 0xff, 0xff, 0x77, 0xff, 0xff, 0xff},
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
};

// The starting clip spans the positive FXshort range, which stands for no clip. Of the dash
// pattern only the first dashlen = 2 entries count.
FXDC::FXDC(FXApp* a)
    : app(a),
      font(NULL),
      pattern(STIPPLE_0),
      stipple(NULL),
      tile(NULL),
      mask(NULL),
      clip(0, 0, 32767, 32767),
      fg(0),
      bg(1),
      width(0),
      cap(CAP_BUTT),
      join(JOIN_MITER),
      style(LINE_SOLID),
      fill(FILL_SOLID),
      rule(RULE_EVEN_ODD),
      rop(BLT_SRC),
      dashpat{4, 4},
      dashlen(2),
      dashoff(0),
      tx(0),
      ty(0),
      cx(0),
      cy(0) {
    if (!app) fxerror("Application object cannot be NULL\n");
}

// Returns 0 as there is no surface to read from; the drawing defaults below ignore their
// arguments.
FXColor FXDC::readPixel(FXint, FXint) { return 0; }
void FXDC::drawPoint(FXint, FXint) {}
void FXDC::drawPoints(const FXPoint*, FXuint) {}
void FXDC::drawPointsRel(const FXPoint*, FXuint) {}
void FXDC::drawLine(FXint, FXint, FXint, FXint) {}
void FXDC::drawLines(const FXPoint*, FXuint) {}
void FXDC::drawLinesRel(const FXPoint*, FXuint) {}
void FXDC::drawLineSegments(const FXSegment*, FXuint) {}
void FXDC::drawRectangle(FXint, FXint, FXint, FXint) {}
void FXDC::drawRectangles(const FXRectangle*, FXuint) {}
void FXDC::drawArc(FXint, FXint, FXint, FXint, FXint, FXint) {}
void FXDC::drawArcs(const FXArc*, FXuint) {}
void FXDC::fillRectangle(FXint, FXint, FXint, FXint) {}
void FXDC::fillRectangles(const FXRectangle*, FXuint) {}
void FXDC::fillArc(FXint, FXint, FXint, FXint, FXint, FXint) {}
void FXDC::fillArcs(const FXArc*, FXuint) {}
void FXDC::fillPolygon(const FXPoint*, FXuint) {}
void FXDC::fillConcavePolygon(const FXPoint*, FXuint) {}
void FXDC::fillComplexPolygon(const FXPoint*, FXuint) {}
void FXDC::fillPolygonRel(const FXPoint*, FXuint) {}
void FXDC::fillConcavePolygonRel(const FXPoint*, FXuint) {}
void FXDC::fillComplexPolygonRel(const FXPoint*, FXuint) {}
void FXDC::drawHashBox(FXint, FXint, FXint, FXint, FXint) {}
void FXDC::reserved() {}
void FXDC::drawImage(const FXImage*, FXint, FXint) {}
void FXDC::drawBitmap(const FXBitmap*, FXint, FXint) {}
void FXDC::drawIcon(const FXIcon*, FXint, FXint) {}
void FXDC::drawIconShaded(const FXIcon*, FXint, FXint) {}
void FXDC::drawIconSunken(const FXIcon*, FXint, FXint) {}
void FXDC::drawText(FXint, FXint, const FXwchar*, FXuint) {}
void FXDC::drawImageText(FXint, FXint, const FXwchar*, FXuint) {}

void FXDC::setForeground(FXColor clr) { fg = clr; }
void FXDC::setBackground(FXColor clr) { bg = clr; }

void FXDC::setDashes(FXuint dashoffset, const FXushort* dashpattern, FXuint dashlength) {
    FXuint len = 0;
    // dashpat holds 32 entries, so a longer pattern is cut before the copy, and len sums only the
    // entries kept.
    if (dashlength > 32) dashlength = 32;
    for (FXuint i = 0; i < dashlength; ++i) {
        dashpat[i] = dashpattern[i];
        len += dashpattern[i];
    }
    dashlen = dashlength;
    // The offset is reduced to one period: pattern {4, 2} with offset 15 gives 15 % 6 = 3. An
    // empty or all-zero pattern has period 0 and would divide by zero, hence offset 0.
    dashoff = len ? dashoffset % len : 0;
}

void FXDC::setLineWidth(FXuint linewidth) { width = linewidth; }
void FXDC::setLineCap(FXuint capstyle) { cap = capstyle; }
void FXDC::setLineJoin(FXuint joinstyle) { join = joinstyle; }
void FXDC::setLineStyle(FXuint linestyle) { style = linestyle; }
void FXDC::setFillStyle(FXuint fillstyle) { fill = fillstyle; }
void FXDC::setFillRule(FXuint fillrule) { rule = fillrule; }
void FXDC::setFunction(FXuint func) { rop = func; }

void FXDC::setTile(FXImage* image, FXint dx, FXint dy) {
    tile = image;
    tx = dx;
    ty = dy;
}

// A bitmap and a numbered pattern exclude each other, so each overload resets the other's field.
// The origin is shared with setTile, and the last call wins.
void FXDC::setStipple(FXBitmap* bitmap, FXint dx, FXint dy) {
    stipple = bitmap;
    pattern = STIPPLE_NONE;
    tx = dx;
    ty = dy;
}

void FXDC::setStipple(FXuint pat, FXint dx, FXint dy) {
    pattern = pat;
    stipple = NULL;
    tx = dx;
    ty = dy;
}

void FXDC::setClipRegion(const FXRegion&) {}

void FXDC::setClipRectangle(FXint x, FXint y, FXint w, FXint h) {
    // Values are narrowed to FXshort, so coordinates must lie within -32768 to 32767.
    clip = FXRectangle(FXshort(x), FXshort(y), FXshort(w), FXshort(h));
}

void FXDC::setClipRectangle(const FXRectangle& rectangle) { clip = rectangle; }

void FXDC::clearClipRectangle() { clip = FXRectangle(0, 0, 32767, 32767); }

void FXDC::setClipMask(FXBitmap* bitmap, FXint dx, FXint dy) {
    mask = bitmap;
    cx = dx;
    cy = dy;
}

void FXDC::clearClipMask() {
    mask = NULL;
    cx = cy = 0;
}

void FXDC::setTextFont(FXFont* fnt) { font = fnt; }
void FXDC::clipChildren(FXbool) {}

void FXDC::drawFocusRectangle(FXint x, FXint y, FXint w, FXint h) {
    setFillStyle(FILL_STIPPLED);
    setStipple(STIPPLE_GRAY, 0, 0);
    // drawRectangle in FXDCWindow reaches one pixel past w and h, so a 10 x 6 box is drawn with 9
    // and 5.
    drawRectangle(x, y, w - 1, h - 1);
    // The state ends as solid without a stipple, not as it was before; a caller that used another
    // fill sets it again.
    setFillStyle(FILL_SOLID);
    setStipple(STIPPLE_NONE, 0, 0);
}

FXDC::~FXDC() {}
