/*
 * Keeps one node of the window tree and drives the graphics-layer window behind it once create has
 * made one. The constructors set up fields and links only; create stores the handle in xid, and
 * destroy or detach clears it. Geometry hangs on FLAG_DIRTY: recalc sets it up the parent chain,
 * resize, move and position call layout when they find it set, and layout clears it. Painting
 * starts as damage from update and arrives in expose, which goes through fxPaintMethod or copies a
 * back buffer that update and layout throw away. A windowless window has no handle, so it hands
 * damage and buffer changes to its parent.
 */
#include "toolkit/FXWindow.h"

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/FXVisual.h"
#include "toolkit/fxmessages.h"

#include "graphics/regions/gr_region.h"
#include "graphics/windows/gr_window.h"

// The message map is the input side's, next to its handlers.

namespace {
// FLAG_DIRTY from the start makes the first resize or position lay the window out even at an
// unchanged size, and keeps show from mapping it before a layout has run.
constexpr FXuint child_flags = FLAG_UPDATE | FLAG_DIRTY | FLAG_RECALC;
}  // namespace

// For objects about to be filled by load. The invalid marker, unlike NULL, says "not loaded yet":
// links_back ends its walk on it, and the destructor uses it to leave the tree alone.
FXWindow::FXWindow()
    : parent(fxInvalidPointer<FXWindow>()),
      owner(fxInvalidPointer<FXWindow>()),
      first(fxInvalidPointer<FXWindow>()),
      last(fxInvalidPointer<FXWindow>()),
      next(fxInvalidPointer<FXWindow>()),
      prev(fxInvalidPointer<FXWindow>()),
      focus(NULL),
      wkey(0),
      defaultCursor(fxInvalidPointer<FXCursor>()),
      dragCursor(fxInvalidPointer<FXCursor>()),
      accelTable(fxInvalidPointer<FXAccelTable>()),
      target(NULL),
      message(0),
      xpos(0),
      ypos(0),
      backColor(0),
      flags(child_flags),
      options(0),
      initialOptions(0),
      backImage(NULL),
      backDC(NULL),
      changes(~0u) {}

// The root window: its NULL parent is what ends every walk up the tree, and it is shown from the
// start. It is linked into no list.
FXWindow::FXWindow(FXApp* a, FXVisual* vis)
    : FXDrawable(a, 1, 1),
      parent(NULL),
      owner(NULL),
      first(NULL),
      last(NULL),
      next(NULL),
      prev(NULL),
      focus(NULL),
      wkey(1),
      defaultCursor(a->getDefaultCursor(DEF_ARROW_CURSOR)),
      dragCursor(a->getDefaultCursor(DEF_ARROW_CURSOR)),
      accelTable(NULL),
      target(NULL),
      message(0),
      xpos(0),
      ypos(0),
      backColor(0),
      flags(child_flags | FLAG_SHELL | FLAG_SHOWN),
      options(LAYOUT_EXPLICIT),
      initialOptions(LAYOUT_EXPLICIT),
      backImage(NULL),
      backDC(NULL),
      changes(~0u) {
    // The field is inherited from FXDrawable, so it cannot stand in the initializer list.
    visual = vis;
}

