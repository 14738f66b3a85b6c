// Painting of the text field: the frame (asked of the theme for a sunken
// field), the interior, the text with its selection band, and the caret,
// which is drawn and erased straight on the window between paints.
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXTextField.h"
#include "toolkit/FXTheme.h"

#include <algorithm>

FXint FXTextField::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXRectangle whole(0, 0, FXshort(width), FXshort(height));
    FXbool framed = FALSE;
    if (options & FRAME_SUNKEN) {
        FXTheme* theme = getApp()->getTheme();
        framed = theme && theme->drawTextFieldFrame(dc, whole, this);
    }
    if (!framed) drawFrame(dc, 0, 0, width, height);
    const FXColor fill = isEnabled() ? backColor : baseColor;
    const FXint b2 = border << 1;
    dc.setForeground(fill);
    dc.fillRectangle(border, border, width - b2, height - b2);
    dc.setBackground(fill);
    const FXRectangle inside{FXshort(border), FXshort(border), FXshort(width - b2), FXshort(height - b2)};
    dc.setClipRectangle(inside * rect);
    drawTextRange(dc, 0, contents.length());
    // The caret flag says what the screen shows, so a repaint under a
    // shown caret draws it again.
    if (flags & FLAG_CARET_SHOWN) {
        dc.setForeground(textColor);
        drawCaretLines(dc);
    }
    dc.clearClipRectangle();
    return 1;
}

// The units [from, to) where they lie in the text as a whole, a selected
// run among them on its band.
void FXTextField::drawTextRange(FXDCWindow& dc, FXint from, FXint to) {
    if (from >= to) return;
    dc.setTextFont(font);
    dc.setForeground(textColor);
    const FXint x0 = rightAligned() ? areaRight() + shift - textWidth() : areaLeft() + shift;
    FXint ss = std::min(anchor, cursor), se = std::max(anchor, cursor);
    if (!hasSelection() || to <= ss || se <= from) {
        drawTextFragment(dc, x0, from, to);
        return;
    }
    if (from < ss)
        drawTextFragment(dc, x0, from, ss);
    else
        ss = from;
    if (se < to)
        drawTextFragment(dc, x0, se, to);
    else
        se = to;
    if (ss >= se) return;
    const FXint bx = x0 + shownWidth(0, ss);
    const FXint bw = shownWidth(ss, se);
    FXColor band, ink;
    if (hasFocus()) {
        band = selbackColor;
        ink = seltextColor;
    } else {
        band = baseColor;
        ink = (options & TEXTFIELD_PASSWD) ? textColor : selbackColor;
    }
    dc.setForeground(band);
    dc.fillRectangle(bx, border + padtop, bw, height - padtop - padbottom - (border << 1));
    dc.setBackground(band);
    dc.setForeground(ink);
    drawTextFragment(dc, x0, ss, se);
}

// A windowless field draws the glyphs alone over what its parent shows.
void FXTextField::drawTextFragment(FXDCWindow& dc, FXint x0, FXint from, FXint to) {
    const FXint y = textTop() + font->getFontAscent();
    const FXbool glyphsOnly = (flags & FLAG_WINDOWLESS) != 0;
    auto draw = [&](FXint x, const FXwchar* units, FXuint n) {
        if (glyphsOnly)
            dc.drawText(x, y, units, n);
        else
            dc.drawImageText(x, y, units, n);
    };
    if (options & TEXTFIELD_PASSWD) {
        const FXint bw = bulletWidth();
        for (FXint i = from; i < to; ++i) draw(x0 + bw * i, &passwordChar, 1);
        return;
    }
    draw(x0 + shownWidth(0, from), contents.getBuffer() + from, FXuint(to - from));
}

// An I-beam at the caret's boundary, as tall as the text area.
void FXTextField::drawCaretLines(FXDCWindow& dc) {
    const FXint xx = coord(cursor);
    const FXint top = border + padtop;
    const FXint bottom = height - border - padbottom - 1;
    dc.drawLine(xx - 1, top, xx - 1, bottom);
    dc.drawLine(xx - 3, top, xx + 1, top);
    dc.drawLine(xx - 3, bottom, xx + 1, bottom);
}

// Erasing paints the I-beam in the back colour and draws the unit on
// either side of the caret again, never the whole field.
void FXTextField::drawCursor(FXuint state) {
    if (((state ^ flags) & FLAG_CARET_SHOWN) == 0) return;
    if (!xid) {
        // A windowless field has no window to draw on: its parent's next
        // paint shows the change.
        if (!(flags & FLAG_WINDOWLESS)) return;
        flags ^= FLAG_CARET_SHOWN;
        const FXint xx = coord(cursor);
        update(xx - 3, border, 5, height - (border << 1));
        return;
    }
    FXDCWindow dc(this);
    const FXint b2 = border << 1;
    dc.setClipRectangle(border, border, width - b2, height - b2);
    if (state & FLAG_CARET_SHOWN) {
        dc.setForeground(textColor);
        drawCaretLines(dc);
        flags |= FLAG_CARET_SHOWN;
        return;
    }
    dc.setForeground(backColor);
    dc.setBackground(backColor);
    drawCaretLines(dc);
    drawTextRange(dc, std::max(cursor - 1, 0), std::min(cursor + 1, FXint(contents.length())));
    flags &= ~FLAG_CARET_SHOWN;
}
