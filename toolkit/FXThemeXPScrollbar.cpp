// The XP scroll bar: track, thumb, grip, buttons and arrow glyphs from the
// skins, composed off screen and copied to the bar in one operation, so
// that a repaint never shows a half-drawn bar.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXScrollbarBase.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fxskin.h"

#include <algorithm>

namespace {

// Frame heights of the sheets.
constexpr FXint kTrackFrame = 17;
constexpr FXint kVThumbFrame = 22;
constexpr FXint kHThumbFrame = 15;
constexpr FXint kGripFrame = 8;
constexpr FXint kButtonFrame = 17;
constexpr FXint kGlyph = 10;

// Glyph frames of the arrow sheet: up, down, left, right, each followed by
// its four states.
constexpr FXint kGlyphUp = 0, kGlyphDown = 4, kGlyphLeft = 8, kGlyphRight = 12;

FXRectangle box(FXint x, FXint y, FXint w, FXint h) {
    return FXRectangle(FXshort(x), FXshort(y), FXshort(w), FXshort(h));
}

// One state's frame of a sheet, stretched over the target.
void skin(FXDCWindow& dc, FXint index, FXint frameHeight, FXint state, FXint x, FXint y, FXint w, FXint h) {
    FXImage* sheet = FXThemeXP::getSkin(index);
    fxdrawskin(dc, box(x, y, w, h), sheet, box(0, state * frameHeight, sheet->getWidth(), frameHeight),
               SKIN_ALL);
}

void picture(FXDCWindow& dc, FXint index, FXint x, FXint y, FXint w, FXint h, FXint sx, FXint sy) {
    dc.drawImage(box(x, y, w, h), FXThemeXP::getSkin(index), sx, sy);
}

// The look of one part: disabled, held, under the pointer (or in an active
// window), or normal.
FXint partState(const FXWindow* bar, FXuchar pressed, FXuchar part) {
    if (!bar->isEnabled()) return 3;
    if (pressed & part) return 2;
    const FXWindow* parent = bar->getParent();
    if (bar->underCursor() || (parent && (parent->getFlags() & FLAG_ACTIVE))) return 1;
    return 0;
}

}  // namespace

FXbool FXThemeXP::drawScrollbar(FXDCWindow& dc, FXWindow* bar, FXuchar pressedPart, FXint thumbSize,
                                FXint thumbPos) {
    using Part = FXScrollbarBase<FXScrollPositions32>;
    const FXint w = bar->getWidth(), h = bar->getHeight();
    if (w < 1 || h < 1) return TRUE;
    const FXint sInc = partState(bar, pressedPart, Part::SCROLL_INC_ARROW);
    const FXint sDec = partState(bar, pressedPart, Part::SCROLL_DEC_ARROW);
    const FXint sAfter = partState(bar, pressedPart, Part::SCROLL_INC_PAGE);
    const FXint sBefore = partState(bar, pressedPart, Part::SCROLL_DEC_PAGE);
    const FXint sThumb = partState(bar, pressedPart, Part::SCROLL_DRAG);

    FXImage image(app, NULL, 0, w, h);
    image.create();
    {
        FXDCWindow idc(&image);
        idc.setForeground(bar->getBackColor());
        idc.fillRectangle(0, 0, w, h);
        idc.setBackground(bar->getBackColor());
        if (!(bar->getOptions() & SCROLLBAR_HORIZONTAL)) {
            // A thumb as long as the track leaves the back colour there.
            if (thumbSize < h - 2 * w) {
                const FXint end = thumbPos + thumbSize;
                skin(idc, SKIN_VSCROLL_TRACK, kTrackFrame, sAfter, 0, end, w, h - w - end);
                skin(idc, SKIN_VSCROLL_TRACK, kTrackFrame, sBefore, 0, w, w, thumbPos - w);
                skin(idc, SKIN_VSCROLL_THUMB, kVThumbFrame, sThumb, 0, thumbPos, w, thumbSize);
                const FXint gh = std::min(kGripFrame, thumbSize / 2);
                picture(idc, SKIN_VTHUMB_GRIP, (w - kGripFrame) / 2, thumbPos + (thumbSize - gh) / 2,
                        kGripFrame, gh, 0, sThumb * kGripFrame);
            }
            const FXint len = std::min(h / 2, w);
            skin(idc, SKIN_SCROLL_BUTTON, kButtonFrame, sInc, 0, h - len, w, len);
            skin(idc, SKIN_SCROLL_BUTTON, kButtonFrame, sDec, 0, 0, w, len);
            // A glyph cut to a short button keeps its lower part.
            const FXint gh = std::min(kGlyph, len);
            const FXint gx = (w - kGlyph) / 2;
            picture(idc, SKIN_ARROWS, gx, (len - gh) / 2, kGlyph, gh, 0, (kGlyphUp + sDec) * kGlyph);
            picture(idc, SKIN_ARROWS, gx, h - len + (len - gh) / 2, kGlyph, gh, 0,
                    (kGlyphDown + sInc) * kGlyph + kGlyph - gh);
        } else {
            if (thumbSize < w - 2 * h) {
                const FXint end = thumbPos + thumbSize;
                skin(idc, SKIN_HSCROLL_TRACK, kTrackFrame, sAfter, end, 0, w - h - end, h);
                skin(idc, SKIN_HSCROLL_TRACK, kTrackFrame, sBefore, h, 0, thumbPos - h, h);
                skin(idc, SKIN_HSCROLL_THUMB, kHThumbFrame, sThumb, thumbPos, 0, thumbSize, h);
                const FXint gw = std::min(kGripFrame, thumbSize / 2);
                picture(idc, SKIN_HTHUMB_GRIP, thumbPos + (thumbSize - gw) / 2, (h - kGripFrame) / 2, gw,
                        kGripFrame, 0, sThumb * kGripFrame);
            }
            const FXint len = std::min(w / 2, h);
            skin(idc, SKIN_SCROLL_BUTTON, kButtonFrame, sInc, w - len, 0, len, h);
            skin(idc, SKIN_SCROLL_BUTTON, kButtonFrame, sDec, 0, 0, len, h);
            // A glyph cut to a short button keeps its right part.
            const FXint gw = std::min(kGlyph, len);
            const FXint gy = (h - kGlyph) / 2;
            picture(idc, SKIN_ARROWS, (len - gw) / 2, gy, gw, kGlyph, 0, (kGlyphLeft + sDec) * kGlyph);
            picture(idc, SKIN_ARROWS, w - len + (len - gw) / 2, gy, gw, kGlyph, kGlyph - gw,
                    (kGlyphRight + sInc) * kGlyph);
        }
    }
    FXRectangle clip;
    dc.getClipRectangle(clip);
    dc.drawImage(clip, &image, clip.x, clip.y);
    return TRUE;
}
