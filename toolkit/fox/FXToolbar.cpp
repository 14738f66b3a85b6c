#include "toolkit/fox/FXToolbar.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fox/FXToolbarGrip.h"

namespace {

// What a menu entry that shows the state is told.
constexpr FXuint MENU_UNCHECK = 9;
constexpr FXuint MENU_CHECK = 10;

constexpr FXuint SIDE_MASK = LAYOUT_SIDE_LEFT | LAYOUT_SIDE_BOTTOM;

// A grip spans the bar across; other children keep their own size across
// unless they ask to fill.
FXbool spansAcross(FXWindow* c, FXuint fillBit) {
    return dynamic_cast<FXToolbarGrip*>(c) != NULL || (c->getLayoutHints() & fillBit) != 0;
}

}  // namespace

FXDEFMAP(FXToolbar) FXToolbarMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXToolbar::ID_UNDOCK, FXToolbar::onCmdUndock),
    FXMAPFUNC(SEL_UPDATE, FXToolbar::ID_UNDOCK, FXToolbar::onUpdUndock),
    FXMAPFUNCS(SEL_COMMAND, FXToolbar::ID_DOCK_TOP, FXToolbar::ID_DOCK_RIGHT, FXToolbar::onCmdDock),
    FXMAPFUNCS(SEL_UPDATE, FXToolbar::ID_DOCK_TOP, FXToolbar::ID_DOCK_RIGHT, FXToolbar::onUpdDock),
    FXMAPFUNC(SEL_BEGINDRAG, FXToolbar::ID_TOOLBARGRIP, FXToolbar::onBeginDragGrip),
    FXMAPFUNC(SEL_DRAGGED, FXToolbar::ID_TOOLBARGRIP, FXToolbar::onDraggedGrip),
    FXMAPFUNC(SEL_ENDDRAG, FXToolbar::ID_TOOLBARGRIP, FXToolbar::onEndDragGrip),
};

FXIMPLEMENT(FXToolbar, FXPacker, FXToolbarMap, ARRAYNUMBER(FXToolbarMap))

FXToolbar::FXToolbar() : drydock(NULL), wetdock(NULL), dragx(0), dragy(0) {}

FXToolbar::FXToolbar(FXComposite* p, FXComposite* q, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                     FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), drydock(p), wetdock(q), dragx(0), dragy(0) {}

FXToolbar::FXToolbar(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                     FXint pb, FXint hs, FXint vs)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), drydock(p), wetdock(NULL), dragx(0), dragy(0) {}

FXbool FXToolbar::isDocked() const { return getParent() != wetdock; }

// Sizes: the children's extents summed along the bar with the spacing
// between them, the largest across.

FXint FXToolbar::getDefaultWidth() {
    FXint along = 0, across = 0, count = 0;
    const FXint uniform = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        FXint w = (c->getLayoutHints() & LAYOUT_FIX_WIDTH) ? c->getWidth() : uniform ? uniform : c->getDefaultWidth();
        along += w;
        across = std::max(across, w);
        ++count;
    }
    if (vertical()) return across + padleft + padright + 2 * border;
    if (count > 1) along += (count - 1) * hspacing;
    return along + padleft + padright + 2 * border;
}

FXint FXToolbar::getDefaultHeight(FXint) {
    FXint along = 0, across = 0, count = 0;
    const FXint uniform = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight() : 0;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        FXint h = (c->getLayoutHints() & LAYOUT_FIX_HEIGHT) ? c->getHeight() : uniform ? uniform : c->getDefaultHeight();
        along += h;
        across = std::max(across, h);
        ++count;
    }
    if (!vertical()) return across + padtop + padbottom + 2 * border;
    if (count > 1) along += (count - 1) * vspacing;
    return along + padtop + padbottom + 2 * border;
}

void FXToolbar::layout() {
    const FXint left = border + padleft, top = border + padtop;
    const FXint innerW = width - padleft - padright - 2 * border;
    const FXint innerH = height - padtop - padbottom - 2 * border;
    const FXint mw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    const FXint mh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight() : 0;
    // Children that ask for the far end (right, or bottom on a side) are
    // packed from there inwards.
    FXint pos = vertical() ? top : left;
    FXint end = vertical() ? top + innerH : left + innerW;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint w = (hints & LAYOUT_FIX_WIDTH) ? c->getWidth() : mw ? mw : c->getDefaultWidth();
        FXint h = (hints & LAYOUT_FIX_HEIGHT) ? c->getHeight() : mh ? mh : c->getDefaultHeight();
        if (vertical()) {
            if (spansAcross(c, LAYOUT_FILL_X)) w = innerW;
            const FXint x = (hints & LAYOUT_CENTER_X) ? left + (innerW - w) / 2 : left;
            if (hints & LAYOUT_BOTTOM) {
                end -= h;
                c->position(x, end, w, h);
                end -= vspacing;
            } else {
                c->position(x, pos, w, h);
                pos += h + vspacing;
            }
        } else {
            if (spansAcross(c, LAYOUT_FILL_Y)) h = innerH;
            const FXint y = (hints & LAYOUT_CENTER_Y) ? top + (innerH - h) / 2 : top;
            if (hints & LAYOUT_RIGHT) {
                end -= w;
                c->position(end, y, w, h);
                end -= hspacing;
            } else {
                c->position(pos, y, w, h);
                pos += w + hspacing;
            }
        }
    }
    flags &= ~FLAG_DIRTY;
}

