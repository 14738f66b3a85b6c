/*
 * Draws a groove, a ridge or a single line, centred across the widget between its pads and frame.
 * The two classes mirror each other: each works out where its line starts and ends, and the shared
 * drawLines picks the colours and calls back once per line. thickness serves both the default size
 * and the centring, so the two agree.
 */
#include "toolkit/FXSeparator.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"

FXIMPLEMENT(FXHorizontalSeparator, FXFrame, NULL, 0)
FXIMPLEMENT(FXVerticalSeparator, FXFrame, NULL, 0)

namespace {

// How thick the lines are: a groove or ridge takes two.
FXint thickness(FXuint options) { return (options & (SEPARATOR_GROOVE | SEPARATOR_RIDGE)) ? 2 : 1; }

// The lines in their order: each call draws line 0 or 1 of the style.
template <class DrawLine>
void drawLines(FXDCWindow& dc, FXuint options, FXColor hilite, FXColor shadow, FXColor border, DrawLine line) {
    // The first style found wins, groove before ridge before line. With none set nothing is drawn,
    // though thickness still counts 1.
    if (options & SEPARATOR_GROOVE) {
        dc.setForeground(shadow);
        line(0);
        dc.setForeground(hilite);
        line(1);
    } else if (options & SEPARATOR_RIDGE) {
        dc.setForeground(hilite);
        line(0);
        dc.setForeground(shadow);
        line(1);
    } else if (options & SEPARATOR_LINE) {
        dc.setForeground(border);
        line(0);
    }
}

}  // namespace

FXHorizontalSeparator::FXHorizontalSeparator(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                                             FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb) {
    // drawLines paints the single line in borderColor, so this makes it the shadow colour.
    if (opts & SEPARATOR_LINE) borderColor = getApp()->getShadowColor();
}

// Asks for pads and frame alone, so the line gets its length from the layout stretching the
// widget.
FXint FXHorizontalSeparator::getDefaultWidth() { return padleft + padright + (border << 1); }

FXint FXHorizontalSeparator::getDefaultHeight(FXint) {
    return padtop + padbottom + (border << 1) + thickness(options);
}

FXint FXHorizontalSeparator::paint(FXDCWindow& dc, FXRectangle& rect) {
    // A windowless separator leaves the background behind it as it is.
    if (!isWindowless()) {
        dc.setForeground(backColor);
        dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    }
    drawFrame(dc, 0, 0, width, height);
    const FXint b = border;
    // Halves the space left over: height 10, pads of 1, no border and a groove give 1 + (10 - 2 -
    // 2) / 2 = 4, so the lines lie at 4 and 5.
    const FXint yy = padtop + b + (height - padtop - padbottom - 2 * b - thickness(options)) / 2;
    // The end is a coordinate, as the wizard's separators have always
    // been drawn: a left pad above 1 shortens the line.
    const FXint x0 = padleft + b, x1 = width - padright - padleft - 2 * b;
    drawLines(dc, options, hiliteColor, shadowColor, borderColor,
              [&](FXint i) { dc.drawLine(x0, yy + i, x1, yy + i); });
    return 1;
}

FXVerticalSeparator::FXVerticalSeparator(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                                         FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb) {
    if (opts & SEPARATOR_LINE) borderColor = getApp()->getShadowColor();
}

FXint FXVerticalSeparator::getDefaultWidth() { return padleft + padright + (border << 1) + thickness(options); }

FXint FXVerticalSeparator::getDefaultHeight(FXint) { return padtop + padbottom + (border << 1); }

FXint FXVerticalSeparator::paint(FXDCWindow& dc, FXRectangle& rect) {
    if (!isWindowless()) {
        dc.setForeground(backColor);
        dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    }
    drawFrame(dc, 0, 0, width, height);
    const FXint b = border;
    // The same centring across the width: width 7, pads of 1, no border and a single line give 1 +
    // (7 - 2 - 1) / 2 = 3, the middle column.
    const FXint xx = padleft + b + (width - padleft - padright - 2 * b - thickness(options)) / 2;
    const FXint y0 = padtop + b, y1 = height - padtop - padbottom - 2 * b;
    drawLines(dc, options, hiliteColor, shadowColor, borderColor,
              [&](FXint i) { dc.drawLine(xx + i, y0, xx + i, y1); });
    return 1;
}
