#include "toolkit/fox/FXTooltip.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fxmessages.h"

#include <algorithm>

namespace {

// The text sits inside a one-pixel frame, HSPACE from the sides and VSPACE
// from the top and bottom: widest line + 10 by lines x font height + 4,
// the text starting 5 pixels in.
constexpr FXint HSPACE = 4;
constexpr FXint VSPACE = 1;
constexpr FXint BORDER = 1;

// Where the tooltip goes relative to the pointer: below and right of the
// arrow, or above it when there is no room below.
constexpr FXint POINTER_DX = 16;
constexpr FXint POINTER_DY = 20;
constexpr FXint ABOVE_GAP = 4;

// Calls fn(start, length) for each line of text.
template <class Fn>
void forEachLine(const FXWString& text, Fn fn) {
    FXint start = 0;
    const FXint n = text.length();
    for (;;) {
        FXint end = text.find(u'\n', start);
        if (end < 0) end = n;
        fn(start, end - start);
        if (end >= n) break;
        start = end + 1;
    }
}

}  // namespace

FXDEFMAP(FXTooltip) FXTooltipMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXTooltip::onUpdate),
    FXMAPFUNC(SEL_TIMEOUT, FXTooltip::ID_TIP_SHOW, FXTooltip::onTipShow),
    FXMAPFUNC(SEL_TIMEOUT, FXTooltip::ID_TIP_HIDE, FXTooltip::onTipHide),
    FXMAPFUNC(SEL_COMMAND, ID_SETSTRINGVALUE, FXTooltip::onCmdSetStringValue),
    FXMAPFUNC(SEL_COMMAND, ID_GETSTRINGVALUE, FXTooltip::onCmdGetStringValue),
};

FXIMPLEMENT(FXTooltip, FXShell, FXTooltipMap, ARRAYNUMBER(FXTooltipMap))

FXTooltip::FXTooltip() : font(NULL), textColor(0), timer(NULL), popped(FALSE) {}

FXTooltip::FXTooltip(FXApp* a, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXShell(a, opts, x, y, w, h),
      font(a->getNormalFont()),
      textColor(a->getTipforeColor()),
      timer(NULL),
      popped(FALSE) {
    backColor = a->getTipbackColor();
    // Shown only by the show step.
    flags &= ~FLAG_SHOWN;
}

FXTooltip::~FXTooltip() { removeTimer(); }

void FXTooltip::removeTimer() {
    if (timer) getApp()->removeTimeout(timer);
    timer = NULL;
}

void FXTooltip::create() {
    FXShell::create();
    font->create();
}

void FXTooltip::detach() {
    FXShell::detach();
    font->detach();
}

FXbool FXTooltip::doesOverrideRedirect() const { return TRUE; }

// Kept over what it covers, which also lets it show while a dialog runs
// modally.
FXbool FXTooltip::doesSaveUnder() const { return TRUE; }

FXbool FXTooltip::canFocus() const { return FALSE; }

FXint FXTooltip::getDefaultWidth() {
    FXint widest = 0;
    forEachLine(label, [&](FXint start, FXint n) {
        widest = std::max(widest, font->getTextWidth(label.getBuffer() + start, FXuint(n)));
    });
    return widest + 2 * (HSPACE + BORDER);
}

FXint FXTooltip::getDefaultHeight(FXint) {
    FXint lines = 0;
    forEachLine(label, [&](FXint, FXint) { ++lines; });
    return lines * font->getFontHeight() + 2 * (VSPACE + BORDER);
}

FXint FXTooltip::paint(FXDCWindow& dc, FXRectangle& rect) {
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    dc.setForeground(textColor);
    dc.drawRectangle(0, 0, width - 1, height - 1);
    dc.setTextFont(font);
    FXint y = BORDER + VSPACE + font->getFontAscent();
    forEachLine(label, [&](FXint start, FXint n) {
        dc.drawText(BORDER + HSPACE, y, label.getBuffer() + start, FXuint(n));
        y += font->getFontHeight();
    });
    return 1;
}

void FXTooltip::show() {
    FXShell::show();
    raise();
}

void FXTooltip::autoplace() {
    FXWindow* root = getRoot();
    const FXint rw = root->getWidth(), rh = root->getHeight();
    const FXint w = getDefaultWidth(), h = getDefaultHeight();
    FXint px = 0, py = 0;
    FXuint buttons = 0;
    root->getCursorPosition(px, py, buttons);
    FXint x = px + POINTER_DX, y = py + POINTER_DY;
    if (x + w > rw) x = rw - w;
    if (y + h > rh) y = py - h - ABOVE_GAP;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    position(x, y, w, h);
}

void FXTooltip::setText(const FXWString& text) {
    if (label == text) return;
    label = text;
    if (shown()) resize(getDefaultWidth(), getDefaultHeight());
    recalc();
    update();
}

void FXTooltip::setFont(FXFont* fnt) {
    if (!fnt) fxerror("%s::setFont: NULL font specified.\n", getClassName());
    if (font != fnt) {
        font = fnt;
        recalc();
        update();
    }
}

void FXTooltip::setTextColor(FXColor clr) {
    if (textColor != clr) {
        textColor = clr;
        update();
    }
}

// The watch step: ask the window under the pointer for a tip. The wait
// starts when the pointer first reaches a place with a tip and is not
// started again while it stays on tipped places.
FXint FXTooltip::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    FXWindow* source = getApp()->getCursorWindow();
    FXShell::onUpdate(sender, sel, ptr);
    if (source && source != this && source->handle(this, FXSEL(SEL_UPDATE, ID_QUERY_TIP), NULL)) {
        if (!popped) {
            popped = TRUE;
            if (!shown()) {
                removeTimer();
                timer = getApp()->addTimeout(FXint(getApp()->getTooltipPause()), this, ID_TIP_SHOW);
            }
        }
        return 1;
    }
    removeTimer();
    popped = FALSE;
    hide();
    return 1;
}

FXint FXTooltip::onTipShow(FXObject*, FXSelector, void*) {
    timer = NULL;
    if (label.isEmpty()) return 1;
    autoplace();
    show();
    if (!(options & TOOLTIP_PERMANENT)) {
        FXint ms = FXint(getApp()->getTooltipTime());
        if (options & TOOLTIP_VARIABLE) ms = ms / 4 + ms * label.length() / 64;
        timer = getApp()->addTimeout(ms, this, ID_TIP_HIDE);
    }
    return 1;
}

FXint FXTooltip::onTipHide(FXObject*, FXSelector, void*) {
    timer = NULL;
    hide();
    return 1;
}

FXint FXTooltip::onCmdSetStringValue(FXObject*, FXSelector, void* ptr) {
    if (ptr) setText(*static_cast<const FXWString*>(ptr));
    return 1;
}

FXint FXTooltip::onCmdGetStringValue(FXObject*, FXSelector, void* ptr) {
    if (ptr) *static_cast<FXWString*>(ptr) = label;
    return 1;
}
