/*
 * Shows a text, an icon or both in a frame, wrapping or cutting the text to the room that is left.
 * The constructor and setText split off the hot key; layout calls measureText, which builds the
 * line table through wrapText and fxfitline, and then justX and justY place the two blocks. paint
 * only reads those positions and the table through drawLabel. The default-size methods measure
 * with the same table and overwrite it, so a layout has to come between them and the next paint.
 * Setters that change the geometry call recalc, which marks the layout as stale.
 */
#include "toolkit/FXLabel.h"

#include <algorithm>
#include <climits>
#include <unicode/brkiter.h>
#include <unicode/schriter.h>

#include "toolkit/FXApp.h"
#include "toolkit/FXComposite.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRegion.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxkeys.h"
#include "toolkit/fxmessages.h"

FXDEFMAP(FXLabel) FXLabelMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXLabel::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXLabel::onHotKeyRelease),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXLabel::onCmdSetStringValue),
    FXMAPFUNC(SEL_COMMAND, ID_GETSTRINGVALUE, FXLabel::onCmdGetStringValue),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_TIP, FXLabel::onQueryTip),
    FXMAPFUNC(SEL_UPDATE, ID_QUERY_HELP, FXLabel::onQueryHelp),
};

// Messages that the map above does not list fall through to the map of FXFrame, the base class
// named here.
FXIMPLEMENT(FXLabel, FXFrame, FXLabelMap, ARRAYNUMBER(FXLabelMap))

namespace {

constexpr FXwchar LF = u'\n';
constexpr FXwchar SPACE = u' ';
const FXwchar ELLIPSIS[] = u"...";

// The shown text: the part before the first tab, every '&' removed.
FXWString shownText(const FXWString& text) { return fxstriphotkey(text, 0, u'\t', u'&'); }

// The position of the marked character in the shown text, -1 when none.
FXint shownHotOffset(const FXWString& text) {
    // A text without a mark gives -1, which never passes the test start <= hot in drawLabel, so
    // nothing is underlined.
    const FXint mark = fxfindhotkey(text);
    if (mark < 0) return -1;
    FXint removed = 0;
    // Each single mark and each doubled one loses one unit.
    for (FXint i = 0; i < mark; ++i)
        if (text.charAt(i) == u'&') {
            ++removed;
            if (text.charAt(i + 1) == u'&') ++i;
        }
    return mark - removed;
}

FXbool isLineFeedOrSpace(FXwchar c) { return c == LF || c == SPACE; }

}  // namespace

// Adds up the widths of the segments between line breaks until one no longer fits, and returns the
// units consumed, trailing space or line feed included. With 10 pixels a character and w = 55, "ab
// cd ef" gives 30, then 60, which counts as 50 without its last space and fits, then 80, which
// does not: the result is 6 and "ef" starts the next line.
FXint fxfitline(FXApp* app, const FXFont* font, const FXwchar* text, FXint n, FXint w) {
    icu::BreakIterator* breaks = app->getLineBreakIterator();
    if (!breaks || n <= 0) return n;
    // The iterator belongs to the application and is shared, so its text is set anew on each call;
    // adoptText takes ownership of the new character iterator, which must not be deleted here.
    breaks->adoptText(new icu::StringCharacterIterator(icu::UnicodeString(text, n)));
    const FXint sw = font->getTextWidth(u" ", 1);
    FXint acc = 0, prev = 0;
    for (;;) {
        const FXint pos = breaks->following(prev);
        // No further boundary, or one that does not advance, makes the rest a single line, so the
        // loop always ends.
        if (pos == icu::BreakIterator::DONE || pos <= prev) return n;
        if (text[pos - 1] == LF) {
            // The first segment already ends in a line feed. It is taken whatever its width, since
            // returning prev would mean no progress.
            if (prev == 0) return pos;
            FXint e = pos - 1;
            while (e > prev && isLineFeedOrSpace(text[e - 1])) --e;
            acc += font->getTextWidth(text + prev, FXuint(e - prev));
            // Blanks before the line feed do not count towards the width. If the last word is too
            // wide it moves to the next line together with its line feed; otherwise the line feed
            // is consumed here.
            return (w > 1 && acc > w) ? prev : pos;
        }
        acc += font->getTextWidth(text + prev, FXuint(pos - prev));
        // A space at the end of a line is not drawn, so it may hang over the edge without forcing
        // a break.
        const FXint fit = text[pos - 1] == SPACE ? acc - sw : acc;
        if (w > 1 && prev > 0 && fit > w) return prev;
        prev = pos;
        if (prev >= n) return n;
    }
}

