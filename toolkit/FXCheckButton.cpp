#include "toolkit/FXCheckButton.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxchecklabel.h"

#include <cstdint>

namespace {

constexpr FXint KEY_space = 0x20;
constexpr FXint KEY_KP_Space = 0xFF80;
constexpr FXint CLASSIC_BOX = 13;
constexpr FXint KIND_RADIO = 0;
constexpr FXint KIND_CHECK = 1;

FXbool takesKey(const FXEvent* event) { return event->code == KEY_space || event->code == KEY_KP_Space; }

void* stateData(FXuchar state) { return reinterpret_cast<void*>(std::uintptr_t(state)); }

}  // namespace

FXDEFMAP(FXCheckButton) FXCheckButtonMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXCheckButton::onUpdate),
    FXMAPFUNC(SEL_ENTER, 0, FXCheckButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXCheckButton::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXCheckButton::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXCheckButton::onFocusOut),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXCheckButton::onUngrabbed),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXCheckButton::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXCheckButton::onLeftBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXCheckButton::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXCheckButton::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXCheckButton::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXCheckButton::onHotKeyRelease),
    FXMAPFUNC(SEL_COMMAND, FXCheckButton::ID_CHECK, FXCheckButton::onCheck),
    FXMAPFUNC(SEL_COMMAND, FXCheckButton::ID_UNCHECK, FXCheckButton::onUncheck),
    FXMAPFUNC(SEL_COMMAND, FXCheckButton::ID_UNKNOWN, FXCheckButton::onUnknown),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXCheckButton::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXCheckButton::ID_SETINTVALUE, FXCheckButton::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXCheckButton::ID_GETINTVALUE, FXCheckButton::onCmdGetIntValue),
};

FXIMPLEMENT(FXCheckButton, FXLabel, FXCheckButtonMap, ARRAYNUMBER(FXCheckButtonMap))

FXCheckButton::FXCheckButton() : check(0), oldcheck(0), boxColor(0) {}

FXCheckButton::FXCheckButton(FXComposite* p, const FXWString& text, FXObject* tgt, FXSelector sel, FXuint opts,
                             FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXLabel(p, text, NULL, opts, x, y, w, h, pl, pr, pt, pb),
      check(0),
      oldcheck(0),
      boxColor(getApp()->getBackColor()) {
    target = tgt;
    message = sel;
}

FXbool FXCheckButton::canFocus() const { return TRUE; }

// The width slot takes the round box's answer, or 13 when the theme
// declines; the layout's size asks for the square box.
FXint FXCheckButton::getIconWidth() {
    FXint size = CLASSIC_BOX;
    if (FXTheme* theme = getApp()->getTheme()) theme->getCheckSize(size, KIND_RADIO);
    return size;
}

FXint FXCheckButton::getIconHeight() { return boxSize(); }

FXint FXCheckButton::boxSize() {
    FXint size = CLASSIC_BOX;
    FXTheme* theme = getApp()->getTheme();
    if (!theme || !theme->getCheckSize(size, KIND_CHECK)) size = CLASSIC_BOX;
    return size;
}

void FXCheckButton::setCheck(FXuchar state) {
    if (state != check) {
        check = state;
        update();
    }
}

void FXCheckButton::setBoxColor(FXColor clr) {
    if (clr != boxColor) {
        boxColor = clr;
        update();
    }
}

void FXCheckButton::setCheckButtonStyle(FXuint style) {
    const FXuint opts = (options & ~CHECKBUTTON_MASK) | (style & CHECKBUTTON_MASK);
    if (opts != options) {
        options = opts;
        update();
    }
}

void FXCheckButton::hotTrackBox() {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->hotTracking(0)) update(iconX, iconY, iconW, iconH);
}

void FXCheckButton::startPress() {
    oldcheck = check;
    setCheck(check == 0 ? 1 : 0);
    flags |= FLAG_PRESSED;
    flags &= ~FLAG_UPDATE;
}

void FXCheckButton::endPress(FXbool trackFirst) {
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
    if (trackFirst) hotTrackBox();
    if (check != oldcheck && target) target->handle(this, FXSEL(SEL_COMMAND, message), stateData(check));
    if (!trackFirst) hotTrackBox();
}

// Painting.

