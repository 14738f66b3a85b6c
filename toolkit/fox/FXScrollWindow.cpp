/*
 * Scrolls by moving a child window in place of pixels. The base class works out viewport and
 * offsets from the content size reported here, and layout then places the child accordingly.
 */
#include "toolkit/fox/FXScrollWindow.h"

#include "toolkit/FXScrollbar.h"

FXIMPLEMENT(FXScrollWindow, FXScrollArea, NULL, 0)

FXScrollWindow::FXScrollWindow(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXScrollArea(p, opts, x, y, w, h) {}

FXScrollWindow::~FXScrollWindow() {}

// NULL until a child has been added after the corner, which the base constructor creates last.
FXWindow* FXScrollWindow::contentWindow() const { return corner ? corner->getNext() : NULL; }

FXint FXScrollWindow::getContentWidth() {
    FXWindow* c = contentWindow();
    if (!c) return 1;
    return (c->getLayoutHints() & LAYOUT_FIX_WIDTH) ? c->getWidth() : c->getDefaultWidth();
}

FXint FXScrollWindow::getContentHeight() {
    FXWindow* c = contentWindow();
    if (!c) return 1;
    return (c->getLayoutHints() & LAYOUT_FIX_HEIGHT) ? c->getHeight() : c->getDefaultHeight();
}

// The content window itself moves; the area paints nothing of it.
void FXScrollWindow::moveContents(FXint x, FXint y) {
    if (FXWindow* c = contentWindow()) c->move(x, y);
    // Recorded even without a content window, so the offsets stay in step with the bars.
    pos_x = x;
    pos_y = y;
}

void FXScrollWindow::layout() {
    // Must run first: it sets viewport_w, viewport_h and the offsets used below.
    FXScrollArea::layout();
    FXWindow* c = contentWindow();
    if (!c) return;
    const FXuint hints = c->getLayoutHints();
    FXint w = getContentWidth(), h = getContentHeight();
    // Stretched to the viewport when asked and smaller than it.
    if ((hints & LAYOUT_FILL_X) && w < viewport_w) w = viewport_w;
    // In a viewport 300 high, a content of 200 grows to 300, while one of 400 stays 400 and
    // scrolls.
    if ((hints & LAYOUT_FILL_Y) && h < viewport_h) h = viewport_h;
    c->position(pos_x, pos_y, w, h);
    c->raise();
    // Raised after the content, so the bars and the corner lie on top of it.
    horizontal->raise();
    vertical->raise();
    corner->raise();
}
