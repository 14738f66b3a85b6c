/*
 * Sizes, lays out and frames a top window around its first child. The default size is the child's
 * size plus the border on both sides, and layout() gives the child all the room inside that border
 * and shows or hides the window to match it. The border width is derived from the frame bits of
 * the options, so setFrameStyle() keeps the two in step. paint() draws the frame in that margin
 * with four colours that each window holds for itself.
 */
#include "toolkit/FXToolbarShell.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/fox/FXStream.h"

namespace {

// Small title bar with a title.
constexpr FXuint SHELL_DECOR = DECOR_SMALLTITLE | DECOR_TITLE;

// The first child counts only while it is shown.
FXWindow* shownChild(const FXWindow* shell) {
    FXWindow* c = shell->getFirst();
    return (c && c->shown()) ? c : NULL;
}

}  // namespace

FXIMPLEMENT(FXToolbarShell, FXTopWindow, NULL, 0)

FXToolbarShell::FXToolbarShell() : baseColor(0), hiliteColor(0), shadowColor(0), borderColor(0), border(0) {}

FXToolbarShell::FXToolbarShell(FXWindow* owner, const FXWString& name, FXuint opts, FXint x, FXint y, FXint w,
                               FXint h, FXint hs, FXint vs)
    : FXTopWindow(owner, name, NULL, NULL, opts | SHELL_DECOR, x, y, w, h, 0, 0, 0, 0, hs, vs) {
    // FXTopMDIChild::onDeselected() looks for this flag, so the owner's frame stays active when
    // this window is activated while a menu of the owner is up.
    flags |= FLAG_KEEPOWNERACTIVE;
    baseColor = getApp()->getBaseColor();
    hiliteColor = getApp()->getHiliteColor();
    shadowColor = getApp()->getShadowColor();
    borderColor = getApp()->getBorderColor();
    border = fxFrameBorder(options);
}

// With no child, or a hidden one, the window is created but stays off the screen until layout()
// finds the child shown.
void FXToolbarShell::create() {
    FXTopWindow::create();
    if (shownChild(this)) show();
}

FXbool FXToolbarShell::doesOverrideRedirect() const { return TRUE; }
FXbool FXToolbarShell::doesSaveUnder() const { return FALSE; }

// A side-packed child is asked for its width at a given height, so the height is settled first. A
// fixed child width of 100 with a border of 2 gives 104; without a shown child only the border is
// left.
FXint FXToolbarShell::getDefaultWidth() {
    FXint w = 0;
    if (FXWindow* c = shownChild(this)) {
        const FXuint hints = c->getLayoutHints();
        if (hints & LAYOUT_FIX_WIDTH)
            w = c->getWidth();
        else if (hints & LAYOUT_SIDE_LEFT)
            w = c->getWidthForHeight((hints & LAYOUT_FIX_HEIGHT) ? c->getHeight() : c->getDefaultHeight());
        else
            w = c->getDefaultWidth();
    }
    return w + 2 * border;
}

// The width passed in is ignored: a child that is not side-packed is measured at its own fixed or
// default width.
FXint FXToolbarShell::getDefaultHeight(FXint) {
    FXint h = 0;
    if (FXWindow* c = shownChild(this)) {
        const FXuint hints = c->getLayoutHints();
        if (hints & LAYOUT_FIX_HEIGHT)
            h = c->getHeight();
        else if (hints & LAYOUT_SIDE_LEFT)
            h = c->getDefaultHeight(0);
        else
            h = c->getDefaultHeight((hints & LAYOUT_FIX_WIDTH) ? c->getWidth() : c->getDefaultWidth());
    }
    return h + 2 * border;
}

void FXToolbarShell::layout() {
    if (FXWindow* c = getFirst()) {
        if (c->shown()) {
            // The child is placed before the window shows. A window 104 wide with a border of 2
            // puts it at 2 with a width of 100.
            c->position(border, border, width - 2 * border, height - 2 * border);
            if (!shown()) show();
        } else if (shown()) {
            hide();
        }
    }
    flags &= ~FLAG_DIRTY;
}