// Used before load, which fills in the text, icon, font and hot key. The fixed sizes of 1 are
// below the limit of 2 that getTextWidth and getTextHeight test, so a loaded label does not answer
// with them.
FXLabel::FXLabel()
    : icon(fxInvalidPointer<FXIcon>()),
      font(fxInvalidPointer<FXFont>()),
      hotkey(0),
      hotoff(0),
      textColor(0),
      fixedTextWidth(1),
      fixedTextHeight(1),
      nlines(0),
      lineWidth(0),
      maxLineWidth(0),
      textX(0), textY(0), textW(0), textH(0),
      iconX(0), iconY(0), iconW(0), iconH(0),
      textStyle(0),
      labelState(0) {
    flags |= FLAG_ENABLED | FLAG_RECALC;
}

// The text "&Open\tOpens a file\tLonger help" is split at its tabs: the first part gives the label
// and hot key, the second the tip and the third the help text.
FXLabel::FXLabel(FXComposite* p, const FXWString& text, FXIcon* ic, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                 FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb),
      label(shownText(text)),
      icon(ic),
      font(getApp()->getNormalFont()),
      hotkey(fxparsehotkey(text)),
      hotoff(shownHotOffset(text)),
      textColor(getApp()->getForeColor()),
      tip(text.section(1, u'\t')),
      help(text.section(2, u'\t')),
      fixedTextWidth(0),
      fixedTextHeight(FXshort(h)),
      nlines(0),
      lineWidth(0),
      maxLineWidth(0),
      textX(0), textY(0), textW(0), textH(0),
      iconX(0), iconY(0), iconW(0), iconH(0),
      textStyle(0),
      labelState(0) {
    flags |= FLAG_ENABLED;
    // Set in the body because getTextSpace reads the width, padding, options and icon, which must
    // all be initialised. During construction the virtual calls reach FXLabel's own versions, not
    // those of a derived class.
    fixedTextWidth = FXshort(getTextSpace(-1));
}

void FXLabel::create() {
    if (hotkey) addHotKey(hotkey);
    FXFrame::create();
    font->create();
    if (icon) icon->create();
}

void FXLabel::detach() {
    FXFrame::detach();
    font->detach();
    if (icon) icon->detach();
}

void FXLabel::resize(FXint w, FXint h) {
    // Compared while width and height still hold the old size. A mere move needs no new layout,
    // because text and icon positions are relative to the label.
    if (w != width || h != height) flags |= FLAG_RECALC;
    FXFrame::resize(w, h);
}

void FXLabel::position(FXint x, FXint y, FXint w, FXint h) {
    if (w != width || h != height) flags |= FLAG_RECALC;
    FXFrame::position(x, y, w, h);
}

void FXLabel::recalc() {
    FXFrame::recalc();
    flags |= FLAG_RECALC;
}

// Only an icon beside the text takes room from it, along with the gap of 4 that justX also uses. A
// width of 100 with padding 2 and 2, border 1 and a 16 pixel icon leaves 100 - 4 - 2 - 20 = 74. A
// tiny width can give a negative result, which fxfitline treats as no limit.
FXint FXLabel::getTextSpace(FXint w) {
    if (w < 0) w = width;
    FXint room = w - padleft - padright - (border << 1);
    const FXint iw = getIconWidth();
    if ((options & (ICON_BEFORE_TEXT | ICON_AFTER_TEXT)) && iw) room -= iw + 4;
    return room;
}

