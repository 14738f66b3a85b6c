/*
 * Lays out and paints one entry of an icon list from the text and icons kept per column. layout
 * hands each cell's rectangle to layoutCell, which stores the icon and text rectangles and has
 * wrapText break the text into lines. paint and paintCell draw from these stored results, so a
 * changed text or icon needs a new layout before it is painted. View style, columns, fonts and
 * colours come from the list. While painting, a region of what is still uncovered shrinks with
 * each part drawn, and the remainder is filled last.
 */
#include "views/FXQIconItem.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXRegion.h"
#include "views/FXQIconGroup.h"
#include "views/FXQIconList.h"

#include <algorithm>
#include <climits>

FXIMPLEMENT(FXQIconItem, FXQBrowserViewItem, NULL, 0)

namespace {

const FXwchar ELLIPSIS[] = u"...";

FXbool isLineFeedOrSpace(FXwchar c) { return c == u'\n' || c == u' '; }

// The guard keeps a negative count from turning into a huge unsigned length.
FXint textWidth(const FXFont* font, const FXwchar* text, FXint n) {
    return n > 0 ? font->getTextWidth(text, FXuint(n)) : 0;
}

// FXRectangle holds 16-bit values. Clamping stops a large coordinate at the limit, where a plain
// conversion would wrap 40000 to -25536.
FXRectangle rect16(FXint x, FXint y, FXint w, FXint h) {
    return FXRectangle(FXQTerminal::clamp16(x), FXQTerminal::clamp16(y), FXQTerminal::clamp16(w),
                       FXQTerminal::clamp16(h));
}

// Draws through the part of the region that the entry clip also allows.
void clipTo(FXDCWindow& dc, const FXRegion& base, const FXRegion& area) { dc.setClipRegion(base * area); }

// The bounds can be larger than the region, so the clip confines the fill to it. That clip stays
// set afterwards, and callers must set their own before they draw on.
void fillRegion(FXDCWindow& dc, const FXRegion& base, const FXRegion& area) {
    const FXRegion part = base * area;
    if (part.empty()) return;
    dc.setClipRegion(part);
    const FXRectangle b = part.bounds();
    dc.fillRectangle(b.x, b.y, b.w, b.h);
}

}  // namespace

FXQIconItem::FXQIconItem(FXQIconGroup* group, FXQBrowserItem* item) : FXQBrowserViewItem(group, item) {}

FXQIconItem::~FXQIconItem() = default;

FXQIconList* FXQIconItem::list() const {
    return parent ? static_cast<FXQIconList*>(parent->getWindow()) : nullptr;
}

// Null without a list or when the cell has no icon in the size the view style asks for; callers
// then handle the text alone.
FXIcon* FXQIconItem::currentIcon(const IconCell& c) const {
    FXQIconList* l = list();
    return l ? c.icons[l->iconSize()] : nullptr;
}

void FXQIconItem::create() {
    if (flags & TERMINAL_CREATED) return;
    FXQTerminal::create();
    for (auto& [id, c] : cells)
        for (FXIcon* icon : c.icons)
            if (icon) icon->create();
}

void FXQIconItem::setText(FXint column, const FXWString& text) { cells[column].text = text; }

// The size indexes IconCell::icons, so values outside 0 to 2 are ignored.
void FXQIconItem::setIcon(FXint column, FXIcon* icon, FXint size) {
    if (size < 0 || size > 2) return;
    cells[column].icons[size] = icon;
}

void FXQIconItem::refresh() {}

// Uses find because indexing the map would add an empty cell for an unknown column.
FXWString FXQIconItem::getText(FXint column) const {
    auto it = cells.find(column);
    return it == cells.end() ? FXWString() : it->second.text;
}

FXint FXQIconItem::getDefaultWidth() { return getColumnNaturalWidth(0); }

FXint FXQIconItem::getDefaultHeight(FXint) {
    FXQIconList* l = list();
    if (!l) return 0;
    const FXIcon* icon = currentIcon(cells[0]);
    return std::max(l->getFont()->getFontHeight() + 4, icon ? icon->getHeight() + 4 : 0);
}

