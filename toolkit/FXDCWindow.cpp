/*
 * Draws on a window or other drawable through a context borrowed from it. begin takes the context
 * and end gives it back; constructor and destructor call them, so a local object covers one round
 * of painting. A typical call checks the connection, converts its arguments to the graphics
 * layer's types and forwards them. The inherited colour and fill fields record what the caller
 * asked for, which lets the icon and hash box calls change the context alone and put it back from
 * the fields afterwards. applyFillStyle turns fill style, stipple and pattern into the context's
 * stipple.
 */
#include "toolkit/FXDCWindow.h"

#include "graphics/contexts/gr_context.h"
#include "graphics/fonts/gr_font.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "graphics/regions/gr_region.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXBitmap.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fxmessages.h"

#include <vector>

namespace {

// Turns position and size into two corners, the second one exclusive: (10, 20, 30, 5) becomes (10,
// 20)-(40, 25).
GrRect rect_of(FXint x, FXint y, FXint w, FXint h) { return GrRect{x, y, x + w, y + h}; }

// Dereferences the id without a test, so callers first make sure that the image exists and has
// been created.
const GrImage& image_of(const FXImage* image) { return *static_cast<const GrImage*>(image->id()); }

// Flags are reduced to exactly 0 or 1 before they are narrowed to a byte; a plain cast would turn
// a value such as 256 into 0.
GrBlendParams blend_of(const FXBlendOptions& opts) {
    return GrBlendParams{FXuchar(opts.blendWithDestination != 0), 0, FXuchar(opts.useConstantAlpha != 0),
                         opts.constantAlpha};
}

}  // namespace

// A NULL drawable falls back to the application instance here, so that begin gets to report it
// instead of the base initializer dereferencing it. surface must be NULL before begin runs, or
// begin would call end on unset members.
FXDCWindow::FXDCWindow(FXDrawable* drawable)
    : FXDC(drawable ? drawable->getApp() : FXApp::instance()),
      surface(NULL),
      visual(NULL),
      context(NULL),
      excludesChildren(FALSE) {
    begin(drawable);
}

// Connects as the other constructor does, then narrows both rect and the context's clip to the
// event's rectangle, so painting stays within the area the event names.
FXDCWindow::FXDCWindow(FXDrawable* drawable, FXEvent* event) : FXDCWindow(drawable) {
    rect = FXRectangle(event->rect.x, event->rect.y, event->rect.w, event->rect.h);
    GrRegion exposed;
    exposed.setRect(rect_of(rect.x, rect.y, rect.w, rect.h));
    context->setClipRegion(exposed);
}

// Guards the calls that use context without a test of their own; op names the calling method in
// the message. Calls that test context themselves do nothing when unconnected.
void FXDCWindow::connected(const FXchar* op) const {
    if (!surface || !context) fxerror("FXDCWindow::%s: DC not connected to drawable.\n", op);
}

void FXDCWindow::begin(FXDrawable* drawable) {
    if (!drawable) fxerror("FXDCWindow::begin: NULL drawable.\n");
    if (!drawable->id()) fxerror("FXDCWindow::begin: drawable not created yet.\n");
    // A context still held from an earlier begin goes back to its own drawable before surface is
    // overwritten. The drawable was checked above, so a bad argument is reported while the old
    // connection is intact.
    if (surface) end();
    surface = drawable;
    visual = drawable->getVisual();
    rect = FXRectangle(0, 0, FXshort(drawable->getWidth()), FXshort(drawable->getHeight()));
    context = drawable->getContext();
    // The font is only remembered here; text calls pass it to the context each time.
    font = app->getNormalFont();
    excludesChildren = TRUE;
}

// The pointers are cleared after the release, so a second call, such as the destructor's after an
// explicit end, does nothing.
void FXDCWindow::end() {
    if (surface && context) surface->releaseContext(context);
    context = NULL;
    surface = NULL;
    visual = NULL;
}

FXColor FXDCWindow::readPixel(FXint x, FXint y) {
    connected("readPixel");
    return context->readPixel(x, y);
}

void FXDCWindow::drawPoint(FXint x, FXint y) {
    connected("drawPoint");
    context->drawPoint(x, y);
}

