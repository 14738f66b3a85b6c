#include "toolkit/FXProgressBar.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

FXDEFMAP(FXProgressBar) FXProgressBarMap[] = {
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXProgressBar::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXProgressBar::ID_SETINTVALUE, FXProgressBar::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXProgressBar::ID_GETINTVALUE, FXProgressBar::onCmdGetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXProgressBar::ID_SETINTRANGE, FXProgressBar::onCmdSetIntRange),
};

FXIMPLEMENT(FXProgressBar, FXFrame, FXProgressBarMap, ARRAYNUMBER(FXProgressBarMap))

namespace {

constexpr FXint DIAL_SIZE = 60;
constexpr FXint BAR_SIZE = 5;
constexpr FXColor OPAQUE_BLUE = 0xFFFF0000;
constexpr FXColor WHITE = 0xFFFFFFFF;

// Angles of the device context: 1/64 degree, counter-clockwise from 3
// o'clock.
constexpr FXint FULL_TURN = 23040;
constexpr FXint TWELVE_OCLOCK = 5760;
constexpr FXint EIGHTH_TURN = 2880;

const FXwchar FULL_TEXT[] = u"100%";

FXWString percentText(FXint percent) {
    FXWString text;
    text.format(u"%d%%", percent);
    return text;
}

void drawLine(FXDCWindow& dc, FXint x, FXint y, const FXWString& text) {
    dc.drawText(x, y, text.getBuffer(), FXuint(text.length()));
}

// value out of total of a length, truncated; the whole length for a total
// of 0.
FXint share(FXuint value, FXuint total, FXint length) {
    if (total == 0) return length;
    return FXint(double(value) * double(length) / double(total));
}

}  // namespace

FXProgressBar::FXProgressBar()
    : progress(0),
      rangeLow(0),
      rangeHigh(0),
      total(0),
      barsize(0),
      font(fxInvalidPointer<FXFont>()),
      barBGColor(0),
      barColor(0),
      textNumColor(0),
      textAltColor(0) {}

FXProgressBar::FXProgressBar(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                             FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb),
      progress(0),
      rangeLow(0),
      rangeHigh(0),
      total(100),
      barsize((opts & PROGRESSBAR_DIAL) ? DIAL_SIZE : BAR_SIZE),
      font(getApp()->getNormalFont()),
      barBGColor(getApp()->getBackColor()),
      barColor(OPAQUE_BLUE),
      textNumColor(OPAQUE_BLUE),
      textAltColor(WHITE) {
    backColor = barBGColor;
    target = tgt;
    message = sel;
}

void FXProgressBar::create() {
    FXFrame::create();
    font->create();
}

void FXProgressBar::detach() {
    FXFrame::detach();
    font->detach();
}

FXint FXProgressBar::getDefaultWidth() {
    FXint w = 1;
    if (options & (PROGRESSBAR_VERTICAL | PROGRESSBAR_DIAL)) {
        w = barsize;
        if (options & PROGRESSBAR_PERCENTAGE) w = std::max(w, font->getTextWidth(FULL_TEXT, 4));
    }
    return w + padleft + padright + (border << 1);
}

FXint FXProgressBar::getDefaultHeight(FXint) {
    FXint h = 1;
    if ((options & PROGRESSBAR_DIAL) || !(options & PROGRESSBAR_VERTICAL)) {
        h = barsize;
        if (options & PROGRESSBAR_PERCENTAGE) h = std::max(h, font->getFontHeight() + 6);
    }
    return h + padtop + padbottom + (border << 1);
}

FXint FXProgressBar::paint(FXDCWindow& dc, FXRectangle&) {
    if (!(options & PROGRESSBAR_PERCENTAGE)) {
        FXTheme* theme = getApp()->getTheme();
        if (theme && theme->drawProgressBar(dc, this)) return 1;
    }
    drawFrame(dc, 0, 0, width, height);
    FXint percent = 100;
    if (total != 0) percent = FXint(double(progress) * 100.0 / double(total));
    if (options & PROGRESSBAR_DIAL)
        drawDial(dc, percent);
    else if (options & PROGRESSBAR_VERTICAL)
        drawVertical(dc, percent);
    else
        drawHorizontal(dc, percent);
    return 1;
}

