/*
 * Turns mouse, key and hot key events into one press cycle and paints the result. A press the
 * target does not take over goes through startPress, which saves the state in oldcheck and
 * switches the button on, and its release through endPress, which sends messages only if the state
 * has changed. Between the two, FLAG_PRESSED marks the press as running, and the pointer leaving
 * or entering swaps the state between oldcheck and 1. Losing the grab ends the cycle without
 * endPress.
 */
#include "toolkit/FXRadioButton.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fxkeysyms.h"

#include <cstddef>

namespace {

constexpr FXint KEY_space = 0x20;
constexpr FXint KEY_KP_Space = 0xFF80;

FXbool takesKey(const FXEvent* event) {
    return event->code == KEY_space || event->code == KEY_KP_Space || event->code == KEY_Return;
}

// The circle as rectangles (x, y, w, h) from the box origin.
struct part {
    FXint x, y, w, h;
};
// The interior and the four edge tables share out the pixels of a 12 by 12 box without overlap.
// Row 3, for example, has the outer edge at x = 1, the inner edge at 2, the interior from 3 to 8,
// the inner edge at 9 and the outer edge at 10. A change to one table needs matching changes in
// its neighbours, or gaps appear.
constexpr part interior[] = {{4, 2, 4, 1}, {3, 3, 6, 1}, {2, 4, 8, 4}, {3, 8, 6, 1}, {4, 9, 4, 1}};
constexpr part outerUpperLeft[] = {{4, 0, 4, 1}, {2, 1, 2, 1}, {8, 1, 2, 1}, {1, 2, 1, 2}, {0, 4, 1, 4}, {1, 8, 1, 2}};
constexpr part innerUpperLeft[] = {{4, 1, 4, 1}, {2, 2, 2, 1}, {8, 2, 2, 1}, {2, 3, 1, 1}, {1, 4, 1, 4}, {2, 8, 1, 2}};
constexpr part outerLowerRight[] = {{10, 2, 1, 2}, {11, 4, 1, 4}, {10, 8, 1, 2},
                                    {8, 10, 2, 1}, {2, 10, 2, 1}, {4, 11, 4, 1}};
constexpr part innerLowerRight[] = {{9, 3, 1, 1}, {10, 4, 1, 4}, {9, 8, 1, 1},
                                    {8, 9, 2, 1}, {3, 9, 1, 1}, {4, 10, 4, 1}};
// Covers columns and rows 4 to 7 with the corners left out, the centre of the 12 pixels. It lies
// on top of the interior, so it has to be painted after it.
constexpr part dot[] = {{5, 4, 2, 1}, {4, 5, 4, 2}, {5, 7, 2, 1}};

// N comes from the table itself, so a table can gain or lose rectangles without a count to keep in
// step.
template <size_t N>
void fillParts(FXDCWindow& dc, FXColor colour, FXint x, FXint y, const part (&parts)[N]) {
    dc.setForeground(colour);
    for (const part& p : parts) dc.fillRectangle(x + p.x, y + p.y, p.w, p.h);
}

}  // namespace

// The FXCheckLabel handlers are listed by name because the class is registered below with FXLabel
// as its base: a message not found here is looked up in FXLabel's map next, not in FXCheckLabel's.
FXDEFMAP(FXRadioButton) FXRadioButtonMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXCheckLabel::onUpdate),
    FXMAPFUNC(SEL_ENTER, 0, FXRadioButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXRadioButton::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXCheckLabel::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXCheckLabel::onFocusOut),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXRadioButton::onUngrabbed),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXRadioButton::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXRadioButton::onLeftBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXRadioButton::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXRadioButton::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXRadioButton::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXRadioButton::onHotKeyRelease),
    FXMAPFUNC(SEL_UNCHECK_RADIO, 0, FXRadioButton::onUncheckRadio),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_CHECK, FXCheckLabel::onCheck),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_UNCHECK, FXCheckLabel::onUncheck),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_UNKNOWN, FXCheckLabel::onUnknown),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXCheckLabel::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_SETINTVALUE, FXCheckLabel::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXCheckLabel::ID_GETINTVALUE, FXCheckLabel::onCmdGetIntValue),
};

