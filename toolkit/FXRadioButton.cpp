#include "toolkit/FXRadioButton.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxchecklabel.h"
#include "toolkit/fxkeysyms.h"

#include <cstdint>

namespace {

constexpr FXint KEY_space = 0x20;
constexpr FXint KEY_KP_Space = 0xFF80;
constexpr FXint CLASSIC_BOX = 13;
constexpr FXint KIND_RADIO = 0;

FXbool takesKey(const FXEvent* event) {
    return event->code == KEY_space || event->code == KEY_KP_Space || event->code == KEY_Return;
}

void* stateData(FXuchar state) { return reinterpret_cast<void*>(std::uintptr_t(state)); }

// The circle as rectangles (x, y, w, h) from the box origin.
struct part {
    FXint x, y, w, h;
};
constexpr part interior[] = {{4, 2, 4, 1}, {3, 3, 6, 1}, {2, 4, 8, 4}, {3, 8, 6, 1}, {4, 9, 4, 1}};
constexpr part outerUpperLeft[] = {{4, 0, 4, 1}, {2, 1, 2, 1}, {8, 1, 2, 1}, {1, 2, 1, 2}, {0, 4, 1, 4}, {1, 8, 1, 2}};
constexpr part innerUpperLeft[] = {{4, 1, 4, 1}, {2, 2, 2, 1}, {8, 2, 2, 1}, {2, 3, 1, 1}, {1, 4, 1, 4}, {2, 8, 1, 2}};
constexpr part outerLowerRight[] = {{10, 2, 1, 2}, {11, 4, 1, 4}, {10, 8, 1, 2},
                                    {8, 10, 2, 1}, {2, 10, 2, 1}, {4, 11, 4, 1}};
constexpr part innerLowerRight[] = {{9, 3, 1, 1}, {10, 4, 1, 4}, {9, 8, 1, 1},
                                    {8, 9, 2, 1}, {3, 9, 1, 1}, {4, 10, 4, 1}};
constexpr part dot[] = {{5, 4, 2, 1}, {4, 5, 4, 2}, {5, 7, 2, 1}};

template <size_t N>
void fillParts(FXDCWindow& dc, FXColor colour, FXint x, FXint y, const part (&parts)[N]) {
    dc.setForeground(colour);
    for (const part& p : parts) dc.fillRectangle(x + p.x, y + p.y, p.w, p.h);
}

}  // namespace

FXDEFMAP(FXRadioButton) FXRadioButtonMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXRadioButton::onUpdate),
    FXMAPFUNC(SEL_ENTER, 0, FXRadioButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXRadioButton::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXRadioButton::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXRadioButton::onFocusOut),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXRadioButton::onUngrabbed),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXRadioButton::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXRadioButton::onLeftBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXRadioButton::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXRadioButton::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXRadioButton::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXRadioButton::onHotKeyRelease),
    FXMAPFUNC(SEL_UNCHECK_RADIO, 0, FXRadioButton::onUncheckRadio),
    FXMAPFUNC(SEL_COMMAND, FXRadioButton::ID_CHECK, FXRadioButton::onCheck),
    FXMAPFUNC(SEL_COMMAND, FXRadioButton::ID_UNCHECK, FXRadioButton::onUncheck),
    FXMAPFUNC(SEL_COMMAND, FXRadioButton::ID_UNKNOWN, FXRadioButton::onUnknown),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXRadioButton::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXRadioButton::ID_SETINTVALUE, FXRadioButton::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXRadioButton::ID_GETINTVALUE, FXRadioButton::onCmdGetIntValue),
};

FXIMPLEMENT(FXRadioButton, FXLabel, FXRadioButtonMap, ARRAYNUMBER(FXRadioButtonMap))

FXRadioButton::FXRadioButton() : check(0), oldcheck(0), boxColor(0) {}

FXRadioButton::FXRadioButton(FXComposite* p, const FXWString& text, FXObject* tgt, FXSelector sel, FXuint opts,
                             FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXLabel(p, text, NULL, opts, x, y, w, h, pl, pr, pt, pb),
      check(0),
      oldcheck(0),
      boxColor(getApp()->getBackColor()) {
    target = tgt;
    message = sel;
}

FXbool FXRadioButton::canFocus() const { return TRUE; }

// The width slot takes the theme's answer whatever it is, 13 when it
// declines.
FXint FXRadioButton::getIconWidth() {
    FXint size = CLASSIC_BOX;
    if (FXTheme* theme = getApp()->getTheme()) theme->getCheckSize(size, KIND_RADIO);
    return size;
}

FXint FXRadioButton::getIconHeight() { return boxSize(); }

FXint FXRadioButton::boxSize() {
    FXint size = CLASSIC_BOX;
    FXTheme* theme = getApp()->getTheme();
    if (!theme || !theme->getCheckSize(size, KIND_RADIO)) size = CLASSIC_BOX;
    return size;
}

void FXRadioButton::setCheck(FXuchar state) {
    if (state != check) {
        check = state;
        update();
    }
}

void FXRadioButton::setBoxColor(FXColor clr) {
    if (clr != boxColor) {
        boxColor = clr;
        update();
    }
}

void FXRadioButton::setRadioButtonStyle(FXuint style) {
    const FXuint opts = (options & ~RADIOBUTTON_MASK) | (style & RADIOBUTTON_MASK);
    if (opts != options) {
        options = opts;
        update();
    }
}

void FXRadioButton::hotTrackBox() {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->hotTracking(0)) update(iconX, iconY, iconW, iconH);
}