void FXProgressBar::drawHorizontal(FXDCWindow& dc, FXint percent) {
    const FXint b = border, iw = width - 2 * b, ih = height - 2 * b;
    const FXint n = share(progress, total, iw);
    if (n > 0) {
        dc.setForeground(barColor);
        dc.fillRectangle(b, b, n, ih);
    }
    if (n < iw) {
        dc.setForeground(barBGColor);
        dc.fillRectangle(b + n, b, iw - n, ih);
    }
    if (!(options & PROGRESSBAR_PERCENTAGE)) return;
    const FXWString text = percentText(percent);
    const FXint tw = font->getTextWidth(text), th = font->getFontHeight();
    const FXint y = (height - th) / 2 + font->getFontAscent();
    const FXint x = (width - tw) / 2;
    const FXint s = b + n;
    dc.setTextFont(font);
    if (s <= x) {
        dc.setForeground(textNumColor);
        drawLine(dc, x, y, text);
    } else if (x + tw <= s) {
        dc.setForeground(textAltColor);
        drawLine(dc, x, y, text);
    } else {
        dc.setForeground(textAltColor);
        dc.setClipRectangle(b, b, n, height);
        drawLine(dc, x, y, text);
        dc.setForeground(textNumColor);
        dc.setClipRectangle(s, b, iw - n, height);
        drawLine(dc, x, y, text);
        dc.clearClipRectangle();
    }
}

void FXProgressBar::drawVertical(FXDCWindow& dc, FXint percent) {
    const FXint b = border, iw = width - 2 * b, ih = height - 2 * b;
    const FXint n = share(progress, total, ih);
    if (n > 0) {
        dc.setForeground(barColor);
        dc.fillRectangle(b, height - b - n, iw, n);
    }
    if (n < ih) {
        dc.setForeground(barBGColor);
        dc.fillRectangle(b, b, iw, ih - n);
    }
    if (!(options & PROGRESSBAR_PERCENTAGE)) return;
    const FXWString text = percentText(percent);
    const FXint tw = font->getTextWidth(text), th = font->getFontHeight();
    const FXint y = (height - th) / 2 + font->getFontAscent();
    const FXint x = (width - tw) / 2;
    const FXint s = height - b - n;
    dc.setTextFont(font);
    if (y < s) {
        dc.setForeground(textNumColor);
        drawLine(dc, x, y, text);
    } else if (y - th > s) {
        dc.setForeground(textAltColor);
        drawLine(dc, x, y, text);
    } else {
        dc.setForeground(textAltColor);
        dc.setClipRectangle(b, s, iw, n);
        drawLine(dc, x, y, text);
        dc.setForeground(textNumColor);
        dc.setClipRectangle(b, b, iw, ih - n);
        drawLine(dc, x, y, text);
        dc.clearClipRectangle();
    }
}

void FXProgressBar::drawDial(FXDCWindow& dc, FXint percent) {
    const FXint b = border;
    const FXint a = share(progress, total, FULL_TURN);
    const FXint iw = width - 2 * b - padleft - padright, ih = height - 2 * b - padtop - padbottom;
    const FXint d = std::min(iw, ih) - 1;
    const FXint x0 = (iw - d) / 2 + b + padleft, y0 = (ih - d) / 2 + b + padtop;
    dc.setForeground(baseColor);
    dc.fillRectangle(b, b, width - 2 * b, height - 2 * b);
    if (a != FULL_TURN) {
        dc.setForeground(barBGColor);
        dc.fillArc(x0, y0, d, d, TWELVE_OCLOCK, FULL_TURN - a);
    }
    if (a != 0) {
        dc.setForeground(barColor);
        dc.fillArc(x0, y0, d, d, TWELVE_OCLOCK, -a);
    }
    // The rim: a dark upper left, a light lower right.
    dc.setForeground(borderColor);
    dc.drawArc(x0 + 1, y0, d, d, TWELVE_OCLOCK, EIGHTH_TURN);
    dc.drawArc(x0, y0 + 1, d, d, 3 * EIGHTH_TURN, EIGHTH_TURN);
    dc.setForeground(baseColor);
    dc.drawArc(x0 - 1, y0, d, d, 6 * EIGHTH_TURN, EIGHTH_TURN);
    dc.drawArc(x0, y0 - 1, d, d, 7 * EIGHTH_TURN, EIGHTH_TURN);
    dc.setForeground(shadowColor);
    dc.drawArc(x0, y0, d, d, EIGHTH_TURN, 4 * EIGHTH_TURN);
    dc.setForeground(hiliteColor);
    dc.drawArc(x0, y0, d, d, 5 * EIGHTH_TURN, 4 * EIGHTH_TURN);
    if (!(options & PROGRESSBAR_PERCENTAGE)) return;
    if (font->getTextWidth(FULL_TEXT, 4) > (11 * d) / 16 || font->getFontHeight() > d / 2) return;
    const FXWString text = percentText(percent);
    const FXint tw = font->getTextWidth(text);
    // Inverted glyphs read on both the fill and the rest.
    dc.setTextFont(font);
    dc.setForeground(WHITE);
    dc.setFunction(BLT_SRC_XOR_DST);
    drawLine(dc, x0 + d / 2 - tw / 2, y0 + d / 2 + font->getFontAscent() + 5, text);
}

