/*
 * Lays out a row of children beside an optional drag corner and paints them over a skin image that
 * all bars share. The constructor makes the corner first, and the size and layout loops rely on
 * that by starting at the corner's next sibling. paintThemed loads the skin on first need; create
 * counts the bar, and release, called from destroy and the destructor, drops the count and frees
 * the skin with the last one.
 */
#include "toolkit/FXStatusbar.h"

#include <algorithm>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXDragCorner.h"
#include "toolkit/FXStatusline.h"
#include "toolkit/FXTopWindow.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxskin.h"
#include "toolkit/fxstatusart.h"

FXIMPLEMENT(FXStatusbar, FXHorizontalFrame, NULL, 0)

namespace {

constexpr FXshort SKIN_WIDTH = 68;
constexpr FXshort SKIN_HEIGHT = 15;

// Both are shared by every bar. The skin is owned here, not by the bar that happened to load it,
// and lives until createdBars falls to zero.
FXImage* skin = NULL;
FXint createdBars = 0;

}  // namespace

FXImage* FXStatusbar::skinImage() { return skin; }

FXStatusbar::FXStatusbar() : corner(NULL), status(NULL), counted(FALSE) {}

FXStatusbar::FXStatusbar(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                         FXint pt, FXint pb, FXint hs, FXint vs)
    : FXHorizontalFrame(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), counted(FALSE) {
    // Must be the first child: a child linked before it would be left out of the size and layout
    // loops.
    corner = new FXDragCorner(this);
    status = new FXStatusline(this);
    // The skin shows through windowless children.
    if (fxPaintMethod == &FXWindow::paintThemed) flags |= FLAG_WINDOWLESS_CHILDREN;
}

void FXStatusbar::create() {
    // The flag lets a repeated create count the bar only once.
    if (!counted) {
        ++createdBars;
        counted = TRUE;
    }
    FXHorizontalFrame::create();
}

void FXStatusbar::release() {
    // Makes release harmless when repeated, as when destroy is followed by the destructor, and for
    // a bar that was never created.
    if (!counted) return;
    counted = FALSE;
    // The count drops first, whether or not a skin was loaded. If a bar paints later, paintThemed
    // loads a new skin.
    if (--createdBars > 0 || !skin) return;
    skin->destroy();
    delete skin;
    skin = NULL;
}

void FXStatusbar::destroy() {
    release();
    FXHorizontalFrame::destroy();
}

void FXStatusbar::setCornerStyle(FXbool withCorner) {
    const FXuint opts =
        withCorner ? (options | STATUSBAR_WITH_DRAGCORNER) : (options & ~STATUSBAR_WITH_DRAGCORNER);
    if (opts == options) return;
    options = opts;
    recalc();
    update();
}

// Sizes: the children after the corner; the corner counts in the width
// only beside two or more of them.

FXint FXStatusbar::getDefaultWidth() {
    // With padding 3 and 3, no border, spacing 4 and a corner 15 wide, children of 50 and 80 need
    // 6 + 130 + 4 + 15 = 155, while a single child of 50 needs 56.
    FXint sum = 0, count = 0;
    for (FXWindow* c = corner ? corner->getNext() : getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        sum += (c->getLayoutHints() & LAYOUT_FIX_WIDTH) ? c->getWidth() : c->getDefaultWidth();
        ++count;
    }
    if (count > 1) {
        sum += (count - 1) * hspacing;
        if (getCornerStyle() && corner) sum += corner->getDefaultWidth();
    }
    return padleft + padright + 2 * border + sum;
}

FXint FXStatusbar::getDefaultHeight(FXint) {
    FXint tallest = 0;
    for (FXWindow* c = corner ? corner->getNext() : getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        tallest = std::max(tallest, (c->getLayoutHints() & LAYOUT_FIX_HEIGHT) ? c->getHeight() : c->getDefaultHeight());
    }
    FXint h = tallest + padtop + padbottom;
    // The corner is compared with the padded height and gets no padding of its own. The style bit
    // decides, not cornerShows, so maximizing the window does not change the default height.
    if (getCornerStyle() && corner) h = std::max(h, corner->getDefaultHeight());
    return h + 2 * border;
}

FXbool FXStatusbar::cornerShows() const {
    if (!getCornerStyle() || !corner) return FALSE;
    FXWindow* shell = getShell();
    // The class check makes the cast below valid. A corner for dragging the size has no use
    // outside a top window or in a maximized one.
    if (!shell || !shell->isMemberOf(&FXTopWindow::metaClass)) return FALSE;
    return !static_cast<FXTopWindow*>(shell)->isMaximized();
}

