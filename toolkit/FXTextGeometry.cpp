// The editor's geometry: positions to pixels and back, scrolling positions
// into view, the content and default sizes, layout, and the setters of
// margins, columns, visible rows and columns and the font.
//
// Window coordinates are pixels of the editor's window; content coordinates
// are window coordinates less the scroll position (pos_x, pos_y, both 0 or
// negative). Row r of the text lies at content y = margintop + r * fh.
#include "toolkit/FXText.h"

#include "toolkit/FXFont.h"
#include "toolkit/FXScrollbar.h"
#include "toolkit/fxmessages.h"

namespace {

const FXwchar kEight[] = u"8";

}  // namespace

FXint FXText::getPosAt(FXint x, FXint y) {
    const FXint fh = fontHeight();
    const FXint row = (y - pos_y - margintop) / fh;
    if (row < 0) return 0;
    if (row > nrows) return length;
    FXint s, e;
    if (row < toprow) {
        s = prevRow(toppos, toprow - row);
        e = nextRow(s, 1);
    } else if (row < toprow + nvisrows) {
        s = visrows[row - toprow];
        e = visrows[row - toprow + 1];
    } else {
        s = nextRow(toppos, row - toprow);
        e = nextRow(s, 1);
    }
    const FXint cx = x - pos_x - marginleft;
    if (cx < 0) return s;
    // Beyond the end of a row is before its line feed or trailing space.
    if (s < e && isRowSpace(getChar(e - 1))) --e;
    // A point on the middle of a character belongs to its left edge.
    FXint w = 0;
    for (FXint p = s; p < e; ++p) {
        const FXint c = charWidth(p, w);
        if (w + c / 2 >= cx) return p;
        w += c;
    }
    return e;
}

FXint FXText::getXOfPos(FXint pos) {
    const FXint s = rowStart(pos);
    return marginleft + lineWidth(s, pos - s);
}

FXint FXText::getYOfPos(FXint pos) {
    pos = validPos(pos);
    FXint row;
    if (pos < visrows[0])
        row = toprow - countRows(rowStart(pos), visrows[0]);
    else if (pos > visrows[nvisrows])
        row = toprow + nvisrows - 1 + countRows(visrows[nvisrows - 1], pos);
    else
        row = toprow + posToLine(pos, 0);
    return row * fontHeight() + margintop;
}

FXbool FXText::isPosInView(FXint pos) const { return visrows[0] <= pos && pos <= visrows[nvisrows]; }

FXbool FXText::isPosVisible(FXint pos) {
    if (!isPosInView(pos)) return FALSE;
    const FXint top = getYOfPos(pos) + pos_y;
    return top >= margintop && top + fontHeight() < viewport_h - marginbottom;
}

void FXText::makePositionVisible(FXint pos) {
    const FXint fh = fontHeight();
    const FXint x = getXOfPos(pos);
    const FXint y = getYOfPos(pos);
    FXint nx = pos_x, ny = pos_y;
    if (y + pos_y < margintop) {
        ny = margintop - y;
        nx = 0;
    } else if (y + pos_y + fh > viewport_h - marginbottom) {
        ny = viewport_h - marginbottom - fh - y;
        nx = 0;
    }
    if (x + pos_x < marginleft)
        nx = marginleft - x;
    else if (x + pos_x > viewport_w - marginright)
        nx = viewport_w - marginright - x;
    if (nx != pos_x || ny != pos_y) setPosition(nx, ny);
}

void FXText::setTopLine(FXint pos) { setPosition(pos_x, margintop - getYOfPos(pos)); }

void FXText::setBottomLine(FXint pos) {
    setPosition(pos_x, viewport_h - fontHeight() - marginbottom - getYOfPos(pos));
}

void FXText::setCenterLine(FXint pos) {
    setPosition(pos_x, viewport_h / 2 + fontHeight() / 2 - getYOfPos(pos));
}

// Scrolling moves the top row by whole rows: the table of visible rows is
// shifted and only the entries that come into view are computed.
void FXText::moveContents(FXint x, FXint y) {
    const FXint delta = (-y) / fontHeight() - toprow;
    if (delta < 0) {
        if (toprow + delta < 1) {
            toppos = toprow = 0;
        } else {
            toppos = prevRow(toppos, -delta);
            toprow += delta;
        }
        if (-delta < nvisrows) {
            for (FXint i = nvisrows; i >= -delta; --i) visrows[i] = visrows[i + delta];
            calcVisRows(0, -delta - 1);
        } else {
            calcVisRows(0, nvisrows);
        }
    } else if (delta > 0) {
        if (toprow + delta < nrows - 1) {
            toppos = nextRow(toppos, delta);
            toprow += delta;
        } else {
            toppos = rowStart(length);
            toprow = nrows - 1;
        }
        if (delta < nvisrows) {
            for (FXint i = 0; i <= nvisrows - delta; ++i) visrows[i] = visrows[i + delta];
            calcVisRows(nvisrows - delta + 1, nvisrows);
        } else {
            calcVisRows(0, nvisrows);
        }
    }
    keeppos = toppos;
    // The caret's serifs reach into the margins, which do not scroll.
    eraseCursorOverhang();
    const FXint dx = x - pos_x, dy = y - pos_y;
    pos_x = x;
    pos_y = y;
    scroll(marginleft, margintop, viewport_w - marginleft - marginright,
           viewport_h - margintop - marginbottom, dx, dy);
}

