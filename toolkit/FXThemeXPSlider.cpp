// The XP slider: a horizontal slider beside a slot gets a skinned head over
// a skinned channel; the inside-bar style and vertical sliders keep the
// classic slot and head, drawn with the slider's own operations.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRegion.h"
#include "toolkit/FXSlider.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxskin.h"

namespace {

constexpr FXint kHeadFrame = 21;
constexpr FXint kTickBand = 4;
// The channel skin is centred on a band of its own height.
constexpr FXint kChannelHeight = 7;

FXRectangle box(FXint x, FXint y, FXint w, FXint h) {
    return FXRectangle(FXshort(x), FXshort(y), FXshort(w), FXshort(h));
}

// The head's look: disabled, under the pointer, focused, or normal.
FXint headState(const FXSlider* slider) {
    if (!slider->isEnabled()) return 3;
    if (slider->underCursor()) return 1;
    if (slider->hasFocus()) return 2;
    return 0;
}

// The classic wide stippled bar with the head inside it.
void insideBar(FXDCWindow& dc, FXSlider* s, FXint ax, FXint ay, FXint aw, FXint ah) {
    const FXint b = s->getBorderWidth(), w = s->getWidth(), h = s->getHeight();
    const FXint pl = s->getPadLeft(), pr = s->getPadRight(), pt = s->getPadTop(), pb = s->getPadBottom();
    dc.setForeground(s->getBackColor());
    dc.fillRectangle(b, b, w - 2 * b, pt);
    dc.fillRectangle(b, h - b - pb, w - 2 * b, pb);
    dc.fillRectangle(b, b + pt, pl, ah);
    dc.fillRectangle(w - b - pr, b + pt, pr, ah);
    // No tick marks, but the tick bands take the back colour.
    const FXuint opts = s->getOptions();
    if (!(opts & SLIDER_VERTICAL)) {
        if (opts & SLIDER_TICKS_TOP) dc.fillRectangle(b, b + pt, w - 2 * b, kTickBand);
        if (opts & SLIDER_TICKS_BOTTOM) dc.fillRectangle(b, h - b - pb - kTickBand, w - 2 * b, kTickBand);
    } else {
        if (opts & SLIDER_TICKS_TOP) dc.fillRectangle(b + pl, b, kTickBand, h - 2 * b);
        if (opts & SLIDER_TICKS_BOTTOM) dc.fillRectangle(w - b - pr - kTickBand, b, kTickBand, h - 2 * b);
    }
    s->drawDoubleSunkenRectangle(dc, ax, ay, aw, ah);
    dc.setStipple(STIPPLE_GRAY, 0, 0);
    dc.setForeground(s->getSlotColor());
    dc.setBackground(s->getBaseColor());
    dc.setFillStyle(FILL_OPAQUESTIPPLED);
    dc.fillRectangle(ax + 2, ay + 2, aw - 4, ah - 4);
    dc.setFillStyle(FILL_SOLID);
    if (!s->isEnabled()) return;
    if (opts & SLIDER_VERTICAL)
        s->drawSliderHead(dc, ax + 2, s->getHeadPosition(), aw - 4, s->getHeadSize());
    else
        s->drawSliderHead(dc, s->getHeadPosition(), ay + 2, s->getHeadSize(), ah - 4);
}

}  // namespace

