/*
 * Keeps an ordered list of child terminals and passes hit tests, creation, destruction and
 * painting down to them. List order is stacking order with the front on top, so hit tests and
 * painting both walk from the front. The container owns its children and deletes them with itself.
 * The nearest container up the chain that has a window pointer ties the tree to its window, which
 * supplies the background.
 */
#include "views/FXQContainer.h"

#include "toolkit/FXDCWindow.h"
#include "toolkit/FXRegion.h"
#include "views/FXQContainerWindow.h"

#include <algorithm>

FXIMPLEMENT(FXQContainer, FXQTerminal, NULL, 0)

FXQContainer::FXQContainer(FXQContainer* p) : FXQTerminal(p) {}

FXQContainer::FXQContainer(FXQContainerWindow* w) : FXQTerminal(w) { window = w; }

FXQContainer::~FXQContainer() { removeAll(); }

// The point is in this container's coordinates and is shifted by the child's corner on the way
// down. A child that finds nothing deeper answers for itself, and children behind it are not
// tried.
FXQTerminal* FXQContainer::hitTest(FXint px, FXint py) {
    for (FXQTerminal* child : children) {
        if (!child->contains(px, py)) continue;
        FXQTerminal* deeper = child->hitTest(px - child->x, py - child->y);
        return deeper ? deeper : child;
    }
    return nullptr;
}

void FXQContainer::create() {
    FXQTerminal::create();
    for (FXQTerminal* child : children) child->create();
}

void FXQContainer::destroy() {
    for (FXQTerminal* child : children) child->destroy();
}

void FXQContainer::recalc() {
    FXQTerminal::recalc();
    if (window) window->recalc();
}

FXbool FXQContainer::isItem() const { return FALSE; }

void FXQContainer::toWindow(FXQPoint& p) const {
    if (parent) {
        FXQTerminal::toWindow(p);
    } else if (window) {
        window->toViewport(p);
    }
}

void FXQContainer::addChild(FXQTerminal* child) {
    children.push_back(child);
    recalc();
}

void FXQContainer::removeChild(FXQTerminal* child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) children.erase(it);
}

void FXQContainer::removeAll() {
    // Each child's destructor unlinks it.
    while (!children.empty()) {
        FXQTerminal* child = children.front();
        const std::size_t before = children.size();
        delete child;
        // A child still on the list after its deletion is dropped here, or the loop would delete
        // the same pointer again.
        if (children.size() == before) children.pop_front();
    }
}

FXQContainerWindow* FXQContainer::getWindow() const {
    for (const FXQContainer* c = this; c; c = c->parent)
        if (c->window) return c->window;
    return nullptr;
}

void FXQContainer::paint(FXDCWindow& dc, const FXQRect& clip) {
    FXRegion left;
    dc.getClipRegion(left);
    for (FXQTerminal* child : children) {
        if (left.empty()) break;
        const FXint cx0 = std::max<FXint>(child->x, clip.x), cy0 = std::max<FXint>(child->y, clip.y);
        const FXint cx1 = std::min<FXint>(child->x + child->width, clip.x + clip.w);
        const FXint cy1 = std::min<FXint>(child->y + child->height, clip.y + clip.h);
        if (cx1 <= cx0 || cy1 <= cy0) continue;
        const FXRegion whole(child->x, child->y, child->width, child->height);
        FXRegion part = left * whole;
        if (part.empty()) continue;
        dc.setClipRegion(part);
        dc.moveOrigin(child->x, child->y);
        // The clip goes down in the child's coordinates: a child at x 10, 50 wide, under a clip
        // from 30 to 130 is visible from 30 to 60 and gets x 20, width 30.
        child->paint(dc, FXQRect{cx0 - child->x, cy0 - child->y, cx1 - cx0, cy1 - cy0});
        dc.moveOrigin(-child->x, -child->y);
        // The whole rectangle is taken off, so later children and the background cannot paint over
        // this one.
        left -= whole;
    }
    dc.setClipRegion(left);
    paintBackground(dc, clip);
}

void FXQContainer::paintBackground(FXDCWindow& dc, const FXQRect& r) {
    FXQContainerWindow* w = getWindow();
    if (!w) return;
    dc.setForeground(w->getBackColor());
    if (!w->hasOwnBackground()) {
        dc.fillRectangle(r.x, r.y, r.w, r.h);
        return;
    }
    dc.setBackground(w->getBackColor());
    FXQPoint p{r.x, r.y};
    toWindow(p);
    FXint ox, oy;
    dc.getOrigin(ox, oy);
    // The rectangle is now in viewport coordinates, so the origin is zeroed for the call. It must
    // be put back, because the parent undoes its own shift with a relative moveOrigin.
    dc.setOrigin(0, 0);
    w->drawBackground(dc, FXQRect{p.x, p.y, r.w, r.h});
    dc.setOrigin(ox, oy);
}
