// The XP look of MDI children: title height and border, the rounded top
// corners, the skinned title bar and border, the layout of the title
// buttons, and the skinned title buttons.
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXMDIButton.h"
#include "toolkit/FXMDIChild.h"
#include "toolkit/FXMDIWindowButton.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxskin.h"

#include <algorithm>

namespace {

constexpr FXColor kTitleShadow = 0xffb42814;
constexpr FXint kBorder = 5;
// Space between neighbouring title buttons. layoutMDIChild steps by it and drawMDIChild reserves
// room for the title text with it, so both must use the same value.
constexpr FXint kButtonGap = 3;

FXRectangle rect(FXint x, FXint y, FXint w, FXint h) {
    return FXRectangle(FXshort(x), FXshort(y), FXshort(w), FXshort(h));
}

}  // namespace

// Each title sheet holds two frames, active above inactive, so a bar is half a sheet high. The
// small title grows to fit its font: a 32-pixel sheet gives 16, and a font 18 high raises that to
// 20.
FXbool FXThemeXP::getMDITitleHeight(FXMDIChild* child, FXint& height) {
    const FXuint opts = child->getOptions();
    if (!(opts & DECOR_TITLE)) {
        height = (opts & DECOR_BORDER) ? 2 : 0;
    } else if (opts & DECOR_SMALLTITLE) {
        height = skins[SKIN_MDI_SMALL_TITLE]->getHeight() / 2;
        if (FXFont* font = child->getFont()) height = std::max(height, font->getFontHeight() + 2);
    } else if (opts & (MDI_TOPMAXIMIZED | MDI_MINIMIZED)) {
        height = skins[SKIN_MDI_TITLE_MAXIMIZED]->getHeight() / 2;
    } else {
        height = skins[SKIN_MDI_TITLE]->getHeight() / 2;
    }
    return TRUE;
}

FXbool FXThemeXP::getMDIBorderWidth(FXMDIChild* child, FXint& width) {
    width = (child->getOptions() & DECOR_BORDER) ? kBorder : 0;
    return TRUE;
}

FXbool FXThemeXP::getMDIButtonWidth(FXMDIDeleteButton* button, FXint& width) {
    FXMDIChild* child = button->getMDIChild();
    const FXbool small = child && (child->getOptions() & DECOR_SMALLTITLE);
    width = skins[small ? SKIN_MDI_SMALL_CLOSE : SKIN_MDI_CLOSE]->getWidth();
    return TRUE;
}

// Square buttons: the height is the sheet's width too.
FXbool FXThemeXP::getMDIButtonHeight(FXMDIDeleteButton* button, FXint& height) {
    return getMDIButtonWidth(button, height);
}

FXbool FXThemeXP::getMDIShape(FXMDIChild* child, FXRegion& shape) {
    const FXint w = child->getWidth(), h = child->getHeight();
    // The top corners are cut only when DECOR_TITLE is the one bit set among those the mask picks;
    // any other mix gives the plain rectangle. The strips narrow the first five rows by 5, 3, 2, 1
    // and 1 pixels a side, so at a width of 100 row 0 keeps x 5 to 94.
    if ((child->getOptions() & 0x1020700) == DECOR_TITLE) {
        shape = FXRegion(5, 0, w - 10, 1);
        shape += FXRegion(3, 1, w - 6, 1);
        shape += FXRegion(2, 2, w - 4, 1);
        shape += FXRegion(1, 3, w - 2, 2);
        shape += FXRegion(0, 5, w, h - 5);
    } else {
        shape = FXRegion(0, 0, w, h);
    }
    return TRUE;
}

