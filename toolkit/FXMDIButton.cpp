/*
 * Sizes and paints the small buttons of an MDI child's title bar. A shared base draws background,
 * frame and pressed shift, then calls the derived class for the glyph in the colour it has just
 * set; themed painting hands the theme a kind number instead. The constructors differ in the text
 * they fetch, and the rest of the push button's behaviour comes from FXButton.
 */
#include "toolkit/FXMDIButton.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fxmditexts.h"

// None of the four brings a message map, so their messages are handled by FXButton's.
FXIMPLEMENT(FXMDIDeleteButton, FXButton, NULL, 0)
FXIMPLEMENT(FXMDIMaximizeButton, FXButton, NULL, 0)
FXIMPLEMENT(FXMDIMinimizeButton, FXButton, NULL, 0)
FXIMPLEMENT(FXMDIRestoreButton, FXButton, NULL, 0)

FXMDITitleButton::FXMDITitleButton(FXComposite* p, const FXWString& text, FXObject* tgt, FXSelector sel, FXuint opts,
                                   FXint x, FXint y, FXint w, FXint h)
    : FXButton(p, text, NULL, tgt, sel, opts, x, y, w, h, 3, 3, 2, 2) {}

// With pads of 3 and 3 and a border of 2 the width is 3 + 3 + 4 + 8 = 18.
FXint FXMDITitleButton::getDefaultWidth() { return padleft + padright + (border << 1) + 8; }
// With pads of 2 and 2 and a border of 2 the height is 2 + 2 + 4 + 8 = 16.
FXint FXMDITitleButton::getDefaultHeight(FXint) { return padtop + padbottom + (border << 1) + 8; }

// The cast is checked at run time, so a button with another kind of parent gets NULL.
FXMDIChild* FXMDITitleButton::getMDIChild() const { return dynamic_cast<FXMDIChild*>(getParent()); }

// The background is filled within rect, then the frame is drawn over it around the whole button. A
// button 18 wide puts the glyph at (18 - 8) / 2 = 5, or at 6 in any state but STATE_UP.
FXint FXMDITitleButton::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    FXint x0 = (width - 8) / 2, y0 = (height - 8) / 2;
    if (state == STATE_UP) {
        drawRaisedRectangle(dc, 0, 0, width, height);
    } else {
        drawSunkenRectangle(dc, 0, 0, width, height);
        ++x0;
        ++y0;
    }
    // The colour must be set after the frame and before the glyph, because drawGlyph() draws in
    // whatever the foreground is.
    dc.setForeground(isEnabled() ? textColor : shadowColor);
    drawGlyph(dc, x0, y0);
    return 1;
}

FXint FXMDITitleButton::paintThemed(FXDCWindow& dc, FXRectangle&) {
    // Whatever the theme answers, nothing else is drawn.
    if (FXTheme* theme = getApp()->getTheme()) theme->drawMDIButton(dc, this, kind());
    return 1;
}

FXMDIDeleteButton::FXMDIDeleteButton(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                                     FXint w, FXint h)
    : FXMDITitleButton(p, fxMDIText(MDI_TEXT_CLOSE_BUTTON), tgt, sel, opts, x, y, w, h) {}

// FXMDIChild::layout() gives this button's size to the other title buttons as well, so a theme
// that answers here sizes the whole row.
FXint FXMDIDeleteButton::getDefaultWidth() {
    FXint w = 0;
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->getMDIButtonWidth(this, w)) return w;
    return FXMDITitleButton::getDefaultWidth();
}

FXint FXMDIDeleteButton::getDefaultHeight(FXint width) {
    FXint h = 0;
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->getMDIButtonHeight(this, h)) return h;
    return FXMDITitleButton::getDefaultHeight(width);
}

// Each diagonal is three lines side by side, one pixel apart, which makes the strokes of the cross
// thick.
void FXMDIDeleteButton::drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) {
    dc.drawLine(x0, y0, x0 + 8, y0 + 8);
    dc.drawLine(x0 + 1, y0, x0 + 8, y0 + 7);
    dc.drawLine(x0, y0 + 1, x0 + 7, y0 + 8);
    dc.drawLine(x0 + 8, y0, x0, y0 + 8);
    dc.drawLine(x0 + 8, y0 + 1, x0 + 1, y0 + 8);
    dc.drawLine(x0 + 7, y0, x0, y0 + 7);
}

FXMDIMaximizeButton::FXMDIMaximizeButton(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                                         FXint y, FXint w, FXint h)
    : FXMDITitleButton(p, fxMDIText(MDI_TEXT_MAXIMIZE_BUTTON), tgt, sel, opts, x, y, w, h) {}

// The bar two pixels high thickens the top edge of the outline, like a window's title.
void FXMDIMaximizeButton::drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) {
    dc.fillRectangle(x0, y0, 8, 2);
    dc.drawRectangle(x0, y0, 8, 8);
}

FXMDIMinimizeButton::FXMDIMinimizeButton(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                                         FXint y, FXint w, FXint h)
    : FXMDITitleButton(p, fxMDIText(MDI_TEXT_MINIMIZE_BUTTON), tgt, sel, opts, x, y, w, h) {}

// The bar fills the bottom two rows, 6 and 7, of the 8 x 8 glyph.
void FXMDIMinimizeButton::drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) { dc.fillRectangle(x0, y0 + 6, 8, 2); }

FXMDIRestoreButton::FXMDIRestoreButton(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x,
                                       FXint y, FXint w, FXint h)
    : FXMDITitleButton(p, fxMDIText(MDI_TEXT_RESTORE_BUTTON), tgt, sel, opts, x, y, w, h) {}

void FXMDIRestoreButton::drawGlyph(FXDCWindow& dc, FXint x0, FXint y0) {
    // The glyph colour is kept because the front window's area is first cleared with the
    // background colour, to hide the part of the back window under it. Without setting it again
    // the front window would not show.
    const FXColor glyph = dc.getForeground();
    // The back window, then the front one over it.
    dc.fillRectangle(x0 + 3, y0, 6, 2);
    dc.drawRectangle(x0 + 3, y0, 6, 5);
    dc.setForeground(backColor);
    dc.fillRectangle(x0, y0 + 3, 6, 5);
    dc.setForeground(glyph);
    dc.fillRectangle(x0, y0 + 3, 6, 2);
    dc.drawRectangle(x0, y0 + 3, 6, 5);
}