void FXDCWindow::drawPoints(const FXPoint* points, FXuint npoints) {
    connected("drawPoints");
    for (FXuint i = 0; i < npoints; ++i) context->drawPoint(points[i].x, points[i].y);
}

void FXDCWindow::drawPointsRel(const FXPoint* points, FXuint npoints) {
    connected("drawPointsRel");
    // Starting from 0, 0 makes the first point absolute: (5, 5), (2, 0), (0, 3) puts points at (5,
    // 5), (7, 5) and (7, 8).
    FXint x = 0, y = 0;
    for (FXuint i = 0; i < npoints; ++i) {
        x += points[i].x;
        y += points[i].y;
        context->drawPoint(x, y);
    }
}

void FXDCWindow::drawLine(FXint x1, FXint y1, FXint x2, FXint y2) {
    connected("drawLine");
    context->drawLine(x1, y1, x2, y2);
}

void FXDCWindow::drawLines(const FXPoint* points, FXuint npoints) {
    connected("drawLines");
    // n points give n - 1 lines, so 0 or 1 point draws nothing. Counting from 1 also keeps i - 1
    // from wrapping around.
    for (FXuint i = 1; i < npoints; ++i)
        context->drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
}

void FXDCWindow::drawLinesRel(const FXPoint* points, FXuint npoints) {
    connected("drawLinesRel");
    // points[0] is read before the loop, so an empty list has to leave here.
    if (npoints == 0) return;
    FXint x = points[0].x, y = points[0].y;
    for (FXuint i = 1; i < npoints; ++i) {
        FXint nx = x + points[i].x, ny = y + points[i].y;
        context->drawLine(x, y, nx, ny);
        x = nx;
        y = ny;
    }
}

void FXDCWindow::drawLineSegments(const FXSegment* segments, FXuint nsegments) {
    connected("drawLineSegments");
    for (FXuint i = 0; i < nsegments; ++i)
        context->drawLine(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2);
}

void FXDCWindow::drawRectangle(FXint x, FXint y, FXint w, FXint h) {
    connected("drawRectangle");
    // Four lines that meet without overlap around a (w + 1) x (h + 1) box.
    context->drawLine(x, y, x + w - 1, y);
    // With x = y = 0, w = 4, h = 3 the sides have 4, 3, 4 and 3 pixels, 14 in all, the full border
    // of a 5 x 4 box. No corner is drawn twice, which would undo it under an inverting function.
    context->drawLine(x + w, y, x + w, y + h - 1);
    context->drawLine(x + w, y + h, x + 1, y + h);
    context->drawLine(x, y + h, x, y + 1);
}

void FXDCWindow::drawRectangles(const FXRectangle* rectangles, FXuint nrectangles) {
    connected("drawRectangles");
    // Outlines are drawn one after another, so pixels where two of them cross are drawn twice,
    // unlike in fillRectangles.
    for (FXuint i = 0; i < nrectangles; ++i)
        drawRectangle(rectangles[i].x, rectangles[i].y, rectangles[i].w, rectangles[i].h);
}

void FXDCWindow::drawArc(FXint x, FXint y, FXint w, FXint h, FXint ang1, FXint ang2) {
    connected("drawArc");
    context->drawArc(x, y, w, h, ang1, ang2);
}

void FXDCWindow::drawArcs(const FXArc* arcs, FXuint narcs) {
    connected("drawArcs");
    for (FXuint i = 0; i < narcs; ++i)
        context->drawArc(arcs[i].x, arcs[i].y, arcs[i].w, arcs[i].h, arcs[i].a, arcs[i].b);
}

// Covers exactly w x h pixels, one less each way than the outline drawRectangle makes from the
// same numbers.
void FXDCWindow::fillRectangle(FXint x, FXint y, FXint w, FXint h) {
    connected("fillRectangle");
    GrRegion area;
    area.setRect(rect_of(x, y, w, h));
    context->fillRegion(area);
}

void FXDCWindow::fillRectangles(const FXRectangle* rectangles, FXuint nrectangles) {
    connected("fillRectangles");
    // The union is filled once, so an inverting function inverts overlaps once.
    GrRegion area;
    for (FXuint i = 0; i < nrectangles; ++i)
        area.uniteRect(rect_of(rectangles[i].x, rectangles[i].y, rectangles[i].w, rectangles[i].h));
    context->fillRegion(area);
}