// Docking.

void FXToolbar::setDockingSide(FXuint side) {
    const FXuint opts = (options & ~SIDE_MASK) | (side & SIDE_MASK);
    if (opts == options) return;
    options = opts;
    recalc();
}

void FXToolbar::dock(FXuint side, FXWindow* after) {
    if (!drydock) return;
    setDockingSide(side);
    if (getParent() != drydock) reparent(drydock);
    // Docked bars go first in the site, so the packer gives them the edge.
    if (after && after != this && after->getParent() == drydock)
        linkAfter(after);
    else if (drydock->getFirst() != this)
        linkBefore(drydock->getFirst());
    // A shell with no child does nothing at layout, so it is hidden here.
    if (wetdock && wetdock->shown()) wetdock->hide();
    drydock->recalc();
    recalc();
}

void FXToolbar::placeShell(FXint rootx, FXint rooty) {
    if (!wetdock) return;
    // The shell's content origin is on the root and the bar fills it
    // inside the shell's thin frame.
    wetdock->position(rootx, rooty, wetdock->getDefaultWidth(), wetdock->getDefaultHeight());
}

void FXToolbar::undock(FXint rootx, FXint rooty) {
    if (!wetdock || !isDocked()) return;
    FXComposite* site = static_cast<FXComposite*>(getParent());
    setDockingSide(LAYOUT_SIDE_TOP);
    // The shell is made on the screen when the bar first floats.
    if (id() && !wetdock->id()) wetdock->create();
    reparent(wetdock);
    placeShell(rootx, rooty);
    if (shown()) wetdock->show();
    site->recalc();
    recalc();
}

void FXToolbar::undock() {
    FXint rx = 0, ry = 0;
    translateCoordinatesTo(rx, ry, getApp()->getRootWindow(), 0, 0);
    undock(rx + 8, ry + 8);
}

FXint FXToolbar::onCmdUndock(FXObject*, FXSelector, void*) {
    undock();
    return 1;
}

FXint FXToolbar::onUpdUndock(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, isDocked() ? MENU_UNCHECK : MENU_CHECK), NULL);
    return 1;
}

FXint FXToolbar::onCmdDock(FXObject*, FXSelector sel, void*) {
    static const FXuint sides[] = {LAYOUT_SIDE_TOP, LAYOUT_SIDE_BOTTOM, LAYOUT_SIDE_LEFT,
                                   LAYOUT_SIDE_LEFT | LAYOUT_SIDE_BOTTOM};
    dock(sides[FXSELID(sel) - ID_DOCK_TOP]);
    return 1;
}

FXint FXToolbar::onUpdDock(FXObject* sender, FXSelector sel, void*) {
    static const FXuint sides[] = {LAYOUT_SIDE_TOP, LAYOUT_SIDE_BOTTOM, LAYOUT_SIDE_LEFT,
                                   LAYOUT_SIDE_LEFT | LAYOUT_SIDE_BOTTOM};
    const FXbool here = isDocked() && getDockingSide() == sides[FXSELID(sel) - ID_DOCK_TOP];
    sender->handle(this, FXSEL(SEL_COMMAND, here ? MENU_CHECK : MENU_UNCHECK), NULL);
    return 1;
}

// Dragging by the grip.

FXint FXToolbar::onBeginDragGrip(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!ev) return 0;
    FXint rx = 0, ry = 0;
    translateCoordinatesTo(rx, ry, getApp()->getRootWindow(), 0, 0);
    dragx = ev->root_x - rx;
    dragy = ev->root_y - ry;
    return 1;
}

FXint FXToolbar::onDraggedGrip(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!ev) return 0;
    // A floating bar carries its shell along.
    if (!isDocked()) placeShell(ev->root_x - dragx, ev->root_y - dragy);
    return 1;
}

FXint FXToolbar::onEndDragGrip(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!ev || !drydock) return 0;
    FXint sx = 0, sy = 0;
    drydock->translateCoordinatesTo(sx, sy, getApp()->getRootWindow(), 0, 0);
    const FXbool inSite = ev->root_x >= sx && ev->root_x < sx + drydock->getWidth() && ev->root_y >= sy &&
                          ev->root_y < sy + drydock->getHeight();
    if (isDocked()) {
        if (!inSite) undock(ev->root_x - dragx, ev->root_y - dragy);
    } else {
        const FXbool nearTop = ev->root_x >= sx && ev->root_x < sx + drydock->getWidth() &&
                               std::abs(ev->root_y - sy) <= DOCK_DISTANCE;
        if (nearTop)
            dock(LAYOUT_SIDE_TOP);
        else
            placeShell(ev->root_x - dragx, ev->root_y - dragy);
    }
    return 1;
}

void FXToolbar::save(FXStream& store) const {
    FXPacker::save(store);
    store << drydock << wetdock;
}

void FXToolbar::load(FXStream& store) {
    FXPacker::load(store);
    store >> drydock >> wetdock;
}