FXbool FXThemeXP::drawMDIChild(FXDCWindow& dc, FXMDIChild* child) {
    const FXuint opts = child->getOptions();
    if (opts & MDI_MAXIMIZED) return TRUE;
    const FXint w = child->getWidth(), h = child->getHeight();
    const FXbool active = child->isActive();
    FXint th = 0;
    if (opts & DECOR_TITLE) {
        getMDITitleHeight(child, th);
        if (w > 0 && th > 0) {
            // The bar is composed off screen and copied in one step, so skin and text appear
            // together. The inner block ends the image's drawing context before the image is read.
            FXImage bar(app, NULL, 0, w, th);
            bar.create();
            {
                FXDCWindow bdc(&bar);
                bdc.setBackground(child->getBackColor());
                FXImage* skin = (opts & DECOR_SMALLTITLE)                         ? skins[SKIN_MDI_SMALL_TITLE]
                                : (opts & (MDI_TOPMAXIMIZED | MDI_MINIMIZED))     ? skins[SKIN_MDI_TITLE_MAXIMIZED]
                                                                                   : skins[SKIN_MDI_TITLE];
                const FXint half = skin->getHeight() / 2;
                fxdrawskin(bdc, rect(0, 0, w, th), skin, rect(0, active ? 0 : half, skin->getWidth(), half), SKIN_ALL);
                FXFont* font = child->getFont();
                const FXWString& title = child->getTitle();
                if (!title.isEmpty() && font) {
                    FXint x = 10;
                    if (opts & DECOR_MENU) x += child->getWindowButton()->getDefaultWidth() + 5;
                    // drawText takes the baseline, hence the ascent: with th 26, a font 16 high
                    // and an ascent of 13, y is 5 + 13 = 18.
                    const FXint y = (th - font->getFontHeight()) / 2 + font->getFontAscent();
                    FXint room = w - x - 5;
                    const FXint cw = child->getDeleteButton()->getDefaultWidth() + kButtonGap;
                    if (opts & DECOR_CLOSE) room -= cw;
                    // Either bit reserves two slots. With w 300, a 16-pixel menu button and
                    // 21-pixel title buttons, x is 31 and room starts at 264; the close button
                    // leaves 240 and these two slots 192.
                    if (opts & (DECOR_MINIMIZE | DECOR_MAXIMIZE)) room -= 2 * cw;
                    if (room > 0) {
                        const FXWString shown = fxtruncatetext(title, font, room, TRUE);
                        bdc.setTextFont(font);
                        bdc.setForeground(kTitleShadow);
                        // The shadow goes first, one pixel right and down, so that the title
                        // itself lies on top of it.
                        bdc.drawText(x + 1, y + 1, shown.getBuffer(), FXuint(shown.length()));
                        bdc.setForeground(child->getTitleColor());
                        bdc.drawText(x, y, shown.getBuffer(), FXuint(shown.length()));
                    }
                }
            }
            dc.drawImage(&bar, 0, 0);
        }
    }
    if ((opts & (DECOR_BORDER | MDI_MINIMIZED | MDI_MAXIMIZED)) == DECOR_BORDER) {
        FXImage* skin = skins[SKIN_MDI_BORDER];
        const FXint half = skin->getHeight() / 2;
        // The sides start 15 rows above the title's lower edge and so run over the bar drawn
        // before: with th 26 and h 200 they span y 11 to 199. The top edge is left out.
        fxdrawskin(dc, rect(0, th - 15, w, h - th + 15), skin, rect(0, active ? 0 : half, skin->getWidth(), half),
                   SKIN_LEFT | SKIN_RIGHT | SKIN_BOTTOM);
    }
    return TRUE;
}

