/*
 * Sizes and draws the small button that opens an MDI child's window menu. Default size and
 * painting both use the icon's measures, or the glyph's when there is no icon, so the two stay in
 * step. Themed painting asks the theme first and falls back to the plain one.
 */
#include "toolkit/FXMDIWindowButton.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fxmditexts.h"

FXIMPLEMENT(FXMDIWindowButton, FXMenuButton, NULL, 0)

namespace {
// The glyph's size when the button has no icon.
constexpr FXint kGlyphWidth = 16, kGlyphHeight = 14;
}  // namespace

// The base constructor gets neither icon nor popup, and takes no target, so target and message are
// set in the body.
FXMDIWindowButton::FXMDIWindowButton(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                                     FXint w, FXint h)
    : FXMenuButton(p, FXWString(), NULL, NULL, opts, x, y, w, h, 0, 0, 0, 0) {
    setTipText(fxMDIText(MDI_TEXT_WINDOW_BUTTON_TIP));
    target = tgt;
    message = sel;
}

FXMDIChild* FXMDIWindowButton::getMDIChild() const { return dynamic_cast<FXMDIChild*>(getParent()); }

FXint FXMDIWindowButton::getDefaultWidth() {
    // With no icon, no pads and a border of 2 this gives 16 + 4 = 20.
    return (icon ? icon->getWidth() : kGlyphWidth) + padleft + padright + (border << 1);
}

FXint FXMDIWindowButton::getDefaultHeight(FXint) {
    return (icon ? icon->getHeight() : kGlyphHeight) + padtop + padbottom + (border << 1);
}

FXint FXMDIWindowButton::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    drawFrame(dc, 0, 0, width, height);
    const FXint iw = icon ? icon->getWidth() : kGlyphWidth;
    const FXint ih = icon ? icon->getHeight() : kGlyphHeight;
    // Centres the picture: an icon 16 wide in a button 20 wide starts at 2, or at 3 while posted.
    FXint x = (width - iw) / 2, y = (height - ih) / 2;
    if (state) {
        ++x;
        ++y;
    }
    if (icon) {
        dc.drawIcon(icon, x, y);
        return 1;
    }
    dc.setForeground(shadowColor);
    dc.drawLine(x, y, x + 15, y);
    dc.drawLine(x, y, x, y + 13);
    dc.drawLine(x, y + 12, x + 14, y + 12);
    dc.drawLine(x + 1, y + 4, x + 14, y + 4);
    dc.drawLine(x + 14, y, x + 14, y + 12);
    dc.setForeground(baseColor);
    dc.drawLine(x + 1, y + 1, x + 13, y + 1);
    dc.drawLine(x + 1, y + 1, x + 1, y + 11);
    dc.setForeground(textColor);
    dc.drawLine(x, y + 13, x + 16, y + 13);
    dc.drawLine(x + 15, y, x + 15, y + 13);
    dc.drawLine(x + 2, y + 2, x + 14, y + 2);
    dc.drawLine(x + 2, y + 3, x + 14, y + 3);
    dc.setForeground(hiliteColor);
    // Covers columns x + 2 to x + 13 and rows y + 5 to y + 11, just inside the lines above. The
    // three points that follow must come after the textColor line on row y + 3, which would cover
    // them.
    dc.fillRectangle(x + 2, y + 5, 12, 7);
    dc.drawPoint(x + 12, y + 3);
    dc.drawPoint(x + 10, y + 3);
    dc.drawPoint(x + 8, y + 3);
    return 1;
}

FXint FXMDIWindowButton::paintThemed(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->drawMDIWindowButton(dc, this)) return 1;
    return paint(dc, rect);
}
