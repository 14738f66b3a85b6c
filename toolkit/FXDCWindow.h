/*
 * Declares a drawing object that ties together a target drawable, the graphics context used to
 * reach it and a bounding rectangle. Callers set state first, such as colours, the function or
 * child clipping, and draw afterwards, since a setting governs the calls that follow it;
 * FXDragCorner works this way in both its paint method and its drag outline. Drawing and state
 * calls override the FXDC interface, so code can work through the base class, while calls for
 * blends, regions and the origin are declared beside them.
 */
#pragma once
// The working device context: draws on a window or an image through a
// drawing context of the graphics layer. Paint handlers make one on the
// stack and let it go when done.
#include "toolkit/FXDC.h"

class FXDrawable;
class FXVisual;
struct FXEvent;
class GrContext;

// How drawImageBlend mixes: with what is drawn (else with the background
// colour), and with one alpha for every pixel (else the image's alpha plane).
struct FXBlendOptions {
    FXuchar blendWithDestination;
    FXuchar useConstantAlpha;
    // Holds the third place in the record, so a brace initialiser must give it a value too: {1, 1,
    // 0, 128} sets constantAlpha to 128.
    FXuchar unused;
    // Has a meaning only while useConstantAlpha is nonzero.
    FXuchar constantAlpha;
};

class FXDCWindow : public FXDC {
protected:
    // A plain pointer that getDrawable hands out as it stands. The drawable has to outlive this
    // object.
    FXDrawable* surface;
    FXVisual* visual;
    FXRectangle rect;  // the whole drawable, or the exposed area
    // FXDrawable pairs getContext with releaseContext, so a context taken from a drawable has to
    // go back to that same drawable.
    GrContext* context;
    FXbool excludesChildren;

    // Fatal unless connected; op names the operation in the message.
    void connected(const FXchar* op) const;
    void applyFillStyle();
    // There is a source row, sy, but no source column, so the parts of an icon can differ only in
    // where they start vertically.
    void putIconPart(const FXIcon* icon, FXint dx, FXint dy, FXint sy);

public:
    // Explicit, so that a drawable pointer is not silently turned into a drawing context when
    // passed to a function that expects one.
    explicit FXDCWindow(FXDrawable* drawable);
    // Clipped to the event's rectangle, the exposed area of a paint message.
    FXDCWindow(FXDrawable* drawable, FXEvent* event);

    void begin(FXDrawable* drawable);
    void end();
    FXDrawable* getDrawable() const { return surface; }
    GrContext* getGrContext() const { return context; }