FXint FXLabel::getIconAreaWidth() { return icon ? icon->getWidth() : 0; }
FXint FXLabel::getIconWidth() { return icon ? icon->getWidth() : 0; }
FXint FXLabel::getIconHeight() { return icon ? icon->getHeight() : 0; }
FXint FXLabel::getMaxDefaultWidth() { return INT_MAX; }
FXint FXLabel::getMaxDefaultHeight() { return INT_MAX; }

// Each round stores the visible part of a line, but continues after the blanks that were trimmed.
// "ab cd ef" at 10 pixels a character in a room of 55 gives the entries 0, 5, 50 and 6, 8, 20, and
// a widest line of 50. An empty line in the middle of the text becomes an entry with start equal
// to end, so it keeps its height.
FXint FXLabel::wrapText(FXint w, const FXWString& text) {
    lines.clear();
    maxLineWidth = 0;
    const FXwchar* units = text.getBuffer();
    const FXint n = text.length();
    FXint s = 0;
    while (s < n) {
        FXint e = s + fxfitline(getApp(), font, units + s, n - s, w);
        if (e <= s) e = n;  // no progress: the rest is one line
        FXint e2 = e;
        while (e2 > s && isLineFeedOrSpace(units[e2 - 1])) --e2;
        const FXint lw = font->getTextWidth(units + s, FXuint(e2 - s));
        maxLineWidth = std::max(maxLineWidth, lw);
        lines.insert(lines.end(), {s, e2, lw});
        s = e;
    }
    nlines = FXint(lines.size() / 3);
    if (nlines == 0 && n > 0) nlines = 1;
    return maxLineWidth;
}

// i must be below the number of stored lines; there is no range check.
void FXLabel::getLine(FXint i, FXint& start, FXint& end, FXint& w) const {
    start = lines[size_t(3 * i)];
    end = lines[size_t(3 * i + 1)];
    w = lines[size_t(3 * i + 2)];
}

void FXLabel::measureText(FXint w, FXRectangle& r) {
    if (label.isEmpty()) {
        r.w = r.h = 0;
        return;
    }
    // Cleared on every measurement, so a label that has become wide enough loses its dots.
    labelState &= ~1u;
    FXint room = getTextSpace(w);
    lineWidth = room;
    if (textStyle & (TEXTSTYLE_SINGLELINE | TEXTSTYLE_ELLIPSIS)) {
        FXbool truncated = FALSE;
        const FXWString t = fxtruncatetext(label, font, room, TRUE, &truncated);
        FXint end = t.length();
        if (truncated && (textStyle & TEXTSTYLE_ELLIPSIS)) {
            // The fitted text ends in its own three dots, which are taken off because drawLabel
            // draws them separately. If "Hello world" is cut to "Hello...", end goes from 8 to 5
            // and the table holds 0, 5 and the room.
            end -= 3;
            labelState |= 1;
        }
        // Without the dots drawn apart the line runs to the three units
        // after the fitted prefix, but never past the text's end.
        end = std::min(end, FXint(label.length()));
        // A single-line text claims the whole room as its width, even when it is shorter. The
        // block then fills the room, and drawLabel can set the dots against its right edge.
        r.w = FXshort(room);
        r.h = FXshort(font->getFontHeight());
        nlines = 1;
        lines.assign({0, end, room});
        return;
    }
    r.w = FXshort(wrapText(room, label));
    r.h = FXshort(font->getFontHeight() * nlines);
}

FXint FXLabel::getTextWidth(const FXWString& text, FXint w) {
    if (w == -1 && fixedTextWidth >= 2) return fixedTextWidth;
    if (w < 2) w = INT_MAX;
    // The table is looked up by room alone, so text has to be the one it was built from.
    if (w == lineWidth) return maxLineWidth;
    lineWidth = w;
    return wrapText(w, text);
}

