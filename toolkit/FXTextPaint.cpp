// Painting the editor: the visible rows in runs of one style, the
// selection, control characters in caret notation, the margins, and the
// blinking I-beam caret; the focus that starts and stops the blinking, and
// the flash of a matching bracket.
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/FXText.h"
#include "toolkit/fxfilenames.h"
#include "toolkit/fxmessages.h"

#include <unicode/uchar.h>
#include <unistd.h>

namespace {

// Style bits of a run of columns.
constexpr FXuint STYLE_UNDERLINE = 0x100;
// Background only: tabs and the columns past a row's last unit, which drawBufferText paints as a
// rectangle without reading the buffer.
constexpr FXuint STYLE_FILL = 0x200;
constexpr FXuint STYLE_SELECTED = 0x400;
constexpr FXuint STYLE_CONTROL = 0x800;

const FXwchar kSpace[] = u" ";
const FXwchar kCaret[] = u"^";

}  // namespace

// Called through a pointer, so another function can take the place of fxsleep; flashMatching
// passes it matchtime, in microseconds.
void (*textFlashSleep)(FXuint usec) = fxsleep;

// The text comes first, clipped to the area inside the margins, then the four margin strips. The
// caret comes last because its serifs may reach into a margin, where the strips would cover them.
// The flags serve as the state, so the FLAG_KEY bit decides whether paintCursor draws or erases.
FXint FXText::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setTextFont(font);
    const FXint tw = viewport_w - marginleft - marginright;
    const FXint th = viewport_h - margintop - marginbottom;
    dc.setClipRectangle(marginleft, margintop, tw, th);
    drawContents(dc, rect.x, rect.y, rect.w, rect.h);
    dc.clearClipRectangle();
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, viewport_w, margintop);
    dc.fillRectangle(0, margintop, marginleft, th);
    dc.fillRectangle(viewport_w - marginright, margintop, marginright, th);
    dc.fillRectangle(0, viewport_h - marginbottom, viewport_w, marginbottom);
    paintCursor(flags);
    return 1;
}

void FXText::drawContents(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    const FXint fh = fontHeight();
    // The top edge of visible row 0. With fh 16, toprow 10 and pos_y -165 it lies 5 pixels above
    // margintop: that much of the row is scrolled off.
    const FXint r0 = margintop + pos_y + fh * toprow;
    FXint first = (y - r0) / fh, last = (y + h - r0) / fh;
    if (first < 0) first = 0;
    // drawTextRow reads visrows[line + 1], and the table has nvisrows + 1 entries, so nvisrows - 1
    // is the last row that can be drawn.
    if (last >= nvisrows) last = nvisrows - 1;
    for (FXint line = first; line <= last; ++line) drawTextRow(dc, line, x, x + w, 0, 0x7FFFFFFF);
}

// Columns at or past n are judged at position s + n, the row's end. The blank area to the right
// therefore takes the selection colour when the unit that ends the row is selected.
FXuint FXText::style(FXint s, FXint n, FXint col) const {
    const FXint p = s + (col < n ? col : n);
    FXuint bits = 0;
    if (col >= n) bits |= STYLE_FILL;
    if (hasSelection() && selstartpos <= p && p < selendpos) bits |= STYLE_SELECTED;
    if (col < n) {
        const FXwchar ch = getChar(p);
        if (ch == u'\t')
            bits |= STYLE_FILL;
        else if (isControlChar(ch))
            bits |= STYLE_CONTROL;
    }
    return bits;
}

