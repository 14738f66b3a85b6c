// Check boxes and radio buttons under the XP look: the box is one frame of
// the radio or check sheet, chosen by the press, the pointer, the enabled
// state and whether the state is not off (unknown shows the checked
// frames); the text is drawn as the classic look draws it, and the
// background is filled only where neither lies.
#include "toolkit/FXThemeXP.h"

#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRegion.h"

namespace {

FXint boxFrame(const FXWindow* button, FXuchar checkState) {
    FXint state;
    if (button->getFlags() & FLAG_PRESSED)
        state = 2;
    else if (!button->isEnabled())
        state = 3;
    else if (button->underCursor())
        state = 1;
    else
        state = 0;
    return checkState ? state + 4 : state;
}

}  // namespace

FXbool FXThemeXP::drawCheck(FXDCWindow& dc, FXWindow* window, FXint kind, FXuchar checkState) {
    FXLabel* button = dynamic_cast<FXLabel*>(window);
    if (!button) return FALSE;
    const FXRectangle clip = dc.getClipRectangle();
    FXRegion uncovered(clip);
    const FXbool windowless = button->isWindowless();
    dc.setBackground(button->getBackColor());

    const FXRectangle box = button->getIconRectangle();
    FXImage* skin = skins[kind == 0 ? SKIN_RADIO : SKIN_CHECK];
    const FXBlendOptions blend{FXuchar(windowless ? 1 : 0), 0, 0, 0};
    dc.drawImageRectBlend(box, skin, 0, boxFrame(button, checkState) * box.h, blend);
    uncovered -= FXRegion(box);

    const FXWString& text = button->getText();
    const FXRectangle t = button->getTextRectangle();
    if (!text.isEmpty()) {
        dc.setTextFont(button->getFont());
        const FXint hot = button->getHotOffset();
        if (!button->isEnabled()) {
            dc.setForeground(button->getHiliteColor());
            button->drawLabel(dc, clip, text, hot, t.x + 1, t.y + 1, t.w, t.h, windowless);
            // The offset copy filled its background one pixel right and
            // down; the text rectangle's top row and left column, which
            // the fill below leaves out, are filled here.
            if (!windowless) {
                dc.setForeground(button->getBackColor());
                dc.drawLine(t.x, t.y, t.x + t.w, t.y);
                dc.drawLine(t.x, t.y, t.x, t.y + t.h);
            }
            dc.setForeground(button->getShadowColor());
            button->drawLabel(dc, clip, text, hot, t.x, t.y, t.w, t.h, TRUE);
        } else {
            dc.setForeground(button->getTextColor());
            button->drawLabel(dc, clip, text, hot, t.x, t.y, t.w, t.h, windowless);
        }
        uncovered -= FXRegion(t);
    }

    if (!windowless) {
        dc.setClipRegion(uncovered);
        dc.setForeground(button->getBackColor());
        dc.fillRectangle(clip.x, clip.y, clip.w, clip.h);
        dc.clearClipRectangle();
    }

    if (button->isEnabled() && button->hasFocus()) {
        FXRectangle focus = text.isEmpty() ? FXRectangle(box).grow(2) : FXRectangle(t).grow(1);
        focus *= clip;
        if (!focus.empty()) button->drawFocusRectangle(dc, focus.x, focus.y, focus.w, focus.h);
    }
    button->drawFrame(dc, 0, 0, button->getWidth(), button->getHeight());
    return TRUE;
}