// Mirrors the list and details case of layoutCell. A 16 px icon and 50 px of text give 16 + 2 + 50
// + 4 = 72; layoutCell takes off 20 before the text and 2 after it, which leaves exactly 50. A
// smaller sum here would cut the text in its own natural width.
FXint FXQIconItem::getColumnNaturalWidth(FXint column) {
    FXQIconList* l = list();
    if (!l) return 0;
    if (column == CHECK_COLUMN) return (l->getCheckImage() ? l->getCheckImage()->getWidth() : 0) + 4;
    IconCell& c = cells[column];
    const FXIcon* icon = currentIcon(c);
    // The drawn height stands for the width: icons are square, strips are not.
    const FXint iconPart = icon ? icon->getHeight() + 2 : 0;
    return iconPart + textWidth(l->getFont(), c.text.getBuffer(), c.text.length()) + 4;
}

// Binary search, which relies on a longer prefix not being narrower than a shorter one. Ten units
// of 7 px in a room of 50 try 5, 8, 6 and 7 and answer 7 with width 49. With dots 9 px wide the
// room shrinks to 41 and the answer is 5. Text that fits whole returns at once, before room is
// taken off for the dots.
FXint FXQIconItem::fitPrefix(const FXFont* font, const FXwchar* text, FXint n, FXint& width, FXint room,
                             FXbool ellipsis) {
    if (width <= room) return n;
    if (ellipsis) room -= textWidth(font, ELLIPSIS, 3);
    FXint lo = 0, hi = n, measured = -1;
    while (lo < hi) {
        // Rounding up keeps mid above lo, so lo = mid makes progress; rounding down would loop
        // forever once hi is lo + 1.
        const FXint mid = (lo + hi + 1) / 2;
        const FXint w = textWidth(font, text, mid);
        width = w;
        measured = mid;
        // A prefix as wide as the room does not fit.
        if (w < room)
            lo = mid;
        else
            hi = mid - 1;
    }
    // The last probe may have been too wide, so the answer is measured again. In the 41 px case
    // this replaces 42 by 35.
    if (measured >= 0 && measured != lo) width = textWidth(font, text, lo);
    return lo;
}

// A line adds its start first, then its end and width once they are known, so entries stay in
// groups of three, as paintCell reads them. maxLines must be at least 1, because the cut is made
// when the count equals it. Empty text gives no lines and width 0.
FXint FXQIconItem::wrapText(FXApp* app, const FXFont* font, IconCell& c, FXint room, FXint maxLines) {
    c.lines.clear();
    c.flags &= ~FXuint(IconCell::CELL_CUT);
    const FXwchar* text = c.text.getBuffer();
    const FXint length = c.text.length();
    FXint widest = 0, start = 0, count = 0;
    while (start < length) {
        // next is where the following line begins. end leaves out the spaces and line feeds before
        // it, so they are neither measured nor drawn.
        const FXint next = start + fxfitline(app, font, text + start, length - start, room);
        FXint end = next;
        while (end > start && isLineFeedOrSpace(text[end - 1])) --end;
        c.lines.push_back(start);
        ++count;
        FXint w = textWidth(font, text + start, end - start);
        // Take a 200 px word of 10 px units, a room of 100 and two lines: 9 units close the first
        // line, and the 110 px left over are still too wide, so the second line is cut below.
        if (w > room) {
            // A word wider than the room is split where the room ends.
            while (count < maxLines) {
                FXint pw = w;
                const FXint k = fitPrefix(font, text + start, end - start, pw, room, FALSE);
                c.lines.push_back(start + k);
                c.lines.push_back(pw);
                w -= pw;
                widest = std::max(widest, pw);
                start += k;
                c.lines.push_back(start);
                ++count;
            }
        }
        // The search covers all the remaining text, not just this line's words, so a cut line is
        // filled up to the dots even past a word break.
        if (count == maxLines && (w > room || end < length)) {
            // INT_MAX forces the search even if the rest would fit, since the dots need room as
            // well.
            FXint pw = INT_MAX;
            const FXint k = fitPrefix(font, text + start, length - start, pw, room, TRUE);
            c.lines.push_back(start + k);
            c.lines.push_back(pw);
            c.flags |= IconCell::CELL_CUT;
            return pw != 0 ? std::max(widest, pw + textWidth(font, ELLIPSIS, 3)) : room;
        }
        c.lines.push_back(end);
        c.lines.push_back(w);
        widest = std::max(widest, w);
        start = next;
    }
    return widest;
}

