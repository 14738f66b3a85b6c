/*
 * Packs a bar's children in a row or column and moves the bar between its dock site and a floating
 * shell. One pair of option bits holds the docked side, and sizing, layout and dragging take the
 * bar's direction from it. A grip drag runs begin, dragged, then end or ungrabbed; the first two
 * draw an outline where a release would put the bar, and the end handler docks, floats or moves it
 * by the same tests. Menu commands reach the same dock and undock methods. The current parent
 * alone tells whether the bar is docked, so no separate flag has to be kept in step.
 */
#include "toolkit/fox/FXToolbar.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXToolbarShell.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fox/FXToolbarGrip.h"

namespace {

// What a menu entry that shows the state is told.
constexpr FXuint MENU_UNCHECK = 9;
constexpr FXuint MENU_CHECK = 10;

// Two bits code four sides: the left bit makes the bar a column, and both bits together mean the
// right side.
constexpr FXuint SIDE_MASK = LAYOUT_SIDE_LEFT | LAYOUT_SIDE_BOTTOM;

// The drag outline: inverted, so drawing it again erases it.
constexpr FXColor OUTLINE_FORE = 0xFFFFFFFF;
constexpr FXColor OUTLINE_BACK = 0xFF000000;

// The rectangle's fields are 16-bit, so callers must pass values that fit a short.
FXRectangle rect(FXint x, FXint y, FXint w, FXint h) {
    return FXRectangle(FXshort(x), FXshort(y), FXshort(w), FXshort(h));
}

// A grip spans the bar across; other children keep their own size across
// unless they ask to fill.
FXbool spansAcross(FXWindow* c, FXuint fillBit) {
    return dynamic_cast<FXToolbarGrip*>(c) != NULL || (c->getLayoutHints() & fillBit) != 0;
}

}  // namespace

// The dock entries cover a range of ids, so the four dock ids must stay consecutive.
FXDEFMAP(FXToolbar) FXToolbarMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXToolbar::ID_UNDOCK, FXToolbar::onCmdUndock),
    FXMAPFUNC(SEL_UPDATE, FXToolbar::ID_UNDOCK, FXToolbar::onUpdUndock),
    FXMAPFUNCS(SEL_COMMAND, FXToolbar::ID_DOCK_TOP, FXToolbar::ID_DOCK_RIGHT, FXToolbar::onCmdDock),
    FXMAPFUNCS(SEL_UPDATE, FXToolbar::ID_DOCK_TOP, FXToolbar::ID_DOCK_RIGHT, FXToolbar::onUpdDock),
    FXMAPFUNC(SEL_BEGINDRAG, FXToolbar::ID_TOOLBARGRIP, FXToolbar::onBeginDragGrip),
    FXMAPFUNC(SEL_DRAGGED, FXToolbar::ID_TOOLBARGRIP, FXToolbar::onDraggedGrip),
    FXMAPFUNC(SEL_ENDDRAG, FXToolbar::ID_TOOLBARGRIP, FXToolbar::onEndDragGrip),
    FXMAPFUNC(SEL_UNGRABBED, FXToolbar::ID_TOOLBARGRIP, FXToolbar::onUngrabbedGrip),
};

FXIMPLEMENT(FXToolbar, FXPacker, FXToolbarMap, ARRAYNUMBER(FXToolbarMap))

FXToolbar::FXToolbar() : drydock(NULL), wetdock(NULL), dragx(0), dragy(0), outlined(FALSE) {}

FXToolbar::FXToolbar(FXComposite* p, FXComposite* q, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                     FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs),
      drydock(p),
      wetdock(q),
      dragx(0),
      dragy(0),
      outlined(FALSE) {}

// Without a shell the bar cannot float: undock returns at once, though a drag can still move the
// bar to another side of its site.
FXToolbar::FXToolbar(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                     FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs),
      drydock(p),
      wetdock(NULL),
      dragx(0),
      dragy(0),
      outlined(FALSE) {}

// Any parent other than the shell counts as docked, so a bar with a parent but no shell is docked.
FXbool FXToolbar::isDocked() const { return getParent() != wetdock; }

// Sizes: the children's extents summed along the bar with the spacing
// between them, the largest across.

