// Input to the text field: key bindings, the mouse (placing the caret,
// drag selection with auto-scroll, pasting the primary selection with the
// middle button), focus with the blinking caret, and the tip and help
// queries. Key and button events are offered to the target first.
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fxkeysyms.h"

namespace {

// Keys beyond the toolkit's common list. Delete is the system's own code
// for the key, not the X11 value 0xFFFF.
constexpr FXint KEY_BackSpace = 0xFF08;
constexpr FXint KEY_Delete = 0xFF1C;
constexpr FXint KEY_KP_Delete = 0xFF9F;
constexpr FXint KEY_Insert = 0xFF63;
constexpr FXint KEY_KP_Insert = 0xFF9E;

}  // namespace

void FXTextField::stopAutoScroll() {
    if (scroller) getApp()->removeTimeout(scroller);
    scroller = NULL;
}

// Keys.

FXint FXTextField::onKeyPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    flags &= ~FLAG_UPDATE;
    const FXbool shifted = (ev->state & SHIFTMASK) != 0;
    const FXbool control = (ev->state & CONTROLMASK) != 0;
    auto send = [&](FXuint id) { handle(this, FXSEL(SEL_COMMAND, id), NULL); };
    auto beep = [&] { getApp()->beep(); };
    // A caret move drops the selection, or with Shift stretches it.
    auto move = [&](FXuint id) {
        if (!shifted) send(ID_DESELECT_ALL);
        send(id);
        send(shifted ? ID_EXTEND : ID_MARK);
        return 1;
    };
    switch (ev->code) {
    case KEY_Right:
    case KEY_KP_Right: return move(ID_CURSOR_RIGHT);
    case KEY_Left:
    case KEY_KP_Left: return move(ID_CURSOR_LEFT);
    case KEY_Home:
    case KEY_KP_Home: return move(ID_CURSOR_HOME);
    case KEY_End:
    case KEY_KP_End: return move(ID_CURSOR_END);
    case KEY_BackSpace:
        if (!isEditable())
            beep();
        else
            send(hasSelection() ? ID_DELETE_SEL : ID_BACKSPACE);
        return 1;
    case KEY_Delete:
    case KEY_KP_Delete:
        if (!isEditable())
            beep();
        else
            send(hasSelection() ? ID_DELETE_SEL : ID_DELETE);
        return 1;
    case KEY_Return:
    case KEY_KP_Enter:
        // Enter commits even an unchanged text.
        if (!isEditable()) {
            beep();
            return 1;
        }
        flags &= ~FLAG_EDITED;
        flags |= FLAG_UPDATE;
        if (target) target->handle(this, FXSEL(SEL_COMMAND, message), const_cast<FXwchar*>(contents.text()));
        return 1;
    case KEY_Insert:
    case KEY_KP_Insert:
        if (control)
            send(ID_COPY_SEL);
        else if (!shifted)
            send(ID_TOGGLE_OVERSTRIKE);
        else if (isEditable())
            send(ID_PASTE_SEL);
        else
            beep();
        return 1;
    case u'c':
        if (!control) break;
        send(ID_COPY_SEL);
        return 1;
    case u'a':
        if (!control) break;
        send(ID_SELECT_ALL);
        return 1;
    case u'v':
        if (!control) break;
        if (isEditable())
            send(ID_PASTE_SEL);
        else
            beep();
        return 1;
    case u'x':
        if (!control) break;
        if (isEditable())
            send(ID_CUT_SEL);
        else
            beep();
        return 1;
    default: break;
    }
    // Keys the field does not take travel on: chords, function, cursor and
    // modifier keys, and control characters.
    if (ev->state & (CONTROLMASK | ALTMASK)) return 0;
    if (ev->code >= 0 && (ev->code & 0xF000)) return 0;
    if (!ev->text.isEmpty() && ev->text.charAt(0) < 0x20) return 0;
    if (!isEditable()) {
        beep();
        return 1;
    }
    if (!ev->text.isEmpty()) replaceSelectionWith(ev->text, (options & TEXTFIELD_OVERSTRIKE) != 0);
    return 1;
}

FXint FXTextField::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    if (isEnabled() && target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    return 0;
}

// Mouse.

FXint FXTextField::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!(options & TEXTFIELD_NOFOCUS)) handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    if (options & TEXTFIELD_NOSELECT) return 0;
    if (ev->click_count == 1) {
        const FXint p = index(ev->win_x);
        setCursorPos(p);
        if (ev->state & SHIFTMASK) {
            extendSelection(p);
        } else {
            killSelection();
            setAnchorPos(p);
        }
        makePositionVisible(p);
        flags &= ~FLAG_UPDATE;
        flags |= FLAG_PRESSED;
    } else {
        // A double or triple click selects the whole text.
        setAnchorPos(0);
        setCursorPos(contents.length());
        extendSelection(contents.length());
        makePositionVisible(cursor);
    }
    return 1;
}

FXint FXTextField::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    flags &= ~FLAG_PRESSED;
    stopAutoScroll();
    if (target) target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr);
    return 1;
}

// A grab taken away ends a drag as a release would.
FXint FXTextField::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onUngrabbed(sender, sel, ptr);
    flags &= ~FLAG_PRESSED;
    stopAutoScroll();
    return 1;
}

