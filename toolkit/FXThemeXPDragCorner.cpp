// The XP grip of a drag corner: the left half of its skin, centred. A
// corner with its own window fills the rest with its back colour; a
// windowless one blends the skin onto what its parent drew.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXDragCorner.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXThemeXP.h"

namespace {

constexpr FXint GRIP_WIDTH = 16;
constexpr FXint GRIP_HEIGHT = 17;

}  // namespace

FXbool FXThemeXP::drawDragCorner(FXDCWindow& dc, FXDragCorner* corner) {
    const FXint w = corner->getWidth(), h = corner->getHeight();
    const FXRectangle grip(FXshort((w - GRIP_WIDTH) / 2), FXshort((h - GRIP_HEIGHT) / 2), GRIP_WIDTH, GRIP_HEIGHT);
    FXImage* skin = skins[SKIN_DRAG_CORNER];
    const FXuint opts = skin->getOptions();
    const FXbool windowless = corner->isWindowless();
    FXRegion rest;
    if (!windowless) {
        dc.getClipRegion(rest);
        dc.setBackground(corner->getBackColor());
        if (!(opts & IMAGE_OPAQUE)) skin->setOptions(opts | IMAGE_OPAQUE);
    } else if (opts & IMAGE_OPAQUE) {
        skin->setOptions(opts & ~FXuint(IMAGE_OPAQUE));
    }
    dc.drawImage(grip, skin, 0, 0);
    if (!windowless) {
        rest -= FXRegion(grip);
        dc.setClipRegion(rest);
        dc.setForeground(corner->getBackColor());
        dc.fillRectangle(0, 0, w, h);
    }
    return TRUE;
}
