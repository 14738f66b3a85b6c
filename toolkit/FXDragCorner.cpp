/*
 * Paints a diagonal grip and lets the user drag it to resize the enclosing top window. A press
 * records the starting size and the pointer's distance from the far edges, each motion erases the
 * old outline and draws a new one, and the release erases the last outline and applies the size.
 * FLAG_PRESSED links the three handlers: motion and release do nothing unless a press has started
 * a drag. The outline is drawn by inversion, so every drawing has to be matched by a second one
 * with the same size and place.
 */
#include "toolkit/FXDragCorner.h"

#include <algorithm>

#include "toolkit/FXApp.h"
#include "toolkit/FXComposite.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTopWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"

FXDEFMAP(FXDragCorner) FXDragCornerMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXDragCorner::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXDragCorner::onLeftBtnRelease),
    FXMAPFUNC(SEL_MOTION, 0, FXDragCorner::onMotion),
};

FXIMPLEMENT(FXDragCorner, FXWindow, FXDragCornerMap, ARRAYNUMBER(FXDragCornerMap))

namespace {

constexpr FXint CORNER_SIZE = 17;
// The application's diagonal two-headed arrow.
constexpr FXint DIAGONAL_CURSOR = 10;
constexpr FXuint CORNER_LAYOUT = LAYOUT_RIGHT | LAYOUT_BOTTOM;
constexpr FXColor OUTLINE_FORE = 0xFFFFFFFF;
constexpr FXColor OUTLINE_BACK = 0xFF000000;

}  // namespace

FXDragCorner::FXDragCorner()
    : hiliteColor(0), shadowColor(0), oldWidth(0), oldHeight(0), xOffset(0), yOffset(0), minX(0), minY(0) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
}

// The base class is constructed before the members, so getApp can already be used in the
// initialisers below.
FXDragCorner::FXDragCorner(FXComposite* p)
    : FXWindow(p, CORNER_LAYOUT, 0, 0, 0, 0),
      hiliteColor(getApp()->getHiliteColor()),
      shadowColor(getApp()->getShadowColor()),
      oldWidth(0),
      oldHeight(0),
      xOffset(0),
      yOffset(0),
      minX(0),
      minY(0) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    defaultCursor = getApp()->getDefaultCursor(DIAGONAL_CURSOR);
    // Both cursors are the same, so the arrow does not change while the pointer is grabbed.
    dragCursor = defaultCursor;
    backColor = getApp()->getBaseColor();
}

FXint FXDragCorner::getDefaultWidth() { return CORNER_SIZE; }

FXint FXDragCorner::getDefaultHeight(FXint) { return CORNER_SIZE; }

FXint FXDragCorner::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    // A nonzero answer means the theme has drawn the whole grip, background included, so nothing
    // is added to it.
    if (theme && theme->drawDragCorner(dc, this)) return 1;
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    const FXint w = width, h = height;
    // Three diagonal ridges, each a shadow line under a hilite line.
    dc.setForeground(shadowColor);
    // Every line rises one pixel per pixel to the right. Shadows start 2, 8 and 14 pixels from the
    // right edge and hilites 5, 11 and 17, so ridges repeat every 6 pixels. At a width of 17 the
    // last hilite starts at x = 0.
    dc.drawLine(w - 2, h - 1, w, h - 3);
    dc.drawLine(w - 8, h - 1, w, h - 9);
    dc.drawLine(w - 14, h - 1, w, h - 15);
    dc.setForeground(hiliteColor);
    dc.drawLine(w - 5, h - 1, w, h - 6);
    dc.drawLine(w - 11, h - 1, w, h - 12);
    dc.drawLine(w - 17, h - 1, w, h - 18);
    return 1;
}

void FXDragCorner::setHiliteColor(FXColor clr) {
    hiliteColor = clr;
    update();
}

void FXDragCorner::setShadowColor(FXColor clr) {
    shadowColor = clr;
    update();
}

