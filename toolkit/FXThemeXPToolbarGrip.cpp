// The XP grip of a tool bar: rows of small raised dots along it, one row
// for a single grip and two for a double; hot, blue dots on a pale blue
// face.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fox/FXToolbarGrip.h"

namespace {

constexpr FXColor GRIP_FACE = 0xffeed2c1;
constexpr FXColor GRIP_HOT_DOT = 0xffc56a31;
constexpr FXint DOT = 2;   // a dot's side
constexpr FXint STEP = 4;  // from one dot to the next, along and across

}  // namespace

FXbool FXThemeXP::drawToolbarGrip(FXDCWindow& dc, FXToolbarGrip* grip) {
    const FXint w = grip->getWidth(), h = grip->getHeight();
    const FXbool hot = grip->isHot();
    dc.setForeground(hot ? GRIP_FACE : grip->getBackColor());
    dc.fillRectangle(0, 0, w, h);
    // The dots run along the longer side, centred across it.
    const FXbool upright = h >= w;
    const FXint along = upright ? h : w, across = upright ? w : h;
    const FXint rows = grip->isDoubleBar() ? 2 : 1;
    const FXint thickness = (rows - 1) * STEP + DOT + 1;
    const FXint first = (across - thickness) / 2;
    const FXint count = (along - 2) / STEP;
    const FXint start = (along - (count - 1) * STEP - DOT - 1) / 2;
    for (FXint r = 0; r < rows; ++r)
        for (FXint i = 0; i < count; ++i) {
            const FXint a = first + r * STEP, b = start + i * STEP;
            const FXint x = upright ? a : b, y = upright ? b : a;
            dc.setForeground(grip->getHiliteColor());
            dc.fillRectangle(x + 1, y + 1, DOT, DOT);
            dc.setForeground(hot ? GRIP_HOT_DOT : grip->getShadowColor());
            dc.fillRectangle(x, y, DOT, DOT);
        }
    return TRUE;
}
