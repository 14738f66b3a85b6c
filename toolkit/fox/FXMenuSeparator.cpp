/*
 * Draws the etched line as two one-pixel rows, shadow above highlight, over a filled background.
 * Colours come from the application at construction, can be changed by the setters, and travel
 * with the window through save and load.
 */
#include "toolkit/fox/FXMenuSeparator.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXComposite.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/fox/FXStream.h"

FXDEFMAP(FXMenuSeparator) FXMenuSeparatorMap[] = {
    FXMAPFUNC(SEL_ACTIVATE, 0, FXMenuSeparator::onActivate),
};

FXIMPLEMENT(FXMenuSeparator, FXWindow, FXMenuSeparatorMap, ARRAYNUMBER(FXMenuSeparatorMap))

FXMenuSeparator::FXMenuSeparator() : hiliteColor(0), shadowColor(0) {}

FXMenuSeparator::FXMenuSeparator(FXComposite* p, FXuint opts)
    : FXWindow(p, opts, 0, 0, 0, 0),
      hiliteColor(getApp()->getHiliteColor()),
      shadowColor(getApp()->getShadowColor()) {
    flags |= FLAG_SHOWN;
    backColor = getApp()->getBaseColor();
}

FXint FXMenuSeparator::getDefaultWidth() { return 1; }

// One row for each of the two lines that paint draws at y 0 and y 1.
FXint FXMenuSeparator::getDefaultHeight(FXint) { return 2; }

FXint FXMenuSeparator::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    dc.setForeground(shadowColor);
    // Both rows start at x 1, so the leftmost column keeps the background colour.
    dc.fillRectangle(1, 0, width - 1, 1);
    dc.setForeground(hiliteColor);
    dc.fillRectangle(1, 1, width - 1, 1);
    return 1;
}

void FXMenuSeparator::setHiliteColor(FXColor clr) {
    // An unchanged colour asks for no repaint.
    if (clr == hiliteColor) return;
    hiliteColor = clr;
    update();
}

void FXMenuSeparator::setShadowColor(FXColor clr) {
    if (clr == shadowColor) return;
    shadowColor = clr;
    update();
}

// Returning 0 reports the activation as not handled.
FXint FXMenuSeparator::onActivate(FXObject*, FXSelector, void*) { return 0; }

void FXMenuSeparator::save(FXStream& store) const {
    FXWindow::save(store);
    // load must read the two colours in this same order, after the base class's part.
    store << hiliteColor << shadowColor;
}

void FXMenuSeparator::load(FXStream& store) {
    FXWindow::load(store);
    store >> hiliteColor >> shadowColor;
}
