/*
 * Holds the state, the box colour and the helpers that a label with a box shares with its derived
 * classes: box sizes, text drawing and the messages that set or read the state. The state handlers
 * all go through setCheck, which repaints on a change but does not tell the target. Sending
 * commands is left to derived classes, which pass stateData as the value.
 */
#include "toolkit/FXCheckLabel.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"

#include <cstdint>

namespace {

// The side of the box in pixels when no theme supplies one.
constexpr FXint CLASSIC_BOX = 13;

}  // namespace

FXCheckLabel::FXCheckLabel() : check(0), oldcheck(0), boxColor(0) {}

FXCheckLabel::FXCheckLabel(FXComposite* p, const FXWString& text, FXObject* tgt, FXSelector sel, FXuint opts,
                           FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXLabel(p, text, NULL, opts, x, y, w, h, pl, pr, pt, pb),
      check(0),
      oldcheck(0),
      boxColor(getApp()->getBackColor()) {
    target = tgt;
    message = sel;
}

FXbool FXCheckLabel::canFocus() const { return TRUE; }

FXint FXCheckLabel::presetBoxSize(FXint kind) {
    FXint size = CLASSIC_BOX;
    // The theme's answer is ignored, so whatever it wrote to size is kept, even if it reports
    // failure. boxSize below is stricter.
    if (FXTheme* theme = getApp()->getTheme()) theme->getCheckSize(size, kind);
    return size;
}

FXint FXCheckLabel::boxSize(FXint kind) {
    FXint size = CLASSIC_BOX;
    FXTheme* theme = getApp()->getTheme();
    // Set again because the theme may have changed size before returning zero: if it wrote 16 and
    // failed, this gives 13 where presetBoxSize gives 16.
    if (!theme || !theme->getCheckSize(size, kind)) size = CLASSIC_BOX;
    return size;
}

void FXCheckLabel::hotTrackBox() {
    FXTheme* theme = getApp()->getTheme();
    // Repaints just the box, and only for a theme that tracks the pointer.
    if (theme && theme->hotTracking(0)) update(iconX, iconY, iconW, iconH);
}

FXbool FXCheckLabel::drawCheckText(FXDCWindow& dc, const FXRectangle& clip) {
    // The result tells the caller whether there was text, and so whether it must draw the focus
    // rectangle elsewhere.
    if (label.isEmpty()) return FALSE;
    dc.setTextFont(font);
    if (!isEnabled()) {
        dc.setForeground(hiliteColor);
        // The highlight copy goes first, one pixel right and down, so that the shadow copy lies on
        // top.
        drawLabel(dc, clip, label, hotoff, textX + 1, textY + 1, textW, textH, TRUE);
        dc.setForeground(shadowColor);
        drawLabel(dc, clip, label, hotoff, textX, textY, textW, textH, TRUE);
    } else {
        dc.setForeground(textColor);
        drawLabel(dc, clip, label, hotoff, textX, textY, textW, textH, TRUE);
        if (hasFocus()) drawFocusRectangle(dc, textX - 1, textY - 1, textW + 2, textH + 2);
    }
    return TRUE;
}

void FXCheckLabel::setStyleBits(FXuint style) {
    const FXuint opts = (options & ~CHECKLABEL_MASK) | (style & CHECKLABEL_MASK);
    if (opts != options) {
        options = opts;
        update();
    }
}

// The state travels as the pointer's own value, so the receiver must convert it and not
// dereference it.
void* FXCheckLabel::stateData() const { return reinterpret_cast<void*>(std::uintptr_t(check)); }

void FXCheckLabel::setCheck(FXuchar state) {
    if (state != check) {
        check = state;
        update();
    }
}

void FXCheckLabel::setBoxColor(FXColor clr) {
    if (clr != boxColor) {
        boxColor = clr;
        update();
    }
}

FXint FXCheckLabel::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    if (!FXLabel::onUpdate(sender, sel, ptr)) {
        // Hides and recalculates once, not at each unanswered update.
        if ((options & CHECKLABEL_AUTOHIDE) && shown()) {
            hide();
            recalc();
        }
        if (options & CHECKLABEL_AUTOGRAY) disable();
    }
    return 1;
}

FXint FXCheckLabel::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusIn(sender, sel, ptr);
    // Leaves the frame out of the repaint: a border of 2 on a width of 100 gives 96 pixels
    // starting at 2.
    update(border, border, width - (border << 1), height - (border << 1));
    return 1;
}

FXint FXCheckLabel::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusOut(sender, sel, ptr);
    update(border, border, width - (border << 1), height - (border << 1));
    return 1;
}

FXint FXCheckLabel::onCheck(FXObject*, FXSelector, void*) {
    setCheck(1);
    return 1;
}

FXint FXCheckLabel::onUncheck(FXObject*, FXSelector, void*) {
    setCheck(0);
    return 1;
}

FXint FXCheckLabel::onUnknown(FXObject*, FXSelector, void*) {
    setCheck(2);
    return 1;
}

// The value itself, not what it points to.
FXint FXCheckLabel::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setCheck(FXuchar(reinterpret_cast<std::uintptr_t>(ptr)));
    return 1;
}

FXint FXCheckLabel::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setCheck(FXuchar(*static_cast<FXint*>(ptr)));
    return 1;
}

FXint FXCheckLabel::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = check;
    return 1;
}

void FXCheckLabel::save(FXStream& store) const {
    FXLabel::save(store);
    // Only the colour follows the label's data. The check state is not stored, and load must read
    // in this same order.
    store << boxColor;
}

void FXCheckLabel::load(FXStream& store) {
    FXLabel::load(store);
    store >> boxColor;
}