    FXColor readPixel(FXint x, FXint y) override;
    void drawPoint(FXint x, FXint y) override;
    void drawPoints(const FXPoint* points, FXuint npoints) override;
    void drawPointsRel(const FXPoint* points, FXuint npoints) override;
    void drawLine(FXint x1, FXint y1, FXint x2, FXint y2) override;
    void drawLines(const FXPoint* points, FXuint npoints) override;
    void drawLinesRel(const FXPoint* points, FXuint npoints) override;
    void drawLineSegments(const FXSegment* segments, FXuint nsegments) override;
    void drawRectangle(FXint x, FXint y, FXint w, FXint h) override;
    void drawRectangles(const FXRectangle* rectangles, FXuint nrectangles) override;
    void drawArc(FXint x, FXint y, FXint w, FXint h, FXint ang1, FXint ang2) override;
    void drawArcs(const FXArc* arcs, FXuint narcs) override;
    void fillRectangle(FXint x, FXint y, FXint w, FXint h) override;
    void fillRectangles(const FXRectangle* rectangles, FXuint nrectangles) override;
    void fillArc(FXint x, FXint y, FXint w, FXint h, FXint ang1, FXint ang2) override;
    void fillArcs(const FXArc* arcs, FXuint narcs) override;
    void fillPolygon(const FXPoint* points, FXuint npoints) override;
    void fillConcavePolygon(const FXPoint* points, FXuint npoints) override;
    void fillComplexPolygon(const FXPoint* points, FXuint npoints) override;
    void fillPolygonRel(const FXPoint* points, FXuint npoints) override;
    void fillConcavePolygonRel(const FXPoint* points, FXuint npoints) override;
    void fillComplexPolygonRel(const FXPoint* points, FXuint npoints) override;
    // Default arguments are picked by the static type at the call. Here and in the setters below
    // they must match those in FXDC, or one call would mean different things through the base and
    // through this class.
    void drawHashBox(FXint x, FXint y, FXint w, FXint h, FXint b = 1) override;
    void drawImage(const FXImage* image, FXint dx, FXint dy) override;
    void drawBitmap(const FXBitmap* bitmap, FXint dx, FXint dy) override;
    void drawIcon(const FXIcon* icon, FXint dx, FXint dy) override;
    void drawIconShaded(const FXIcon* icon, FXint dx, FXint dy) override;
    void drawIconSunken(const FXIcon* icon, FXint dx, FXint dy) override;
    void drawText(FXint x, FXint y, const FXwchar* string, FXuint length) override;
    void drawImageText(FXint x, FXint y, const FXwchar* string, FXuint length) override;
    void setForeground(FXColor clr) override;
    void setBackground(FXColor clr) override;
    void setDashes(FXuint dashoffset, const FXushort* dashpattern, FXuint dashlength) override;
    void setLineWidth(FXuint linewidth = 0) override;
    void setLineCap(FXuint capstyle = CAP_BUTT) override;
    void setLineJoin(FXuint joinstyle = JOIN_MITER) override;
    void setLineStyle(FXuint linestyle = LINE_SOLID) override;
    void setFillStyle(FXuint fillstyle = FILL_SOLID) override;
    void setFillRule(FXuint fillrule = RULE_EVEN_ODD) override;
    // The function stays in force for later drawing, so a caller that needs an unusual one, such
    // as the XOR of the drag outline, does best with a context of its own.
    void setFunction(FXuint func = BLT_SRC) override;
    void setTile(FXImage* image, FXint dx = 0, FXint dy = 0) override;
    void setStipple(FXBitmap* bitmap, FXint dx = 0, FXint dy = 0) override;
    void setStipple(FXuint pat, FXint dx = 0, FXint dy = 0) override;
    void setClipRegion(const FXRegion& region) override;
    void setClipRectangle(FXint x, FXint y, FXint w, FXint h) override;
    void setClipRectangle(const FXRectangle& rectangle) override;
    void clearClipRectangle() override;
    void setClipMask(FXBitmap* bitmap, FXint dx = 0, FXint dy = 0) override;
    void clearClipMask() override;
    void setTextFont(FXFont* fnt) override;
    // FALSE lets drawing cross child windows. FXDragCorner needs this on the root window, whose
    // children would otherwise cut its outline.
    void clipChildren(FXbool yes) override;
    // Runs when a context on the stack leaves its scope, which is why FXDragCorner::drawOutline
    // can simply return after drawing.
    ~FXDCWindow() override;

    void fillRegion(const FXRegion& region);
    void drawImage(const FXRectangle& target, const FXImage* image, FXint sx, FXint sy);
    void drawImageBlend(const FXImage* image, FXint dx, FXint dy, const FXBlendOptions& opts);
    void drawImageRectBlend(const FXRectangle& target, const FXImage* image, FXint sx, FXint sy,
                            const FXBlendOptions& opts);
    void getClipRegion(FXRegion& region) const;
    FXColor getPixel(FXint x, FXint y);
    using FXDC::getClipRectangle;
    // Declaring this overload would by itself hide the getClipRectangle inherited from FXDC; the
    // using declaration above keeps both callable.
    void getClipRectangle(FXRectangle& rectangle) const;
    void setOrigin(FXint x, FXint y);
    void getOrigin(FXint& x, FXint& y) const;
    void moveOrigin(FXint dx, FXint dy);
};