// Parent and owner differ here: the parent is the root window, while own may be NULL or any window
// the shell belongs to. getShell climbs owners and stops at FLAG_SHELL.
FXWindow::FXWindow(FXApp* a, FXWindow* own, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXDrawable(a, w, h),
      parent(a->getRootWindow()),
      owner(own),
      first(NULL),
      last(NULL),
      next(NULL),
      prev(NULL),
      focus(NULL),
      wkey(0),
      defaultCursor(a->getDefaultCursor(DEF_ARROW_CURSOR)),
      dragCursor(a->getDefaultCursor(DEF_ARROW_CURSOR)),
      accelTable(NULL),
      target(NULL),
      message(0),
      xpos(x),
      ypos(y),
      backColor(a->getBaseColor()),
      flags(child_flags | FLAG_SHELL),
      options(opts),
      initialOptions(opts),
      backImage(NULL),
      backDC(NULL),
      changes(~0u) {
    visual = a->getDefaultVisual();
    linkAsLastChild();
}

// The child starts without FLAG_SHOWN, so it stays hidden until show is called or restoreState
// finds it saved as shown. It shares its parent's visual.
FXWindow::FXWindow(FXWindow* p, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXDrawable(p->getApp(), w, h),
      parent(p),
      owner(p),
      first(NULL),
      last(NULL),
      next(NULL),
      prev(NULL),
      focus(NULL),
      wkey(0),
      defaultCursor(p->getApp()->getDefaultCursor(DEF_ARROW_CURSOR)),
      dragCursor(p->getApp()->getDefaultCursor(DEF_ARROW_CURSOR)),
      accelTable(NULL),
      target(NULL),
      message(0),
      xpos(x),
      ypos(y),
      backColor(p->getApp()->getBaseColor()),
      flags(child_flags),
      options(opts),
      initialOptions(opts),
      backImage(NULL),
      backDC(NULL),
      changes(~0u) {
    visual = p->getVisual();
    linkAsLastChild();
}

// Needs parent set and the window out of any list. The key follows the last sibling's alone: after
// a sibling with key 3 the new window gets 4, in an empty list 1. linkBefore and linkAfter leave
// keys as they are.
void FXWindow::linkAsLastChild() {
    prev = parent->last;
    next = NULL;
    if (prev) {
        prev->next = this;
        wkey = prev->wkey + 1;
    } else {
        parent->first = this;
        wkey = 1;
    }
    parent->last = this;
}

// A missing neighbour means this window was at that end, so the parent's first or last moves
// instead. The parent pointer stays, since linkBefore and linkAfter still need it; for the root,
// with no links at all, nothing changes.
void FXWindow::unlink() {
    if (prev) prev->next = next; else if (parent) parent->first = next;
    if (next) next->prev = prev; else if (parent) parent->last = prev;
    prev = next = NULL;
}

FXWindow* FXWindow::getShell() const {
    const FXWindow* w = this;
    while (w && !(w->flags & FLAG_SHELL)) w = w->owner;
    return const_cast<FXWindow*>(w);
}

FXWindow* FXWindow::getRoot() const {
    const FXWindow* w = this;
    while (w->parent) w = w->parent;
    return const_cast<FXWindow*>(w);
}

FXbool FXWindow::containsChild(const FXWindow* w) const {
    for (; w; w = w->parent)
        if (w == this) return TRUE;
    return FALSE;
}

FXbool FXWindow::isChildOf(const FXWindow* w) const {
    if (!w) return FALSE;
    for (const FXWindow* p = parent; p; p = p->parent)
        if (p == w) return TRUE;
    return FALSE;
}

// The point is in this window's coordinates, the same ones the children's positions use. The walk
// does not stop at the first hit, so of two overlapping children the later in the list wins.
FXWindow* FXWindow::getChildAt(FXint x, FXint y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return NULL;
    FXWindow* found = NULL;
    for (FXWindow* c = first; c; c = c->next)
        if (c->shown() && c->contains(x, y)) found = c;
    return found;
}

FXint FXWindow::numChildren() const {
    FXint n = 0;
    for (FXWindow* c = first; c; c = c->next) ++n;
    return n;
}

// Checking the parent first means the walk is sure to meet the window, so the count is its index;
// NULL or another window's child gives -1.
FXint FXWindow::indexOfChild(const FXWindow* window) const {
    if (!window || window->parent != this) return -1;
    FXint i = 0;
    for (FXWindow* c = first; c && c != window; c = c->next) ++i;
    return i;
}

FXWindow* FXWindow::childAtIndex(FXint index) const {
    if (index < 0) return NULL;
    FXWindow* c = first;
    while (c && index-- > 0) c = c->next;
    return c;
}

// Brings both windows to the same depth, then climbs in step until they meet: with depths 3 and 1,
// a first climbs two levels. Windows of separate trees both run out at NULL together, so the
// result is NULL. If one argument is NULL, the other's root is the answer.
FXWindow* FXWindow::commonAncestor(FXWindow* a, FXWindow* b) {
    if (!a) return b ? b->getRoot() : NULL;
    if (!b) return a->getRoot();
    auto depth = [](FXWindow* w) {
        FXint d = 0;
        for (; w->parent; w = w->parent) ++d;
        return d;
    };
    FXint da = depth(a), db = depth(b);
    while (da > db) a = a->parent, --da;
    while (db > da) b = b->parent, --db;
    while (a != b) a = a->parent, b = b->parent;
    return a;
}

// The sibling must be a child of the same parent; this is not checked. Unlinking comes first so
// that the sibling's links no longer mention this window: in A, B, C, putting C before B first
// gives A, B, then A, C, B.
void FXWindow::linkBefore(FXWindow* sibling) {
    if (sibling == this || !parent) return;
    unlink();
    if (sibling) {
        next = sibling;
        prev = sibling->prev;
        sibling->prev = this;
        if (prev) prev->next = this; else parent->first = this;
    } else {
        // unlink left next at NULL, which is already right for the last place.
        prev = parent->last;
        if (prev) prev->next = this; else parent->first = this;
        parent->last = this;
    }
    recalc();
}

void FXWindow::linkAfter(FXWindow* sibling) {
    if (sibling == this || !parent) return;
    unlink();
    if (sibling) {
        prev = sibling;
        next = sibling->next;
        sibling->next = this;
        if (next) next->prev = this; else parent->last = this;
    } else {
        next = parent->first;
        if (next) next->prev = this; else parent->last = this;
        parent->first = this;
    }
    recalc();
}

FXWindow* FXWindow::findActiveChild() const {
    for (FXWindow* c = first; c; c = c->next)
        if (c->flags & FLAG_ACTIVE) return c;
    return NULL;
}

void FXWindow::setLayoutHints(FXuint lout) {
    // Bits outside LAYOUT_MASK survive and are not taken from the argument: options 0x1400 with
    // hints 0x1004 become 0x1004, the 0x1000 coming from the old options and the 4 from the hints.
    FXuint opts = (options & ~LAYOUT_MASK) | (lout & LAYOUT_MASK);
    if (opts != options) {
        options = opts;
        recalc();
    }
}

// The origin of the parent's graphics-layer window on the screen; a window
// with a handle always has a parent with one (windowless parents make
// windowless children).
static void parent_origin(const FXWindow* w, FXint& x, FXint& y) {
    x = y = 0;
    if (w->getParent())
        if (GrWindow* pg = w->getParent()->grWindow()) {
            x = pg->x1;
            y = pg->y1;
        }
}

// Without a handle, or when windowless, there is no mapping to ask about and the answer is TRUE.
// show relies on this when it asks about an owner's shell.
FXbool FXWindow::isMapped() const {
    GrWindow* gw = grWindow();
    return !gw || (flags & FLAG_WINDOWLESS) || (gw->flags & GrWindow::flag_mapped);
}

// Changes the field and asks for a layout but does not move the graphics-layer window; a later
// move or position does that.
void FXWindow::setX(FXint x) {
    xpos = x;
    recalc();
}

void FXWindow::setY(FXint y) {
    ypos = y;
    recalc();
}

void FXWindow::setWidth(FXint w) { resize(w < 0 ? 0 : w, height); }
void FXWindow::setHeight(FXint h) { resize(width, h < 0 ? 0 : h); }

FXbool FXWindow::doesOverrideRedirect() const { return FALSE; }

void FXWindow::create() {
    if (xid) return;
    // Must come before the graphics window is made: the saved place, size and shown state then go
    // into its creation, with the constructor's values as the fallback.
    restoreState();
    if (flags & FLAG_WINDOWLESS) return;
    if (!parent || !parent->xid)
        fxerror("%s::create: trying to create window before creating parent window.\n", getClassName());
    // A windowless owner never gets a handle from create, so it is exempt.
    if (owner && !owner->xid && !(owner->flags & FLAG_WINDOWLESS))
        fxerror("%s::create: trying to create window before creating owner window.\n", getClassName());
    if (!visual) fxerror("%s::create: trying to create window without a visual.\n", getClassName());
    visual->create();
    if (defaultCursor) defaultCursor->create();
    if (dragCursor) dragCursor->create();
    // The layer takes screen coordinates while xpos and ypos are relative to the parent: a window
    // at 20 in a parent whose x1 is 100 is created at 120.
    GrWindow* pg = parent->grWindow();
    // The layer reports the creation and the configuration from inside the
    // constructor, before the handle is stored here.
    GrWindow* gw = new GrWindow(pg, xpos + pg->x1, ypos + pg->y1, width, height, this);
    xid = gw;
    FXRegion shape;
    getShape(shape);
    gw->setShape(*shape.region());
    if (flags & FLAG_SHOWN) {
        // show returns at once when the flag is set, so it is cleared first to let show reach the
        // mapping step.
        flags &= ~FLAG_SHOWN;
        show();
    }
}

// Forgets the handle without deleting the graphics-layer window, unlike destroy. The cursors are
// dropped too, so a later create runs without them unless they are set again.
void FXWindow::detach() {
    if (visual) visual->detach();
    defaultCursor = NULL;
    dragCursor = NULL;
    if (app->mouseGrabWindow == this) app->mouseGrabWindow = NULL;
    if (app->keyboardGrabWindow == this) app->keyboardGrabWindow = NULL;
    xid = NULL;
}

// Can be called repeatedly: without a handle only the grabs and the back buffer are cleared. State
// is saved first, while the geometry and shown flag are still those of the live window.
void FXWindow::destroy() {
    if (GrWindow* gw = grWindow()) {
        if (!(flags & FLAG_WINDOWLESS)) saveState();
        if (app && app != fxInvalidPointer<FXApp>() && app->isInitialized()) {
            // The layer frees a window only after its children.
            for (FXWindow* c = first; c && c != fxInvalidPointer<FXWindow>(); c = c->next) c->destroy();
            // The layer's notice that its window is gone must not hide the
            // object: a window destroyed by the program keeps its shown
            // state, so that the next create shows it again (a dialog run
            // twice keeps its controls).
            const FXuint shown = flags & FLAG_SHOWN;
            delete gw;
            flags |= shown;
        }
    }
    if (app && app != fxInvalidPointer<FXApp>()) {
        if (app->mouseGrabWindow == this) app->mouseGrabWindow = NULL;
        if (app->keyboardGrabWindow == this) app->keyboardGrabWindow = NULL;
    }
    deleteBackBuffer();
    xid = NULL;
}

void FXWindow::deleteBackBuffer() {
    delete backDC;
    backDC = NULL;
    delete backImage;
    backImage = NULL;
}

// A windowless window is painted into the buffer of a window above it, so the drop climbs through
// windowless parents and ends at the first one that is not windowless.
void FXWindow::dropBackBuffer() {
    if (flags & FLAG_DOUBLEBUFFERED) deleteBackBuffer();
    if ((flags & FLAG_WINDOWLESS) && parent) parent->dropBackBuffer();
}

GrContext* FXWindow::getContext() {
    GrWindow* gw = grWindow();
    return gw ? gw->getContext() : NULL;
}

void FXWindow::releaseContext(GrContext* context) {
    if (GrWindow* gw = grWindow()) gw->releaseContext(context);
}

// The flag is set even when nothing can be mapped yet, so it records the wish to be visible, while
// flag_mapped holds the layer's state.
void FXWindow::show() {
    if (flags & FLAG_SHOWN) return;
    flags |= FLAG_SHOWN;
    GrWindow* gw = grWindow();
    if (!gw || (flags & FLAG_DIRTY) || (gw->flags & GrWindow::flag_mapped)) return;
    if (owner != parent) {
        // A window of another owner appears only with that owner's shell.
        FXWindow* shell = owner ? owner->getShell() : NULL;
        if (shell && shell->shown() && !shell->isMapped()) return;
    }
    gw->map();
}

void FXWindow::hide() {
    if (!(flags & FLAG_SHOWN)) return;
    // Focus is given up while the window still counts as shown.
    killFocus();
    flags &= ~FLAG_SHOWN;
    if (GrWindow* gw = grWindow()) gw->unmap();
}

// An unchanged size is skipped only when no layout is pending. The fields must be set before
// getShape, which builds the region from them and which subclasses may override.
void FXWindow::resize(FXint w, FXint h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (!(flags & FLAG_DIRTY) && w == width && h == height) return;
    width = w;
    height = h;
    if (GrWindow* gw = grWindow()) {
        FXRegion shape;
        getShape(shape);
        gw->setShape(*shape.region());
    }
    if (width > 1 && height > 0) layout();
}

// Without a handle nothing changes, not even xpos and ypos; position is the call that also places
// windowless and not yet created windows.
void FXWindow::move(FXint x, FXint y) {
    if (!(flags & FLAG_DIRTY) && x == xpos && y == ypos) return;
    GrWindow* gw = grWindow();
    if (!gw) return;
    FXint px, py;
    parent_origin(this, px, py);
    gw->move(px + x, py + y);
    xpos = x;
    ypos = y;
    if (width > 1 && height > 0 && (flags & FLAG_DIRTY)) layout();
}

// Lays out only for a new size or a pending layout; a plain move leaves the children's relative
// places valid. A window that is neither created nor windowless just stores its geometry.
void FXWindow::position(FXint x, FXint y, FXint w, FXint h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    const bool sized = w != width || h != height;
    GrWindow* gw = grWindow();
    if (sized || x != xpos || y != ypos) {
        if (gw && sized) {
            width = w;
            height = h;
            FXRegion shape;
            getShape(shape);
            gw->setShape(*shape.region());
        }
        xpos = x;
        ypos = y;
        width = w;
        height = h;
    }
    // The layer is moved even when x and y equal the fields, because setX and setY may already
    // have changed the fields without moving it.
    if (gw) {
        FXint px, py;
        parent_origin(this, px, py);
        gw->move(px + x, py + y);
    }
    if (w > 0 && h > 0 && (gw || (flags & FLAG_WINDOWLESS)) && ((flags & FLAG_DIRTY) || sized)) layout();
}

// This base version places no children. An override has to clear FLAG_DIRTY as well, or show will
// keep refusing to map the window.
void FXWindow::layout() {
    dropBackBuffer();
    flags &= ~FLAG_DIRTY;
}

FXint FXWindow::getDefaultWidth() { return 1; }
FXint FXWindow::getDefaultHeight(FXint) { return 1; }
FXint FXWindow::getWidthForHeight(FXint) { return getDefaultWidth(); }
FXbool FXWindow::canFocus() const { return FALSE; }

// Marks this window and every ancestor, because a changed child can change the size its parents
// need.
void FXWindow::recalc() {
    if (parent) parent->recalc();
    flags |= FLAG_DIRTY;
}

void FXWindow::raise() {
    if (GrWindow* gw = grWindow()) gw->raise();
}

void FXWindow::lower() {
    if (GrWindow* gw = grWindow()) gw->lower();
}

FXbool FXWindow::isComposite() const { return FALSE; }

// Takes the point in the parent's coordinates. The right and bottom edges are outside: at xpos 10
// and width 5, 10 to 14 are inside and 15 is not.
FXbool FXWindow::contains(FXint parentx, FXint parenty) const {
    return xpos <= parentx && parentx < xpos + width && ypos <= parenty && parenty < ypos + height;
}

FXbool FXWindow::doesSaveUnder() const { return FALSE; }
FXWindow* FXWindow::childAtPoint(FXint, FXint) { return this; }
void FXWindow::getShape(FXRegion& region) { region = FXRegion(0, 0, width, height); }
FXWindow* FXWindow::getDefaultButton() { return NULL; }
FXWindow* FXWindow::getFocusWindow() const { return focus; }
void FXWindow::setMenuState(FXbool) {}
void FXWindow::propagateChanges(FXuint) {}

void FXWindow::setBackColor(FXColor clr) {
    if (clr == backColor) return;
    backColor = clr;
    update();
}

// Damage.

void FXWindow::update() { update(0, 0, width, height); }

// Clips the damage to the window. The left and top cuts shrink the size before the far edges are
// tested: x = -10 with w = 30 becomes x = 0, w = 20. Damage wholly outside is dropped and leaves
// the back buffer standing.
void FXWindow::update(FXint x, FXint y, FXint w, FXint h) {
    GrWindow* gw = grWindow();
    if (!gw) {
        // Shifted into the parent's coordinates; this repeats upwards until a window with a handle
        // takes the damage.
        if ((flags & FLAG_WINDOWLESS) && parent) parent->update(x + xpos, y + ypos, w, h);
        return;
    }
    if (x >= width || y >= height || x + w <= 0 || y + h <= 0) return;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x + w > width) w = width - x;
    if (y + h > height) h = height - y;
    gw->invalidateRect(GrRect{x, y, x + w, y + h});
    dropBackBuffer();
}

// A windowless window passes the rectangle up, shifted into its parent's coordinates, to the
// parent's virtual repaint. For a window with a handle this base version does nothing.
void FXWindow::repaint(FXint x, FXint y, FXint w, FXint h) {
    if (!xid && (flags & FLAG_WINDOWLESS) && parent) parent->repaint(x + xpos, y + ypos, w, h);
}

void FXWindow::repaint() { repaint(0, 0, width, height); }

// No pixels are copied: any nonzero offset damages the whole rectangle, and the distance itself is
// not used.
void FXWindow::scroll(FXint x, FXint y, FXint w, FXint h, FXint dx, FXint dy) {
    GrWindow* gw = grWindow();
    if (gw && (dx || dy)) gw->invalidateRect(GrRect{x, y, x + w, y + h});
}

void FXWindow::forceRefresh() {
    handle(this, FXSEL(SEL_UPDATE, 0), NULL);
    for (FXWindow* c = first; c; c = c->next) c->forceRefresh();
}

// Painting.

FXPaintMethod fxPaintMethod = &FXWindow::paint;

FXint FXWindow::expose(FXRectangle& rect, FXDCWindow* dc) {
    // Only a window with a context of its own paints by itself; windowless
    // ones are painted by their composite with its device context.
    if (!dc && !xid) return 0;
    if (flags & FLAG_DOUBLEBUFFERED) {
        if (!backImage) {
            // Painted in full once after every change; exposures copy.
            backImage = new FXImage(app, NULL, 0, width, height);
            backImage->create();
            backDC = new FXDCWindow(backImage);
            FXRectangle all(0, 0, FXshort(width), FXshort(height));
            (this->*fxPaintMethod)(*backDC, all);
        }
        // The buffer has the window's own coordinates, so the exposed part is copied from the same
        // place. A device context made here is also deleted here; one passed in stays the
        // caller's.
        FXDCWindow* d = dc ? dc : new FXDCWindow(this);
        d->drawImage(rect, backImage, rect.x, rect.y);
        if (!dc) delete d;
        return 1;
    }
    FXDCWindow* d = dc ? dc : new FXDCWindow(this);
    d->setClipRectangle(rect);
    // Calling through a pointer to a virtual member still picks the override of the object's
    // class, so subclasses' paint methods run.
    FXint result = (this->*fxPaintMethod)(*d, rect);
    if (!dc) delete d;
    return result;
}

FXint FXWindow::paint(FXDCWindow& dc, FXRectangle& rect) {
    // The windowless case leaves what the composite has already painted visible beneath.
    if (flags & FLAG_WINDOWLESS) return 1;
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    return 1;
}

FXint FXWindow::paintThemed(FXDCWindow& dc, FXRectangle& rect) { return paint(dc, rect); }

// Reparenting.

void FXWindow::reparent(FXWindow* newparent) {
    if (!newparent) fxerror("%s::reparent: NULL parent specified.\n", getClassName());
    if (!parent) fxerror("%s::reparent: cannot reparent root window.\n", getClassName());
    // Neither a child of the root nor the root itself qualifies: this window must sit below a
    // shell, and the new parent must be a shell or something inside one.
    if (!parent->parent || !newparent->parent)
        fxerror("%s::reparent: cannot reparent toplevel window.\n", getClassName());
    if (newparent == parent) return;
    // containsChild also accepts the window itself, so this refuses both a descendant and the
    // window as its own parent, either of which would close the tree into a loop.
    if (containsChild(newparent)) fxerror("%s::reparent: new parent is child of window.\n", getClassName());
    if (xid && !newparent->xid) fxerror("%s::reparent: new parent not created yet.\n", getClassName());
    if (!xid && newparent->xid) fxerror("%s::reparent: window not created yet.\n", getClassName());
    killFocus();
    // The old parent needs its layout marked before the pointer is replaced; the recalc at the end
    // marks the new one's chain.
    parent->recalc();
    unlink();
    // linkAsLastChild works on parent, so the pointer changes first. The window also gets a new
    // key among its new siblings.
    parent = newparent;
    linkAsLastChild();
    owner = newparent;
    if (xid && newparent->xid) {
        // The layer relinks only: the window goes to its place in the new
        // parent here.
        GrWindow* gw = grWindow();
        gw->reparent(newparent->grWindow());
        gw->move(newparent->grWindow()->x1 + xpos, newparent->grWindow()->y1 + ypos);
    }
    recalc();
}

// State in the registry.

void FXWindow::saveState() {
    if (stateKey.isEmpty() || !app || !app->getRegistry()) return;
    FXRegistry* reg = app->getRegistry();
    reg->writeIntEntry(stateKey, u"X", xpos);
    reg->writeIntEntry(stateKey, u"Y", ypos);
    reg->writeIntEntry(stateKey, u"Width", width);
    reg->writeIntEntry(stateKey, u"Height", height);
    reg->writeIntEntry(stateKey, u"Shown", shown() ? 1 : 0);
}

// The current values serve as defaults, so an entry absent from the registry leaves its field as
// it was. Returns 0 when there is no state key or no registry to read.
FXint FXWindow::restoreState() {
    if (stateKey.isEmpty() || !app || !app->getRegistry()) return 0;
    FXRegistry* reg = app->getRegistry();
    xpos = reg->readIntEntry(stateKey, u"X", xpos);
    ypos = reg->readIntEntry(stateKey, u"Y", ypos);
    width = reg->readIntEntry(stateKey, u"Width", width);
    height = reg->readIntEntry(stateKey, u"Height", height);
    if (reg->readIntEntry(stateKey, u"Shown", shown() ? 1 : 0))
        flags |= FLAG_SHOWN;
    else
        flags &= ~FLAG_SHOWN;
    return 1;
}

// load reads these fields in exactly this order, so the two must change together. The flag word
// and stateKey are not written: a loaded window keeps the flags its constructor gave it and is
// therefore not shown.
void FXWindow::save(FXStream& store) const {
    FXDrawable::save(store);
    store << parent << owner << first << last << next << prev << focus;
    store << defaultCursor << dragCursor << accelTable << target;
    store << message << xpos << ypos << backColor << options << wkey;
}

namespace {

// Whether following `link` up from w's link comes back to w. Windows still
// loading carry the invalid marker there and end the walk: the parents and
// owners a stream has set form no cycle, since each one set is checked here,
// so the walk ends.
FXbool links_back(const FXWindow* w, FXWindow* (FXWindow::*link)() const) {
    // For example, if B's parent is already A and A now loads B as its parent, the walk goes B, A
    // and reports the loop.
    for (const FXWindow* up = (w->*link)(); up && up != fxInvalidPointer<FXWindow>(); up = (up->*link)())
        if (up == w) return TRUE;
    return FALSE;
}

}  // namespace

void FXWindow::load(FXStream& store) {
    FXDrawable::load(store);
    // A window is never its own parent or owner, however far up: the walks
    // up a tree (layout, deletion, finding the shell) would never end. Such
    // a link is refused, and with the stream failed every later link loads
    // as none.
    store >> parent;
    if (links_back(this, &FXWindow::getParent)) {
        parent = NULL;
        store.setError(FXStreamFormat);
    }
    store >> owner;
    if (links_back(this, &FXWindow::getOwner)) {
        owner = NULL;
        store.setError(FXStreamFormat);
    }
    store >> first >> last >> next >> prev >> focus;
    store >> defaultCursor >> dragCursor >> accelTable >> target;
    store >> message >> xpos >> ypos >> backColor >> options >> wkey;
}

FXWindow::~FXWindow() {
    // The window owns its accelerator table, so a table given to setAccelTable must not be deleted
    // elsewhere.
    if (accelTable != fxInvalidPointer<FXAccelTable>()) delete accelTable;
    // A window made for loading and never loaded has no place in a tree.
    if (parent != fxInvalidPointer<FXWindow>()) {
        // Leaves the sibling list first, so that the parent's later layouts no longer meet this
        // window.
        unlink();
        if (parent && parent->focus == this) parent->focus = NULL;
        if (app != fxInvalidPointer<FXApp>() && app) app->forgetWindow(this);
        if (parent) parent->recalc();
    }
    // Inside a destructor virtual calls stop at this class, so saveState here is FXWindow's own
    // even if a subclass overrides it. A subclass that needs its version to run must destroy the
    // window earlier.
    destroy();
    // The marker replaces the links so that a stale use stands out from an ordinary NULL.
    parent = owner = first = last = next = prev = focus = fxInvalidPointer<FXWindow>();
    defaultCursor = dragCursor = fxInvalidPointer<FXCursor>();
    accelTable = fxInvalidPointer<FXAccelTable>();
    target = fxInvalidPointer<FXObject>();
}
