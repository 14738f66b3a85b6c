/*
 * Declares the drawing state, its value types and the virtual calls that use them. A caller sets
 * colours, fill style and stipple first and then draws, since the shape calls take only geometry
 * and rely on the state for the rest. Setters are virtual so that a subclass can pass a change on
 * to its device at once, while the getters read the recorded fields. Fonts, images and bitmaps are
 * borrowed pointers, so they must stay valid while set.
 */
#pragma once
// The drawing interface every widget paints through. FXDC holds the drawing
// state (colours, font, fill style, stipple, clip rectangle, raster
// function) and gives every operation a default that does nothing;
// FXDCWindow does the drawing.
#include "toolkit/FXRectangle.h"
#include "toolkit/fxdefs.h"

class FXApp;
class FXFont;
class FXImage;
class FXBitmap;
class FXIcon;
class FXRegion;

// Coordinates are 16-bit, from -32768 to 32767. In the Rel calls the first point is a position and
// later ones are steps from the point before.
struct FXPoint {
    FXshort x, y;
};
struct FXSegment {
    FXshort x1, y1, x2, y2;
};
// Angles in 64ths of a degree.
struct FXArc {
    // FXDCWindow passes a and b on as ang1 and ang2. A full turn is 360 * 64 = 23040, which still
    // fits an FXshort.
    FXshort x, y, w, h, a, b;
};

// Raster functions; BLT_SRC copies, every other one inverts on this screen.
enum FXFunction : FXuint {
    // Order matters: the values run from 0 to 15, and FXDCWindow::setFunction passes value + 1 to
    // the context, so BLT_SRC = 3 goes out as 4.
    BLT_CLR,
    BLT_SRC_AND_DST,
    BLT_SRC_AND_NOT_DST,
    BLT_SRC,
    BLT_NOT_SRC_AND_DST,
    BLT_DST,
    BLT_SRC_XOR_DST,
    BLT_SRC_OR_DST,
    BLT_NOT_SRC_AND_NOT_DST,
    BLT_NOT_SRC_XOR_DST,
    BLT_NOT_DST,
    BLT_SRC_OR_NOT_DST,
    BLT_NOT_SRC,
    BLT_NOT_SRC_OR_DST,
    BLT_NOT_SRC_OR_NOT_DST,
    BLT_SET,
};

// FXDCWindow draws FILL_TILED as solid; the stipple counts only for the last two styles.
enum FXFillStyle : FXuint { FILL_SOLID, FILL_TILED, FILL_STIPPLED, FILL_OPAQUESTIPPLED };

// Stipple patterns: pattern n sets n of every 16 pixels.
enum FXStipplePattern : FXuint {
    // Several names share a value. An alias has to state its number, as STIPPLE_GRAY = 8 does,
    // because the next unnumbered name continues from it and these values index fxstipplepatterns.
    STIPPLE_0 = 0,
    STIPPLE_NONE = 0,
    STIPPLE_BLACK = 0,
    STIPPLE_1, STIPPLE_2, STIPPLE_3, STIPPLE_4, STIPPLE_5, STIPPLE_6, STIPPLE_7,
    STIPPLE_8,
    STIPPLE_GRAY = 8,
    STIPPLE_9, STIPPLE_10, STIPPLE_11, STIPPLE_12, STIPPLE_13, STIPPLE_14, STIPPLE_15,
    STIPPLE_16,
    STIPPLE_WHITE = 16,
};

enum FXLineStyle : FXuint { LINE_SOLID, LINE_ONOFF_DASH, LINE_DOUBLE_DASH };
// The default is CAP_BUTT, which is 1, so a zeroed value does not mean the default cap.
enum FXCapStyle : FXuint { CAP_NOT_LAST, CAP_BUTT, CAP_ROUND, CAP_PROJECTING };
enum FXJoinStyle : FXuint { JOIN_MITER, JOIN_ROUND, JOIN_BEVEL };
enum FXFillRule : FXuint { RULE_EVEN_ODD, RULE_WINDING };

// The 8 pattern bytes of each stipple pattern, one byte per row, the
// leftmost pixel in the low bit.
extern const FXuchar fxstipplepatterns[17][8];

class FXDC {
protected:
    FXApp* app;
    FXFont* font;
    // Counts only while stipple is NULL; setting a bitmap resets it to STIPPLE_NONE.
    FXuint pattern;
    FXBitmap* stipple;
    FXImage* tile;
    FXBitmap* mask;
    FXRectangle clip;
    FXColor fg;
    FXColor bg;
    FXuint width;
    FXuint cap;
    FXuint join;
    FXuint style;
    FXuint fill;
    FXuint rule;
    FXuint rop;
    FXushort dashpat[32];
    FXuint dashlen;
    // Kept below the sum of the dashes in use, or 0 if that sum is 0.
    FXuint dashoff;
    // Origin of the tile or the stipple, whichever was set last.
    FXint tx, ty;
    // Origin of the clip mask, kept apart from the fill origin.
    FXint cx, cy;

public:
    explicit FXDC(FXApp* a);
    // FXDCWindow gives its context back in its destructor, so a copy would give the same one back
    // twice.
    FXDC(const FXDC&) = delete;
    FXDC& operator=(const FXDC&) = delete;