FXint FXLabel::getTextHeight(const FXWString& text, FXint w) {
    if (w == -1 && fixedTextHeight >= 2) return fixedTextHeight;
    // Without a usable room only line feeds break the text, so they are counted and the line table
    // stays untouched.
    if (w < 2) return (FXint(std::count(text.getBuffer(), text.getBuffer() + text.length(), LF)) + 1) *
                      font->getFontHeight();
    if (w != lineWidth) {
        lineWidth = w;
        wrapText(w, text);
    }
    return font->getFontHeight() * nlines;
}

FXint FXLabel::getDefaultWidth() {
    const FXint iw = getIconWidth();
    const FXint cap = getMaxDefaultWidth();
    FXint tw = 0;
    if (!label.isEmpty()) {
        if (textStyle & (TEXTSTYLE_SINGLELINE | TEXTSTYLE_ELLIPSIS)) {
            tw = font->getTextWidth(label);
        } else {
            FXRectangle r;
            // Measured at the largest allowed width, so by default only line feeds break the text.
            // A derived class that returns a smaller maximum gets wrapped text here.
            measureText(cap, r);
            tw = r.w;
        }
    }
    const FXint gap = (tw && iw) ? 4 : 0;
    const FXint w = (options & (ICON_AFTER_TEXT | ICON_BEFORE_TEXT)) ? iw + gap + tw : std::max(iw, tw);
    // Summed in 64 bits so that padding and border cannot overflow when the maximum is INT_MAX. An
    // icon of 16, a gap of 4 and a text of 50 with padding 2 and 2 and border 1 give 76.
    const long long total = (long long)w + padleft + padright + (border << 1);
    return FXint(std::min<long long>(total, cap));
}

// The text is wrapped for the total width w, so the height depends on it. The default of 0 leaves
// no positive room, and the text then breaks at line feeds only.
FXint FXLabel::getDefaultHeight(FXint w) {
    const FXint ih = getIconHeight();
    FXint th = 0;
    if (!label.isEmpty()) {
        if (textStyle & (TEXTSTYLE_SINGLELINE | TEXTSTYLE_ELLIPSIS)) {
            th = font->getFontHeight();
        } else {
            FXRectangle r;
            measureText(w, r);
            th = r.h;
        }
    }
    const FXint h = (options & (ICON_ABOVE_TEXT | ICON_BELOW_TEXT)) ? ih + th : std::max(ih, th);
    return h + padtop + padbottom + (border << 1);
}

void FXLabel::layout() {
    FXFrame::layout();
    FXRectangle r;
    // Must come first: the justification below needs the size of the text block, and painting
    // needs the line table for the current width.
    measureText(width, r);
    textW = r.w;
    textH = r.h;
    iconW = FXshort(getIconWidth());
    iconH = FXshort(getIconHeight());
    FXint tx, ix, ty, iy;
    justX(tx, ix, textW, iconW);
    justY(ty, iy, textH, iconH);
    textX = FXshort(tx);
    iconX = FXshort(ix);
    textY = FXshort(ty);
    iconY = FXshort(iy);
    flags &= ~(FLAG_RECALC | FLAG_DIRTY);
}

// Places both blocks between the inner edges L and R; before wins when both side flags are set.
// With a width of 100, padding 2, border 1, an icon of 16 before a text of 50 and centring, ix = 3
// + (94 - 70) / 2 = 15 and tx = 35. Without a side flag each block is placed on its own and they
// may overlap.
void FXLabel::justX(FXint& tx, FXint& ix, FXint tw, FXint iw) {
    const FXint L = padleft + border;
    const FXint R = width - padright - border;
    const FXint space = width - padleft - padright - (border << 1);
    const FXint gap = (tw && iw) ? 4 : 0;
    const FXuint just = options & JUSTIFY_HZ_APART;
    const FXbool before = (options & ICON_BEFORE_TEXT) != 0;
    const FXbool after = !before && (options & ICON_AFTER_TEXT);
    if (just == JUSTIFY_HZ_APART) {
        if (before) {
            ix = L;
            tx = R - tw;
        } else if (after) {
            tx = L;
            ix = R - iw;
        } else {
            ix = tx = L;
        }
    } else if (just == JUSTIFY_LEFT) {
        if (before) {
            ix = L;
            tx = ix + iw + gap;
        } else if (after) {
            tx = L;
            ix = tx + tw + gap;
        } else {
            ix = tx = L;
        }
    } else if (just == JUSTIFY_RIGHT) {
        if (before) {
            tx = R - tw;
            ix = tx - iw - gap;
        } else if (after) {
            ix = R - iw;
            tx = ix - tw - gap;
        } else {
            ix = R - iw;
            tx = R - tw;
        }
    } else {
        if (before) {
            ix = L + (space - tw - iw - gap) / 2;
            tx = ix + iw + gap;
        } else if (after) {
            tx = L + (space - tw - iw - gap) / 2;
            ix = tx + tw + gap;
        } else {
            ix = L + (space - iw) / 2;
            tx = L + (space - tw) / 2;
        }
    }
}