void FXToolbar::packedSize(FXbool vert, FXint& w, FXint& h) {
    FXint sumW = 0, sumH = 0, maxW = 0, maxH = 0, count = 0;
    const FXint uw = (options & PACK_UNIFORM_WIDTH) ? maxChildWidth() : 0;
    const FXint uh = (options & PACK_UNIFORM_HEIGHT) ? maxChildHeight() : 0;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        // A fixed size beats the uniform size, which beats the child's default; 0 in uw or uh
        // means no uniform size applies. layout() must choose in the same order, or the bar would
        // be sized for other extents than it places.
        const FXint cw = (hints & LAYOUT_FIX_WIDTH) ? c->getWidth() : uw ? uw : c->getDefaultWidth();
        const FXint ch = (hints & LAYOUT_FIX_HEIGHT) ? c->getHeight() : uh ? uh : c->getDefaultHeight();
        sumW += cw;
        sumH += ch;
        maxW = std::max(maxW, cw);
        maxH = std::max(maxH, ch);
        ++count;
    }
    // Three shown children 20 wide with a spacing of 4 give 60 + 2 * 4 = 68 before padding and
    // border. With no child shown the count of gaps stays 0 instead of going to -1.
    const FXint gaps = count > 1 ? count - 1 : 0;
    w = (vert ? maxW : sumW + gaps * hspacing) + padleft + padright + 2 * border;
    h = (vert ? sumH + gaps * vspacing : maxH) + padtop + padbottom + 2 * border;
}

FXint FXToolbar::getDefaultWidth() {
    FXint w, h;
    packedSize(vertical(), w, h);
    return w;
}

FXint FXToolbar::getDefaultHeight(FXint) {
    FXint w, h;
    packedSize(vertical(), w, h);
    return h;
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
    // With left 5 and innerW 200, end starts at 205. A right-aligned child 30 wide is placed at
    // 175, and with a spacing of 4 the next one ends at 171.
    FXint end = vertical() ? top + innerH : left + innerW;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint w = (hints & LAYOUT_FIX_WIDTH) ? c->getWidth() : mw ? mw : c->getDefaultWidth();
        FXint h = (hints & LAYOUT_FIX_HEIGHT) ? c->getHeight() : mh ? mh : c->getDefaultHeight();
        if (vertical()) {
            // Stretching comes after the size was chosen, so a grip or filling child takes the
            // full inner width even if its width is fixed.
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
    // Bits of side outside the mask are dropped, so a caller cannot change other layout options
    // through it.
    FXuint opts = (options & ~SIDE_MASK) | (side & SIDE_MASK);
    if (opts == options) return;
    // Turning between a row and a column: filling along the bar follows.
    if ((opts ^ options) & LAYOUT_SIDE_LEFT) {
        // Both fill bits are read before either is cleared, so the swap works on the old values:
        // fill X alone becomes fill Y alone, and both stay both. Going from top to bottom keeps
        // the direction and skips this.
        const FXuint fill = opts & (LAYOUT_FILL_X | LAYOUT_FILL_Y);
        opts &= ~(LAYOUT_FILL_X | LAYOUT_FILL_Y);
        if (fill & LAYOUT_FILL_X) opts |= LAYOUT_FILL_Y;
        if (fill & LAYOUT_FILL_Y) opts |= LAYOUT_FILL_X;
    }
    options = opts;
    recalc();
}

void FXToolbar::dock(FXuint side, FXWindow* after) {
    if (!drydock) return;
    // The side is set and the bar is moved into the site before it is linked, because the sibling
    // order below is that of the site's children.
    setDockingSide(side);
    if (getParent() != drydock) reparent(drydock);
    // Docked bars go first in the site, so the packer gives them the edge.
    if (after && after != this && after->getParent() == drydock)
        linkAfter(after);
    else if (drydock->getFirst() != this)
        linkBefore(drydock->getFirst());
    // A shell with no child does nothing at layout, so it is hidden here.
    if (wetdock && wetdock->shown()) wetdock->hide();
    // The site needs a new layout even if the bar was already its child, since its side or its
    // place among the siblings may have changed.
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
    // The old parent is kept now because getParent() answers the shell after the reparenting, and
    // the site must still be told to close the gap.
    FXComposite* site = static_cast<FXComposite*>(getParent());
    // A floating bar always lies in a row, whichever side it was docked at.
    setDockingSide(LAYOUT_SIDE_TOP);
    // The shell is made on the screen when the bar first floats.
    if (id() && !wetdock->id()) wetdock->create();
    reparent(wetdock);
    // The shell is placed after it has received the bar and before it is shown, so it does not
    // appear at its old position first.
    placeShell(rootx, rooty);
    if (shown()) wetdock->show();
    site->recalc();
    recalc();
}

// Floats the bar a little off its present corner: from (100, 50) on the root it goes to (108, 58).
// A bar already afloat stays put, as the call below returns early.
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
    // The entry is checked while the bar floats. The answer goes back to the sender as a command.
    sender->handle(this, FXSEL(SEL_COMMAND, isDocked() ? MENU_UNCHECK : MENU_CHECK), NULL);
    return 1;
}

