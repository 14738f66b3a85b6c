// The editor's rows: character widths, the wrap rule, row navigation and
// counting, the table of visible rows, the bookkeeping after a change and
// the full recomputation of the row counts.
//
// Without word wrapping a row is a whole line, its line feed included. With
// it a line is cut at the line-break opportunities of ICU's line break
// iterator so that each row fits the wrap width; a row always takes its
// first piece, however wide, and ends at the first line feed.
#include "toolkit/FXText.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXFont.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/uchriter.h>

namespace {

const FXwchar kSpace[] = u" ";

}  // namespace

// White space where a row may end: separators, the ASCII controls from tab
// to carriage return, the information separators and the next-line unit.
FXbool FXText::isRowSpace(FXwchar ch) {
    if ((ch >= 0x09 && ch <= 0x0D) || (ch >= 0x1C && ch <= 0x1F) || ch == 0x85) return TRUE;
    switch (u_charType(ch)) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return TRUE;
    default: return FALSE;
    }
}

FXint FXText::spaceWidth() const { return font->getTextWidth(kSpace, 1); }

FXint FXText::fontHeight() const { return font->getFontHeight(); }

FXbool FXText::isControlChar(FXwchar ch) {
    switch (u_charType(ch)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return TRUE;
    default: return FALSE;
    }
}

FXbool FXText::isCharDrawn(FXwchar ch) const { return (options & TEXT_SHOWCONTROL) || !isControlChar(ch); }

FXint FXText::charWidth(FXint pos, FXint indent) const {
    const FXwchar ch = getChar(pos);
    if (!isCharDrawn(ch)) return 0;
    if (!isControlChar(ch)) return font->getTextWidth(&ch, 1);
    if (ch == u'\t') return tabwidth - indent % tabwidth;
    // Drawn in caret notation: U+0001 as "^A".
    const FXwchar shown[2] = {u'^', FXwchar(ch | 0x40)};
    return font->getTextWidth(shown, 2);
}

FXint FXText::lineWidth(FXint pos, FXint n) const {
    FXint w = 0;
    for (FXint i = 0; i < n; ++i) w += charWidth(pos + i, w);
    return w;
}

FXint FXText::wrap(FXint start) {
    icu::BreakIterator* lines = getApp()->getLineBreakIterator();
    if (!lines) return start + 1;
    // The iterator reads the buffer in place, so the text must be in one
    // piece; it owns the character iterator from here on.
    squeezegap();
    lines->adoptText(new icu::UCharCharacterIterator(buffer, length));
    const FXint sw = spaceWidth();
    FXint w = 0;
    FXint p = start;
    while (p < length) {
        const FXint b = lines->following(p);
        if (b == icu::BreakIterator::DONE || b <= p) return length;
        if (getChar(b - 1) == u'\n') {
            if (p > start && w + lineWidth(p, b - p - 1) > wrapwidth) return p;
            return b;
        }
        w += lineWidth(p, b - p);
        // One trailing space may hang over the wrap width.
        const FXint tw = getChar(b - 1) == u' ' ? w - sw : w;
        if (p > start && tw > wrapwidth) return p;
        p = b;
    }
    return length;
}

FXint FXText::rowStart(FXint pos) {
    FXint s = lineStart(pos);
    if (!(options & TEXT_WORDWRAP)) return s;
    for (;;) {
        const FXint q = wrap(s);
        if (q > pos || q >= length) return s;
        s = q;
    }
}

FXint FXText::rowEnd(FXint pos) {
    if (!(options & TEXT_WORDWRAP)) return lineEnd(pos);
    FXint p = lineStart(pos);
    do {
        p = wrap(p);
    } while (p < length && p <= pos);
    if (pos < p && isRowSpace(getChar(p - 1))) --p;
    return p;
}

FXint FXText::nextRow(FXint pos, FXint n) {
    if (!(options & TEXT_WORDWRAP)) return nextLine(pos, n);
    if (n <= 0) return pos;
    FXint p = rowStart(pos);
    while (n-- > 0 && p < length) p = wrap(p);
    return p;
}