// Draws the columns fm to to, the latter included, that touch the band from left to right. It sets
// neither font nor clip; both come with dc. Widths depend on the indent through the tabs, so the
// walk has to begin at column 0 even when fm is larger.
void FXText::drawTextRow(FXDCWindow& dc, FXint line, FXint left, FXint right, FXint fm, FXint to) {
    const FXint fh = fontHeight();
    const FXint s = visrows[line];
    FXint e = visrows[line + 1];
    // The space or line feed that ends the row becomes fill, not a glyph. For "ab" and a line feed
    // at 10, e drops from 13 to 12 and n is 2; column 2 then takes its style from position 12, the
    // line feed.
    if (s < e && u_isWhitespace(getChar(e - 1))) --e;
    const FXint n = e - s;
    const FXint y = (line + toprow) * fh + margintop + pos_y;
    const FXint sw = spaceWidth();
    auto colWidth = [&](FXint col, FXint indent) { return col < n ? charWidth(s + col, indent) : sw; };

    // Skip the columns left of the band.
    FXint col = 0, x = marginleft + pos_x, indent = 0;
    // A column that straddles left ends the skipping with x still at its own left edge, so its
    // glyph is drawn whole. Past the row's end the columns count as one space wide.
    for (;;) {
        const FXint cw = colWidth(col, indent);
        if (col >= fm && x + cw > left) break;
        // With a space width of zero x would stop growing past the row's end, and the loop would
        // not finish.
        if (cw <= 0 && col >= n) break;
        x += cw;
        indent += cw;
        ++col;
    }
    // Runs of one style up to the right of the band.
    while (x < right && col <= to) {
        const FXuint st = style(s, n, col);
        const FXint startCol = col, startX = x;
        // The first column is taken before any test, so a run holds at least one column and the
        // outer loop moves on.
        do {
            const FXint cw = colWidth(col, indent);
            x += cw;
            indent += cw;
            ++col;
        } while (x < right && col <= to && style(s, n, col) == st && !(col >= n && sw <= 0));
        // Columns past n have a width but no units in the buffer, so start and end are both cut
        // back to n before the count is formed.
        drawBufferText(dc, startX, y, x - startX, fh, s + (startCol < n ? startCol : n),
                       (col < n ? col : n) - (startCol < n ? startCol : n), st);
        if (col >= n && sw <= 0) break;
    }
}

void FXText::drawBufferText(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h, FXint pos, FXint n, FXuint st) {
    const FXbool selected = (st & STYLE_SELECTED) != 0;
    if (st & STYLE_FILL) {
        dc.setForeground(selected ? selbackColor : backColor);
        dc.fillRectangle(x, y, w, h);
        return;
    }
    const FXint baseline = y + font->getFontAscent();
    dc.setForeground(selected ? seltextColor : textColor);
    dc.setBackground(selected ? selbackColor : backColor);
    if (st & STYLE_CONTROL) {
        for (FXint i = 0; i < n; ++i) {
            const FXwchar ch = getChar(pos + i);
            // charWidth gives such a unit no width, so drawing it would push the rest of the run
            // out of place.
            if (!isCharDrawn(ch)) continue;
            // The same mapping as in charWidth, or the columns that follow would not line up. For
            // example 0x1B | 0x40 is 0x5B, shown as "^[".
            const FXwchar shown = FXwchar(ch | 0x40);
            dc.drawImageText(x, baseline, kCaret, 1);
            x += font->getTextWidth(kCaret, 1);
            dc.drawImageText(x, baseline, &shown, 1);
            x += font->getTextWidth(&shown, 1);
        }
        return;
    }
    // Positions count text units and leave out the gap. With gapstart 5 and gapend 9, position 7
    // is found at buffer[11].
    if (pos + n <= gapstart || pos >= gapstart) {
        dc.drawImageText(x, baseline, &buffer[pos < gapstart ? pos : pos - gapstart + gapend], FXuint(n));
    } else {
        // The run straddles the gap and is drawn in two pieces. With pos 3, n 6 and gapstart 5,
        // two units come from before the gap and four from gapend on.
        const FXint a = gapstart - pos;
        dc.drawImageText(x, baseline, &buffer[pos], FXuint(a));
        dc.drawImageText(x + font->getTextWidth(&buffer[pos], FXuint(a)), baseline, &buffer[gapend], FXuint(n - a));
    }
    if (st & STYLE_UNDERLINE) dc.fillRectangle(x, baseline + 1, w, 1);
}