FXint FXToolbar::onCmdDock(FXObject*, FXSelector sel, void*) {
    // Indexed by the distance from ID_DOCK_TOP, so the order must match the enum: top, bottom,
    // left, right. ID_DOCK_LEFT is two past the top and picks the third entry.
    static const FXuint sides[] = {LAYOUT_SIDE_TOP, LAYOUT_SIDE_BOTTOM, LAYOUT_SIDE_LEFT,
                                   LAYOUT_SIDE_LEFT | LAYOUT_SIDE_BOTTOM};
    dock(sides[FXSELID(sel) - ID_DOCK_TOP]);
    return 1;
}

FXint FXToolbar::onUpdDock(FXObject* sender, FXSelector sel, void*) {
    static const FXuint sides[] = {LAYOUT_SIDE_TOP, LAYOUT_SIDE_BOTTOM, LAYOUT_SIDE_LEFT,
                                   LAYOUT_SIDE_LEFT | LAYOUT_SIDE_BOTTOM};
    // Floating sets the side bits to top, so without the isDocked() test the top entry would show
    // as checked for a floating bar.
    const FXbool here = isDocked() && getDockingSide() == sides[FXSELID(sel) - ID_DOCK_TOP];
    sender->handle(this, FXSEL(SEL_COMMAND, here ? MENU_CHECK : MENU_UNCHECK), NULL);
    return 1;
}

// Dragging by the grip.

FXbool FXToolbar::overSite(FXint rootx, FXint rooty) const {
    if (!drydock) return FALSE;
    FXint sx = 0, sy = 0;
    drydock->translateCoordinatesTo(sx, sy, getApp()->getRootWindow(), 0, 0);
    // The left and top edges belong to the site, the right and bottom ones do not.
    return rootx >= sx && rootx < sx + drydock->getWidth() && rooty >= sy &&
           rooty < sy + drydock->getHeight();
}

// Answers -1 for no side, and callers test for side >= 0. Both the outline and the release use
// this, so a change to the reach affects the two alike.
FXint FXToolbar::sideInReach(FXint rootx, FXint rooty) const {
    if (!drydock) return -1;
    // Over the docked bar itself: where it is.
    FXint bx = 0, by = 0;
    translateCoordinatesTo(bx, by, getApp()->getRootWindow(), 0, 0);
    if (isDocked() && rootx >= bx && rootx < bx + width && rooty >= by && rooty < by + height)
        return FXint(getDockingSide());
    FXint sx = 0, sy = 0;
    drydock->translateCoordinatesTo(sx, sy, getApp()->getRootWindow(), 0, 0);
    const FXint sw = drydock->getWidth(), sh = drydock->getHeight();
    // A side counts only when the point lies within its span, so a point diagonally off a corner
    // reaches none.
    const FXbool alongX = rootx >= sx && rootx < sx + sw;
    const FXbool alongY = rooty >= sy && rooty < sy + sh;
    struct reach {
        FXuint side;
        FXbool along;
        FXint distance;
    };
    // Distances are absolute, so a point just inside an edge is as near as one just outside. With
    // the right edge at x 500, a release at 515 is 15 away and in reach, while 521 is not.
    const reach sides[] = {
        {LAYOUT_SIDE_TOP, alongX, std::abs(rooty - sy)},
        {LAYOUT_SIDE_BOTTOM, alongX, std::abs(rooty - (sy + sh))},
        {LAYOUT_SIDE_LEFT, alongY, std::abs(rootx - sx)},
        {LAYOUT_SIDE_RIGHT, alongY, std::abs(rootx - (sx + sw))},
    };
    // The side a docked bar is at wins while in reach; else the nearest.
    FXint best = -1, bestDistance = DOCK_DISTANCE + 1;
    for (const reach& r : sides) {
        if (!r.along || r.distance > DOCK_DISTANCE) continue;
        // This stops a docked bar from jumping near a corner: 8 pixels from its own top side and 5
        // from the left, it stays at the top.
        if (isDocked() && r.side == getDockingSide()) return FXint(r.side);
        // The strict comparison gives a tie to the side listed first. A distance of exactly
        // DOCK_DISTANCE still passes, as the best starts one above it.
        if (r.distance < bestDistance) {
            best = FXint(r.side);
            bestDistance = r.distance;
        }
    }
    return best;
}