FXint FXText::prevRow(FXint pos, FXint n) {
    if (!(options & TEXT_WORDWRAP)) return prevLine(pos, n);
    if (n <= 0) return pos;
    while (pos > 0) {
        FXint s = lineStart(pos);
        // Rows of this line that start after its first and at or before pos.
        for (FXint q = s;;) {
            q = wrap(q);
            if (q > pos || q >= length) break;
            --n;
        }
        if (n == 0) return s;
        if (n < 0) {
            for (; n < 0; ++n) s = wrap(s);
            return s;
        }
        --n;
        pos = s - 1;
    }
    return 0;
}

// The row boundaries crossed from a row start to end: a row ending in a
// line feed counts when it starts before end, and the end of the text counts
// one more when end lies beyond it.
FXint FXText::countRows(FXint start, FXint end) {
    if (!(options & TEXT_WORDWRAP)) return countLines(start, end);
    FXint n = 0;
    FXint p = start;
    while (p < end) {
        if (p >= length) return n + 1;
        const FXint q = wrap(p);
        if (q > end || (q >= length && getChar(q - 1) != u'\n')) break;
        ++n;
        p = q;
    }
    return n;
}

FXint FXText::countCols(FXint start, FXint end) const {
    FXint col = 0;
    for (FXint p = start; p < end; ++p) {
        const FXwchar ch = getChar(p);
        if (ch == u'\t')
            col += tabcolumns - col % tabcolumns;
        else if (ch < 0x20)
            col += 2;
        else
            ++col;
    }
    return col;
}

// The rows that start in [start, end); the end of the text ends the last
// one, which counts once, whether it is empty or not.
FXint FXText::rowsBetween(FXint start, FXint end, FXint& wmax) {
    FXint n = 0;
    if (options & TEXT_WORDWRAP) {
        wmax = wrapwidth;
        FXint p = start;
        while (p < end) {
            if (p >= length) {
                ++n;
                break;
            }
            const FXint q = wrap(p);
            ++n;
            if (q >= length && getChar(q - 1) != u'\n') break;
            p = q;
        }
        return n;
    }
    wmax = 0;
    FXint w = 0;
    for (FXint p = start; p < end; ++p) {
        if (p >= length) {
            ++n;
            if (w > wmax) wmax = w;
            break;
        }
        if (getChar(p) == u'\n') {
            ++n;
            if (w > wmax) wmax = w;
            w = 0;
        } else {
            w += charWidth(p, w);
        }
    }
    return n;
}

FXint FXText::measureText(FXint start, FXint end, FXint& wmax, FXint& hmax) {
    FXint n = rowsBetween(start, end, wmax);
    if (n > 0) --n;
    hmax = n * fontHeight();
    return n;
}

void FXText::calcVisRows(FXint first, FXint last) {
    if (first < 0) first = 0;
    if (last > nvisrows) last = nvisrows;
    if (first > last) return;
    if (first == 0) {
        visrows[0] = toppos;
        first = 1;
    }
    FXint p = visrows[first - 1];
    for (FXint i = first; i <= last; ++i) {
        if (p < length) p = (options & TEXT_WORDWRAP) ? wrap(p) : nextLine(p, 1);
        visrows[i] = p;
        ++rowEntriesComputed;
    }
}

FXint FXText::posToLine(FXint pos, FXint from) const {
    FXint i = from < 0 ? 0 : from;
    for (; i < nvisrows - 1; ++i) {
        if (pos < visrows[i + 1] || visrows[i + 1] <= visrows[i]) return i;
    }
    return nvisrows - 1;
}