// Dragging outside the text area scrolls on a timer, one at a time; inside
// it the selection follows the pointer.
FXint FXTextField::onMotion(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    if (!(flags & FLAG_PRESSED)) return 0;
    if (ev->win_x < areaLeft() || ev->win_x > areaRight()) {
        if (!scroller) scroller = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, ID_AUTOSCROLL);
        return 1;
    }
    const FXint p = index(ev->win_x);
    if (p != cursor) {
        drawCursor(0);
        cursor = p;
        extendSelection(p);
    }
    return 1;
}

// Moves the text by how far the pointer lies outside the area, up to the
// far end of the text, and goes on while there is further to go.
FXint FXTextField::onAutoScroll(FXObject*, FXSelector, void*) {
    scroller = NULL;
    if (!(flags & FLAG_PRESSED)) return 1;
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    getCursorPosition(x, y, buttons);
    const FXint ll = areaLeft(), rr = areaRight();
    const FXint ww = rr - ll, tw = textWidth();
    const FXint oldShift = shift;
    FXbool again = FALSE;
    FXint p = cursor;
    if (!rightAligned()) {
        const FXint room = ww - tw;
        if (x < ll) {
            if (room < 0) {
                shift += ll - x;
                if (shift < 0)
                    again = TRUE;
                else
                    shift = 0;
            }
            p = index(ll);
        } else if (x > rr) {
            if (room < 0) {
                shift += rr - x;
                if (shift > room)
                    again = TRUE;
                else
                    shift = room;
            }
            p = index(rr);
        }
    } else {
        const FXint excess = tw - ww;
        if (x < ll) {
            if (excess > 0) {
                shift += ll - x;
                if (shift < excess)
                    again = TRUE;
                else
                    shift = excess;
            }
            p = index(ll);
        } else if (x > rr) {
            if (excess > 0) {
                shift += rr - x;
                if (shift > 0)
                    again = TRUE;
                else
                    shift = 0;
            }
            p = index(rr);
        }
    }
    if (again) scroller = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, ID_AUTOSCROLL);
    if (p != cursor) {
        drawCursor(0);
        cursor = p;
        extendSelection(p);
    }
    if (shift != oldShift) updateInterior();
    return 1;
}

FXint FXTextField::onMiddleBtnPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* ev = static_cast<FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!(options & TEXTFIELD_NOFOCUS)) handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    grab();
    if (target && target->handle(this, FXSEL(SEL_MIDDLEBUTTONPRESS, message), ptr)) return 1;
    const FXint p = index(ev->win_x);
    setCursorPos(p);
    setAnchorPos(p);
    makePositionVisible(p);
    updateInterior();
    flags &= ~FLAG_UPDATE;
    return 1;
}

// Pastes the primary selection at the caret the press placed.
FXint FXTextField::onMiddleBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    ungrab();
    if (target && target->handle(this, FXSEL(SEL_MIDDLEBUTTONRELEASE, message), ptr)) return 1;
    if (!isEditable()) {
        getApp()->beep();
        return 0;
    }
    FXWString data;
    if (!getDNDData(FROM_SELECTION, stringType, data)) return 0;
    handle(this, FXSEL(SEL_COMMAND, ID_INSERT_STRING), const_cast<FXwchar*>(data.text()));
    return 1;
}

// Focus and the caret's blinking.

FXint FXTextField::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onFocusIn(sender, sel, ptr);
    if (isEditable()) {
        if (!blinker) blinker = getApp()->addTimeout(FXint(getApp()->getBlinkSpeed()), this, ID_BLINK);
        drawCursor(FLAG_CARET_SHOWN);
    }
    if (hasSelection()) updateInterior();
    return 1;
}

FXint FXTextField::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onFocusOut(sender, sel, ptr);
    if (blinker) getApp()->removeTimeout(blinker);
    blinker = NULL;
    drawCursor(0);
    if (hasSelection()) updateInterior();
    return 1;
}

// Focus that came by keyboard traversal selects the whole text.
FXint FXTextField::onFocusSelf(FXObject* sender, FXSelector sel, void* ptr) {
    if (!FXFrame::onFocusSelf(sender, sel, ptr)) return 0;
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (ev && (ev->type == SEL_KEYPRESS || ev->type == SEL_KEYRELEASE))
        handle(this, FXSEL(SEL_COMMAND, ID_SELECT_ALL), NULL);
    return 1;
}

FXint FXTextField::onBlink(FXObject*, FXSelector, void*) {
    drawCursor(flags ^ FLAG_CARET_SHOWN);
    blinker = getApp()->addTimeout(FXint(getApp()->getBlinkSpeed()), this, ID_BLINK);
    return 0;
}

// Queries.

FXint FXTextField::onQueryTip(FXObject* sender, FXSelector, void*) {
    if (tip.isEmpty() || !(flags & FLAG_TIP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &tip);
    return 1;
}

FXint FXTextField::onQueryHelp(FXObject* sender, FXSelector, void*) {
    if (help.isEmpty() || !(flags & FLAG_HELP)) return 0;
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE), &help);
    return 1;
}