void FXProgressBar::updateInterior() { update(border, border, width - (border << 1), height - (border << 1)); }

void FXProgressBar::setProgress(FXuint value) {
    value = std::min(value, total);
    if (value == progress) return;
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->updateProgress(this, value, progress)) return;
    updateInterior();
    progress = value;
}

void FXProgressBar::increment(FXuint amount) {
    if (amount == 0) return;
    const FXuint old = progress;
    // Unsigned sums wrap: past the total means the total.
    progress = (amount > total - std::min(old, total)) ? total : old + amount;
    FXTheme* theme = getApp()->getTheme();
    if (!theme || !theme->updateProgress(this, progress, old)) updateInterior();
}

void FXProgressBar::setTotal(FXuint value) {
    if (value == total) return;
    if (rangeHigh < value) rangeHigh = value;
    progress = std::min(progress, value);
    total = value;
    updateInterior();
}

void FXProgressBar::setBarColor(FXColor clr) {
    barColor = clr;
    updateInterior();
}

void FXProgressBar::setBarBGColor(FXColor clr) {
    barBGColor = clr;
    updateInterior();
}

void FXProgressBar::setTextColor(FXColor clr) {
    textNumColor = clr;
    update();
}

void FXProgressBar::setTextAltColor(FXColor clr) {
    textAltColor = clr;
    update();
}

void FXProgressBar::showNumber() {
    if (options & PROGRESSBAR_PERCENTAGE) return;
    options |= PROGRESSBAR_PERCENTAGE;
    recalc();
    update();
}

void FXProgressBar::hideNumber() {
    if (!(options & PROGRESSBAR_PERCENTAGE)) return;
    options &= ~PROGRESSBAR_PERCENTAGE;
    recalc();
    update();
}

void FXProgressBar::setBarSize(FXint size) {
    if (size < 1) fxerror("%s::setBarSize: zero or negative barsize specified.\n", getClassName());
    if (size == barsize) return;
    barsize = size;
    recalc();
    update();
}

void FXProgressBar::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    if (fnt == font) return;
    font = fnt;
    recalc();
    update();
}

void FXProgressBar::setBarStyle(FXuint style) {
    const FXuint opts = (options & ~PROGRESSBAR_MASK) | (style & PROGRESSBAR_MASK);
    if (opts == options) return;
    options = opts;
    recalc();
}

FXint FXProgressBar::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setProgress(FXuint(reinterpret_cast<std::uintptr_t>(ptr)));
    return 1;
}

FXint FXProgressBar::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setProgress(FXuint(*static_cast<FXint*>(ptr)));
    return 1;
}

FXint FXProgressBar::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = FXint(progress);
    return 1;
}

FXint FXProgressBar::onCmdSetIntRange(FXObject*, FXSelector, void* ptr) {
    const FXint* range = static_cast<FXint*>(ptr);
    rangeLow = FXuint(range[0]);
    rangeHigh = FXuint(range[1]);
    return 1;
}

void FXProgressBar::save(FXStream& store) const {
    FXFrame::save(store);
    store << progress << total << barsize;
    store.saveObject(font);
    store << barBGColor << barColor << textNumColor << textAltColor;
}

void FXProgressBar::load(FXStream& store) {
    FXFrame::load(store);
    store >> progress >> total >> barsize;
    FXObject* object = NULL;
    store.loadObject(object);
    font = static_cast<FXFont*>(object);
    store >> barBGColor >> barColor >> textNumColor >> textAltColor;
}

FXProgressBar::~FXProgressBar() { font = fxInvalidPointer<FXFont>(); }
