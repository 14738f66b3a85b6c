// The editor's text: the gap buffer, the one replacement every change goes
// through and its checked, reporting wrappers, line scanning, bracket
// matching and re-indentation.
//
// The buffer holds the text before the gap at [0, gapstart) and the text
// after it at [gapend, length + gapend - gapstart). Typing at one place moves
// the gap there once; after that each unit costs no copying until the gap is
// used up, when it grows by what is needed plus 80 units of slack.
#include "toolkit/FXText.h"

#include "toolkit/FXApp.h"
#include "toolkit/fxmemory.h"
#include "toolkit/fxmessages.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr FXint kGapSize = 80;

void* as_data(FXint value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

}  // namespace

void FXText::setChar(FXint pos, FXwchar ch) { buffer[pos < gapstart ? pos : pos - gapstart + gapend] = ch; }

void FXText::movegap(FXint pos) {
    if (pos < gapstart) {
        const FXint n = gapstart - pos;
        std::memmove(&buffer[gapend - n], &buffer[pos], sizeof(FXwchar) * size_t(n));
        gapend -= n;
        gapstart = pos;
        gapUnitsMoved += FXuint(n);
    } else if (pos > gapstart) {
        const FXint n = pos - gapstart;
        std::memmove(&buffer[gapstart], &buffer[gapend], sizeof(FXwchar) * size_t(n));
        gapend += n;
        gapstart = pos;
        gapUnitsMoved += FXuint(n);
    }
}

void FXText::sizegap(FXint sz) {
    if (sz < gapend - gapstart) return;
    const FXint newgapend = gapstart + sz + kGapSize;
    if (!fxresize(reinterpret_cast<void**>(&buffer), sizeof(FXwchar) * size_t(length + sz + kGapSize)))
        fxerror("%s::sizegap: out of memory.\n", getClassName());
    std::memmove(&buffer[newgapend], &buffer[gapend], sizeof(FXwchar) * size_t(length - gapstart));
    gapend = newgapend;
    ++gapGrowths;
}

void FXText::squeezegap() {
    if (gapstart != length) movegap(length);
}

FXint FXText::setText(const FXWString& text) {
    const FXint n = text.length();
    if (n < 0) fxerror("%s::setText: bad argument range.\n", getClassName());
    if (!fxresize(reinterpret_cast<void**>(&buffer), sizeof(FXwchar) * size_t(n + kGapSize)))
        fxerror("%s::setText: out of memory.\n", getClassName());
    toppos = keeppos = toprow = 0;
    selstartpos = selendpos = anchorpos = 0;
    cursorpos = cursorrow = cursorcol = 0;
    prefcol = -1;
    pos_x = pos_y = 0;
    if (n) std::memcpy(buffer, text.getBuffer(), sizeof(FXwchar) * size_t(n));
    gapstart = length = n;
    gapend = n + kGapSize;
    recalc();
    if (width > 1 && height > 0) layout();
    update();
    return length;
}

FXWString FXText::getText() const {
    FXWString text;
    extractText(text, 0, length);
    return text;
}

void FXText::extractText(FXWString& text, FXint pos, FXint n) const {
    if (n <= 0) {
        text.remove();
        return;
    }
    if (pos + n <= gapstart) {
        text.append(&buffer[pos], n);
    } else if (pos >= gapstart) {
        text.append(&buffer[pos - gapstart + gapend], n);
    } else {
        text.append(&buffer[pos], gapstart - pos);
        text.append(&buffer[gapend], pos + n - gapstart);
    }
}

FXint FXText::replace(FXint pos, FXint m, const FXWString& text) {
    const FXint n = text.length();
    const FXint del = n - m;
    drawCursor(0);

    // The rows a change can re-flow: from the row before it (wrapping may
    // pull a word up) to the end of its last line.
    const FXint wbeg = changeBeg(pos);
    const FXint wend = changeEnd(pos + m);
    FXint wdel, hdel, wins, hins;
    const FXint nrdel = measureText(wbeg, wend, wdel, hdel);

    sizegap(del);
    movegap(pos);
    if (n) std::memcpy(&buffer[pos], text.getBuffer(), sizeof(FXwchar) * size_t(n));
    gapstart += n;
    gapend += m;
    length += del;

    const FXint nrins = measureText(wbeg, wend + del, wins, hins);
    mutation(wbeg, wend + del - wbeg, wend - wbeg, nrins, nrdel);
    textHeight += hins - hdel;
    if (wins > textWidth) textWidth = wins;

    // Positions inside the replaced units go to the end of the new text;
    // positions after them move with it.
    auto fix = [pos, m, n, del](FXint& v) {
        if (v >= pos + m)
            v += del;
        else if (v >= pos)
            v = pos + n;
    };
    fix(selendpos);
    fix(selstartpos);
    fix(anchorpos);
    if (cursorpos >= wend) {
        cursorpos += del;
        cursorrow += nrins - nrdel;
    } else if (cursorpos >= wbeg) {
        fix(cursorpos);
        const FXint rs = rowStart(cursorpos);
        cursorcol = cursorpos - rs;
        cursorrow = rs < toppos ? toprow - countRows(rs, toppos) : toprow + countRows(toppos, rs);
    }

    // The scroll bars follow the new size; the rows the change touched
    // were repainted above, so the rest of the window is left alone.
    if (width > 1 && height > 0) FXScrollArea::layout();
    prefcol = -1;
    return n;
}

