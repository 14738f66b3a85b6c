// The XP look of a sunken text field: a one-pixel outline in place of the
// classic bevel.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXRectangle.h"
#include "toolkit/FXThemeXP.h"

namespace {

constexpr FXColor xp_field_outline = 0xffb99d7f;

}  // namespace

FXbool FXThemeXP::drawTextFieldFrame(FXDCWindow& dc, const FXRectangle& rect, FXTextField*) {
    dc.setForeground(xp_field_outline);
    dc.drawRectangle(rect.x, rect.y, rect.w - 1, rect.h - 1);
    return TRUE;
}
