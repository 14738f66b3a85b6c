/*
 * Runs a tick box through one press cycle shared by mouse, Space and hot key. startPress saves the
 * current state in oldcheck and shows the flipped one; onEnter and onLeave switch between the two
 * while the press lasts; endPress tells the target if the shown state differs from the saved one.
 * Losing the grab restores the saved state and tells nobody. oldcheck is therefore meaningful only
 * after startPress has run.
 */
#include "toolkit/FXCheckButton.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTheme.h"

namespace {

constexpr FXint KEY_space = 0x20;
constexpr FXint KEY_KP_Space = 0xFF80;

// Return is not accepted, unlike on a push button. The callers check the Control and Alt keys
// themselves.
FXbool takesKey(const FXEvent* event) { return event->code == KEY_space || event->code == KEY_KP_Space; }

}  // namespace

FXDEFMAP(FXCheckButton) FXCheckButtonMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXCheckLabel::onUpdate),
    FXMAPFUNC(SEL_ENTER, 0, FXCheckButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXCheckButton::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXCheckLabel::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXCheckLabel::onFocusOut),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXCheckButton::onUngrabbed),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXCheckButton::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXCheckButton::onLeftBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXCheckButton::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXCheckButton::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXCheckButton::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXCheckButton::onHotKeyRelease),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_CHECK, FXCheckLabel::onCheck),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_UNCHECK, FXCheckLabel::onUncheck),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_UNKNOWN, FXCheckLabel::onUnknown),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXCheckLabel::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_SETINTVALUE, FXCheckLabel::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_GETINTVALUE, FXCheckLabel::onCmdGetIntValue),
};

// The base named here is FXLabel although the class derives from FXCheckLabel, so the map above
// has to list the FXCheckLabel handlers itself.
FXIMPLEMENT(FXCheckButton, FXLabel, FXCheckButtonMap, ARRAYNUMBER(FXCheckButtonMap))

FXCheckButton::FXCheckButton(FXComposite* p, const FXWString& text, FXObject* tgt, FXSelector sel, FXuint opts,
                             FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXCheckLabel(p, text, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb) {}

void FXCheckButton::startPress() {
    // Must be saved before setCheck changes it, as cancelling and the final comparison both rely
    // on it.
    oldcheck = check;
    // Off turns on, while on and unknown both turn off: 0 gives 1, 1 gives 0 and 2 gives 0.
    setCheck(check == 0 ? 1 : 0);
    flags |= FLAG_PRESSED;
    flags &= ~FLAG_UPDATE;
}

void FXCheckButton::endPress(FXbool trackFirst) {
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
    if (trackFirst) hotTrackBox();
    // If the pointer left during the press, onLeave has put the old state back, the two are equal
    // and no command is sent.
    if (check != oldcheck && target) target->handle(this, FXSEL(SEL_COMMAND, message), stateData());
    if (!trackFirst) hotTrackBox();
}

// Painting.

FXint FXCheckButton::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    // A nonzero answer means the theme has drawn the whole button; otherwise the classic drawing
    // below takes over.
    if (theme && theme->drawCheck(dc, this, KIND_CHECK, check)) return 1;
    dc.setForeground(backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    const FXint x = iconX, y = iconY;
    const FXbool enabled = isEnabled();
    // The box is built from two one-pixel rings around a 9 by 9 centre, 2 + 9 + 2 = 13. Dark
    // strokes at the top and left and light ones at the bottom and right make it look sunken.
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
    // The unknown state and a disabled button use the base colour for the centre, and the tick
    // below turns to the shadow colour.
    dc.setForeground(check == 2 || !enabled ? baseColor : boxColor);
    dc.fillRectangle(x + 2, y + 2, 9, 9);
    if (check) {
        dc.setForeground(!enabled || check == 2 ? shadowColor : textColor);
        // The tick is one bent stroke drawn three times, each a pixel lower. It spans columns 3 to
        // 9 and rows 3 to 9 of the box, so it stays inside the centre.
        for (FXint i = 0; i < 3; ++i) {
            dc.drawLine(x + 3, y + 5 + i, x + 5, y + 7 + i);
            dc.drawLine(x + 5, y + 7 + i, x + 9, y + 3 + i);
        }
    }
    // With no label to frame, the focus rectangle goes round the box, two pixels out on each side.
    if (!drawCheckText(dc, rect) && enabled && hasFocus())
        drawFocusRectangle(dc, x - 2, y - 2, iconW + 4, iconH + 4);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// Handlers.

FXint FXCheckButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onEnter(sender, sel, ptr);
    // Worked out from oldcheck rather than check, so entering repeatedly gives the same state
    // instead of flipping it each time.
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

FXint FXCheckButton::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onUngrabbed(sender, sel, ptr);
    // The press is cancelled: the old state returns and the target gets no command.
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
    // Asked before the box flips, so a target that takes the press leaves the state unchanged.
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
    // The target is offered each key without Control or Alt before the test for Space, so it may
    // see keys the box itself ignores.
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
    // TRUE asks for the box's repaint before the command runs; the mouse and hot key paths ask for
    // it afterwards.
    endPress(TRUE);
    return 1;
}

FXint FXCheckButton::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    flags &= ~FLAG_TIP;
    if (isEnabled() && !(flags & FLAG_PRESSED)) {
        // The hot key only starts the press and shows the new state; the command waits for
        // onHotKeyRelease, whereas a push button sends its command on the press.
        startPress();
        hotTrackBox();
    }
    return 1;
}

FXint FXCheckButton::onHotKeyRelease(FXObject*, FXSelector, void*) {
    if (isEnabled() && (flags & FLAG_PRESSED)) endPress(FALSE);
    return 1;
}