    FXApp* getApp() const { return app; }
    FXFont* getTextFont() const { return font; }
    FXuint getStipplePattern() const { return pattern; }
    FXBitmap* getStippleBitmap() const { return stipple; }
    FXImage* getTile() const { return tile; }
    FXBitmap* getClipMask() const { return mask; }
    // Reports the recorded field; FXDCWindow has an overload that asks the context for the bounds
    // of its clip.
    const FXRectangle& getClipRectangle() const { return clip; }
    FXColor getForeground() const { return fg; }
    FXColor getBackground() const { return bg; }
    FXuint getLineWidth() const { return width; }
    FXuint getLineCap() const { return cap; }
    FXuint getLineJoin() const { return join; }
    FXuint getLineStyle() const { return style; }
    FXuint getFillStyle() const { return fill; }
    FXuint getFillRule() const { return rule; }
    FXuint getFunction() const { return rop; }
    const FXushort* getDashPattern() const { return dashpat; }
    FXuint getDashLength() const { return dashlen; }
    FXuint getDashOffset() const { return dashoff; }

    virtual FXColor readPixel(FXint x, FXint y);
    virtual void drawPoint(FXint x, FXint y);
    virtual void drawPoints(const FXPoint* points, FXuint npoints);
    virtual void drawPointsRel(const FXPoint* points, FXuint npoints);
    virtual void drawLine(FXint x1, FXint y1, FXint x2, FXint y2);
    virtual void drawLines(const FXPoint* points, FXuint npoints);
    virtual void drawLinesRel(const FXPoint* points, FXuint npoints);
    virtual void drawLineSegments(const FXSegment* segments, FXuint nsegments);
    // In FXDCWindow the outline covers (w + 1) x (h + 1) pixels while fillRectangle covers w x h:
    // to frame a filled 10 x 6 area, pass 9 and 5.
    virtual void drawRectangle(FXint x, FXint y, FXint w, FXint h);
    virtual void drawRectangles(const FXRectangle* rectangles, FXuint nrectangles);
    virtual void drawArc(FXint x, FXint y, FXint w, FXint h, FXint ang1, FXint ang2);
    virtual void drawArcs(const FXArc* arcs, FXuint narcs);
    virtual void fillRectangle(FXint x, FXint y, FXint w, FXint h);
    virtual void fillRectangles(const FXRectangle* rectangles, FXuint nrectangles);
    virtual void fillArc(FXint x, FXint y, FXint w, FXint h, FXint ang1, FXint ang2);
    virtual void fillArcs(const FXArc* arcs, FXuint narcs);
    virtual void fillPolygon(const FXPoint* points, FXuint npoints);
    virtual void fillConcavePolygon(const FXPoint* points, FXuint npoints);
    virtual void fillComplexPolygon(const FXPoint* points, FXuint npoints);
    virtual void fillPolygonRel(const FXPoint* points, FXuint npoints);
    virtual void fillConcavePolygonRel(const FXPoint* points, FXuint npoints);
    virtual void fillComplexPolygonRel(const FXPoint* points, FXuint npoints);
    virtual void drawHashBox(FXint x, FXint y, FXint w, FXint h, FXint b = 1);
    virtual void reserved();
    virtual void drawImage(const FXImage* image, FXint dx, FXint dy);
    virtual void drawBitmap(const FXBitmap* bitmap, FXint dx, FXint dy);
    virtual void drawIcon(const FXIcon* icon, FXint dx, FXint dy);
    virtual void drawIconShaded(const FXIcon* icon, FXint dx, FXint dy);
    virtual void drawIconSunken(const FXIcon* icon, FXint dx, FXint dy);
    virtual void drawText(FXint x, FXint y, const FXwchar* string, FXuint length);
    virtual void drawImageText(FXint x, FXint y, const FXwchar* string, FXuint length);
    virtual void setForeground(FXColor clr);
    virtual void setBackground(FXColor clr);
    virtual void setDashes(FXuint dashoffset, const FXushort* dashpattern, FXuint dashlength);
    virtual void setLineWidth(FXuint linewidth = 0);
    virtual void setLineCap(FXuint capstyle = CAP_BUTT);
    virtual void setLineJoin(FXuint joinstyle = JOIN_MITER);
    virtual void setLineStyle(FXuint linestyle = LINE_SOLID);
    virtual void setFillStyle(FXuint fillstyle = FILL_SOLID);
    virtual void setFillRule(FXuint fillrule = RULE_EVEN_ODD);
    virtual void setFunction(FXuint func = BLT_SRC);
    virtual void setTile(FXImage* image, FXint dx = 0, FXint dy = 0);
    virtual void setStipple(FXBitmap* bitmap, FXint dx = 0, FXint dy = 0);
    // A literal 0 fits both overloads and is ambiguous; STIPPLE_NONE selects this one.
    virtual void setStipple(FXuint pat, FXint dx = 0, FXint dy = 0);
    virtual void setClipRegion(const FXRegion& region);
    virtual void setClipRectangle(FXint x, FXint y, FXint w, FXint h);
    virtual void setClipRectangle(const FXRectangle& rectangle);
    virtual void clearClipRectangle();
    virtual void setClipMask(FXBitmap* bitmap, FXint dx = 0, FXint dy = 0);
    virtual void clearClipMask();
    virtual void setTextFont(FXFont* fnt);
    virtual void clipChildren(FXbool yes);
    // A dotted outline of a w x h box, built on the operations above.
    virtual void drawFocusRectangle(FXint x, FXint y, FXint w, FXint h);
    virtual ~FXDC();
};