// Draws at once through dc, where updateRange asks for a later repaint. The range is first cut to
// the visible rows, since posToLine and the table know no others.
void FXText::drawTextRange(FXDCWindow& dc, FXint from, FXint to) {
    if (to <= from) return;
    if (from < visrows[0]) from = visrows[0];
    if (to > visrows[nvisrows]) to = visrows[nvisrows];
    if (to <= from) return;
    const FXint r1 = posToLine(from, 0), r2 = posToLine(to, r1);
    if (r1 == r2) {
        drawTextRow(dc, r1, 0, width, from - visrows[r1], to - visrows[r1]);
        return;
    }
    drawTextRow(dc, r1, 0, width, from - visrows[r1], 0x7FFFFFFF);
    for (FXint r = r1 + 1; r < r2; ++r) drawTextRow(dc, r, 0, width, 0, 0x7FFFFFFF);
    drawTextRow(dc, r2, 0, width, 0, to - visrows[r2]);
}

// The two ends may come in either order, and an empty range or one outside the visible rows asks
// for nothing.
void FXText::updateRange(FXint from, FXint to) {
    if (to < from) {
        const FXint t = from;
        from = to;
        to = t;
    }
    if (from < visrows[0]) from = visrows[0];
    if (to > visrows[nvisrows]) to = visrows[nvisrows];
    if (from >= to) return;
    const FXint fh = fontHeight();
    const FXint r1 = posToLine(from, 0), r2 = posToLine(to, r1);
    const FXint y1 = margintop + pos_y + (toprow + r1) * fh;
    if (r1 == r2) {
        const FXint rs = visrows[r1];
        const FXint x1 = marginleft + pos_x + lineWidth(rs, from - rs);
        FXint x2 = width;
        // The short rectangle serves when to lies before the row's last unit. Otherwise x2 stays
        // at the right edge, because the fill behind the row changes colour with the row's end.
        if (to < visrows[r1 + 1] - 1) x2 = marginleft + pos_x + lineWidth(rs, to - rs);
        update(x1, y1, x2 - x1, fh);
    } else {
        const FXint y2 = margintop + pos_y + (toprow + r2 + 1) * fh;
        update(0, y1, width, y2 - y1);
    }
}

// The caret.

FXint FXText::cursorX() const { return marginleft + pos_x + lineWidth(cursorpos - cursorcol, cursorcol); }

// Paints on a change of the FLAG_KEY bit, so asking twice for the same state is harmless. Other
// bits in state are ignored, which lets onBlink pass the flags with that one bit inverted.
void FXText::drawCursor(FXuint state) {
    if (((state ^ flags) & FLAG_KEY) == 0) return;
    flags ^= FLAG_KEY;
    // A passive editor with neither scrollbar shown keeps its caret hidden: the bit just set is
    // cleared again, and paintCursor erases.
    if ((options & TEXT_PASSIVE) && !horizontal->shown() && !vertical->shown()) flags &= ~FLAG_KEY;
    paintCursor(flags & FLAG_KEY);
}

void FXText::paintCursor(FXuint state) {
    if (!xid) return;
    if (cursorrow < toprow || cursorrow >= toprow + nvisrows) return;
    const FXint x = cursorX();
    // The serifs span x - 3 to x + 2, the widest part of the caret; with x at 20 they cover 17 to
    // 22 and the stem 19 and 20.
    if (x + 2 < 0 || x - 3 >= viewport_w) return;
    const FXint fh = fontHeight();
    const FXint top = margintop + pos_y + cursorrow * fh, bottom = top + fh - 1;
    FXDCWindow dc(this);
    if (state & FLAG_KEY) {
        dc.setForeground(cursorColor);
        dc.fillRectangle(x - 1, top, 2, fh);
        dc.fillRectangle(x - 3, top, 6, 1);
        dc.fillRectangle(x - 3, bottom, 6, 1);
        return;
    }
    // Erasing fills the caret's shape before the clip is set, so that parts lying over a margin go
    // too. The text under it is then redrawn inside the clip, which keeps glyphs out of the
    // margins.
    dc.setForeground(backColor);
    dc.fillRectangle(x - 1, top, 2, fh);
    dc.fillRectangle(x - 3, top, 6, 1);
    dc.fillRectangle(x - 3, bottom, 6, 1);
    dc.setClipRectangle(marginleft, margintop, viewport_w - marginleft - marginright,
                        viewport_h - margintop - marginbottom);
    dc.setTextFont(font);
    drawTextRow(dc, cursorrow - toprow, x - 4, x + 2, 0, 0x7FFFFFFF);
}

