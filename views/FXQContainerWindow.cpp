/*
 * Wraps one root container in a scroll area and converts between viewport and content positions
 * with the scroll offsets pos_x and pos_y. Creation, destruction, painting and hit tests are
 * handed to the root, which layout makes as large as the window.
 */
#include "views/FXQContainerWindow.h"

#include "toolkit/FXDCWindow.h"

FXIMPLEMENT(FXQContainerWindow, FXScrollArea, NULL, 0)

FXQContainerWindow::FXQContainerWindow() = default;

FXQContainerWindow::FXQContainerWindow(FXComposite* p, FXuint opts) : FXScrollArea(p, opts, 0, 0, 0, 0) {
    flags |= FLAG_SHOWN;
}

FXQContainerWindow::~FXQContainerWindow() {
    // The terminals go while the window they damage is still whole.
    root.removeAll();
}

void FXQContainerWindow::create() {
    FXScrollArea::create();
    root.create();
}

void FXQContainerWindow::destroy() {
    // The terminals are destroyed while the window still exists, the reverse of the order in
    // create.
    root.destroy();
    FXScrollArea::destroy();
}

void FXQContainerWindow::layout() {
    FXScrollArea::layout();
    root.position(0, 0, width, height);
    flags &= ~FLAG_DIRTY;
}

FXint FXQContainerWindow::getDefaultWidth() { return root.getDefaultWidth(); }
FXint FXQContainerWindow::getDefaultHeight(FXint) { return root.getDefaultHeight(0); }

FXQTerminal* FXQContainerWindow::findTerminal(FXint vx, FXint vy) {
    // Undoes toViewport: with pos_y at -100, a point 20 down the viewport lies 120 down the
    // content.
    return root.hitTest(vx - pos_x, vy - static_cast<FXint>(pos_y));
}

void FXQContainerWindow::toViewport(FXQPoint& p) const {
    p.x += pos_x;
    p.y += static_cast<FXint>(pos_y);
}

FXbool FXQContainerWindow::hasOwnBackground() const { return FALSE; }

void FXQContainerWindow::drawBackground(FXDCWindow& dc, const FXQRect& r) {
    dc.setForeground(getBackColor());
    dc.fillRectangle(r.x, r.y, r.w, r.h);
}

FXint FXQContainerWindow::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXint sx = pos_x, sy = static_cast<FXint>(pos_y);
    dc.setOrigin(sx, sy);
    // The origin already carries the scroll offset, so the damaged rectangle has to go back to
    // content coordinates.
    root.paint(dc, FXQRect{rect.x - sx, rect.y - sy, rect.w, rect.h});
    return 1;
}