FXint FXText::replaceText(FXint pos, FXint m, const FXWString& text, FXbool notify) {
    if (m < 0 || pos < 0 || pos + m > length)
        fxerror("%s::replaceText: bad argument range.\n", getClassName());
    if (notify && target) {
        FXint what[3] = {pos, m, text.length()};
        target->handle(this, FXSEL(SEL_REPLACED, message), what);
    }
    const FXint n = replace(pos, m, text);
    if (notify && target) target->handle(this, FXSEL(SEL_CHANGED, message), as_data(cursorpos));
    return n;
}

FXint FXText::insertText(FXint pos, const FXWString& text, FXbool notify) {
    return replaceText(pos, 0, text, notify);
}

FXint FXText::appendText(const FXWString& text, FXbool notify) {
    return replaceText(length, 0, text, notify);
}

FXint FXText::removeText(FXint pos, FXint n, FXbool notify) {
    return replaceText(pos, n, FXWString(), notify);
}

// Lines.

FXint FXText::lineStart(FXint pos) const {
    while (pos > 0 && getChar(pos - 1) != u'\n') --pos;
    return pos;
}

FXint FXText::lineEnd(FXint pos) const {
    while (pos < length && getChar(pos) != u'\n') ++pos;
    return pos;
}

FXint FXText::nextLine(FXint pos, FXint n) const {
    if (n <= 0) return pos;
    while (pos < length) {
        if (getChar(pos++) == u'\n' && --n == 0) return pos;
    }
    return length;
}

FXint FXText::prevLine(FXint pos, FXint n) const {
    if (n <= 0) return pos;
    // The first line feed met ends the line above; each further one ends
    // one more.
    while (pos > 0) {
        if (getChar(pos - 1) == u'\n' && n-- == 0) return pos;
        --pos;
    }
    return 0;
}

FXint FXText::countLines(FXint start, FXint end) const {
    FXint n = 0;
    for (FXint p = start; p < end; ++p) {
        if (p >= length) return n + 1;
        if (getChar(p) == u'\n') ++n;
    }
    return n;
}

FXint FXText::changeBeg(FXint pos) {
    const FXint ls = lineStart(pos);
    if (!(options & TEXT_WORDWRAP)) return ls;
    const FXint rs = rowStart(pos);
    if (rs == ls) return ls;
    FXint p = ls;
    for (;;) {
        const FXint q = wrap(p);
        if (q >= rs) return p;
        p = q;
    }
}

FXint FXText::changeEnd(FXint pos) const { return lineEnd(pos) + 1; }

// Brackets.

FXint FXText::matchForward(FXint pos, FXint end, FXwchar l, FXwchar r, FXint level) const {
    if (end > length) end = length;
    for (; pos < end; ++pos) {
        const FXwchar c = getChar(pos);
        if (c == r) {
            if (--level < 1) return pos;
        } else if (c == l) {
            ++level;
        }
    }
    return -1;
}

FXint FXText::matchBackward(FXint pos, FXint beg, FXwchar l, FXwchar r, FXint level) const {
    if (beg < 0) beg = 0;
    if (pos >= length) pos = length - 1;
    for (; pos >= beg; --pos) {
        const FXwchar c = getChar(pos);
        if (c == l) {
            if (--level < 1) return pos;
        } else if (c == r) {
            ++level;
        }
    }
    return -1;
}

FXint FXText::findMatching(FXint pos, FXint beg, FXint end, FXwchar ch, FXint level) const {
    switch (ch) {
    case u'(': return matchForward(pos + 1, end, u'(', u')', level);
    case u'[': return matchForward(pos + 1, end, u'[', u']', level);
    case u'{': return matchForward(pos + 1, end, u'{', u'}', level);
    case u')': return matchBackward(pos - 1, beg, u'(', u')', level);
    case u']': return matchBackward(pos - 1, beg, u'[', u']', level);
    case u'}': return matchBackward(pos - 1, beg, u'{', u'}', level);
    default: return -1;
    }
}

// Re-indentation: each line's leading blanks are measured in columns,
// moved by amount and written again as tabs and spaces (or spaces only);
// lines of blanks alone keep only their line feed.
FXint FXText::shiftText(FXint start, FXint end, FXint amount, FXbool notify) {
    if (start < 0) start = 0;
    if (end > length) end = length;
    if (start >= end) return 0;
    FXWString out;
    FXint p = start;
    while (p < end) {
        FXint indent = 0;
        FXint q = p;
        for (; q < end; ++q) {
            const FXwchar c = getChar(q);
            if (c == u' ')
                ++indent;
            else if (c == u'\t')
                indent += tabcolumns - indent % tabcolumns;
            else
                break;
        }
        if (q >= end) break;  // blanks at the end of the range go
        if (getChar(q) == u'\n') {
            out.append(u'\n');
            p = q + 1;
            continue;
        }
        indent += amount;
        if (indent < 0) indent = 0;
        if (!(options & TEXT_NO_TABS)) {
            for (FXint t = indent / tabcolumns; t > 0; --t) out.append(u'\t');
            indent %= tabcolumns;
        }
        for (; indent > 0; --indent) out.append(u' ');
        while (q < end) {
            const FXwchar c = getChar(q++);
            out.append(c);
            if (c == u'\n') break;
        }
        p = q;
    }
    return replaceText(start, end - start, out, notify);
}
