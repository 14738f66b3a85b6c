/*
 * Paints a slider as a bar in two parts, each with its own text, and keeps those texts in step
 * with the head. Messages reach relay, which runs the slider's handler and then updateTexts;
 * setValue takes the same path for direct calls. updateTexts stores the finished texts and asks
 * for a repaint, and paint only measures and draws what is stored.
 */
#include "framework/FXQSizer.h"

#include "files/text/formatting.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"

#include <algorithm>

#include <unicode/fmtable.h>

namespace {

// Slider options the sizer forces: no vertical style, no arrow heads, and
// the head inside the bar.
constexpr FXuint CLEARED_OPTIONS = 0x38000;
constexpr FXuint FORCED_OPTIONS = SLIDER_INSIDE_BAR;
constexpr FXColor STRONG_BLUE = 0xFFFF0000;
constexpr FXColor WHITE = 0xFFFFFFFF;
constexpr FXint DEFAULT_SCALE = 100;
constexpr FXint TEXT_MARGIN = 2;

// The arguments fill {0} and {1} in that order. If the status reports a failure, as a malformed
// pattern may cause, the result is an empty text.
FXWString formatted(const FXWString& pattern, FXint first, FXint second) {
    const icu::Formattable arguments[2] = {icu::Formattable(int32_t(first)), icu::Formattable(int32_t(second))};
    icu::UnicodeString out;
    UErrorCode status = U_ZERO_ERROR;
    format_message(pattern, arguments, 2, out, status);
    FXWString text;
    if (U_SUCCESS(status)) text.setTo(out);
    return text;
}

}  // namespace

// Every message that can move the value goes through the slider's handler
// and then remakes the texts.
FXDEFMAP(FXQSizer) FXQSizerMap[] = {
    FXMAPFUNC(SEL_MOTION, 0, FXQSizer::relay<&FXSlider::onMotion>),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXQSizer::relay<&FXSlider::onLeftBtnPress>),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXQSizer::relay<&FXSlider::onLeftBtnRelease>),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXQSizer::relay<&FXSlider::onMiddleBtnPress>),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXQSizer::relay<&FXSlider::onMiddleBtnRelease>),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXQSizer::relay<&FXSlider::onKeyPress>),
    FXMAPFUNC(SEL_TIMEOUT, FXSlider::ID_AUTOINC, FXQSizer::relay<&FXSlider::onAutoInc>),
    FXMAPFUNC(SEL_TIMEOUT, FXSlider::ID_AUTODEC, FXQSizer::relay<&FXSlider::onAutoDec>),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXQSizer::relay<&FXSlider::onCmdSetValue>),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_SETINTVALUE, FXQSizer::relay<&FXSlider::onCmdSetIntValue>),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_SETREALVALUE, FXQSizer::relay<&FXSlider::onCmdSetRealValue>),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_SETINTRANGE, FXQSizer::relay<&FXSlider::onCmdSetIntRange>),
    FXMAPFUNC(SEL_COMMAND, FXSlider::ID_SETREALRANGE, FXQSizer::relay<&FXSlider::onCmdSetRealRange>),
};

FXIMPLEMENT(FXQSizer, FXSlider, FXQSizerMap, ARRAYNUMBER(FXQSizerMap))

FXQSizer::FXQSizer()
    : font(NULL),
      scale(DEFAULT_SCALE),
      textColor(WHITE),
      lastPart(0),
      textsMade(FALSE),
      leftFormat(u"{0}%"),
      rightFormat(u"{0}%") {}

// The mask is applied before the forced style is added, so a forced bit survives even if the mask
// covers it.
FXQSizer::FXQSizer(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                   FXint pl, FXint pr, FXint pt, FXint pb)
    : FXSlider(p, tgt, sel, (opts & ~CLEARED_OPTIONS) | FORCED_OPTIONS, x, y, w, h, pl, pr, pt, pb),
      font(getApp()->getNormalFont()),
      scale(DEFAULT_SCALE),
      textColor(WHITE),
      lastPart(0),
      textsMade(FALSE),
      leftFormat(u"{0}%"),
      rightFormat(u"{0}%") {
    slotColor = STRONG_BLUE;
}

FXint FXQSizer::getDefaultHeight(FXint) { return font->getFontHeight() + 10; }

