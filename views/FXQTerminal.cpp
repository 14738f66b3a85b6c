/*
 * Keeps a drawn rectangle that has no window of its own. It joins its container when constructed
 * and leaves it when destroyed, and calls such as toWindow and recalc climb from parent to parent
 * up to the window. recalc marks the terminal, and the next position call answers the mark with
 * layout and a repaint. For keyboard movement, getDirectionalRect turns every direction into the
 * same upward case, so isCloserInDirection needs one set of comparisons.
 */
#include "views/FXQTerminal.h"

#include "toolkit/FXDCWindow.h"
#include "views/FXQContainer.h"
#include "views/FXQContainerWindow.h"

#include <algorithm>
#include <cstdlib>

FXIMPLEMENT(FXQTerminal, FXObject, NULL, 0)

FXQTerminal::FXQTerminal(FXQContainer* p) : parent(p) {
    if (parent) parent->addChild(this);
}

// A null window gives a terminal with no parent, which joins nothing and repaints nothing.
FXQTerminal::FXQTerminal(FXQContainerWindow* w) : FXQTerminal(w ? w->getRootContainer() : nullptr) {}

FXQTerminal::~FXQTerminal() {
    if (parent) parent->removeChild(this);
}

FXQTerminal* FXQTerminal::hitTest(FXint, FXint) { return nullptr; }
void FXQTerminal::create() { flags |= TERMINAL_CREATED; }
void FXQTerminal::destroy() {}
FXint FXQTerminal::getDefaultWidth() { return 1; }
FXint FXQTerminal::getDefaultHeight(FXint) { return 1; }
FXbool FXQTerminal::isItem() const { return TRUE; }
void FXQTerminal::layout() {}

void FXQTerminal::position(FXint px, FXint py, FXint w, FXint h) {
    // Clamping comes before the comparison: asking for width 40000 twice gives 32767 both times,
    // so the second call is no resize.
    const FXshort nx = clamp16(px), ny = clamp16(py), nw = clamp16(w), nh = clamp16(h);
    const bool resized = nw != width || nh != height;
    x = nx;
    y = ny;
    width = nw;
    height = nh;
    // A pure move stores x and y without a repaint. The base layout leaves TERMINAL_NEEDLAYOUT
    // set, so an override has to clear it or be run on each call.
    if (resized || (flags & TERMINAL_NEEDLAYOUT)) {
        layout();
        update();
    }
}

void FXQTerminal::recalc() {
    if (parent) parent->recalc();
    flags |= TERMINAL_NEEDLAYOUT;
}

void FXQTerminal::toWindow(FXQPoint& p) const {
    if (!parent) return;
    p.x += x;
    p.y += y;
    parent->toWindow(p);
}

// Right and bottom edges are exclusive, and the sums are taken in int, so large 16-bit values do
// not wrap.
FXbool FXQTerminal::contains(FXint px, FXint py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
}

void FXQTerminal::update(const FXQRect& r) const {
    if (!parent) return;
    FXQContainerWindow* w = parent->getWindow();
    if (!w) return;
    FXQPoint p{r.x, r.y};
    toWindow(p);
    w->update(p.x, p.y, r.w, r.h);
}

void FXQTerminal::getDirectionalRect(FXQRect& r, FXint direction) const {
    FXQPoint p{r.x, r.y};
    toWindow(p);
    const FXint x0 = p.x, x1 = p.x + r.w, y0 = p.y, y1 = p.y + r.h;
    // (first axis start, first axis length, second axis start, second axis
    // length): moving in the direction means smaller second-axis values.
    switch (direction) {
    case NAV_LEFT: r = FXQRect{y0, x0, y1 - y0, x1 - x0}; break;
    // Negating mirrors the axis: x 10 with width 40 becomes -50 to -10, so further right is
    // smaller.
    case NAV_RIGHT: r = FXQRect{y0, -x1, y1 - y0, x1 - x0}; break;
    case NAV_UP: r = FXQRect{x0, y0, x1 - x0, y1 - y0}; break;
    default: r = FXQRect{x0, -y1, x1 - x0, y1 - y0}; break;
    }
}

FXbool FXQTerminal::isCloserInDirection(FXQNavigation& nav, FXint direction, FXint pass) const {
    FXQRect c{0, 0, width, height};
    getDirectionalRect(c, direction);
    // Stored as x = first-axis start, y = second-axis start, w and h their lengths.
    const FXint ca0 = c.x, ca1 = c.x + c.w, cb0 = c.y, cb1 = c.y + c.h;
    // Pass 1 picks nothing. Terminals level with the source narrow lower and upper to its nearest
    // neighbours, and the later diagonal pass stays between them.
    if (pass == 1) {
        if (std::max(nav.b0, cb0) < std::min(nav.b1, cb1)) {
            if (ca1 <= nav.a0) nav.lower = std::max(nav.lower, ca1);
            if (ca0 >= nav.a1) nav.upper = std::min(nav.upper, ca0);
        }
        return FALSE;
    }
    if (!(cb1 <= nav.b0 && ca1 > nav.lower && ca0 < nav.upper)) return FALSE;
    FXint distance = nav.b0 - cb1;
    if (pass == 0) {
        if (!(std::max(nav.a0, ca0) < std::min(nav.a1, ca1))) return FALSE;
    } else {
        distance += std::abs(nav.a0 - ca1);
    }
    // At equal distance the smaller first-axis start wins.
    if (distance < nav.bestDistance || (distance == nav.bestDistance && ca0 < nav.bestStart)) {
        nav.bestDistance = distance;
        nav.bestStart = ca0;
        return TRUE;
    }
    return FALSE;
}

void FXQTerminal::paint(FXDCWindow& dc, const FXQRect& clip) {
    dc.setForeground(0xff0000ff);
    dc.fillRectangle(clip.x, clip.y, clip.w, clip.h);
    dc.setForeground(0xff00ff00);
    dc.drawRectangle(0, 0, width - 1, height - 1);
}