FXbool FXThemeXP::drawSlider(FXDCWindow& dc, const FXRectangle& rect, FXSlider* slider) {
    const FXint b = slider->getBorderWidth(), w = slider->getWidth(), h = slider->getHeight();
    const FXint pl = slider->getPadLeft(), pr = slider->getPadRight();
    const FXint pt = slider->getPadTop(), pb = slider->getPadBottom();
    const FXuint opts = slider->getOptions();
    const FXColor back = slider->getBackColor();
    const FXint headpos = slider->getHeadPosition(), headsize = slider->getHeadSize();
    const FXint slotsize = slider->getSlotSize();
    slider->drawFrame(dc, 0, 0, w, h);
    FXint ax = b + pl, ay = b + pt, aw = w - 2 * b - pl - pr, ah = h - 2 * b - pt - pb;

    if (!(opts & SLIDER_VERTICAL)) {
        if (opts & SLIDER_TICKS_TOP) {
            ay += kTickBand;
            ah -= kTickBand;
        }
        if (opts & SLIDER_TICKS_BOTTOM) ah -= kTickBand;
        if (opts & SLIDER_INSIDE_BAR) {
            insideBar(dc, slider, ax, ay, aw, ah);
            return TRUE;
        }
        // Head, then channel, then the back colour round both: each part is
        // cut out of the clip before the next is drawn. The clip stays inside
        // the exposed rectangle: a repaint of the strip a head crossed must
        // not fill over the tick marks beside it, which it does not redraw.
        FXRegion rest(b, b, w - 2 * b, h - 2 * b);
        rest *= FXRegion(rect);
        dc.setBackground(back);
        FXImage* head = getSkin((opts & SLIDER_ARROW_UP) ? SKIN_SLIDER_HEAD_UP : SKIN_SLIDER_HEAD);
        fxdrawskin(dc, box(headpos, ay, headsize, ah), head,
                   box(0, headState(slider) * kHeadFrame, head->getWidth(), kHeadFrame), SKIN_ALL);
        rest -= FXRegion(headpos, ay, headsize, ah);
        dc.setClipRegion(rest);
        FXImage* channel = getSkin(SKIN_SLIDER_CHANNEL);
        const FXint cy = (h - 2 * b - kChannelHeight) / 2;
        fxdrawskin(dc, box(b, cy, w - 2 * b, slotsize), channel,
                   box(0, 0, channel->getWidth(), channel->getHeight()), SKIN_ALL);
        rest -= FXRegion(b, cy, w - 2 * b, slotsize);
        dc.setClipRegion(rest);
        dc.setForeground(back);
        dc.fillRectangle(b, b, w - 2 * b, h - 2 * b);
        dc.setClipRectangle(rect);
        if (opts & SLIDER_TICKS_TOP) slider->drawHorzTicks(dc, ax, b + pt, aw, ah);
        if (opts & SLIDER_TICKS_BOTTOM) slider->drawHorzTicks(dc, ax, h - b - pb - kTickBand, aw, ah);
        return TRUE;
    }

    // Vertical sliders keep the room of their tick bands but show no marks.
    if (opts & SLIDER_TICKS_TOP) {
        ax += kTickBand;
        aw -= kTickBand;
    }
    if (opts & SLIDER_TICKS_BOTTOM) aw -= kTickBand;
    if (opts & SLIDER_INSIDE_BAR) {
        insideBar(dc, slider, ax, ay, aw, ah);
        return TRUE;
    }
    FXint sx;
    if (opts & SLIDER_ARROW_UP)
        sx = ax + (aw - slotsize - 6) / 2 + 6;
    else if (opts & SLIDER_ARROW_DOWN)
        sx = ax + (aw - slotsize - 6) / 2;
    else
        sx = ax + (aw - slotsize) / 2;
    dc.setForeground(back);
    dc.fillRectangle(b, b, w - 2 * b, pt);
    dc.fillRectangle(b, h - b - pb, w - 2 * b, pb);
    dc.fillRectangle(b, ay, sx - b, ah);
    dc.fillRectangle(sx + slotsize, ay, w - b - sx - slotsize, ah);
    slider->drawDoubleSunkenRectangle(dc, sx, ay, slotsize, ah);
    dc.setForeground(slider->getSlotColor());
    dc.fillRectangle(sx + 2, ay + 2, slotsize - 4, ah - 4);
    if (slider->isEnabled()) slider->drawSliderHead(dc, ax, headpos, aw, headsize);
    return TRUE;
}