void FXDCWindow::fillArc(FXint x, FXint y, FXint w, FXint h, FXint ang1, FXint ang2) {
    connected("fillArc");
    context->fillArc(x, y, w, h, ang1, ang2);
}

void FXDCWindow::fillArcs(const FXArc* arcs, FXuint narcs) {
    connected("fillArcs");
    for (FXuint i = 0; i < narcs; ++i)
        context->fillArc(arcs[i].x, arcs[i].y, arcs[i].w, arcs[i].h, arcs[i].a, arcs[i].b);
}

void FXDCWindow::fillPolygon(const FXPoint* points, FXuint npoints) {
    connected("fillPolygon");
    // The corners are copied into the graphics layer's own point type, since fillPolygon of the
    // context does not take FXPoint.
    std::vector<GrPoint16> corners(npoints);
    for (FXuint i = 0; i < npoints; ++i) corners[i] = GrPoint16{points[i].x, points[i].y};
    context->fillPolygon(corners.data(), npoints);
}

// The other polygon forms draw nothing on this screen.
void FXDCWindow::fillConcavePolygon(const FXPoint*, FXuint) { connected("fillConcavePolygon"); }
void FXDCWindow::fillComplexPolygon(const FXPoint*, FXuint) { connected("fillComplexPolygon"); }
void FXDCWindow::fillPolygonRel(const FXPoint*, FXuint) { connected("fillPolygonRel"); }
void FXDCWindow::fillConcavePolygonRel(const FXPoint*, FXuint) { connected("fillConcavePolygonRel"); }
void FXDCWindow::fillComplexPolygonRel(const FXPoint*, FXuint) { connected("fillComplexPolygonRel"); }

void FXDCWindow::drawHashBox(FXint x, FXint y, FXint w, FXint h, FXint b) {
    connected("drawHashBox");
    // Set on the context only; fill, pattern and stipple keep the caller's choice, from which
    // applyFillStyle restores the context at the end.
    context->setStipple(fxstipplepatterns[STIPPLE_GRAY], b, b, 1);
    GrRegion area;
    // The four strips of thickness b follow each other round the box, each leaving one corner to
    // the next. For a 10 x 6 box with b = 1 they hold 9, 5, 9 and 5 pixels, the 28 of the border,
    // inside the box and not around it as with drawRectangle.
    area.uniteRect(rect_of(x, y, w - b, b));
    area.uniteRect(rect_of(x + w - b, y, b, h - b));
    area.uniteRect(rect_of(x + b, y + h - b, w - b, b));
    area.uniteRect(rect_of(x, y + b, b, h - b));
    context->fillRegion(area);
    applyFillStyle();
}

void FXDCWindow::drawImage(const FXImage* image, FXint dx, FXint dy) {
    connected("drawImage");
    if (!image || !image->id()) fxerror("FXDCWindow::drawImage: illegal image specified.\n");
    context->putImage(rect_of(dx, dy, image->getWidth(), image->getHeight()), image_of(image), 0, 0);
}

// Draws a part of the image: the size comes from target, and sx, sy is the image point that lands
// on its top left corner.
void FXDCWindow::drawImage(const FXRectangle& target, const FXImage* image, FXint sx, FXint sy) {
    connected("drawImage");
    if (!image || !image->id()) fxerror("FXDCWindow::drawImage: illegal image specified.\n");
    context->putImage(rect_of(target.x, target.y, target.w, target.h), image_of(image), sx, sy);
}

void FXDCWindow::drawBitmap(const FXBitmap* bitmap, FXint dx, FXint dy) {
    connected("drawBitmap");
    if (!bitmap || !bitmap->id()) fxerror("FXDCWindow::drawBitmap: illegal bitmap specified.\n");
    context->drawBitmap(dx, dy, *bitmap->grBitmap());
}

// One image of the icon (rows sy on, the drawn height) through its shape,
// or whole when it blends by its alpha plane or has no shape.
void FXDCWindow::putIconPart(const FXIcon* icon, FXint dx, FXint dy, FXint sy) {
    // The target has the size of one picture, though a three-state icon holds three stacked ones.
    // At a height of 16 the callers pass sy = 0 for normal, 16 for shaded and 32 for sunken.
    GrRect target = rect_of(dx, dy, icon->getWidth(), icon->getHeight());
    // An opaque icon's empty shape stands for no shape at all: it is put
    // whole, as a label with a window of its own draws its icon.
    if (!(icon->getOptions() & (IMAGE_ALPHA | IMAGE_OPAQUE)) && icon->getShape())
        context->putImageMasked(target, image_of(icon), *icon->getShape(), 0, sy);
    else
        context->putImage(target, image_of(icon), 0, sy);
}