void FXRadioButton::hotTrackButton() {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->hotTracking(0)) update();
}

void FXRadioButton::startPress() {
    oldcheck = check;
    setCheck(1);
    flags |= FLAG_PRESSED;
    flags &= ~FLAG_UPDATE;
}

// The parent hears before the target, so that the siblings are off by the
// time the target learns of the new choice.
void FXRadioButton::endPress() {
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
    if (check == oldcheck) return;
    if (parent) parent->handle(this, FXSEL(SEL_UNCHECK_OTHER, 0), NULL);
    if (target) target->handle(this, FXSEL(SEL_COMMAND, message), stateData(check));
}

// Painting.

FXint FXRadioButton::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->drawCheck(dc, this, KIND_RADIO, check)) return 1;
    // A windowless button shows its parent's background.
    if (!(flags & FLAG_WINDOWLESS)) {
        dc.setForeground(backColor);
        dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    }
    const FXint x = iconX, y = iconY;
    const FXbool enabled = isEnabled();
    fillParts(dc, enabled ? boxColor : baseColor, x, y, interior);
    fillParts(dc, shadowColor, x, y, outerUpperLeft);
    fillParts(dc, borderColor, x, y, innerUpperLeft);
    fillParts(dc, hiliteColor, x, y, outerLowerRight);
    fillParts(dc, baseColor, x, y, innerLowerRight);
    if (check) fillParts(dc, enabled ? textColor : shadowColor, x, y, dot);
    fxdrawchecklabel(dc, this, rect);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// Handlers.

FXint FXRadioButton::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    if (!FXLabel::onUpdate(sender, sel, ptr)) {
        if ((options & RADIOBUTTON_AUTOHIDE) && shown()) {
            hide();
            recalc();
        }
        if (options & RADIOBUTTON_AUTOGRAY) disable();
    }
    return 1;
}

FXint FXRadioButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onEnter(sender, sel, ptr);
    if (isEnabled() && (flags & FLAG_PRESSED)) setCheck(1);
    hotTrackBox();
    return 1;
}

FXint FXRadioButton::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onLeave(sender, sel, ptr);
    if (isEnabled() && (flags & FLAG_PRESSED)) setCheck(oldcheck);
    hotTrackBox();
    return 1;
}

FXint FXRadioButton::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusIn(sender, sel, ptr);
    update(border, border, width - (border << 1), height - (border << 1));
    return 1;
}

FXint FXRadioButton::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusOut(sender, sel, ptr);
    update(border, border, width - (border << 1), height - (border << 1));
    return 1;
}

FXint FXRadioButton::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onUngrabbed(sender, sel, ptr);
    setCheck(oldcheck);
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
    return 1;
}

FXint FXRadioButton::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled() || (flags & FLAG_PRESSED)) return 0;
    grab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    startPress();
    hotTrackButton();
    return 1;
}

FXint FXRadioButton::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled() || !(flags & FLAG_PRESSED)) return 0;
    ungrab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    endPress();
    hotTrackButton();
    return 1;
}

FXint FXRadioButton::onKeyPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled() || (flags & FLAG_PRESSED) || (event->state & (CONTROLMASK | ALTMASK))) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    if (!takesKey(event)) return 0;
    startPress();
    hotTrackButton();
    return 1;
}

FXint FXRadioButton::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled() || !(flags & FLAG_PRESSED) || (event->state & (CONTROLMASK | ALTMASK))) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    if (!takesKey(event)) return 0;
    endPress();
    hotTrackButton();
    return 1;
}

FXint FXRadioButton::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    flags &= ~FLAG_TIP;
    if (isEnabled() && !(flags & FLAG_PRESSED)) startPress();
    return 1;
}

FXint FXRadioButton::onHotKeyRelease(FXObject*, FXSelector, void*) {
    flags &= ~FLAG_TIP;
    if (isEnabled() && (flags & FLAG_PRESSED)) {
        endPress();
        hotTrackBox();
    }
    return 1;
}

FXint FXRadioButton::onUncheckRadio(FXObject*, FXSelector, void*) {
    if (!check) return 0;
    setCheck(0);
    return target && target->handle(this, FXSEL(SEL_COMMAND, message), stateData(0));
}

FXint FXRadioButton::onCheck(FXObject*, FXSelector, void*) {
    setCheck(1);
    return 1;
}

FXint FXRadioButton::onUncheck(FXObject*, FXSelector, void*) {
    setCheck(0);
    return 1;
}

FXint FXRadioButton::onUnknown(FXObject*, FXSelector, void*) {
    setCheck(2);
    return 1;
}

FXint FXRadioButton::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setCheck(FXuchar(reinterpret_cast<std::uintptr_t>(ptr)));
    return 1;
}

FXint FXRadioButton::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setCheck(FXuchar(*static_cast<FXint*>(ptr)));
    return 1;
}

FXint FXRadioButton::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = check;
    return 1;
}

void FXRadioButton::save(FXStream& store) const {
    FXLabel::save(store);
    store << boxColor;
}

void FXRadioButton::load(FXStream& store) {
    FXLabel::load(store);
    store >> boxColor;
}