FXint FXText::getContentWidth() {
    if (flags & FLAG_DIRTY) recompute();
    return marginleft + marginright + textWidth;
}

FXint FXText::getContentHeight() {
    if (flags & FLAG_DIRTY) recompute();
    return margintop + marginbottom + textHeight;
}

void FXText::layout() {
    if (!(options & TEXT_FIXEDWRAP)) {
        wrapwidth = width - marginleft - marginright;
        if (!(options & VSCROLLER_NEVER)) wrapwidth -= vertical->getDefaultWidth();
    } else {
        wrapwidth = wrapcolumns * spaceWidth();
    }
    FXScrollArea::layout();
    vertical->setLine(fontHeight());
    horizontal->setLine(spaceWidth());
    update();
    flags &= ~FLAG_DIRTY;
}

// A new width re-wraps the rows of a wrapped editor; a new height only
// changes the number of row slots.
void FXText::resize(FXint w, FXint h) {
    const FXint fh = fontHeight();
    FXint nv = (h - margintop - marginbottom - 1 + fh + fh) / fh;
    if (nv < 1) nv = 1;
    if ((options & TEXT_WORDWRAP) && !(options & TEXT_FIXEDWRAP) && w != width)
        flags |= FLAG_DIRTY | FLAG_RECALC;
    if (nv != nvisrows) flags |= FLAG_DIRTY;
    FXScrollArea::resize(w, h);
}

void FXText::position(FXint x, FXint y, FXint w, FXint h) {
    const FXint fh = fontHeight();
    FXint nv = (h - margintop - marginbottom - 1 + fh + fh) / fh;
    if (nv < 1) nv = 1;
    if ((options & TEXT_WORDWRAP) && !(options & TEXT_FIXEDWRAP) && w != width)
        flags |= FLAG_DIRTY | FLAG_RECALC;
    if (nv != nvisrows) flags |= FLAG_DIRTY;
    FXScrollArea::position(x, y, w, h);
}

FXint FXText::getDefaultWidth() {
    if (vcols > 0) return marginleft + marginright + vcols * font->getTextWidth(kEight, 1);
    return FXScrollArea::getDefaultWidth();
}

// Without a row count and a width, the height counts the line feeds, so a
// text whose last line has none gets one row less.
FXint FXText::getDefaultHeight(FXint w) {
    if (vrows > 0) return margintop + marginbottom + vrows * fontHeight();
    if (w <= 1) return margintop + marginbottom + countLines(0, length) * fontHeight();
    return FXScrollArea::getDefaultHeight(w);
}

void FXText::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    if (font == fnt) return;
    font = fnt;
    recalc();
    tabwidth = tabcolumns * spaceWidth();
    if (options & TEXT_FIXEDWRAP) wrapwidth = wrapcolumns * spaceWidth();
    layout();
    update();
}

void FXText::setMarginTop(FXint pixels) {
    if (margintop == pixels) return;
    margintop = pixels;
    recalc();
    update();
}

void FXText::setMarginBottom(FXint pixels) {
    if (marginbottom == pixels) return;
    marginbottom = pixels;
    recalc();
    update();
}

void FXText::setMarginLeft(FXint pixels) {
    if (marginleft == pixels) return;
    marginleft = pixels;
    recalc();
    update();
}

void FXText::setMarginRight(FXint pixels) {
    if (marginright == pixels) return;
    marginright = pixels;
    recalc();
    update();
}

void FXText::setWrapColumns(FXint cols) {
    if (cols < 1) cols = 1;
    if (wrapcolumns == cols) return;
    wrapcolumns = cols;
    if (options & TEXT_FIXEDWRAP) wrapwidth = wrapcolumns * spaceWidth();
    recalc();
    update();
}

void FXText::setTabColumns(FXint cols) {
    if (cols < 1) cols = 1;
    if (tabcolumns == cols) return;
    tabcolumns = cols;
    tabwidth = tabcolumns * spaceWidth();
    recalc();
    update();
}

void FXText::setVisibleRows(FXint rows) {
    if (rows < 0) rows = 0;
    if (vrows == rows) return;
    vrows = rows;
    recalc();
}

void FXText::setVisibleColumns(FXint cols) {
    if (cols < 0) cols = 0;
    if (vcols == cols) return;
    vcols = cols;
    recalc();
}
