#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXMenuButton.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxskin.h"

namespace {

constexpr FXint BUTTON_FRAME_HEIGHT = 16;
constexpr FXint ARROW_SIZE = 10;
constexpr FXint ARROW_DOWN_FRAMES = 4;  // down arrows follow the four up arrows

}  // namespace

// The skinned drop-down button of a combo box: posted, disabled, hot or
// normal frame, a down arrow in the middle, no label.
FXbool FXThemeXP::drawMenuButton(FXDCWindow& dc, FXMenuButton* button) {
    const FXint w = button->getWidth(), h = button->getHeight();
    FXint state = 0;
    if (button->getState())
        state = 2;
    else if (!button->isEnabled())
        state = 3;
    else if (button->underCursor())
        state = 1;
    FXImage* skin = skins[SKIN_MENU_BUTTON];
    fxdrawskin(dc, FXRectangle(0, 0, FXshort(w), FXshort(h)), skin,
               FXRectangle(0, FXshort(state * BUTTON_FRAME_HEIGHT), FXshort(skin->getWidth()),
                           FXshort(BUTTON_FRAME_HEIGHT)),
               SKIN_ALL);
    dc.drawImage(FXRectangle(FXshort((w - ARROW_SIZE) / 2), FXshort((h - ARROW_SIZE + 1) / 2), ARROW_SIZE, ARROW_SIZE),
                 skins[SKIN_ARROWS], 0, (ARROW_DOWN_FRAMES + state) * ARROW_SIZE);
    return TRUE;
}