void FXStatusbar::layout() {
    FXint left = border + padleft, right = width - border - padright;
    const FXint top = border + padtop, bottom = height - border - padbottom;
    FXint remaining = right - left;
    if (corner) {
        if (cornerShows()) {
            const FXint cw = corner->getDefaultWidth(), ch = corner->getDefaultHeight();
            corner->position(width - padright - border - cw, height - border - padbottom - ch, cw, ch);
            corner->show();
            corner->raise();
            // Children at the right end where the corner begins; no hspacing is taken off between
            // them.
            right -= cw;
            remaining -= cw;
        } else {
            corner->hide();
        }
    }
    FXWindow* firstChild = corner ? corner->getNext() : getFirst();
    auto stretches = [](FXuint hints) {
        return (hints & (LAYOUT_FILL_X | LAYOUT_CENTER_X)) && !(hints & LAYOUT_FIX_WIDTH);
    };
    auto natural = [](FXWindow* c) {
        return (c->getLayoutHints() & LAYOUT_FIX_WIDTH) ? c->getWidth() : c->getDefaultWidth();
    };
    // The first pass takes the fixed widths and gaps out of remaining and sums the stretching
    // children; the second pass shares out what is left and places everything.
    FXint count = 0, sumexpand = 0, numexpand = 0;
    for (FXWindow* c = firstChild; c; c = c->getNext()) {
        if (!c->shown()) continue;
        ++count;
        if (stretches(c->getLayoutHints())) {
            sumexpand += natural(c);
            ++numexpand;
        } else {
            remaining -= natural(c);
        }
    }
    if (count > 1) remaining -= (count - 1) * hspacing;
    const FXint innerH = std::max(bottom - top, 0);
    FXint carried = 0;
    for (FXWindow* c = firstChild; c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint w = natural(c), cellW = w;
        if (stretches(hints)) {
            // Shares in proportion to the default widths, or equal ones;
            // the remainders are carried so that the sum is exact.
            const FXint divisor = sumexpand > 0 ? sumexpand : numexpand;
            // Uses w while it still holds the default width. With 100 left for widths 30 and 60,
            // the shares are 3000 / 90 = 33, remainder 30, and 6000 / 90 = 66, remainder 60. The
            // carried 90 reaches the divisor, so the second cell becomes 67 and the sum is 100.
            const FXint share = sumexpand > 0 ? remaining * w : remaining;
            cellW = share / divisor;
            carried += share % divisor;
            if (carried >= divisor) {
                ++cellW;
                carried -= divisor;
            }
            // A child that is only centred keeps its own width inside the wider cell and is
            // shifted to its middle further down.
            if (hints & LAYOUT_FILL_X) w = cellW;
        }
        FXint h = (hints & LAYOUT_FIX_HEIGHT) ? c->getHeight() : c->getDefaultHeight();
        FXint y = top;
        if ((hints & LAYOUT_FILL_Y) && !(hints & LAYOUT_FIX_HEIGHT))
            h = innerH;
        else if ((hints & LAYOUT_CENTER_Y) && h < innerH)
            y = top + (innerH - h) / 2;
        else if (hints & LAYOUT_BOTTOM)
            y = bottom - h;
        FXint x;
        // Right-hinted children are placed from the right edge inwards, so the first in the list
        // ends up furthest right.
        if (hints & LAYOUT_RIGHT) {
            x = right - cellW;
            right -= cellW + hspacing;
        } else {
            x = left;
            left += cellW + hspacing;
        }
        if (!(hints & LAYOUT_FILL_X) && (hints & LAYOUT_CENTER_X)) x += (cellW - w) / 2;
        c->position(x, y, w, h);
    }
    flags &= ~FLAG_DIRTY;
}

FXint FXStatusbar::paintThemed(FXDCWindow& dc, FXRectangle&) {
    if (!skin) {
        skin = new FXPNGImage(getApp(), fxStatusbarSkinPNG, fxStatusbarSkinPNGSize, IMAGE_OPAQUE);
        skin->create();
    }
    // Covers the whole bar, whatever part was asked to be repainted.
    fxdrawskin(dc, FXRectangle(0, 0, FXshort(width), FXshort(height)), skin,
               FXRectangle(0, 0, SKIN_WIDTH, SKIN_HEIGHT), SKIN_ALL);
    return 1;
}

void FXStatusbar::save(FXStream& store) const {
    FXWindow::save(store);
    store.saveObject(corner);
    store.saveObject(status);
}

void FXStatusbar::load(FXStream& store) {
    // Reads the corner before the status line, as save wrote them. The bar is not counted until
    // create runs.
    FXWindow::load(store);
    FXObject* object = NULL;
    store.loadObject(object);
    corner = static_cast<FXDragCorner*>(object);
    store.loadObject(object);
    status = static_cast<FXStatusline*>(object);
}

FXStatusbar::~FXStatusbar() {
    // Covers a bar deleted without destroy; after a destroy it does nothing.
    release();
    corner = fxInvalidPointer<FXDragCorner>();
    status = fxInvalidPointer<FXStatusline>();
}
