/*
 * Draws a raised handle and turns left-button events on it into drag messages for the target.
 * FLAG_PRESSED carries the drag: the press sets it, motion and release do nothing without it, and
 * the release or a lost grab clears it. The same flag feeds isHot() and holds back the repaints of
 * hotChanged(), so it must be cleared before hotChanged() is called when a drag ends. Painting is
 * offered to the theme first and otherwise done here with the two stored colours over backColor.
 */
#include "toolkit/fox/FXToolbarGrip.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXComposite.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"

namespace {

// Thickness of one raised line and of two with the gap between them.
constexpr FXint GRIP_SINGLE = 3;
// Two lines of 3 pixels and a gap of 1 make 7, which is why paint() steps 4 pixels from one line
// to the next.
constexpr FXint GRIP_DOUBLE = 7;

}  // namespace

FXDEFMAP(FXToolbarGrip) FXToolbarGripMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXToolbarGrip::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXToolbarGrip::onLeftBtnRelease),
    FXMAPFUNC(SEL_MOTION, 0, FXToolbarGrip::onMotion),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXToolbarGrip::onUngrabbed),
    FXMAPFUNC(SEL_ENTER, 0, FXToolbarGrip::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXToolbarGrip::onLeave),
};

FXIMPLEMENT(FXToolbarGrip, FXWindow, FXToolbarGripMap, ARRAYNUMBER(FXToolbarGripMap))

FXToolbarGrip::FXToolbarGrip() : hiliteColor(0), shadowColor(0) {}

FXToolbarGrip::FXToolbarGrip(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                             FXint h)
    : FXWindow(p, opts, x, y, w, h) {
    flags |= FLAG_ENABLED | FLAG_SHOWN;
    target = tgt;
    message = sel;
    hiliteColor = getApp()->getHiliteColor();
    shadowColor = getApp()->getShadowColor();
}

// Both directions give the thickness, as the grip does not store which way its bar runs; paint()
// judges that from the final size.
FXint FXToolbarGrip::getDefaultWidth() { return isDoubleBar() ? GRIP_DOUBLE : GRIP_SINGLE; }
FXint FXToolbarGrip::getDefaultHeight(FXint) { return isDoubleBar() ? GRIP_DOUBLE : GRIP_SINGLE; }

FXbool FXToolbarGrip::isHot() const { return isEnabled() && ((flags & FLAG_PRESSED) || underCursor()); }

// Repaints for a theme that tracks the pointer. Not while dragged: the
// grip looks hot throughout, and its bar's outline may lie over it.
void FXToolbarGrip::hotChanged() {
    if (flags & FLAG_PRESSED) return;
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->hotTracking(0)) update();
}

FXint FXToolbarGrip::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onEnter(sender, sel, ptr);
    hotChanged();
    return 1;
}

FXint FXToolbarGrip::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onLeave(sender, sel, ptr);
    hotChanged();
    return 1;
}

FXint FXToolbarGrip::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->drawToolbarGrip(dc, this)) return 1;
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    // The lines run along the longer side: upright in a horizontal bar,
    // lying in a vertical one.
    const FXbool upright = height >= width;
    const FXint across = upright ? width : height;
    const FXint thickness = isDoubleBar() ? GRIP_DOUBLE : GRIP_SINGLE;
    // Centres the lines: a double grip 11 pixels across starts at (11 - 7) / 2 = 2, with its lines
    // at 2 and 6.
    FXint at = (across - thickness) / 2;
    const FXint count = isDoubleBar() ? 2 : 1;
    for (FXint i = 0; i < count; ++i, at += 4) {
        if (upright) {
            // The order matters, since each fill covers part of the one before. Highlight and
            // shadow are 2 pixels wide and shifted by one, and the background then clears the
            // middle column between its end pixels, leaving an outline 3 pixels wide.
            dc.setForeground(hiliteColor);
            dc.fillRectangle(at, 0, 2, height - 1);
            dc.setForeground(shadowColor);
            dc.fillRectangle(at + 1, 1, 2, height - 1);
            dc.setForeground(backColor);
            dc.fillRectangle(at + 1, 1, 1, height - 2);
        } else {
            dc.setForeground(hiliteColor);
            dc.fillRectangle(0, at, width - 1, 2);
            dc.setForeground(shadowColor);
            dc.fillRectangle(1, at + 1, width - 1, 2);
            dc.setForeground(backColor);
            dc.fillRectangle(1, at + 1, width - 2, 1);
        }
    }
    return 1;
}

FXint FXToolbarGrip::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    // The grab keeps motion and release coming here after the pointer has left the narrow grip.
    grab();
    flags |= FLAG_PRESSED;
    if (target) target->handle(this, FXSEL(SEL_BEGINDRAG, message), ptr);
    return 1;
}

FXint FXToolbarGrip::onMotion(FXObject*, FXSelector, void* ptr) {
    if (!(flags & FLAG_PRESSED)) return 0;
    if (target) target->handle(this, FXSEL(SEL_DRAGGED, message), ptr);
    return 1;
}

FXint FXToolbarGrip::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!(flags & FLAG_PRESSED)) return 0;
    // Cleared before the target is told, so isHot() no longer counts the drag, and before
    // hotChanged(), which would otherwise skip the repaint.
    flags &= ~FLAG_PRESSED;
    ungrab();
    if (target) target->handle(this, FXSEL(SEL_ENDDRAG, message), ptr);
    hotChanged();
    return 1;
}

// A grab taken away mid-drag ends the drag here: later motion says
// nothing.
FXint FXToolbarGrip::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow::onUngrabbed(sender, sel, ptr);
    flags &= ~FLAG_PRESSED;
    hotChanged();
    return 1;
}

void FXToolbarGrip::setDoubleBar(FXbool dbl) {
    const FXuint opts = dbl ? (options | TOOLBARGRIP_DOUBLE) : (options & ~TOOLBARGRIP_DOUBLE);
    if (opts == options) return;
    options = opts;
    // The default size changes between 3 and 7 pixels, so the layout is affected too; the colour
    // setters need only a repaint.
    recalc();
    update();
}

void FXToolbarGrip::setHiliteColor(FXColor clr) {
    if (clr == hiliteColor) return;
    hiliteColor = clr;
    update();
}

void FXToolbarGrip::setShadowColor(FXColor clr) {
    if (clr == shadowColor) return;
    shadowColor = clr;
    update();
}

void FXToolbarGrip::save(FXStream& store) const {
    FXWindow::save(store);
    store << hiliteColor << shadowColor;
}

void FXToolbarGrip::load(FXStream& store) {
    FXWindow::load(store);
    // Must read in the order save() writes: the base window's part, then highlight, then shadow.
    store >> hiliteColor >> shadowColor;
}