FXbool FXThemeXP::layoutMDIChild(FXMDIChild* child) {
    const FXuint opts = child->getOptions();
    const FXint w = child->getWidth(), h = child->getHeight();
    FXint th = 0, bw = 0, bh = 0, border = 0;
    if (opts & DECOR_TITLE) getMDITitleHeight(child, th);
    getMDIButtonWidth(child->getDeleteButton(), bw);
    getMDIButtonHeight(child->getDeleteButton(), bh);
    getMDIBorderWidth(child, border);
    // x is the left edge of the next button and moves leftwards, so the place calls below must run
    // from the rightmost button to the leftmost. With w 300, border 5 and 21-pixel buttons it goes
    // 274, 250, 226; without a border the first button keeps 2 pixels from the edge.
    FXint x = w - border - bw - (border == 0 ? 2 : 0);
    const FXint y = (th - bh) / 2;
    FXWindow* wb = child->getWindowButton();
    if ((opts & DECOR_MENU) && !(opts & MDI_MAXIMIZED)) {
        wb->show();
        const FXint ww = wb->getDefaultWidth(), wh = wb->getDefaultHeight();
        wb->position(border + 5, (th - wh) / 2, ww, wh);
    } else {
        wb->hide();
    }
    auto place = [&](FXWindow* b, FXbool advance = TRUE) {
        b->position(x, y, bw, bh);
        if (advance) x -= bw + kButtonGap;
    };
    FXWindow* content = child->contentWindow();
    if (opts & MDI_TOPMAXIMIZED) {
        if (opts & DECOR_CLOSE) place(child->getDeleteButton());
        if (opts & (DECOR_MINIMIZE | DECOR_MAXIMIZE)) place(child->getRestoreButton());
        if (opts & DECOR_MINIMIZE) place(child->getMinimizeButton(), FALSE);
        if (content) content->position(0, th, w, h - th);
    } else if (opts & MDI_MAXIMIZED) {
        if (content) content->position(0, 0, w, h);
    } else if (opts & MDI_MINIMIZED) {
        if (opts & DECOR_CLOSE) place(child->getDeleteButton());
        if (opts & DECOR_MAXIMIZE) place(child->getMaximizeButton());
        if (opts & (DECOR_MINIMIZE | DECOR_MAXIMIZE)) place(child->getRestoreButton());
        if (content) {
            content->position(0, 0, 0, 0);
            content->hide();
        }
        // Returning here keeps the raise and show at the end from bringing the hidden content
        // back.
        return TRUE;
    } else {
        if (opts & DECOR_CLOSE) place(child->getDeleteButton());
        if (opts & DECOR_MAXIMIZE) place(child->getMaximizeButton());
        if (opts & DECOR_MINIMIZE) place(child->getMinimizeButton());
        // The title bounds the content at the top and the border on the other sides: a 300 x 200
        // child with th 26 and border 5 leaves it 290 x 169.
        if (content) content->position(border, th, w - 2 * border, h - th - border);
    }
    if (content) {
        content->raise();
        content->show();
    }
    return TRUE;
}

FXbool FXThemeXP::drawMDIButton(FXDCWindow& dc, FXWindow* button, FXint kind) {
    // The cast is unchecked, so callers must pass an FXButton.
    FXButton* b = static_cast<FXButton*>(button);
    FXMDIChild* child = dynamic_cast<FXMDIChild*>(button->getParent());
    const FXbool small = child && (child->getOptions() & DECOR_SMALLTITLE);
    if (small && kind == MDI_BUTTON_RESTORE) {
        // The small set has no restore sheet: the plain restore look.
        FXRectangle all = rect(0, 0, button->getWidth(), button->getHeight());
        return b->paint(dc, all);
    }
    FXint state;
    if (b->getState() == FXButton::STATE_DOWN)
        state = 2;
    else if (!b->isEnabled())
        state = 3;
    else if (b->underCursor())
        state = 1;
    else
        state = 0;
    // The four frames of an inactive child follow the four of an active one. A hovered button in
    // an inactive child takes frame 1 + 4 = 5, which on a 168-pixel sheet starts at 5 * 21 = 105.
    if (child && !child->isActive()) state += 4;
    // kind counts sheets from the close button, so its values must follow the table's order. After
    // the small minimize sheet comes the drag corner at 26, so a small restore button must have
    // returned before this.
    FXImage* sheet = skins[(small ? SKIN_MDI_SMALL_CLOSE : SKIN_MDI_CLOSE) + kind];
    const FXint fh = sheet->getHeight() / 8;
    dc.drawImage(rect(0, 0, button->getWidth(), button->getHeight()), sheet, 0, state * fh);
    return TRUE;
}

FXbool FXThemeXP::drawMDIWindowButton(FXDCWindow& dc, FXMDIWindowButton* button) {
    FXIcon* icon = button->getIcon();
    if (!icon) return FALSE;
    FXMDIChild* child = button->getMDIChild();
    FXImage* skin = skins[SKIN_MDI_TITLE];
    // The button's own position is the source offset, which puts the piece of title skin from that
    // same place behind the icon. For an inactive child, a button at y 5 on a 52-pixel sheet reads
    // from 5 + 26 = 31.
    const FXint sy = button->getY() + ((child && !child->isActive()) ? skin->getHeight() / 2 : 0);
    dc.drawImage(rect(0, 0, button->getWidth(), button->getHeight()), skin, button->getX(), sy);
    dc.drawIcon(icon, 0, 0);
    return TRUE;
}
