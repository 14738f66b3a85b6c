// The XP outline of a combo box or a spinner: a thin blue line round the
// back colour, or round the base colour in the shadow colour when disabled.
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXPacker.h"
#include "toolkit/FXThemeXP.h"

namespace {

constexpr FXColor kOutline = 0xffb99d7f;

}  // namespace

FXbool FXThemeXP::drawComboFrame(FXDCWindow& dc, FXWindow* box) {
    const FXint w = box->getWidth(), h = box->getHeight();
    // Combo boxes and spinners are packers; another window takes the
    // application's colours.
    const FXPacker* packer = dynamic_cast<const FXPacker*>(box);
    const FXColor base = packer ? packer->getBaseColor() : app->getBaseColor();
    const FXColor shadow = packer ? packer->getShadowColor() : app->getShadowColor();
    const FXbool enabled = box->isEnabled();
    dc.setForeground(enabled ? kOutline : shadow);
    dc.drawRectangle(0, 0, w - 1, h - 1);
    // The whole inside of the outline: the screen keeps no background of
    // its own, so a row or column left out would show stale pixels.
    dc.setForeground(enabled ? box->getBackColor() : base);
    dc.fillRectangle(1, 1, w - 2, h - 2);
    return TRUE;
}