// The stored rectangles are relative to the item, and r.y is not used. The check column stores
// nothing here, because paintCell works out the box's place by itself.
void FXQIconItem::layoutCell(FXint column, const FXRectangle& r) {
    flags &= ~TERMINAL_NEEDLAYOUT;
    FXQIconList* l = list();
    if (!l || column == CHECK_COLUMN) return;
    IconCell& c = cells[column];
    const FXFont* font = l->getFont();
    const FXint fh = font->getFontHeight();
    const FXIcon* icon = currentIcon(c);
    const FXint iw = icon ? icon->getWidth() : 0, ih = icon ? icon->getHeight() : 0;
    FXApp* app = l->getApp();
    switch (l->getViewStyle()) {
    // In a 196 by 68 tile a 48 px icon goes to (2, 10), the text starts at x 54 and has 142 px of
    // room. The text block is centred by its number of lines, so it has to be wrapped before its
    // rectangle is made.
    case FXQIconList::STYLE_TILES: {
        if (icon) c.iconRect = rect16(r.x + 2, (r.h - ih) / 2, iw, ih);
        const FXint tx = c.iconRect.x + c.iconRect.w + 4;
        const FXint w = wrapText(app, font, c, r.w - c.iconRect.x - c.iconRect.w - 4, 2);
        const FXint h = fh * FXint(c.lines.size() / 3);
        c.textRect = rect16(tx, (r.h - h) / 2, w, h);
        break;
    }
    // The text rectangle is only as wide as the widest line and is centred under the icon;
    // paintCell then centres each uncut line inside it.
    case FXQIconList::STYLE_LARGE_ICONS: {
        if (icon) c.iconRect = rect16(std::max(0, r.x + (r.w - iw) / 2), 2, iw, ih);
        const FXint w = wrapText(app, font, c, r.w - 4, 2);
        c.textRect = rect16(2 + (r.w - 4 - w) / 2, c.iconRect.h + 4, w, fh * FXint(c.lines.size() / 3));
        break;
    }
    // The text rectangle takes all the room left, whatever wrapText measures, so the highlight
    // does not shrink to the text.
    case FXQIconList::STYLE_LIST:
    case FXQIconList::STYLE_DETAILS: {
        if (icon) c.iconRect = rect16(r.x + 2, ih > 0 ? (r.h - ih) / 2 : 0, iw, ih);
        const FXint tx = r.x + 2 + (icon ? iw + 2 : 0);
        const FXint w = std::max(0, r.w - (tx - r.x) - 2);
        c.textRect = rect16(tx, fh > 0 ? (r.h - fh) / 2 : 0, w, fh);
        wrapText(app, font, c, w, 1);
        break;
    }
    default: break;
    }
}

void FXQIconItem::layout() {
    FXQIconList* l = list();
    if (l && l->getViewStyle() == FXQIconList::STYLE_DETAILS) {
        for (auto& [id, c] : cells) {
            // A column unknown to the header has width 0 and keeps its old rectangles; paint skips
            // it by the same test.
            const FXint w = l->getColumnSize(id);
            if (w != 0 && height != 0) layoutCell(id, rect16(l->getColumnOffset(id), 0, w, height));
        }
    } else if (l) {
        layoutCell(0, rect16(0, 0, width, height));
    }
    flags &= ~TERMINAL_NEEDLAYOUT;
}