// Works like justX, but with no gap between icon and text. With a height of 60, padding 2, border
// 1, an icon of 16 above a text of 20 and centring, iy = 3 + (54 - 36) / 2 = 12 and ty = 28.
void FXLabel::justY(FXint& ty, FXint& iy, FXint th, FXint ih) {
    const FXint T = padtop + border;
    const FXint B = height - padbottom - border;
    const FXint space = height - padtop - padbottom - (border << 1);
    const FXuint just = options & JUSTIFY_VT_APART;
    const FXbool above = (options & ICON_ABOVE_TEXT) != 0;
    const FXbool below = !above && (options & ICON_BELOW_TEXT);
    if (just == JUSTIFY_VT_APART) {
        if (above) {
            iy = T;
            ty = B - th;
        } else if (below) {
            ty = T;
            iy = B - ih;
        } else {
            iy = ty = T;
        }
    } else if (just == JUSTIFY_TOP) {
        if (above) {
            iy = T;
            ty = iy + ih;
        } else if (below) {
            ty = T;
            iy = ty + th;
        } else {
            iy = ty = T;
        }
    } else if (just == JUSTIFY_BOTTOM) {
        if (above) {
            ty = B - th;
            iy = ty - ih;
        } else if (below) {
            iy = B - ih;
            ty = iy - th;
        } else {
            iy = B - ih;
            ty = B - th;
        }
    } else {
        if (above) {
            iy = T + (space - th - ih) / 2;
            ty = iy + ih;
        } else if (below) {
            ty = T + (space - th - ih) / 2;
            iy = ty + th;
        } else {
            iy = T + (space - ih) / 2;
            ty = T + (space - th) / 2;
        }
    }
}

