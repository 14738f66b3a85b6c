/*
 * Places and paints the items of one group of an icon list. The list asks getDefaultHeight for the
 * height at a given width and positions the group; layout then puts the children into cells whose
 * size comes from the list, so both methods must count rows and columns alike. Both reserve the
 * caption's band through captionBand. Painting covers only the background, caption and rule, since
 * the items paint themselves.
 */
#include "views/FXQIconGroup.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXRegion.h"
#include "views/FXQIconItem.h"
#include "views/FXQIconList.h"

#include <algorithm>

FXIMPLEMENT(FXQIconGroup, FXObject, NULL, 0)

FXQIconGroup::FXQIconGroup(FXQIconList* l, const void* k)
    : FXQBrowserViewGroup(l, k), font(l ? l->getCaptionFont() : nullptr) {}

FXQIconGroup::~FXQIconGroup() = default;

FXQIconList* FXQIconGroup::list() const { return static_cast<FXQIconList*>(getWindow()); }

// The text starts at y 2 and the rule lies at font height + 4, so a 15 px font gives a 27 px band
// with the rule at y 19. paintBackground depends on the same offsets.
FXint FXQIconGroup::captionBand() const {
    return caption.isEmpty() || !font ? 0 : font->getFontHeight() + 12;
}

void FXQIconGroup::create() {
    FXQBrowserViewGroup::create();
    if (font) font->create();
}

void FXQIconGroup::setCaption(const FXWString& text) {
    if (text == caption) return;
    caption = text;
    update();
}

void FXQIconGroup::setFont(FXFont* f) {
    if (f == font) return;
    font = f;
    recalc();
    update();
}

FXQTerminal* FXQIconGroup::hitTest(FXint px, FXint py) {
    for (FXQTerminal* child : children)
        if (child->contains(px, py)) return child;
    return nullptr;
}

void FXQIconGroup::recalc() {
    for (FXQTerminal* child : children) child->flags |= TERMINAL_NEEDLAYOUT;
    FXQBrowserViewGroup::recalc();
}

// A token value: layoutItems in the list gives each group the view's width without asking here.
FXint FXQIconGroup::getDefaultWidth() { return 1; }

FXint FXQIconGroup::getWidestItem() {
    FXint widest = 0;
    for (FXQTerminal* child : children) widest = std::max(widest, child->getDefaultWidth());
    return widest;
}

FXint FXQIconGroup::getDefaultHeight(FXint width) {
    FXQIconList* l = list();
    if (!l) return 0;
    const FXint cw = l->getItemWidth(), ch = l->getItemHeight();
    const FXint n = getNumChildren(), top = captionBand();
    FXint h = 0;
    switch (l->getViewStyle()) {
    case FXQIconList::STYLE_TILES:
    case FXQIconList::STYLE_LARGE_ICONS: {
        // Matches the wrap in layout, where k cells need 20 + k * (cw + 16) - 16 pixels, hence
        // width - 4. With 196 px tiles and width 860 this is 856 / 212 = 4 columns, so 10 items
        // take 3 rows. The fallback of 1 also keeps the next line from dividing by zero.
        const FXint columns = cw + CELL_GAP < width - 4 ? (width - 4) / (cw + CELL_GAP) : 1;
        h = (n + columns - 1) / columns * (ch + CELL_GAP) + top;
        break;
    }
    case FXQIconList::STYLE_LIST:
    case FXQIconList::STYLE_DETAILS: h = n * ch + top; break;
    default: break;
    }
    return caption.isEmpty() ? h : h + 4;
}

void FXQIconGroup::layout() {
    FXQIconList* l = list();
    if (l) {
        const FXint cw = l->getItemWidth(), ch = l->getItemHeight(), top = captionBand();
        FXint x = GRID_LEFT, y = top;
        switch (l->getViewStyle()) {
        case FXQIconList::STYLE_TILES:
        case FXQIconList::STYLE_LARGE_ICONS:
            for (FXQTerminal* child : children) {
                child->position(x, y, cw, ch);
                x += cw + CELL_GAP;
                // Tests the next cell, so the first one of a row is placed even in a group
                // narrower than a cell.
                if (width < x + cw) {
                    x = GRID_LEFT;
                    y += ch + CELL_GAP;
                }
            }
            break;
        case FXQIconList::STYLE_LIST:
            x = 0;
            for (FXQTerminal* child : children) {
                // getDefaultHeight reserves a row per item, so a second column starts only when
                // the group was given less height.
                if (y > height) {
                    x += cw + CELL_GAP;
                    y = top;
                }
                child->position(x, y, child->getDefaultWidth(), ch);
                y += ch;
            }
            break;
        case FXQIconList::STYLE_DETAILS:
            for (FXQTerminal* child : children) {
                child->position(0, y, cw, ch);
                y += ch;
            }
            break;
        default: break;
        }
    }
    flags &= ~TERMINAL_NEEDLAYOUT;
}

// Each channel runs in a straight line from (0, 0, 200) at x 0 to the background at RULE_LENGTH.
// On white, x 150 gives (127, 127, 227).
FXColor FXQIconGroup::ruleColor(FXint x, FXColor back) {
    const FXint r = FXint(FXREDVAL(back)), g = FXint(FXGREENVAL(back)), b = FXint(FXBLUEVAL(back));
    return FXRGB(x * r / RULE_LENGTH, x * g / RULE_LENGTH, (200 + x * (b - 200) / RULE_LENGTH) % 256);
}

void FXQIconGroup::paintBackground(FXDCWindow& dc, const FXQRect& r) {
    FXQIconList* l = list();
    if (!l) return;
    const FXColor back = l->getColor(FXQIconList::COLOR_BACK);
    const FXbool withPicture = l->hasOwnBackground();
    if (withPicture) {
        dc.setBackground(back);
        dc.setForeground(back);
        // The list draws its picture in window coordinates, so the origin is 0 during the call and
        // put back for the caption.
        FXQPoint p{r.x, r.y};
        toWindow(p);
        FXint ox, oy;
        dc.getOrigin(ox, oy);
        dc.setOrigin(0, 0);
        l->drawBackground(dc, FXQRect{p.x, p.y, r.w, r.h});
        dc.setOrigin(ox, oy);
    }
    // Holds what is not painted yet. Caption and rule take out their areas and the last fill
    // covers the rest, which avoids the flicker of erasing first.
    FXRegion left;
    dc.getClipRegion(left);
    const FXRegion base = left;
    if (!caption.isEmpty() && font) {
        dc.setBackground(back);
        dc.setForeground(l->getColor(FXQIconList::COLOR_CAPTION));
        dc.setTextFont(font);
        const FXint y = 2 + font->getFontAscent();
        if (withPicture)
            dc.drawText(GRID_LEFT, y, caption.getBuffer(), FXuint(caption.length()));
        else
            dc.drawImageText(GRID_LEFT, y, caption.getBuffer(), FXuint(caption.length()));
        left -= FXRegion(GRID_LEFT, 2, font->getTextWidth(caption), font->getFontHeight());
        const FXint ruleY = font->getFontHeight() + 4;
        for (FXint x = 0; x < width && x < RULE_LENGTH; ++x) {
            dc.setForeground(ruleColor(x, back));
            dc.drawPoint(x, ruleY);
        }
        left -= FXRegion(0, ruleY, RULE_LENGTH, 1);
    }
    if (!withPicture && !left.empty()) {
        dc.setForeground(back);
        dc.setClipRegion(left);
        const FXRectangle b = left.bounds();
        dc.fillRectangle(b.x, b.y, b.w, b.h);
        dc.setClipRegion(base);
    }
}