FXint FXCheckButton::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->drawCheck(dc, this, KIND_CHECK, check)) return 1;
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    const FXint x = iconX, y = iconY;
    const FXbool enabled = isEnabled();
    dc.setForeground(shadowColor);
    dc.fillRectangle(x, y, 12, 1);
    dc.fillRectangle(x, y, 1, 12);
    dc.setForeground(borderColor);
    dc.fillRectangle(x + 1, y + 1, 10, 1);
    dc.fillRectangle(x + 1, y + 1, 1, 10);
    dc.setForeground(hiliteColor);
    dc.fillRectangle(x, y + 12, 13, 1);
    dc.fillRectangle(x + 12, y, 1, 13);
    dc.setForeground(baseColor);
    dc.fillRectangle(x + 1, y + 11, 11, 1);
    dc.fillRectangle(x + 11, y + 1, 1, 11);
    dc.setForeground(check == 2 || !enabled ? baseColor : boxColor);
    dc.fillRectangle(x + 2, y + 2, 9, 9);
    if (check) {
        dc.setForeground(!enabled || check == 2 ? shadowColor : textColor);
        for (FXint i = 0; i < 3; ++i) {
            dc.drawLine(x + 3, y + 5 + i, x + 5, y + 7 + i);
            dc.drawLine(x + 5, y + 7 + i, x + 9, y + 3 + i);
        }
    }
    if (!fxdrawchecklabel(dc, this, rect) && enabled && hasFocus())
        drawFocusRectangle(dc, x - 2, y - 2, iconW + 4, iconH + 4);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// Handlers.

FXint FXCheckButton::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    if (!FXLabel::onUpdate(sender, sel, ptr)) {
        if ((options & CHECKBUTTON_AUTOHIDE) && shown()) {
            hide();
            recalc();
        }
        if (options & CHECKBUTTON_AUTOGRAY) disable();
    }
    return 1;
}

FXint FXCheckButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onEnter(sender, sel, ptr);
    if (isEnabled() && (flags & FLAG_PRESSED)) setCheck(oldcheck == 0 ? 1 : 0);
    hotTrackBox();
    return 1;
}

FXint FXCheckButton::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onLeave(sender, sel, ptr);
    if (isEnabled() && (flags & FLAG_PRESSED)) setCheck(oldcheck);
    hotTrackBox();
    return 1;
}

FXint FXCheckButton::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusIn(sender, sel, ptr);
    update(border, border, width - (border << 1), height - (border << 1));
    return 1;
}

FXint FXCheckButton::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusOut(sender, sel, ptr);
    update(border, border, width - (border << 1), height - (border << 1));
    return 1;
}

FXint FXCheckButton::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onUngrabbed(sender, sel, ptr);
    setCheck(oldcheck);
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
    hotTrackBox();
    return 1;
}

FXint FXCheckButton::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled() || (flags & FLAG_PRESSED)) return 0;
    grab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    startPress();
    hotTrackBox();
    return 1;
}

FXint FXCheckButton::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled() || !(flags & FLAG_PRESSED)) return 0;
    ungrab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    endPress(FALSE);
    return 1;
}

FXint FXCheckButton::onKeyPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled() || (flags & FLAG_PRESSED) || (event->state & (CONTROLMASK | ALTMASK))) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    if (!takesKey(event)) return 0;
    startPress();
    hotTrackBox();
    return 1;
}

FXint FXCheckButton::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled() || !(flags & FLAG_PRESSED) || (event->state & (CONTROLMASK | ALTMASK))) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    if (!takesKey(event)) return 0;
    endPress(TRUE);
    return 1;
}

FXint FXCheckButton::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    flags &= ~FLAG_TIP;
    if (isEnabled() && !(flags & FLAG_PRESSED)) {
        startPress();
        hotTrackBox();
    }
    return 1;
}

FXint FXCheckButton::onHotKeyRelease(FXObject*, FXSelector, void*) {
    if (isEnabled() && (flags & FLAG_PRESSED)) endPress(FALSE);
    return 1;
}

FXint FXCheckButton::onCheck(FXObject*, FXSelector, void*) {
    setCheck(1);
    return 1;
}

FXint FXCheckButton::onUncheck(FXObject*, FXSelector, void*) {
    setCheck(0);
    return 1;
}

FXint FXCheckButton::onUnknown(FXObject*, FXSelector, void*) {
    setCheck(2);
    return 1;
}

FXint FXCheckButton::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    setCheck(FXuchar(reinterpret_cast<std::uintptr_t>(ptr)));
    return 1;
}

FXint FXCheckButton::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setCheck(FXuchar(*static_cast<FXint*>(ptr)));
    return 1;
}

FXint FXCheckButton::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = check;
    return 1;
}

// The state is the program's to set again; only the box colour is kept.
void FXCheckButton::save(FXStream& store) const {
    FXLabel::save(store);
    store << boxColor;
}

void FXCheckButton::load(FXStream& store) {
    FXLabel::load(store);
    store >> boxColor;
}