void FXDCWindow::drawIcon(const FXIcon* icon, FXint dx, FXint dy) {
    connected("drawIcon");
    if (!icon || !icon->id()) fxerror("FXDCWindow::drawIcon: illegal icon specified.\n");
    putIconPart(icon, dx, dy, 0);
}

// A three-state icon brings its own shaded picture. Otherwise the normal one is drawn and half its
// pixels are covered with the selection colour; without a shape to limit the cover, the icon stays
// plain.
void FXDCWindow::drawIconShaded(const FXIcon* icon, FXint dx, FXint dy) {
    connected("drawIconShaded");
    if (!icon || !icon->id()) fxerror("FXDCWindow::drawIconShaded: illegal icon specified.\n");
    if (icon->getOptions() & IMAGE_THREESTATE) {
        putIconPart(icon, dx, dy, icon->getHeight());
        return;
    }
    putIconPart(icon, dx, dy, 0);
    if (!icon->getShape()) return;
    context->setForeground(app->getSelbackColor());
    // The stipple starts at the icon's corner, so the dots keep their place on the icon wherever
    // it is drawn.
    context->setStipple(fxstipplepatterns[STIPPLE_GRAY], dx, dy, 1);
    context->drawBitmapStippled(dx, dy, *icon->getShape());
    // The two context calls above bypassed fg and the fill fields, so colour and stipple are put
    // back from them.
    context->setForeground(fg);
    applyFillStyle();
}

// Needs the etch bitmap even for a three-state icon, which then uses its third picture instead.
void FXDCWindow::drawIconSunken(const FXIcon* icon, FXint dx, FXint dy) {
    connected("drawIconSunken");
    if (!icon || !icon->id() || !icon->getEtch()) fxerror("FXDCWindow::drawIconSunken: illegal icon specified.\n");
    if (icon->getOptions() & IMAGE_THREESTATE) {
        putIconPart(icon, dx, dy, 2 * icon->getHeight());
        return;
    }
    // The highlight goes first, one pixel down and right, and the shadow over it; in the other
    // order the highlight would cover parts of the shadow. The stipple is left as set, so only the
    // colour needs restoring.
    context->setForeground(app->getHiliteColor());
    context->drawBitmapStippled(dx + 1, dy + 1, *icon->getEtch());
    context->setForeground(app->getShadowColor());
    context->drawBitmapStippled(dx, dy, *icon->getEtch());
    context->setForeground(fg);
}

void FXDCWindow::drawText(FXint x, FXint y, const FXwchar* string, FXuint length) {
    connected("drawText");
    // The font may come from begin, which does not check it, so it is tested here before its id is
    // used.
    if (!font || !font->id()) fxerror("FXDCWindow::drawText: illegal or NULL font specified.\n");
    context->drawTextWide(x, y, string, FXint(length), *static_cast<GrFont*>(font->id()), 1);
}

void FXDCWindow::drawImageText(FXint x, FXint y, const FXwchar* string, FXuint length) {
    connected("drawText");
    if (!font || !font->id()) fxerror("FXDCWindow::drawText: illegal or NULL font specified.\n");
    context->drawTextWide(x, y, string, FXint(length), *static_cast<GrFont*>(font->id()), 0);
}

void FXDCWindow::setForeground(FXColor clr) {
    connected("setForeground");
    // Recorded as well as sent, because the icon calls change the context's colour and restore it
    // from fg.
    fg = clr;
    context->setForeground(clr);
}

void FXDCWindow::setBackground(FXColor clr) {
    connected("setBackground");
    bg = clr;
    context->setBackground(clr);
}

