// The XP desktop: the logo in the bottom right corner on the back colour.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXMDIClient.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXThemeXP.h"

FXbool FXThemeXP::drawDesktop(FXDCWindow& dc, FXRootMDIClient* desktop) {
    const FXint w = desktop->getWidth(), h = desktop->getHeight();
    FXImage* logo = skins[SKIN_LOGO];
    const FXint lw = logo->getWidth(), lh = logo->getHeight();
    // The logo keeps 10 pixels from the right and bottom edges: on an 800 x 600 desktop a 200 x
    // 100 logo goes to 590, 490.
    const FXint lx = w - lw - 10, ly = h - lh - 10;
    FXRectangle clip;
    dc.getClipRectangle(clip);
    dc.setBackground(desktop->getBackColor());
    dc.drawImage(logo, lx, ly);
    FXRegion rest(clip);
    // The logo's rectangle is already painted, back colour included, so the fill must leave it out
    // or it would cover the logo.
    rest -= FXRegion(lx, ly, lw, lh);
    dc.setForeground(desktop->getBackColor());
    dc.setClipRegion(rest);
    dc.fillRectangle(clip.x, clip.y, clip.w, clip.h);
    dc.clearClipRectangle();
    return TRUE;
}
