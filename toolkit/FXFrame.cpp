/*
 * Draws a window's border and keeps the values it depends on: four colours, four pads and the
 * border width. The style bits in options pick the drawing and border holds the width that goes
 * with them, so setFrameStyle changes the two together. paint fills the inside and then draws the
 * border through drawFrame, which picks one of the drawing operations; most of those hand the work
 * to a painter made for the call. A colour change only asks for a repaint, while a change of size
 * also asks for a new layout.
 */
#include "toolkit/FXFrame.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fxborder.h"
#include "toolkit/fox/FXStream.h"

FXIMPLEMENT(FXFrame, FXWindow, NULL, 0)

FXFrame::FXFrame()
    : baseColor(0),
      hiliteColor(0),
      shadowColor(0),
      borderColor(0),
      padtop(0),
      padbottom(0),
      padleft(0),
      padright(0),
      border(0) {
    flags |= FLAG_SHOWN;
}

// The window part has to be built first, since the colours are fetched through getApp(). The
// border width is not passed in but worked out from the style bits.
FXFrame::FXFrame(FXWindow* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                 FXint pb)
    : FXWindow(p, opts, x, y, w, h),
      baseColor(getApp()->getBaseColor()),
      hiliteColor(getApp()->getHiliteColor()),
      shadowColor(getApp()->getShadowColor()),
      borderColor(getApp()->getBorderColor()),
      padtop(pt),
      padbottom(pb),
      padleft(pl),
      padright(pr),
      border(fxFrameBorder(opts)) {
    flags |= FLAG_SHOWN;
    backColor = getApp()->getBaseColor();
}

// Each pad counts once and the border twice: pads of 3 and 3 with a border of 2 give 3 + 3 + 4 =
// 10.
FXint FXFrame::getDefaultWidth() { return padleft + padright + (border << 1); }

FXint FXFrame::getDefaultHeight(FXint) { return padtop + padbottom + (border << 1); }

FXint FXFrame::paint(FXDCWindow& dc, FXRectangle&) {
    dc.setForeground(backColor);
    // The border strip is left out: at width 100 and border 2 the fill starts at 2 and is 96 wide.
    dc.fillRectangle(border, border, width - (border << 1), height - (border << 1));
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

FXBorderPainter FXFrame::borderPainter(FXDCWindow& dc) const {
    // The order of the four colours matters, as the braces fill the painter's set by place.
    return FXBorderPainter(dc, {baseColor, hiliteColor, shadowColor, borderColor});
}

void FXFrame::drawBorderRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).line(x, y, w, h);
}

void FXFrame::drawRaisedRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).raised(x, y, w, h);
}

void FXFrame::drawSunkenRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).sunken(x, y, w, h);
}

void FXFrame::drawRidgeRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).ridge(x, y, w, h);
}

void FXFrame::drawGrooveRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    FXTheme* theme = getApp()->getTheme();
    // A theme that reports the groove as drawn ends the work here; otherwise the painter draws it.
    if (theme && theme->drawFrame(dc, x, y, w, h)) return;
    // Inside the rectangle: the bottom-left and top-right corners keep the
    // shadow.
    borderPainter(dc).groove(x, y, w, h, FALSE);
}

void FXFrame::drawDoubleRaisedRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).doubleRaised(x, y, w, h);
}

void FXFrame::drawDoubleSunkenRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    borderPainter(dc).doubleSunken(x, y, w, h);
}

void FXFrame::drawFocusRectangle(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    dc.setForeground(borderColor);
    dc.drawFocusRectangle(x, y, w, h);
}

void FXFrame::drawFrame(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    switch (options & FRAME_MASK) {
        case FRAME_SUNKEN:
            drawSunkenRectangle(dc, x, y, w, h);
            break;
        case FRAME_RAISED:
            drawRaisedRectangle(dc, x, y, w, h);
            break;
        case FRAME_LINE:
            drawBorderRectangle(dc, x, y, w, h);
            break;
        case FRAME_GROOVE:
            drawGrooveRectangle(dc, x, y, w, h);
            break;
        case FRAME_NORMAL:
            drawDoubleSunkenRectangle(dc, x, y, w, h);
            break;
        case FRAME_DOUBLE_RAISED:
            drawDoubleRaisedRectangle(dc, x, y, w, h);
            break;
        case FRAME_RIDGE:
            drawRidgeRectangle(dc, x, y, w, h);
            break;
        default:
            break;
    }
}

void FXFrame::setFrameStyle(FXuint style) {
    const FXuint opts = (options & ~FRAME_MASK) | (style & FRAME_MASK);
    if (opts == options) return;
    const FXint b = fxFrameBorder(opts);
    options = opts;
    // Styles of equal border width differ only in looks, so a repaint is enough for them.
    if (b != border) {
        border = b;
        recalc();
    }
    update();
}

void FXFrame::setColor(FXColor& field, FXColor value) {
    if (field == value) return;
    field = value;
    update();
}

void FXFrame::setBaseColor(FXColor clr) { setColor(baseColor, clr); }
void FXFrame::setHiliteColor(FXColor clr) { setColor(hiliteColor, clr); }
void FXFrame::setShadowColor(FXColor clr) { setColor(shadowColor, clr); }
void FXFrame::setBorderColor(FXColor clr) { setColor(borderColor, clr); }

// A pad is part of the default size, so unlike a colour it needs a new layout too.
void FXFrame::setPad(FXint& field, FXint value) {
    if (field == value) return;
    field = value;
    recalc();
    update();
}

void FXFrame::setPadTop(FXint pt) { setPad(padtop, pt); }
void FXFrame::setPadBottom(FXint pb) { setPad(padbottom, pb); }
void FXFrame::setPadLeft(FXint pl) { setPad(padleft, pl); }
void FXFrame::setPadRight(FXint pr) { setPad(padright, pr); }

void FXFrame::save(FXStream& store) const {
    FXWindow::save(store);
    store << baseColor << hiliteColor << shadowColor << borderColor;
    store << padtop << padbottom << padleft << padright << border;
}

// The reads must follow the order of save(). The border width comes from the stream and is not
// worked out again from the style.
void FXFrame::load(FXStream& store) {
    FXWindow::load(store);
    store >> baseColor >> hiliteColor >> shadowColor >> borderColor;
    store >> padtop >> padbottom >> padleft >> padright >> border;
}

FXFrame::~FXFrame() {}