FXTopWindow* FXDragCorner::resizableTopWindow() const {
    FXWindow* shell = getShell();
    // The class check is what makes the cast below valid.
    if (!shell || !shell->isMemberOf(&FXTopWindow::metaClass)) return NULL;
    FXTopWindow* top = static_cast<FXTopWindow*>(shell);
    return top->isMaximized() ? NULL : top;
}

void FXDragCorner::pointerInTopWindow(const void* ptr, FXint& x, FXint& y) const {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    FXWindow* shell = getShell();
    // Root coordinates are used because they do not depend on which window received the event.
    shell->translateCoordinatesFrom(x, y, getRoot(), ev->root_x, ev->root_y);
    x = std::max(x, minX);
    y = std::max(y, minY);
}

void FXDragCorner::drawOutline(FXint w, FXint h) {
    FXWindow* shell = getShell();
    FXint x0 = 0, y0 = 0;
    // The origin is worked out anew on each call, so the top window must not move between drawing
    // an outline and erasing it.
    shell->translateCoordinatesTo(x0, y0, getRoot(), 0, 0);
    // Inverting: the same outline drawn twice leaves the screen as it was.
    FXDCWindow dc(getRoot());
    dc.clipChildren(FALSE);
    // XOR with the all-ones foreground flips every colour bit, while the background's zero colour
    // bits leave a pixel's colour alone.
    dc.setFunction(BLT_SRC_XOR_DST);
    dc.setForeground(OUTLINE_FORE);
    dc.setBackground(OUTLINE_BACK);
    dc.drawFocusRectangle(x0, y0, w, h);
}

FXint FXDragCorner::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    FXTopWindow* top = resizableTopWindow();
    // The press still counts as handled, but no drag begins.
    if (!top) return 1;
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    grab();
    oldWidth = top->getWidth();
    oldHeight = top->getHeight();
    FXint ex = 0, ey = 0;
    top->translateCoordinatesFrom(ex, ey, getRoot(), ev->root_x, ev->root_y);
    // Keeps the edge at the same distance from the pointer: with a width of 300 and a press at x =
    // 292 the offset is 8, and a pointer at 350 later gives 358.
    xOffset = oldWidth - ex;
    yOffset = oldHeight - ey;
    // No plain outline of the starting size: nothing would erase it.
    drawOutline(oldWidth, oldHeight);
    flags |= FLAG_PRESSED;
    // Turns the minimum size into a pointer limit. For a minimum width of 200 and an offset of 8,
    // minX is 192; a pointer at 100 counts as 192 and the width comes to 8 + 192 = 200.
    minX = top->getMinWidth() - xOffset;
    minY = top->getMinHeight() - yOffset;
    return 1;
}

FXint FXDragCorner::onMotion(FXObject*, FXSelector, void* ptr) {
    if (!(flags & FLAG_PRESSED)) return 0;
    FXint x, y;
    pointerInTopWindow(ptr, x, y);
    // Must come before oldWidth and oldHeight change, as only the old size erases the old outline.
    drawOutline(oldWidth, oldHeight);
    oldWidth = xOffset + x;
    oldHeight = yOffset + y;
    drawOutline(oldWidth, oldHeight);
    return 1;
}

FXint FXDragCorner::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!(flags & FLAG_PRESSED)) return 0;
    ungrab();
    FXint x, y;
    pointerInTopWindow(ptr, x, y);
    // Erases the outline before the resize makes the windows beneath it repaint. The final size
    // comes from the release position, not from the last motion.
    drawOutline(oldWidth, oldHeight);
    getShell()->resize(xOffset + x, yOffset + y);
    flags &= ~FLAG_PRESSED;
    return 1;
}

void FXDragCorner::save(FXStream& store) const {
    FXWindow::save(store);
    // The order must match load. The state of a drag is not stored.
    store << hiliteColor << shadowColor;
}

void FXDragCorner::load(FXStream& store) {
    FXWindow::load(store);
    store >> hiliteColor >> shadowColor;
}

FXDragCorner::~FXDragCorner() {}