// Line attributes are not drawn on this screen: lines are one pixel, solid
// unless a stipple is set.
void FXDCWindow::setDashes(FXuint, const FXushort*, FXuint) { connected("setDashes"); }
void FXDCWindow::setLineWidth(FXuint) { connected("setLineWidth"); }
void FXDCWindow::setLineCap(FXuint) { connected("setLineCap"); }
void FXDCWindow::setLineJoin(FXuint) { connected("setLineJoin"); }
void FXDCWindow::setLineStyle(FXuint) { connected("setLineStyle"); }
void FXDCWindow::setFillRule(FXuint) { connected("setFillRule"); }

// Has to run after a change to fill, stipple or pattern, and after a call that put its own stipple
// on the context. Example: FILL_STIPPLED with STIPPLE_GRAY and no bitmap sends row 8 of the table
// with origin tx, ty and a last argument of 1.
void FXDCWindow::applyFillStyle() {
    if (fill == FILL_SOLID || fill == FILL_TILED) {
        // Solid is expressed as the pattern with all pixels set; a tiled fill is drawn the same
        // way.
        context->setStipple(fxstipplepatterns[STIPPLE_WHITE], 0, 0, 1);
    } else if (fill == FILL_STIPPLED || fill == FILL_OPAQUESTIPPLED) {
        const FXuchar* rows;
        if (stipple)
            rows = stipple->grBitmap()->bits;
        else if (pattern <= STIPPLE_WHITE)
            rows = fxstipplepatterns[pattern];
        else
            return;  // no such pattern: the context keeps its stipple
        context->setStipple(rows, tx, ty, fill == FILL_STIPPLED ? 1 : 0);
    }
}

void FXDCWindow::setFillStyle(FXuint fillstyle) {
    connected("setFillStyle");
    fill = fillstyle;
    applyFillStyle();
}

void FXDCWindow::setFunction(FXuint func) {
    // Recorded even without a context. Values above BLT_SET do not reach the context, which takes
    // numbers one higher than the enum: BLT_SRC_XOR_DST = 6 is sent as 7.
    rop = func;
    if (func <= BLT_SET && context) context->setFunction(FXint(func) + 1);
}

void FXDCWindow::setTile(FXImage* image, FXint, FXint) {
    // Tiled fills come out solid here, so the image is checked but not stored.
    connected("setTile");
    if (!image || !image->id()) fxerror("FXDCWindow::setTile: illegal image specified.\n");
}

void FXDCWindow::setStipple(FXBitmap* bitmap, FXint dx, FXint dy) {
    connected("setStipple");
    if (!bitmap || !bitmap->id()) fxerror("FXDCWindow::setStipple: illegal image specified.\n");
    // applyFillStyle hands the bitmap's bits over as the 8 rows of one byte that a stipple has, so
    // only 8 x 8 fits.
    if (bitmap->getWidth() != 8 || bitmap->getHeight() != 8) fxerror("FXDCWindow::setStipple: illegal image size.\n");
    // The base version records the bitmap and clears the pattern; the qualified name is needed, as
    // a plain call would come back here. The context gets the result only through applyFillStyle.
    FXDC::setStipple(bitmap, dx, dy);
    applyFillStyle();
}

// Takes effect at once only if the fill style is a stippled one; otherwise the pattern is kept for
// a later setFillStyle.
void FXDCWindow::setStipple(FXuint pat, FXint dx, FXint dy) {
    connected("setStipple");
    FXDC::setStipple(pat, dx, dy);
    applyFillStyle();
}

void FXDCWindow::setClipRegion(const FXRegion& region) {
    if (context) context->setClipRegion(*region.region());
}

// Goes to the context as a region and leaves the clip field alone; the getClipRectangle overload
// of this class reads the result back from the context.
void FXDCWindow::setClipRectangle(FXint x, FXint y, FXint w, FXint h) {
    connected("setClipRectangle");
    GrRegion area;
    area.setRect(rect_of(x, y, w, h));
    context->setClipRegion(area);
}

void FXDCWindow::setClipRectangle(const FXRectangle& rectangle) {
    setClipRectangle(rectangle.x, rectangle.y, rectangle.w, rectangle.h);
}

void FXDCWindow::clearClipRectangle() {
    if (context) context->resetClip();
}

void FXDCWindow::setClipMask(FXBitmap* bitmap, FXint, FXint) {
    connected("setClipMask");
    if (!bitmap || !bitmap->id()) fxerror("FXDCWindow::setClipMask: illegal mask specified.\n");
}

