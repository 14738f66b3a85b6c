/*
 * Binds the toolkit's 32-bit bar to the message map of its template base, which does all the work,
 * and implements the corner, which just fills the damaged rectangle with the base colour.
 */
#include "toolkit/FXScrollbar.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"

FXIMPLEMENT(FXScrollbar, FXWindow, FXScrollbar::messageMap, ARRAYNUMBER(FXScrollbar::messageMap))

FXScrollbar::FXScrollbar(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                         FXint h)
    : FXScrollbarBase(p, tgt, sel, opts, x, y, w, h) {}

FXScrollbar::~FXScrollbar() {}

FXIMPLEMENT(FXScrollCorner, FXWindow, NULL, 0)

FXScrollCorner::FXScrollCorner() { flags |= FLAG_SHOWN | FLAG_ENABLED; }

FXScrollCorner::FXScrollCorner(FXComposite* p) : FXWindow(p, 0, 0, 0, 0, 0) {
    flags |= FLAG_SHOWN | FLAG_ENABLED;
    backColor = getApp()->getBaseColor();
}

FXScrollCorner::~FXScrollCorner() {}

FXint FXScrollCorner::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    return 1;
}

// Both calls are empty, so they leave the enabled flag as the constructor set it.
void FXScrollCorner::enable() {}
void FXScrollCorner::disable() {}