void FXToolbarShell::drawFrame(FXDC& dc, FXint x, FXint y, FXint w, FXint h) {
    if (w <= 0 || h <= 0) return;
    // Empty strips are dropped here, so a window one pixel wide, whose inner strips come out at w
    // - 2 = -1, needs no special case in the rings.
    auto strip = [&dc](FXColor clr, FXint sx, FXint sy, FXint sw, FXint sh) {
        if (sw <= 0 || sh <= 0) return;
        dc.setForeground(clr);
        dc.fillRectangle(sx, sy, sw, sh);
    };
    // One ring: top and left in the first colour, then bottom and right in
    // the second, which keep the two far corners.
    auto ring = [&](FXint o, FXColor topLeft, FXColor bottomRight) {
        const FXint rx = x + o, ry = y + o, rw = w - 2 * o, rh = h - 2 * o;
        strip(topLeft, rx, ry, rw, 1);
        strip(topLeft, rx, ry, 1, rh);
        strip(bottomRight, rx, ry + rh - 1, rw, 1);
        strip(bottomRight, rx + rw - 1, ry, 1, rh);
    };
    // Two rings, each side two strips: the outer top and left first, the
    // outer bottom and right last.
    auto twoRings = [&](FXColor outerTL, FXColor innerTL, FXColor innerBR, FXColor outerBR) {
        strip(outerTL, x, y, w, 1);
        strip(outerTL, x, y, 1, h);
        strip(innerTL, x + 1, y + 1, w - 2, 1);
        strip(innerTL, x + 1, y + 1, 1, h - 2);
        strip(innerBR, x + 1, y + h - 2, w - 2, 1);
        strip(innerBR, x + w - 2, y + 1, 1, h - 2);
        strip(outerBR, x, y + h - 1, w, 1);
        strip(outerBR, x + w - 1, y, 1, h);
    };
    switch (options & FRAME_MASK) {
        case FRAME_LINE:
            // The outline of (x, y, w - 1, h - 1), its far edges included.
            ring(0, borderColor, borderColor);
            break;
        case FRAME_RAISED:
            ring(0, hiliteColor, shadowColor);
            break;
        case FRAME_SUNKEN:
            ring(0, shadowColor, hiliteColor);
            break;
        case FRAME_GROOVE:
            twoRings(shadowColor, hiliteColor, shadowColor, hiliteColor);
            break;
        case FRAME_RIDGE:
            twoRings(hiliteColor, shadowColor, hiliteColor, shadowColor);
            break;
        case FRAME_NORMAL:
            twoRings(shadowColor, borderColor, baseColor, hiliteColor);
            break;
        case FRAME_DOUBLE_RAISED:
            twoRings(baseColor, hiliteColor, shadowColor, borderColor);
            break;
        default:
            break;
    }
}

FXint FXToolbarShell::paint(FXDCWindow& dc, FXRectangle&) {
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

void FXToolbarShell::setFrameStyle(FXuint style) {
    const FXuint opts = (options & ~FRAME_MASK) | (style & FRAME_MASK);
    if (opts == options) return;
    options = opts;
    const FXint b = fxFrameBorder(options);
    // A new border width moves the child and changes the default size, so it needs a new layout; a
    // new style of the same width only needs a repaint.
    if (b != border) {
        border = b;
        recalc();
    }
    update();
}

void FXToolbarShell::setBaseColor(FXColor clr) {
    if (clr == baseColor) return;
    baseColor = clr;
    update();
}

void FXToolbarShell::setHiliteColor(FXColor clr) {
    if (clr == hiliteColor) return;
    hiliteColor = clr;
    update();
}

void FXToolbarShell::setShadowColor(FXColor clr) {
    if (clr == shadowColor) return;
    shadowColor = clr;
    update();
}

void FXToolbarShell::setBorderColor(FXColor clr) {
    if (clr == borderColor) return;
    borderColor = clr;
    update();
}

void FXToolbarShell::save(FXStream& store) const {
    FXTopWindow::save(store);
    // load() must read these in the same order. The border is stored as a value and not worked out
    // again from the options on loading.
    store << baseColor << hiliteColor << shadowColor << borderColor << border;
}

void FXToolbarShell::load(FXStream& store) {
    FXTopWindow::load(store);
    store >> baseColor >> hiliteColor >> shadowColor >> borderColor >> border;
}