// Follows the same order of cases as onEndDragGrip; the two must change together, or the outline
// would promise another place than the release gives.
FXRectangle FXToolbar::dropRectangle(FXint rootx, FXint rooty) {
    FXWindow* root = getApp()->getRootWindow();
    const FXint side = sideInReach(rootx, rooty);
    if (side >= 0) {
        // Docked: along the whole side, as thick as the bar packed that way.
        FXint sx = 0, sy = 0, w, h;
        drydock->translateCoordinatesTo(sx, sy, root, 0, 0);
        const FXint sw = drydock->getWidth(), sh = drydock->getHeight();
        packedSize((FXuint(side) & LAYOUT_SIDE_LEFT) != 0, w, h);
        switch (FXuint(side)) {
        case LAYOUT_SIDE_TOP: return rect(sx, sy, sw, h);
        // Right and bottom are measured back from the far edge: a site at y 100, 300 high, with a
        // bar 30 thick gives y 370.
        case LAYOUT_SIDE_BOTTOM: return rect(sx, sy + sh - h, sw, h);
        case LAYOUT_SIDE_LEFT: return rect(sx, sy, w, sh);
        default: return rect(sx + sw - w, sy, w, sh);
        }
    }
    FXint bx = 0, by = 0;
    translateCoordinatesTo(bx, by, root, 0, 0);
    // A release that changes nothing: the bar where it is.
    if (!wetdock || (isDocked() && overSite(rootx, rooty))) return rect(bx, by, width, height);
    // Afloat: the shell, in a row, at the pointer less the grab offset.
    FXint w, h;
    // Measured as a row, because undock turns the bar to one. The shell's border is added on both
    // sides, or taken as 0 for another kind of shell.
    packedSize(FALSE, w, h);
    const FXToolbarShell* shell = dynamic_cast<const FXToolbarShell*>(wetdock);
    const FXint b = shell ? shell->getBorderWidth() : 0;
    return rect(rootx - dragx, rooty - dragy, w + 2 * b, h + 2 * b);
}

void FXToolbar::drawOutline(const FXRectangle& r) {
    FXWindow* root = getApp()->getRootWindow();
    if (!root || !root->id()) return;
    FXDCWindow dc(root);
    // The outline has to cross the windows lying on the root, which would otherwise clip it.
    dc.clipChildren(FALSE);
    dc.setFunction(BLT_SRC_XOR_DST);
    dc.setForeground(OUTLINE_FORE);
    dc.setBackground(OUTLINE_BACK);
    dc.drawFocusRectangle(r.x, r.y, r.w, r.h);
}

void FXToolbar::eraseOutline() {
    // Drawing inverts, so erasing an outline that is not there would leave one on the screen.
    if (!outlined) return;
    drawOutline(outline);
    outlined = FALSE;
}

FXint FXToolbar::onBeginDragGrip(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!ev) return 0;
    FXint rx = 0, ry = 0;
    translateCoordinatesTo(rx, ry, getApp()->getRootWindow(), 0, 0);
    // The offset keeps the grabbed point under the pointer: with the bar at (100, 50) and a press
    // at (106, 55) it is (6, 5), so a release at (400, 300) puts the corner at (394, 295).
    dragx = ev->root_x - rx;
    dragy = ev->root_y - ry;
    eraseOutline();
    outline = dropRectangle(ev->root_x, ev->root_y);
    drawOutline(outline);
    outlined = TRUE;
    return 1;
}

FXint FXToolbar::onDraggedGrip(FXObject*, FXSelector, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!ev) return 0;
    const FXRectangle next = dropRectangle(ev->root_x, ev->root_y);
    // An unchanged outline is left alone, which avoids flicker from erasing and redrawing it on
    // each small move.
    if (outlined && next == outline) return 1;
    // Erasing uses the stored rectangle, so it must come before the new one is assigned.
    eraseOutline();
    outline = next;
    drawOutline(outline);
    outlined = TRUE;
    return 1;
}

FXint FXToolbar::onEndDragGrip(FXObject*, FXSelector, void* ptr) {
    // Goes first, before any return and before windows move: inverting pixels that have changed
    // since would leave marks instead of erasing.
    eraseOutline();
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!ev || !drydock) return 0;
    const FXint side = sideInReach(ev->root_x, ev->root_y);
    if (side >= 0) {
        // Dropping a docked bar on its own side does nothing, since dock() would move it ahead of
        // its siblings.
        if (!isDocked() || FXuint(side) != getDockingSide()) dock(FXuint(side));
        return 1;
    }
    if (!isDocked())
        placeShell(ev->root_x - dragx, ev->root_y - dragy);
    else if (!overSite(ev->root_x, ev->root_y))
        undock(ev->root_x - dragx, ev->root_y - dragy);
    // A docked bar released inside the site but away from its sides falls through to here and
    // stays, whereas a floating one is moved there.
    return 1;
}

// The grip lost its grab mid-drag: no release will come, so the outline
// goes now and the bar stays.
FXint FXToolbar::onUngrabbedGrip(FXObject*, FXSelector, void*) {
    eraseOutline();
    return 1;
}

// Drag state is left out; the default constructor starts it cleared.
void FXToolbar::save(FXStream& store) const {
    FXPacker::save(store);
    store << drydock << wetdock;
}

// Reads in the order save() wrote: the base's data, the dock site, then the shell.
void FXToolbar::load(FXStream& store) {
    FXPacker::load(store);
    store >> drydock >> wetdock;
}
