/*
 * Draws a label's text in its own font, once in the text colour when enabled and twice, in light
 * and dark, when disabled.
 */
#include "toolkit/fxchecklabel.h"

#include "toolkit/FXDCWindow.h"
#include "toolkit/FXLabel.h"

FXbool fxdrawchecklabel(FXDCWindow& dc, FXLabel* button, const FXRectangle& clip) {
    const FXWString& text = button->getText();
    if (text.isEmpty()) return FALSE;
    const FXRectangle t = button->getTextRectangle();
    dc.setTextFont(button->getFont());
    if (!button->isEnabled()) {
        dc.setForeground(button->getHiliteColor());
        // The light copy, one pixel right and down, goes first; drawn second it would cover the
        // dark text where they overlap.
        button->drawLabel(dc, clip, text, button->getHotOffset(), t.x + 1, t.y + 1, t.w, t.h, TRUE);
        dc.setForeground(button->getShadowColor());
        button->drawLabel(dc, clip, text, button->getHotOffset(), t.x, t.y, t.w, t.h, TRUE);
    } else {
        dc.setForeground(button->getTextColor());
        button->drawLabel(dc, clip, text, button->getHotOffset(), t.x, t.y, t.w, t.h, TRUE);
        if (button->hasFocus()) button->drawFocusRectangle(dc, t.x - 1, t.y - 1, t.w + 2, t.h + 2);
    }
    return TRUE;
}