void FXQSizer::setValue(FXint value) {
    FXSlider::setValue(value);
    // The position the slider kept is used, not the requested value, since the two may differ.
    updateTexts(pos);
}

FXint FXQSizer::scaledValue(FXint value) const {
    // Widened before subtracting and multiplying, as either could overflow an FXint. With a range
    // of 0 to 200 and scale 100, value 50 gives 5000 / 200 = 25.
    const FXlong span = FXlong(range[1]) - FXlong(range[0]);
    if (span == 0) return 0;
    return FXint(FXlong(value) * scale / span);
}

void FXQSizer::updateTexts(FXint value) {
    const FXint part = scaledValue(value);
    // Without textsMade, a first part of 0 would match the initial lastPart and the texts would
    // stay empty. With a range of 0 to 1000 and scale 100, values 500 to 509 share part 50 and
    // cause no repaint.
    if (textsMade && part == lastPart) return;
    textsMade = TRUE;
    lastPart = part;
    leftText = formatted(leftFormat, part, value);
    // The rest is subtracted, not scaled separately, so the two parts add up to the scale. With a
    // range of 0 to 3, scale 100 and value 2, they are 66 and 34.
    rightText = formatted(rightFormat, scale - part, FXint(FXlong(range[1]) - value));
    update();
}

void FXQSizer::setLeftFormat(const FXWString& pattern) {
    leftFormat = pattern;
    update();
}

void FXQSizer::setRightFormat(const FXWString& pattern) {
    rightFormat = pattern;
    update();
}

FXint FXQSizer::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXint b = border;
    const FXint w = width - 2 * b - padleft - padright;
    const FXint h = height - 2 * b - padtop - padbottom;
    const FXint x0 = padleft + b, y0 = padtop + b;
    drawFrame(dc, 0, 0, width, height);
    dc.setForeground(backColor);
    // Four strips cover just the pads between the frame and the bar; the bar's inside is filled
    // further down.
    dc.fillRectangle(b, b, width - 2 * b, padtop);
    dc.fillRectangle(b, height - b - padbottom, width - 2 * b, padbottom);
    dc.fillRectangle(b, y0, padleft, h);
    dc.fillRectangle(width - b - padright, y0, padright, h);
    drawDoubleSunkenRectangle(dc, x0, y0, w, h);

    dc.setTextFont(font);
    // Centres the line of text in the bar: with h 30, font height 16 and ascent 12, the baseline
    // is y0 + 19.
    const FXint baseline = y0 + font->getFontAscent() + (h - font->getFontHeight()) / 2;

    // The part left of the head.
    dc.setForeground(slotColor);
    // The fill starts at x0 + 2 but is headpos wide, so it runs past the head's left edge; the
    // head and the right part must be drawn later to cover the excess.
    dc.fillRectangle(x0 + 2, y0 + 2, headpos, h - 4);
    dc.setClipRectangle(x0 + 2, y0 + 2, headpos, h - 4);
    dc.setForeground(textColor);
    // With headpos 80 and a text 30 wide, this gives 25. With headpos 20 it would be -5, so the
    // margin of 2 applies and the clip cuts the text's end.
    const FXint leftX = std::max((headpos - font->getTextWidth(leftText)) / 2, TEXT_MARGIN);
    dc.drawText(leftX, baseline, leftText.getBuffer(), FXuint(leftText.length()));
    dc.clearClipRectangle();

    drawSliderHead(dc, headpos, y0 + 2, headsize, h - 4);

    // The part right of the head, up to the bar's inner edge.
    const FXint headEnd = headpos + headsize;
    // With x0 2, w 200 and headEnd 90, r is 110.
    const FXint r = x0 + w - 2 - headEnd;
    // The colours change places here: textColor is the ground and slotColor draws the text.
    dc.setForeground(textColor);
    dc.fillRectangle(headEnd, y0 + 2, r, h - 4);
    dc.setClipRectangle(headEnd, y0 + 2, r - 4, h - 4);
    dc.setForeground(slotColor);
    // A text too wide for its part starts at the head, so its beginning stays readable.
    const FXint rightX = std::max(headEnd + (r - font->getTextWidth(rightText)) / 2, headEnd);
    dc.drawText(rightX, baseline, rightText.getBuffer(), FXuint(rightText.length()));
    // Puts the damaged area back as the clip in place of the narrower one set for the text.
    dc.setClipRectangle(rect);
    return 1;
}