FXIMPLEMENT(FXRadioButton, FXLabel, FXRadioButtonMap, ARRAYNUMBER(FXRadioButtonMap))

FXRadioButton::FXRadioButton(FXComposite* p, const FXWString& text, FXObject* tgt, FXSelector sel, FXuint opts,
                             FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXCheckLabel(p, text, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb) {}

void FXRadioButton::hotTrackButton() {
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->hotTracking(0)) update();
}

// The old state must be saved before setCheck overwrites it, since endPress, onLeave and
// onUngrabbed all depend on it. FLAG_UPDATE stays off during the press so that a GUI update does
// not replace the provisional state.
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
    // Silent when the button was already on (oldcheck 1, check 1) or when the pointer left before
    // the release (onLeave put back 0, so 0 equals 0). A click on a button that was off compares 1
    // with 0 and goes on to the messages.
    if (check == oldcheck) return;
    if (parent) parent->handle(this, FXSEL(SEL_UNCHECK_OTHER, 0), NULL);
    if (target) target->handle(this, FXSEL(SEL_COMMAND, message), stateData());
}

// Painting.

FXint FXRadioButton::paint(FXDCWindow& dc, FXRectangle& rect) {
    FXTheme* theme = getApp()->getTheme();
    // A nonzero answer means that the theme has drawn the button, so nothing below may paint over
    // it.
    if (theme && theme->drawCheck(dc, this, KIND_RADIO, check)) return 1;
    // A windowless button shows its parent's background.
    if (!(flags & FLAG_WINDOWLESS)) {
        dc.setForeground(backColor);
        dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    }
    const FXint x = iconX, y = iconY;
    const FXbool enabled = isEnabled();
    // The colours make a sunken circle: shadow and border on the upper left, highlight and base on
    // the lower right. A disabled button gets a base-coloured interior and a shadow-coloured dot.
    fillParts(dc, enabled ? boxColor : baseColor, x, y, interior);
    fillParts(dc, shadowColor, x, y, outerUpperLeft);
    fillParts(dc, borderColor, x, y, innerUpperLeft);
    fillParts(dc, hiliteColor, x, y, outerLowerRight);
    fillParts(dc, baseColor, x, y, innerLowerRight);
    if (check) fillParts(dc, enabled ? textColor : shadowColor, x, y, dot);
    drawCheckText(dc, rect);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

// Handlers.

FXint FXRadioButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onEnter(sender, sel, ptr);
    if (isEnabled() && (flags & FLAG_PRESSED)) setCheck(1);
    hotTrackBox();
    return 1;
}

// Puts the old state back while the press goes on, so that a release outside finds nothing changed
// in endPress. FLAG_PRESSED stays set, which lets onEnter switch the button on again.
FXint FXRadioButton::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onLeave(sender, sel, ptr);
    if (isEnabled() && (flags & FLAG_PRESSED)) setCheck(oldcheck);
    hotTrackBox();
    return 1;
}

// Cancels the press: the saved state returns and the flags go back to their idle values, without
// the SEL_COMMAND that endPress would send.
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
    // The grab comes before the target is asked, and a target that returns nonzero keeps
    // startPress from running.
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
    // A press already running turns further key presses away, so a held key that repeats does not
    // overwrite oldcheck with 1.
    if (!isEnabled() || (flags & FLAG_PRESSED) || (event->state & (CONTROLMASK | ALTMASK))) return 0;
    // The target is offered every key that gets this far, not just the ones that press the button.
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

// Unlike onKeyPress, this does not look at the modifiers or offer the event to the target first,
// so a hot key typed with Alt still works.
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

// Reached through the parent when another button is chosen. If A is on and B is clicked, A's
// target hears SEL_COMMAND with A's off state before B's target hears of B. A button already off
// stays silent and returns 0.
FXint FXRadioButton::onUncheckRadio(FXObject*, FXSelector, void*) {
    if (!check) return 0;
    setCheck(0);
    return target && target->handle(this, FXSEL(SEL_COMMAND, message), stateData());
}