// Clears what the caret left in the margins and does not touch the text area. FLAG_KEY stays as it
// is, so the caret still counts as shown or hidden as before.
void FXText::eraseCursorOverhang() {
    if (!xid || cursorrow < toprow || cursorrow >= toprow + nvisrows) return;
    const FXint x = cursorX();
    if (x + 2 < 0 || x - 3 >= viewport_w) return;
    const FXint fh = fontHeight();
    const FXint top = margintop + pos_y + cursorrow * fh, bottom = top + fh - 1;
    FXDCWindow dc(this);
    dc.setForeground(backColor);
    if (x - 3 < marginleft) dc.fillRectangle(0, top, marginleft, fh);
    if (x + 2 >= viewport_w - marginright) dc.fillRectangle(viewport_w - marginright, top, marginright, fh);
    if (bottom >= 0 && top < margintop) dc.fillRectangle(x - 3, 0, 6, margintop);
    if (bottom >= viewport_h - marginbottom && top < viewport_h)
        dc.fillRectangle(x - 3, viewport_h - marginbottom, 6, marginbottom);
}

void FXText::setTextColor(FXColor clr) {
    if (clr == textColor) return;
    textColor = clr;
    update();
}

void FXText::setSelBackColor(FXColor clr) {
    if (clr == selbackColor) return;
    selbackColor = clr;
    update();
}

void FXText::setSelTextColor(FXColor clr) {
    if (clr == seltextColor) return;
    seltextColor = clr;
    update();
}

void FXText::setCursorColor(FXColor clr) {
    if (clr == cursorColor) return;
    // The caret has to go off first: drawCursor(FLAG_KEY) does nothing while the bit is set, and
    // the old colour would stay on the screen.
    drawCursor(0);
    cursorColor = clr;
    drawCursor(FLAG_KEY);
}

// Focus and blinking.

FXint FXText::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onFocusIn(sender, sel, ptr);
    // A timer that is already running is kept; a second one would make the caret blink out of
    // step, and its handle would be lost.
    if (!blinker) blinker = getApp()->addTimeout(FXint(getApp()->getBlinkSpeed()), this, ID_BLINK);
    drawCursor(FLAG_KEY);
    return 1;
}

FXint FXText::onBlink(FXObject*, FXSelector, void*) {
    drawCursor(flags ^ FLAG_KEY);
    // A timeout fires once, so each blink sets up the next one and stores the new handle for
    // onFocusOut to remove.
    blinker = getApp()->addTimeout(FXint(getApp()->getBlinkSpeed()), this, ID_BLINK);
    return 0;
}

FXint FXText::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXScrollArea::onFocusOut(sender, sel, ptr);
    if (blinker) getApp()->removeTimeout(blinker);
    // onFocusIn starts a timer only when this is NULL, so a stale handle would leave the caret
    // without blinking.
    blinker = NULL;
    drawCursor(0);
    flags |= FLAG_UPDATE;
    return 1;
}

// The caret rests a moment after the bracket that the one before it
// closes or opens, when that bracket is on the screen. The pause sleeps
// the GUI thread, which is why it is off (0) unless a saved editor sets it.
void FXText::flashMatching() {
    if (!matchtime || cursorpos <= 0) return;
    // The limits are the first visible position and the end of the table, so a match outside the
    // visible rows is not found and causes no pause.
    const FXint m = findMatching(cursorpos - 1, visrows[0], visrows[nvisrows], getChar(cursorpos - 1), 1);
    if (m < 0) return;
    const FXint old = cursorpos;
    // Pending changes are painted before the caret moves, and the move itself is painted before
    // the sleep, during which this thread handles no repaints.
    getApp()->repaint();
    setCursorPos(m + 1, FALSE);
    getApp()->repaint();
    textFlashSleep(matchtime);
    setCursorPos(old, FALSE);
    getApp()->repaint();
}
