/*
 * Gives the fallback answers of a theme that draws nothing itself, so a derived theme overrides
 * just the parts it wants to paint or measure and the rest falls through to the widget. The base
 * keeps no state, and its operations can be called in any order.
 */
#include "toolkit/FXTheme.h"

// Null unless someone sets it, so by default no replacement maker is in force.
FXThemeMaker fxThemeXPMaker = nullptr;

FXTheme::~FXTheme() = default;

// Empty rather than pure, so a theme without images need not override either of the pair.
void FXTheme::createImages() {}
void FXTheme::destroyImages() {}
// The reference is left unwritten on FALSE, so the caller's colour keeps its value. The measuring
// operations below that answer FALSE treat their output the same way.
FXbool FXTheme::getColor(FXColor&, FXint) { return FALSE; }
FXbool FXTheme::drawHeader(FXDCWindow&, FXHeader*) { return FALSE; }
FXbool FXTheme::getMDITitleHeight(FXMDIChild*, FXint&) { return FALSE; }
FXbool FXTheme::getMDIBorderWidth(FXMDIChild*, FXint&) { return FALSE; }
FXbool FXTheme::getMDIShape(FXMDIChild*, FXRegion&) { return FALSE; }
FXbool FXTheme::drawMDIChild(FXDCWindow&, FXMDIChild*) { return FALSE; }
FXbool FXTheme::layoutMDIChild(FXMDIChild*) { return FALSE; }
FXbool FXTheme::getMDIButtonWidth(FXMDIDeleteButton*, FXint&) { return FALSE; }
FXbool FXTheme::getMDIButtonHeight(FXMDIDeleteButton*, FXint&) { return FALSE; }
FXbool FXTheme::drawMDIButton(FXDCWindow&, FXWindow*, FXint) { return FALSE; }
FXbool FXTheme::drawMDIWindowButton(FXDCWindow&, FXMDIWindowButton*) { return FALSE; }
FXbool FXTheme::getCheckSize(FXint&, FXint) { return FALSE; }
FXbool FXTheme::drawCheck(FXDCWindow&, FXWindow*, FXint, FXuchar) { return FALSE; }
// Writes width before answering TRUE, so the caller can use it at once; an override that answers
// TRUE should fill it in too.
FXbool FXTheme::getScrollbarWidth(FXint& width) {
    width = 15;
    return TRUE;
}
FXbool FXTheme::drawScrollbar(FXDCWindow&, FXWindow*, FXuchar, FXint, FXint) { return FALSE; }
FXbool FXTheme::drawDesktop(FXDCWindow&, FXRootMDIClient*) { return FALSE; }
FXbool FXTheme::drawDragCorner(FXDCWindow&, FXDragCorner*) { return FALSE; }
FXbool FXTheme::drawProgressBar(FXDCWindow&, FXProgressBar*) { return FALSE; }
FXbool FXTheme::updateProgress(FXProgressBar*, FXuint, FXuint) { return FALSE; }
FXbool FXTheme::drawTextFieldFrame(FXDCWindow&, const FXRectangle&, FXTextField*) { return FALSE; }
FXbool FXTheme::drawMenuButton(FXDCWindow&, FXMenuButton*) { return FALSE; }
FXbool FXTheme::drawComboFrame(FXDCWindow&, FXWindow*) { return FALSE; }
FXbool FXTheme::drawSlider(FXDCWindow&, const FXRectangle&, FXSlider*) { return FALSE; }
FXbool FXTheme::drawFrame(FXDCWindow&, FXint, FXint, FXint, FXint) { return FALSE; }
FXbool FXTheme::hotTracking(FXint) { return FALSE; }
FXbool FXTheme::drawMenuTitle(FXDCWindow&, FXMenuTitle*, const FXRectangle&) { return FALSE; }
FXbool FXTheme::drawToolbarGrip(FXDCWindow&, FXToolbarGrip*) { return FALSE; }