void FXLabel::drawLabel(FXDCWindow& dc, const FXRectangle& clip, const FXWString& text, FXint hot, FXint tx,
                        FXint ty, FXint tw, FXint th, FXbool transparent) {
    const FXint lh = font->getFontHeight();
    const FXint asc = font->getFontAscent();
    if (lh <= 0 || nlines <= 0) return;
    const FXwchar* units = text.getBuffer();
    const FXint n = text.length();
    // Only lines that can touch the clip are drawn. With a line height of 16, ty = 4 and a clip
    // from y = 40 of height 20, first is 36 / 16 = 2 and last is 2 + 35 / 16 = 4; rounding up
    // covers lines that are only partly inside.
    const FXint first = std::max(0, (clip.y - ty) / lh);
    const FXint last = std::min(first + (clip.h + lh - 1) / lh, nlines - 1);
    const FXColor fore = dc.getForeground();
    const FXColor back = dc.getBackground();
    FXint i = 0, y = ty + asc, x = tx, lw = 0;
    // y is the baseline, not the top of the line. Counting starts at 0 so that y moves along with
    // the skipped lines.
    for (; i <= last && y < ty + th + lh; ++i, y += lh) {
        if (i < first) continue;
        FXint start, end;
        getLine(i, start, end, lw);
        // The table may come from another text: never read past this one.
        start = std::min(start, n);
        end = std::min(end, n);
        if (options & JUSTIFY_LEFT && !(options & JUSTIFY_RIGHT))
            x = tx;
        else if (options & JUSTIFY_RIGHT && !(options & JUSTIFY_LEFT))
            x = tx + tw - lw;
        else
            x = tx + (tw - lw) / 2;
        if (transparent) {
            dc.drawText(x, y, units + start, FXuint(end - start));
        } else {
            // paint leaves the whole text block out of its own fill, so the strips left and right
            // of each line must be cleared here.
            dc.setForeground(back);
            dc.fillRectangle(tx, y - asc, x - tx, lh);
            dc.fillRectangle(x + lw, y - asc, tx + tw - x - lw, lh);
            dc.setForeground(fore);
            dc.drawImageText(x, y, units + start, FXuint(end - start));
        }
        if (start <= hot && hot < end) {
            const FXint x1 = x + font->getTextWidth(units + start, FXuint(hot - start));
            // The underline runs to the last pixel of the marked character, hence the 1 taken off
            // the start of the next one.
            const FXint x2 = x + font->getTextWidth(units + start, FXuint(hot + 1 - start)) - 1;
            dc.drawLine(x1, y + 1, x2, y + 1);
        }
    }
    if (labelState & 1) {
        // A cut line has the whole room as its stored width, so x + lw is the right edge of the
        // block and the dots end there.
        const FXint dx = x + lw - font->getTextWidth(ELLIPSIS, 3);
        if (transparent)
            dc.drawText(dx, ty + asc, ELLIPSIS, 3);
        else
            dc.drawImageText(dx, ty + asc, ELLIPSIS, 3);
    }
    // Clears what is left of the block below the last line handled, for the same reason as the
    // side strips.
    if (!transparent && y - asc < ty + th) {
        dc.setForeground(back);
        dc.fillRectangle(tx, y - asc, tw, ty + th - (y - asc));
        dc.setForeground(fore);
    }
}