void FXQIconItem::paint(FXDCWindow& target, const FXQRect& rect) {
    FXQIconList* l = list();
    if (!l) return;
    FXQBrowser* browser = l->getBrowser();
    const FXbool details = l->getViewStyle() == FXQIconList::STYLE_DETAILS;
    // Only a details row takes the selection colour over its whole width. In the other styles the
    // highlight stays in the text box.
    const FXColor rowColor = details && browser->isItemSelected(item)
                                 ? l->getColor(l->hasFocus() ? FXQIconList::COLOR_SELBACK_FOCUS
                                                             : FXQIconList::COLOR_SELBACK)
                                 : l->getColor(FXQIconList::COLOR_BACK);
    FXRegion left;
    target.getClipRegion(left);
    const FXRegion base = left;
    FXImage* picture = nullptr;
    FXDCWindow* offscreen = nullptr;
    FXDCWindow* dc = &target;
    const FXbool withPicture = l->hasOwnBackground();
    if (withPicture) {
        // The item goes through an image of the painted rectangle, so that
        // the picture shows behind it.
        picture = new FXImage(l->getApp(), nullptr, 0, std::max(rect.w, 1), std::max(rect.h, 1));
        picture->create();
        offscreen = new FXDCWindow(picture);
        offscreen->setForeground(rowColor);
        offscreen->setBackground(rowColor);
        // Two origins are needed in turn. The list draws its background in window coordinates, so
        // window point p is first mapped to the image's corner; the cells draw in item
        // coordinates, so rect's corner is mapped there afterwards.
        FXQPoint p{rect.x, rect.y};
        toWindow(p);
        offscreen->setOrigin(-p.x, -p.y);
        l->drawBackground(*offscreen, FXQRect{p.x, p.y, rect.w, rect.h});
        offscreen->setOrigin(-rect.x, -rect.y);
        offscreen->setClipRegion(left);
        dc = offscreen;
    }
    FXRegion clip = withPicture ? left : base;
    if (details) {
        if (browser->getSelectionMode() & BROWSER_MARKSELECT) {
            const FXRegion box(l->getColumnOffset(CHECK_COLUMN), 0, l->getColumnSize(CHECK_COLUMN), height);
            clipTo(*dc, clip, box);
            paintCell(*dc, CHECK_COLUMN,
                      rect16(l->getColumnOffset(CHECK_COLUMN), 0, l->getColumnSize(CHECK_COLUMN), height));
            left -= box;
        }
        // The map may grow while painting: take the ids first.
        std::vector<FXint> ids;
        for (auto& [id, c] : cells) ids.push_back(id);
        for (FXint id : ids) {
            const FXint w = l->getColumnSize(id);
            if (w == 0 || height == 0) continue;
            const FXRectangle r = rect16(l->getColumnOffset(id), 0, w, height);
            // Keeps an icon or text wider than the column from running into the next one.
            clipTo(*dc, clip, FXRegion(r));
            paintCell(*dc, id, r);
            left -= FXRegion(r);
        }
        // Covers the row outside the painted columns. With a picture, the background is already in
        // the offscreen image.
        if (!withPicture) {
            dc->setForeground(rowColor);
            fillRegion(*dc, left, FXRegion(rect.x, rect.y, rect.w, rect.h));
        }
        // Comes after the cells and the fill, which would otherwise paint over the frame.
        if (l->hasCursor(this)) {
            clipTo(*dc, clip, FXRegion(0, 0, width, height));
            dc->setBackground(l->getColor(FXQIconList::COLOR_BACK));
            dc->setForeground(l->getColor(FXQIconList::COLOR_TEXT));
            dc->drawFocusRectangle(0, 0, width, height);
        }
    } else {
        paintCell(*dc, 0, rect16(rect.x, rect.y, rect.w, rect.h));
    }
    if (withPicture) {
        // The drawing context works on the image, so it ends before the image is copied and
        // deleted.
        delete offscreen;
        target.setClipRegion(base);
        target.drawImage(picture, rect.x, rect.y);
        delete picture;
    }
    target.setClipRegion(base);
}