// After a change of ncdel units of text by ncins units at pos, spanning
// nrdel + 1 rows before and nrins + 1 after: the row count, the top row and
// the visible-row table follow, and only what moved is repainted.
void FXText::mutation(FXint pos, FXint ncins, FXint ncdel, FXint nrins, FXint nrdel) {
    const FXint ncdelta = ncins - ncdel;
    const FXint nrdelta = nrins - nrdel;
    const FXint fh = fontHeight();
    auto rowY = [&](FXint r) { return margintop + pos_y + (r + toprow) * fh; };

    if (pos > visrows[nvisrows]) {
        // Below what shows.
        nrows += nrdelta;
    } else if (pos + ncdel <= visrows[0]) {
        // Above what shows: the visible text keeps its place on the screen.
        nrows += nrdelta;
        toprow += nrdelta;
        toppos += ncdelta;
        keeppos += ncdelta;
        for (FXint i = 0; i <= nvisrows; ++i) visrows[i] += ncdelta;
        pos_y -= nrdelta * fh;
    } else if (pos < visrows[0]) {
        // From above into what shows.
        const FXint end = pos + ncdel;
        nrows += nrdelta;
        if (end >= visrows[nvisrows - 1]) {
            if (toprow < nrows) {
                toppos = keeppos = nextRow(0, toprow);
            } else {
                toprow = toppos = keeppos = 0;
                pos_y = 0;
            }
            calcVisRows(0, nvisrows);
            update();
        } else {
            const FXint r = posToLine(end, 0) + 1;
            const FXint t = toprow + nrdelta;
            if (t <= r) {
                toprow = toppos = keeppos = 0;
                pos_y = 0;
                calcVisRows(0, nvisrows);
                update();
            } else {
                const FXint bottom = rowY(r);
                toprow = t;
                toppos = keeppos = prevRow(visrows[r] + ncdelta, r);
                pos_y -= nrdelta * fh;
                calcVisRows(0, nvisrows);
                update(0, 0, width, bottom);
            }
        }
    } else {
        // Starting in what shows.
        const FXint r = posToLine(pos, 0);
        nrows += nrdelta;
        if (nrdelta > 0) {
            for (FXint i = nvisrows; i >= r + nrdelta + 1; --i) visrows[i] = visrows[i - nrdelta] + ncdelta;
            calcVisRows(r + 1, r + nrins);
            update(0, rowY(r), width, height - rowY(r));
        } else if (nrdelta < 0) {
            for (FXint i = r + 1; i <= nvisrows + nrdelta; ++i) visrows[i] = visrows[i - nrdelta] + ncdelta;
            calcVisRows(nvisrows + nrdelta, nvisrows);
            calcVisRows(r + 1, r + nrins);
            update(0, rowY(r), width, height - rowY(r));
        } else {
            for (FXint i = r + 1; i <= nvisrows; ++i) visrows[i] += ncdelta;
            calcVisRows(r + 1, r + nrins);
            if (nrins == 0) {
                const FXint x = marginleft + pos_x + lineWidth(visrows[r], pos - visrows[r]);
                update(x, rowY(r), width - x, fh);
            } else {
                update(0, rowY(r), width, (nrins + 1) * fh);
            }
        }
    }
}

void FXText::recompute() {
    const FXint fh = fontHeight();
    if (flags & FLAG_RECALC) {
        keeppos = validPos(keeppos);
        toppos = rowStart(keeppos);
        const FXint cs = rowStart(cursorpos);
        cursorcol = cursorpos - cs;
        // The text in three pieces, cut at the caret's row and the top row.
        const FXint a = cs < toppos ? cs : toppos;
        const FXint b = cs < toppos ? toppos : cs;
        FXint w1, w2, w3;
        const FXint n1 = rowsBetween(0, a, w1);
        const FXint n2 = rowsBetween(a, b, w2);
        const FXint n3 = rowsBetween(b, length + 1, w3);
        if (cs < toppos) {
            cursorrow = n1;
            toprow = n1 + n2;
        } else {
            toprow = n1;
            cursorrow = n1 + n2;
        }
        nrows = n1 + n2 + n3;
        textWidth = w1 > w2 ? w1 : w2;
        if (w3 > textWidth) textWidth = w3;
        textHeight = nrows * fh;
        // The part of a row scrolled off the top stays scrolled off.
        pos_y = -toprow * fh - ((-pos_y) % fh);
    }
    FXint nv = (height - margintop - marginbottom + fh + fh - 1) / fh;
    if (nv < 1) nv = 1;
    if (!fxresize(reinterpret_cast<void**>(&visrows), sizeof(FXint) * size_t(nv + 1)))
        fxerror("%s::recompute: out of memory.\n", getClassName());
    nvisrows = nv;
    calcVisRows(0, nvisrows);
    flags &= ~(FLAG_DIRTY | FLAG_RECALC);
}
