/*
 * Draws one caption of a header bar and measures the room it takes. An item holds no link to its
 * bar, so draw and the measuring methods get the bar passed in and read its font, colours, pads,
 * border and style. Along the bar the stored size decides; across it the icon and caption do. The
 * setters change a field and nothing else, which leaves laying out and repainting the bar to the
 * caller.
 */
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXHeader.h"
#include "toolkit/FXIcon.h"
#include "toolkit/fox/FXStream.h"

#include <algorithm>

namespace {

// Room between the icon and the caption, and before the arrow.
constexpr FXint kCaptionAfterIcon = 4;
constexpr FXint kArrowGap = 8;

const FXwchar kDots[] = u"...";
// Must equal the characters of kDots without its end mark, since measuring and drawing go by this
// count.
constexpr FXuint kDotsLength = 3;

}  // namespace

FXIMPLEMENT(FXHeaderItem, FXObject, NULL, 0)

FXHeaderItem::FXHeaderItem() : icon(NULL), size(0), data(NULL), arrow(HEADER_ARROW_NONE) {}

FXHeaderItem::FXHeaderItem(const FXWString& text, FXIcon* ic, FXint s, void* ptr)
    : label(text), icon(ic), size(s), data(ptr), arrow(HEADER_ARROW_NONE) {}

// Everything is placed inside the bar's pads and border; each part moves x
// on and takes its room off the width that is left, so a part that does
// not fit is left out while the ones before it stay whole.
void FXHeaderItem::draw(const FXHeader* header, FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    dc.setClipRectangle(x, y, w, h);
    const FXint b = header->getBorderWidth();
    x += header->getPadLeft() + b;
    y += header->getPadTop() + b;
    w -= header->getPadLeft() + header->getPadRight() + (b << 1);
    h -= header->getPadTop() + header->getPadBottom() + (b << 1);
    auto advance = [&](FXint n) {
        x += n;
        w -= n;
    };

    if (icon && icon->getWidth() <= w) {
        dc.drawIcon(icon, x, y + (h - icon->getHeight()) / 2);
        advance(icon->getWidth());
    }

    FXFont* font = header->getFont();
    if (!label.isEmpty() && w > 0) {
        dc.setTextFont(font);
        if (icon) advance(kCaptionAfterIcon);
        const FXwchar* text = label.text();
        const FXint len = label.length();
        const FXint ty = y + (h - font->getFontHeight()) / 2 + font->getFontAscent();
        dc.setForeground(header->getTextColor());
        const FXint whole = font->getTextWidth(text, FXuint(len));
        if (whole <= w) {
            dc.drawText(x, ty, text, FXuint(len));
            advance(whole);
        } else {
            const FXint dots = font->getTextWidth(kDots, kDotsLength);
            // Drops characters from the end until the rest and the dots fit: with 50 left and dots
            // 9 wide, the longest prefix no wider than 41 is kept. An n of 0 means not even one
            // character fits beside the dots.
            FXint n = len;
            FXint tw = 0;
            for (; n >= 1; --n) {
                tw = font->getTextWidth(text, FXuint(n));
                if (tw <= w - dots) break;
            }
            if (n >= 1) {
                dc.drawText(x, ty, text, FXuint(n));
                dc.drawText(x + tw, ty, kDots, kDotsLength);
                advance(tw + dots);
            } else {
                // The first character then stands alone if it fits; otherwise nothing is drawn and
                // x stays put for the arrow.
                const FXint first = font->getTextWidth(text, 1);
                if (first <= w) {
                    dc.drawText(x, ty, text, 1);
                    advance(first);
                }
            }
        }
    }

    if (arrow != HEADER_ARROW_NONE) {
        // Always odd, so that the point sits on a pixel of its own.
        const FXint a = (font->getFontHeight() - 3) | 1;
        if (icon || !label.isEmpty()) advance(kArrowGap);
        // The flat edge runs from x to x + a, so the arrow needs one pixel more than a; hence the
        // strict test.
        if (a < w) {
            const FXint t = y + (h - a) / 2;
            // Both directions light the right slope and shade the left one; the flat edge is light
            // at the bottom and dark at the top, so the arrow looks sunken.
            if (arrow == HEADER_ARROW_UP) {
                dc.setForeground(header->getHiliteColor());
                dc.drawLine(x + a / 2, t, x + a - 1, t + a);
                dc.drawLine(x, t + a, x + a, t + a);
                dc.setForeground(header->getShadowColor());
                dc.drawLine(x + a / 2, t, x, t + a);
            } else {
                dc.setForeground(header->getHiliteColor());
                dc.drawLine(x + a / 2, t + a, x + a - 1, t);
                dc.setForeground(header->getShadowColor());
                dc.drawLine(x + a / 2, t + a, x, t);
                dc.drawLine(x, t, x + a, t);
            }
        }
    }
    // Lifts the clip set above, which would otherwise cut off what is drawn next through dc.
    dc.clearClipRectangle();
}

void FXHeaderItem::setText(const FXWString& text) { label = text; }

void FXHeaderItem::setIcon(FXIcon* ic) { icon = ic; }

FXint FXHeaderItem::getWidth(const FXHeader* header) const {
    // On a horizontal bar a negative size counts as 0. A vertical bar gets the natural width, in
    // which the arrow has no part: an icon of 16, the gap of 4, a caption of 50, pads of 2 and a
    // border of 1 give 76.
    if (!(header->getHeaderStyle() & HEADER_VERTICAL)) return std::max(size, 0);
    FXint w = 0;
    if (icon) w += icon->getWidth();
    if (!label.isEmpty()) w += header->getFont()->getTextWidth(label.text(), FXuint(label.length()));
    if (icon && !label.isEmpty()) w += kCaptionAfterIcon;
    return w + header->getPadLeft() + header->getPadRight() + (header->getBorderWidth() << 1);
}

FXint FXHeaderItem::getContentWidth(const FXHeader* header) const {
    FXFont* font = header->getFont();
    FXint w = 0;
    if (icon) w += icon->getWidth();
    if (!label.isEmpty()) w += font->getTextWidth(label.text(), FXuint(label.length()));
    if (icon && !label.isEmpty()) w += kCaptionAfterIcon;
    // The same gap and arrow side as in draw: a font height of 16 adds 8 + 13, and 15 adds as much
    // because 12 is made odd.
    if (arrow != HEADER_ARROW_NONE) w += kArrowGap + ((font->getFontHeight() - 3) | 1);
    return w + header->getPadLeft() + header->getPadRight() + (header->getBorderWidth() << 1);
}

FXint FXHeaderItem::getHeight(const FXHeader* header) const {
    if (header->getHeaderStyle() & HEADER_VERTICAL) return size;
    FXint h = 0;
    if (icon) h = icon->getHeight();
    if (!label.isEmpty()) h = std::max(h, header->getFont()->getFontHeight());
    return h + header->getPadTop() + header->getPadBottom() + (header->getBorderWidth() << 1);
}

void FXHeaderItem::create() {
    if (icon) icon->create();
}

void FXHeaderItem::detach() {
    if (icon) icon->detach();
}

void FXHeaderItem::destroy() {}

// load reads the fields back in this same order, so the two must change together.
void FXHeaderItem::save(FXStream& store) const {
    FXObject::save(store);
    store << label;
    store << icon;
    store << size;
    store << arrow;
}

void FXHeaderItem::load(FXStream& store) {
    FXObject::load(store);
    store >> label;
    store >> icon;
    store >> size;
    store >> arrow;
}

FXHeaderItem::~FXHeaderItem() { icon = fxInvalidPointer<FXIcon>(); }
