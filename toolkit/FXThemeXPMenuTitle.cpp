/*
 * Paints a menu title straight onto its window in one of three looks: disabled, active or plain.
 * The background is filled first, then comes the icon, then the text, which starts further right
 * when there is an icon. The looks share one text helper, which also underlines the hot character.
 */
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXMenuTitle.h"
#include "toolkit/FXThemeXP.h"

namespace {

constexpr FXColor TITLE_FACE = 0xffeed2c1;
constexpr FXColor TITLE_OUTLINE = 0xffc56a31;

void drawTitleText(FXDCWindow& dc, FXMenuTitle* title, FXint x, FXint y) {
    const FXWString& text = title->getText();
    dc.drawText(x, y, text.getBuffer(), FXuint(text.length()));
    const FXint hot = title->getHotOffset();
    // An offset that is negative or past the end draws no underline, which also keeps the width
    // measurements inside the text.
    if (hot >= 0 && hot < text.length()) {
        FXFont* font = title->getFont();
        dc.fillRectangle(x + font->getTextWidth(text.getBuffer(), FXuint(hot)), y + 1,
                         font->getTextWidth(text.getBuffer() + hot, 1), 1);
    }
}

}  // namespace

// A flat title: the highlighted one a pale blue face in a blue outline,
// a disabled one etched in that pale blue.
FXbool FXThemeXP::drawMenuTitle(FXDCWindow& dc, FXMenuTitle* title, const FXRectangle&) {
    const FXint w = title->getWidth(), h = title->getHeight();
    FXFont* font = title->getFont();
    FXIcon* icon = title->getIcon();
    dc.setTextFont(font);
    FXint tx = 6;
    const FXint ty = (h - font->getFontHeight()) / 2 + font->getFontAscent();
    const FXbool hasText = !title->getText().isEmpty();
    if (!title->isEnabled()) {
        dc.setForeground(title->getBackColor());
        dc.fillRectangle(0, 0, w, h);
        if (icon) {
            dc.drawIconSunken(icon, 6, (h - icon->getHeight()) / 2);
            // This leaves 6 pixels before the icon and 5 after it, so a 16-pixel icon puts the
            // text at 27.
            tx = icon->getWidth() + 11;
        }
        if (hasText) {
            dc.setForeground(title->getHiliteColor());
            // The highlight copy goes first, so the text drawn next covers all but its lower right
            // edges.
            drawTitleText(dc, title, tx + 1, ty + 1);
            dc.setForeground(TITLE_FACE);
            drawTitleText(dc, title, tx, ty);
        }
        return TRUE;
    }
    const FXbool active = (title->getFlags() & FLAG_ACTIVE) != 0;
    if (active) {
        dc.setForeground(TITLE_FACE);
        // The face stays inside the outline: a 60 x 20 title fills 58 x 18.
        dc.fillRectangle(1, 1, w - 2, h - 2);
        dc.setForeground(TITLE_OUTLINE);
        dc.drawRectangle(0, 0, w - 1, h - 1);
    } else {
        dc.setForeground(title->getBackColor());
        dc.fillRectangle(0, 0, w, h);
    }
    if (icon) {
        dc.drawIcon(icon, 6, (h - icon->getHeight()) / 2);
        tx = icon->getWidth() + 11;
    }
    if (hasText) {
        dc.setForeground(active ? title->getSelTextColor() : title->getTextColor());
        drawTitleText(dc, title, tx, ty);
    }
    return TRUE;
}