void FXDCWindow::clearClipMask() {
    connected("clearClipMask");
    // rect is the whole drawable, or the event's rectangle if the object was built from an event.
    clip = rect;
}

void FXDCWindow::setTextFont(FXFont* fnt) {
    connected("setTextFont");
    if (!fnt || !fnt->id()) fxerror("FXDCWindow::setTextFont: illegal or NULL font specified.\n");
    font = fnt;
}

// Switches between the drawable's ordinary context and one that also covers child windows.
// Drawables that are not windows have no children and are left alone, and a call that asks for the
// current mode changes nothing.
void FXDCWindow::clipChildren(FXbool yes) {
    if (!surface) fxerror("FXDCWindow::clipChildren: window has not yet been created.\n");
    if (!surface->isMemberOf(&FXWindow::metaClass) || !surface->id()) return;
    GrWindow* window = static_cast<GrWindow*>(surface->id());
    // The new context starts from the graphics layer's defaults.
    if (!yes && excludesChildren) {
        // The old context goes back before the new one is stored, as context is the only pointer
        // to it. Colours, stipple, function, clip and origin must be set again after a switch,
        // since the fields here are not sent along.
        surface->releaseContext(context);
        context = window->createInclusiveContext();
        excludesChildren = FALSE;
    } else if (yes && !excludesChildren) {
        surface->releaseContext(context);
        context = surface->getContext();
        excludesChildren = TRUE;
    }
}

void FXDCWindow::fillRegion(const FXRegion& region) {
    if (context) context->fillRegion(*region.region());
}

void FXDCWindow::drawImageBlend(const FXImage* image, FXint dx, FXint dy, const FXBlendOptions& opts) {
    // Unlike drawImage, an unconnected object returns quietly, and before the image is checked.
    if (!context) return;
    if (!image || !image->id()) fxerror("FXDCWindow::drawImageBlend: illegal image specified.\n");
    context->putImageBlended(rect_of(dx, dy, image->getWidth(), image->getHeight()), &image_of(image), 0, 0,
                             blend_of(opts));
}

void FXDCWindow::drawImageRectBlend(const FXRectangle& target, const FXImage* image, FXint sx, FXint sy,
                                    const FXBlendOptions& opts) {
    if (!context) return;
    if (!image || !image->id()) fxerror("FXDCWindow::drawImageRectBlend: illegal image specified.\n");
    // As with the other target form, target gives the size and sx, sy the starting point in the
    // image.
    context->putImageBlended(rect_of(target.x, target.y, target.w, target.h), &image_of(image), sx, sy,
                             blend_of(opts));
}

void FXDCWindow::getClipRegion(FXRegion& region) const {
    if (context) context->getClipRegion(*region.region());
}

// The quiet form of readPixel: without a context it gives 0 instead of an error, so 0 can also be
// a real pixel value.
FXColor FXDCWindow::getPixel(FXint x, FXint y) { return context ? context->readPixel(x, y) : 0; }

// Gives the box around the clip, which is larger than the clip itself if that is not a rectangle.
// Corners become a size: (10, 20)-(40, 25) is reported as 30 x 5 at (10, 20). Without a context
// the argument keeps its value.
void FXDCWindow::getClipRectangle(FXRectangle& rectangle) const {
    if (!context) return;
    GrRect b;
    context->getClipBounds(b);
    rectangle = FXRectangle(FXshort(b.x1), FXshort(b.y1), FXshort(b.x2 - b.x1), FXshort(b.y2 - b.y1));
}

void FXDCWindow::setOrigin(FXint x, FXint y) {
    if (context) context->setOrigin(x, y);
}

void FXDCWindow::getOrigin(FXint& x, FXint& y) const {
    // Set first, so the caller gets 0, 0 rather than unset values when there is no context.
    x = y = 0;
    if (context) context->getOrigin(x, y);
}

// Shifts relative to the current origin: (10, 5) moved by (3, -2) becomes (13, 3). Moving by the
// negated amounts brings it back.
void FXDCWindow::moveOrigin(FXint dx, FXint dy) {
    FXint x, y;
    getOrigin(x, y);
    setOrigin(x + dx, y + dy);
}

// Gives the context back if end was not called before.
FXDCWindow::~FXDCWindow() { end(); }