FXint FXLabel::paint(FXDCWindow& dc, FXRectangle& rect) {
    // Starts as the area to repaint and loses each part that is drawn, so the final fill does not
    // paint over icon or text and the label does not flicker.
    FXRegion bg(rect);
    const FXbool windowless = (flags & FLAG_WINDOWLESS) != 0;
    dc.setForeground(textColor);
    dc.setBackground(backColor);
    if (icon) {
        const FXuint opts = icon->getOptions();
        // The option is written into the icon itself, which several labels may share, so it is set
        // before each drawing. In a label with its own window the icon's rectangle is left out of
        // the fill below, so the icon has to cover it completely.
        icon->setOptions(windowless ? (opts & ~IMAGE_OPAQUE) : (opts | IMAGE_OPAQUE));
        if (isEnabled())
            dc.drawIcon(icon, iconX, iconY);
        else
            dc.drawIconSunken(icon, iconX, iconY);
        bg -= FXRegion(iconX, iconY, iconW, iconH);
    }
    if (!label.isEmpty()) {
        dc.setBackground(backColor);
        dc.setTextFont(font);
        if (isEnabled()) {
            dc.setForeground(textColor);
            drawLabel(dc, rect, label, hotoff, textX, textY, textW, textH, windowless);
            bg -= FXRegion(textX, textY, textW, textH);
        } else {
            dc.setForeground(hiliteColor);
            drawLabel(dc, rect, label, hotoff, textX + 1, textY + 1, textW, textH, windowless);
            dc.setForeground(shadowColor);
            // Transparent, because filling the background here would wipe out the highlight copy
            // just drawn one pixel to the right and below.
            drawLabel(dc, rect, label, hotoff, textX, textY, textW, textH, TRUE);
            // Both copies of the etched text are kept out of the fill.
            bg -= FXRegion(textX, textY, textW + 1, textH + 1);
        }
    }
    if (!windowless) {
        dc.setForeground(backColor);
        dc.setClipRegion(bg);
        dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
        // The frame drawn next must not be limited to the background region.
        dc.clearClipRectangle();
    }
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

void FXLabel::enable() {
    if (flags & FLAG_ENABLED) return;
    FXFrame::enable();
    update();
}

void FXLabel::disable() {
    if (!(flags & FLAG_ENABLED)) return;
    FXFrame::disable();
    update();
}

void FXLabel::setTextStyle(FXuint style) {
    if ((style ^ textStyle) & TEXTSTYLE_ELLIPSIS) recalc();
    textStyle = style;
}

void FXLabel::setText(const FXWString& text) {
    const FXWString shown = shownText(text);
    if (shown == label) return;
    remHotKey(hotkey);
    hotkey = fxparsehotkey(text);
    hotoff = shownHotOffset(text);
    if (hotkey) addHotKey(hotkey);
    label = shown;
    // Zero equals no room that getTextWidth or getTextHeight compares, since both only compare
    // values of 2 or more, so the old text's table is not reused.
    lineWidth = 0;
    recalc();
    update();
}

// The icon is not created here; only create() does that for the icon held at that time.
void FXLabel::setIcon(FXIcon* ic) {
    if (icon == ic) return;
    icon = ic;
    recalc();
    update();
}

void FXLabel::setFont(FXFont* fnt) {
    // fxerror does not return, so font is never set to null here.
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    if (font == fnt) return;
    font = fnt;
    recalc();
    update();
}

void FXLabel::setTextColor(FXColor clr) {
    if (textColor == clr) return;
    textColor = clr;
    update();
}

void FXLabel::setJustify(FXuint mode) {
    const FXuint opts = (options & ~JUSTIFY_MASK) | (mode & JUSTIFY_MASK);
    if (opts == options) return;
    options = opts;
    recalc();
    update();
}

void FXLabel::setIconPosition(FXuint mode) {
    const FXuint opts = (options & ~ICON_MASK) | (mode & ICON_MASK);
    if (opts == options) return;
    options = opts;
    recalc();
    update();
}

// Passes the focus on to the control that follows the label. It goes down through the first
// children of nested composites, then along the siblings at that level to the first one that is
// enabled and takes the focus. If there is none, nothing happens, but the key still counts as
// handled.
FXint FXLabel::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    FXWindow* w = getNext();
    while (w && w->isComposite()) w = w->getFirst();
    for (; w; w = w->getNext()) {
        if (w->isEnabled() && w->canFocus()) {
            w->handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
            break;
        }
    }
    return 1;
}

FXint FXLabel::onHotKeyRelease(FXObject*, FXSelector, void*) { return 1; }

FXint FXLabel::onCmdSetStringValue(FXObject*, FXSelector, void* ptr) {
    setText(*static_cast<FXWString*>(ptr));
    return 1;
}

FXint FXLabel::onCmdGetStringValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXWString*>(ptr) = label;
    return 1;
}

// Answers by sending the tip back to the asking object as a set-string command. Returning 0 leaves
// the query unanswered when there is no tip or the flag is off.
FXint FXLabel::onQueryTip(FXObject* sender, FXSelector, void*) {
    if (tip.isEmpty() || !(flags & FLAG_TIP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

FXint FXLabel::onQueryHelp(FXObject* sender, FXSelector, void*) {
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}

// load must read the fields in exactly this order. Line table and positions are not stored, as
// layout works them out again.
void FXLabel::save(FXStream& store) const {
    FXFrame::save(store);
    store << label;
    store.saveObject(icon);
    store.saveObject(font);
    store << hotkey << hotoff << textColor << tip << help;
}

void FXLabel::load(FXStream& store) {
    FXFrame::load(store);
    store >> label;
    FXObject* object = NULL;
    store.loadObject(object);
    icon = static_cast<FXIcon*>(object);
    store.loadObject(object);
    font = static_cast<FXFont*>(object);
    store >> hotkey >> hotoff >> textColor >> tip >> help;
}

// Takes back the hot key, which would otherwise still lead to this object. Icon and font are not
// deleted, as the label does not own them.
FXLabel::~FXLabel() {
    remHotKey(hotkey);
    icon = fxInvalidPointer<FXIcon>();
    font = fxInvalidPointer<FXFont>();
}