// The rectangle passed in places only the check box; icon and text use what layoutCell stored. The
// clip found on entry bounds all drawing and is put back at the end.
void FXQIconItem::paintCell(FXDCWindow& dc, FXint column, const FXRectangle& r) {
    FXQIconList* l = list();
    if (!l) return;
    FXQBrowser* browser = l->getBrowser();
    FXRegion left;
    dc.getClipRegion(left);
    const FXRegion base = left;
    const FXint style = l->getViewStyle();
    const FXbool details = style == FXQIconList::STYLE_DETAILS;
    const FXbool withPicture = l->hasOwnBackground();
    const FXbool enabled = l->isEnabled(this);
    const FXbool selected = browser->isItemSelected(item);
    const FXbool focus = l->hasFocus();
    FXColor fg = l->getColor(FXQIconList::COLOR_TEXT), bg = l->getColor(FXQIconList::COLOR_BACK);
    // Selection is tested first, so a selected item shows the selection colours even when it is
    // disabled.
    if (selected) {
        bg = l->getColor(focus ? FXQIconList::COLOR_SELBACK_FOCUS : FXQIconList::COLOR_SELBACK);
        fg = l->getColor(focus ? FXQIconList::COLOR_SELTEXT_FOCUS : FXQIconList::COLOR_SELTEXT);
    } else if (!enabled) {
        fg = l->getColor(FXQIconList::COLOR_DISABLED_TEXT);
    }

    if (column == CHECK_COLUMN) {
        const FXImage* strip = l->getCheckImage();
        if (strip) {
            // The strip is divided into twelve pictures of equal height, one above the other. The
            // state picks one: 4 for marked, plus 1 for the cursor on an enabled item or 3 for a
            // disabled one. With a height of 156 each is 13 px high, and a marked item with the
            // cursor reads from y 65.
            const FXint sw = strip->getWidth(), s = strip->getHeight() / 12;
            const FXint x = r.x + (sw < r.w ? (r.w - sw) / 2 : 0);
            const FXint y = s < r.h ? (r.h - s) / 2 : 0;
            FXint state = browser->isItemMarked(item) ? 4 : 0;
            if (enabled && l->hasCursor(this)) state += 1;
            if (!enabled) state += 3;
            dc.drawImage(rect16(x, y, sw, s), strip, 0, state * s);
            left -= FXRegion(x, y, sw, s);
        }
    } else {
        IconCell& c = cells[column];
        if (FXIcon* icon = currentIcon(c)) {
            // The list does not own the icon, so its options are changed for this one drawing
            // only. An opaque icon fills its whole rectangle, which may then leave the region;
            // over a picture it has to stay transparent.
            const FXuint saved = icon->getOptions();
            icon->setOptions(withPicture ? (saved & ~FXuint(IMAGE_OPAQUE)) : (saved | IMAGE_OPAQUE));
            dc.setBackground(details ? bg : l->getColor(FXQIconList::COLOR_BACK));
            if (selected)
                dc.drawIconShaded(icon, c.iconRect.x, c.iconRect.y);
            else if (!enabled)
                dc.drawIconSunken(icon, c.iconRect.x, c.iconRect.y);
            else
                dc.drawIcon(icon, c.iconRect.x, c.iconRect.y);
            icon->setOptions(saved);
            left -= FXRegion(c.iconRect);
        }
        if (!c.text.isEmpty()) {
            const FXFont* font = l->getFont();
            dc.setTextFont(const_cast<FXFont*>(font));
            dc.setBackground(bg);
            const FXint ascent = font->getFontAscent(), lh = font->getFontHeight();
            const FXint lines = FXint(c.lines.size() / 3);
            // Must equal the line limit that layoutCell passes to wrapText for the style. The cut
            // test below relies on it, as only the last permitted line can end in dots.
            const FXint m = style == FXQIconList::STYLE_LIST || details ? 1 : 2;
            const FXint hx = c.textRect.x - 2, hy = c.textRect.y - 2, hw = c.textRect.w + 4, hh = c.textRect.h + 4;
            // The highlight reaches 2 px beyond the text on each side. Each line drawn takes its
            // area out of the box, and the remainder is filled with the highlight colour after the
            // loop.
            FXRegion box(hx, hy, hw, hh);
            if (!withPicture) left -= box;
            dc.setForeground(fg);
            FXint y = c.textRect.y + ascent;
            const FXwchar* text = c.text.getBuffer();
            for (FXint i = 0; i < std::min(m, lines); ++i) {
                const FXint start = c.lines[size_t(3 * i)], end = c.lines[size_t(3 * i + 1)];
                FXint x = c.textRect.x, w = c.lines[size_t(3 * i + 2)];
                const FXbool cut = (c.flags & IconCell::CELL_CUT) && i == m - 1;
                clipTo(dc, base, FXRegion(hx, hy, hw, hh));
                if (cut) {
                    if (withPicture)
                        dc.drawText(x + w, y, ELLIPSIS, 3);
                    else
                        dc.drawImageText(x + w, y, ELLIPSIS, 3);
                    // The dots stand behind the cut text, and adding their width here keeps the
                    // later fill from erasing them.
                    w += textWidth(font, ELLIPSIS, 3);
                } else if (style == FXQIconList::STYLE_LARGE_ICONS) {
                    x += (c.textRect.w - w) / 2;
                }
                if (end > start) {
                    if (withPicture)
                        dc.drawText(x, y, text + start, FXuint(end - start));
                    else
                        dc.drawImageText(x, y, text + start, FXuint(end - start));
                }
                if (!withPicture) box -= FXRegion(x, y - ascent, w, lh);
                y += lh;
            }
            if (!withPicture) {
                dc.setForeground(bg);
                fillRegion(dc, base, box);
            }
            // Details are left out because paint frames the whole row there. The clip goes back to
            // the entry clip first, as the fill may have narrowed it to the box's remainder.
            if (!details && l->hasCursor(this)) {
                dc.setClipRegion(base);
                dc.setForeground(fg);
                dc.drawFocusRectangle(hx, hy, hw, hh);
            }
        }
    }
    if (!withPicture) {
        dc.setForeground(details ? bg : l->getColor(FXQIconList::COLOR_BACK));
        fillRegion(dc, base, left);
    }
    dc.setClipRegion(base);
}
