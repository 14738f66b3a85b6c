// The window's messages and its input side: forwarding to the target,
// enter and leave, the focus chain with the default and initial windows,
// enabling, grabs and cursors, hot keys, coordinates, and the delivery of
// change bits on the GUI-update walk.
#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fxmessages.h"

#include "graphics/cursor/gr_cursor.h"
#include "graphics/input/gpm_mouse.h"
#include "graphics/windows/gr_window.h"

#include <cstdint>

// Routes messages to handlers that first keep the window's own state and then, in many cases, pass
// the message to the target through forward. Focus is a chain of focus pointers from parent to
// child, and FLAG_FOCUSED marks the windows on it that have been told they have the focus. The
// mouse grab, the keyboard grab and the window under the cursor are single pointers in the
// application, so taking one takes it from another window. A button press ties these together: it
// asks for focus, grabs the mouse and forwards, and the release undoes the grab. Change bits
// collect in onChanges and are handed on by onUpdate.
FXDEFMAP(FXWindow)
FXWindowMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXWindow::onUpdate),
    FXMAPFUNC(SEL_MOTION, 0, FXWindow::onMotion),
    FXMAPFUNC(SEL_CONFIGURE, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_MOUSEWHEEL, 0, FXWindow::onForwardEnabled),
    FXMAPFUNC(SEL_MAP, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_UNMAP, 0, FXWindow::onUnmap),
    FXMAPFUNC(SEL_DRAGGED, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_BEGINDRAG, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_ENDDRAG, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_ENTER, 0, FXWindow::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXWindow::onLeave),
    FXMAPFUNC(SEL_DESTROY, 0, FXWindow::onDestroy),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXWindow::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXWindow::onFocusOut),
    FXMAPFUNC(SEL_FOCUS_SELF, 0, FXWindow::onFocusSelf),
    FXMAPFUNC(SEL_SELECTION_LOST, 0, FXWindow::onExchangeNotice),
    FXMAPFUNC(SEL_SELECTION_GAINED, 0, FXWindow::onExchangeNotice),
    FXMAPFUNC(SEL_SELECTION_REQUEST, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_CLIPBOARD_LOST, 0, FXWindow::onExchangeNotice),
    FXMAPFUNC(SEL_CLIPBOARD_GAINED, 0, FXWindow::onExchangeNotice),
    FXMAPFUNC(SEL_CLIPBOARD_REQUEST, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXWindow::onButtonPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXWindow::onButtonRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXWindow::onButtonPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXWindow::onButtonRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXWindow::onButtonPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXWindow::onButtonRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXWindow::onUngrabbed),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXWindow::onForwardEnabled),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXWindow::onForwardEnabled),
    FXMAPFUNC(SEL_DND_ENTER, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_DND_LEAVE, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_DND_DROP, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_DND_MOTION, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_DND_REQUEST, 0, FXWindow::onForward),
    FXMAPFUNC(SEL_UPDATE, ID_TOGGLESHOWN, FXWindow::onUpdToggleShown),
    FXMAPFUNC(SEL_UPDATE, ID_DELETE, FXWindow::onUpdDelete),
    FXMAPFUNC(SEL_COMMAND, ID_SHOW, FXWindow::onCmdShow),
    FXMAPFUNC(SEL_COMMAND, ID_HIDE, FXWindow::onCmdHide),
    FXMAPFUNC(SEL_COMMAND, ID_TOGGLESHOWN, FXWindow::onCmdToggleShown),
    FXMAPFUNC(SEL_COMMAND, ID_RAISE, FXWindow::onCmdRaise),
    FXMAPFUNC(SEL_COMMAND, ID_LOWER, FXWindow::onCmdLower),
    FXMAPFUNC(SEL_COMMAND, ID_ENABLE, FXWindow::onCmdEnable),
    FXMAPFUNC(SEL_COMMAND, ID_DISABLE, FXWindow::onCmdDisable),
    FXMAPFUNC(SEL_COMMAND, ID_UPDATE, FXWindow::onCmdUpdate),
    FXMAPFUNC(SEL_COMMAND, ID_DELETE, FXWindow::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, ID_QUERY_MENU, FXWindow::onQueryMenu),
    FXMAPFUNC(SEL_CHANGED, ID_CHANGES, FXWindow::onChanges),
    FXMAPFUNC(SEL_COMMAND, ID_PARENTSHOWN, FXWindow::onParentShown),
};

FXIMPLEMENT(FXWindow, FXDrawable, FXWindowMap, ARRAYNUMBER(FXWindowMap))

const FXWString FXWindow::deleteTypeName(u"DELETE");
const FXWString FXWindow::textTypeName(u"text/plain");
const FXWString FXWindow::colorTypeName(u"application/x-color");
const FXWString FXWindow::urilistTypeName(u"text/uri-list");

namespace {

// Gives NULL both for a missing cursor and for one without an id, so callers need a single test
// before gr_set_cursor.
GrCursor* gr_cursor_of(const FXCursor* cursor) {
    return cursor ? static_cast<GrCursor*>(cursor->id()) : NULL;
}

// The number itself travels in the pointer argument. The receiver must convert it back, as
// onChanges does, and never dereference it.
void* as_data(FXuint value) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)); }

}  // namespace

// The target sees this window as the sender and the window's own message as the id; only the
// message type survives from the original selector. A window without a target reports 0,
// unhandled, and other results are reduced to 1 or 0.
FXint FXWindow::forward(FXSelector sel, void* ptr) {
    if (!target) return 0;
    return target->handle(this, FXSEL(FXSELTYPE(sel), message), ptr) ? 1 : 0;
}

// Handlers.

FXint FXWindow::onUpdate(FXObject*, FXSelector, void*) {
    // Bits wait here while the window is hidden or blocked by its parent, and go out on the first
    // update after both have ended.
    if ((flags & FLAG_CHANGEDRIVEN) && changes && (flags & FLAG_SHOWN) && !(flags & FLAG_BLOCKED)) {
        // The flag is off during the walk, so an onUpdate reached from within it skips this block
        // instead of starting the walk again.
        flags &= ~FLAG_CHANGEDRIVEN;
        propagateChanges(changes);
        changes = 0;
        flags |= FLAG_CHANGEDRIVEN;
    }
    // Pending layout is done before the target is asked, so its update handler finds the window
    // laid out.
    if (width > 1 && height > 0 && (flags & FLAG_DIRTY)) layout();
    if (flags & FLAG_UPDATE) {
        if (!target) return 0;
        // Decided by the set of live objects: the target's memory is never
        // read.
        if (!FXObject::isLive(target))
            fxerror("%s::onUpdate: %p references a deleted target object at %p.\n", getClassName(),
                    static_cast<void*>(this), static_cast<void*>(target));
        // A change-driven window does not ask its target on each update; it relies on the change
        // bits and reports 1.
        if (!(flags & FLAG_CHANGEDRIVEN)) return target->handle(this, FXSEL(SEL_UPDATE, message), NULL);
    }
    return 1;
}

FXint FXWindow::onMotion(FXObject*, FXSelector, void*) { return 0; }

FXint FXWindow::onForward(FXObject*, FXSelector sel, void* ptr) { return forward(sel, ptr); }

FXint FXWindow::onForwardEnabled(FXObject*, FXSelector sel, void* ptr) {
    // A disabled window answers 0, so the sender sees the message as unhandled.
    return isEnabled() ? forward(sel, ptr) : 0;
}

FXint FXWindow::onUnmap(FXObject*, FXSelector sel, void* ptr) {
    // An unmapped window must not go on holding the input. The pointers are cleared directly, so
    // no SEL_UNGRABBED is sent.
    if (app->mouseGrabWindow == this) app->mouseGrabWindow = NULL;
    if (app->keyboardGrabWindow == this) app->keyboardGrabWindow = NULL;
    return forward(sel, ptr);
}

FXint FXWindow::onDestroy(FXObject*, FXSelector, void*) {
    if (app->mouseGrabWindow == this) app->mouseGrabWindow = NULL;
    if (app->keyboardGrabWindow == this) app->keyboardGrabWindow = NULL;
    flags &= ~(FLAG_SHOWN | FLAG_FOCUSED);
    // From here on the window counts as not created, and the methods that test xid refuse or skip
    // their work.
    xid = NULL;
    return 1;
}

FXint FXWindow::onEnter(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    // A missing event counts as a plain enter. An event with code 1 leaves the cursor window and
    // the flags alone, but is still forwarded below.
    if (!ev || ev->code != 1) {
        app->cursorWindow = this;
        // No tip while a button or Shift or Control is down.
        if (!ev || !(ev->state & 0x385)) flags |= FLAG_TIP;
        flags |= FLAG_HELP;
    }
    if (isEnabled()) forward(sel, ptr);
    return 1;
}

FXint FXWindow::onLeave(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    if (!ev || ev->code != 2) {
        // Leaving a child puts the cursor back in its parent. An event with code 2 skips this and
        // is only forwarded.
        app->cursorWindow = parent;
        flags &= ~(FLAG_TIP | FLAG_HELP);
    }
    if (isEnabled()) forward(sel, ptr);
    return 1;
}

FXint FXWindow::onFocusIn(FXObject*, FXSelector sel, void* ptr) {
    // Set before the message goes down, so a child gaining focus finds its parent already focused.
    // Each window passes the message to its own focus child, which carries it to the end of the
    // chain, and tells its target only afterwards.
    flags |= FLAG_FOCUSED;
    FXWindow* shell = getShell();
    FXWindow* def = shell ? shell->getDefaultButton() : NULL;
    if (focus)
        focus->handle(focus, FXSEL(SEL_FOCUSIN, 0), ptr);
    else if (def && def != this)
        def->handle(NULL, FXSEL(SEL_FOCUSOUT, 0), NULL);
    forward(sel, ptr);
    return 1;
}

FXint FXWindow::onFocusOut(FXObject*, FXSelector sel, void* ptr) {
    // The focus pointers are left as they are, so a later SEL_FOCUSIN to this window reaches the
    // same child again. Only killFocus takes the chain apart.
    flags &= ~FLAG_FOCUSED;
    FXWindow* shell = getShell();
    FXWindow* def = shell ? shell->getDefaultButton() : NULL;
    if (focus)
        focus->handle(focus, FXSEL(SEL_FOCUSOUT, 0), ptr);
    else if (def && def != this)
        def->handle(NULL, FXSEL(SEL_FOCUSOUT, 0), NULL);
    forward(sel, ptr);
    return 1;
}

FXint FXWindow::onFocusSelf(FXObject*, FXSelector, void*) {
    // The result tells the sender whether the focus was taken; a disabled window or one that
    // cannot focus changes nothing.
    if (isEnabled() && canFocus()) {
        setFocus();
        return 1;
    }
    return 0;
}

FXint FXWindow::onButtonPress(FXObject*, FXSelector sel, void* ptr) {
    flags &= ~FLAG_TIP;
    // Focus is asked for by message, so a derived class can answer SEL_FOCUS_SELF in its own way.
    // The result is ignored: the press goes on even if the window takes no focus.
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (!isEnabled()) return 0;
    // The test matters because grab sends SEL_UNGRABBED to whoever holds the mouse, which would be
    // this window itself. The grab comes before the forward, so the target can already rely on it.
    if (!grabbed()) grab();
    return forward(sel, ptr);
}

FXint FXWindow::onButtonRelease(FXObject*, FXSelector sel, void* ptr) {
    if (!isEnabled()) return 0;
    // Another window may have taken the mouse since the press, and ungrab would clear that grab
    // too.
    if (grabbed()) ungrab();
    return forward(sel, ptr);
}

FXint FXWindow::onUngrabbed(FXObject*, FXSelector sel, void* ptr) {
    forward(sel, ptr);
    return 1;
}

FXint FXWindow::onExchangeNotice(FXObject*, FXSelector sel, void* ptr) {
    forward(sel, ptr);
    // The notice counts as handled whether or not there is a target.
    return 1;
}

FXint FXWindow::onUpdToggleShown(FXObject* sender, FXSelector, void*) {
    // The sender is the widget asking for its state: it is enabled, then given 1 or 0 for shown as
    // its value.
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), NULL);
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SETVALUE), as_data(shown()));
    return 1;
}

FXint FXWindow::onUpdDelete(FXObject* sender, FXSelector, void*) {
    sender->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), NULL);
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SHOW), NULL);
    return 1;
}

FXint FXWindow::onCmdShow(FXObject*, FXSelector, void*) {
    // A window that is already shown skips recalc as well, so repeating the command costs no new
    // layout.
    if (!shown()) {
        show();
        recalc();
    }
    return 1;
}

FXint FXWindow::onCmdHide(FXObject*, FXSelector, void*) {
    if (shown()) {
        hide();
        recalc();
    }
    return 1;
}

FXint FXWindow::onCmdToggleShown(FXObject*, FXSelector, void*) {
    if (shown())
        hide();
    else
        show();
    // A toggle changes the visibility either way, so recalc needs no test here.
    recalc();
    return 1;
}

FXint FXWindow::onCmdRaise(FXObject*, FXSelector, void*) {
    raise();
    return 1;
}

FXint FXWindow::onCmdLower(FXObject*, FXSelector, void*) {
    lower();
    return 1;
}

FXint FXWindow::onCmdEnable(FXObject*, FXSelector, void*) {
    enable();
    return 1;
}

FXint FXWindow::onCmdDisable(FXObject*, FXSelector, void*) {
    disable();
    return 1;
}

FXint FXWindow::onCmdUpdate(FXObject*, FXSelector, void*) {
    update();
    return 1;
}

FXint FXWindow::onCmdDelete(FXObject*, FXSelector, void*) {
    // The window must have been allocated with new. No member is touched after this line, and the
    // sender must not use the window once the call returns.
    delete this;
    return 1;
}

FXint FXWindow::onQueryMenu(FXObject*, FXSelector, void*) { return 0; }

FXint FXWindow::onChanges(FXObject*, FXSelector, void* ptr) {
    // Bits add up until the next update hands them on: 1 followed by 4 leaves 5, and a repeated
    // bit changes nothing.
    changes |= static_cast<FXuint>(reinterpret_cast<std::uintptr_t>(ptr));
    return 0;
}

FXint FXWindow::onParentShown(FXObject*, FXSelector, void* ptr) {
    // A non-NULL argument means that the parent is now shown. A window hidden in its own right
    // keeps its flag as it was.
    if (shown()) {
        if (ptr)
            flags &= ~FLAG_BLOCKED;
        else
            flags |= FLAG_BLOCKED;
    }
    return 1;
}

// Focus.

void FXWindow::setFocus() {
    if (parent && parent->focus != this) {
        // A sibling holding the focus is removed first, together with everything below it. Since
        // killFocus also clears the links below, a parent that has a focus child is already on the
        // chain; only one without needs to climb, which repeats up to the top.
        if (parent->focus)
            parent->focus->killFocus();
        else
            parent->setFocus();
        parent->focus = this;
        // If the parent is not focused, only the link is recorded, and the message follows when
        // the parent's onFocusIn passes it down.
        if (parent->flags & FLAG_FOCUSED) handle(this, FXSEL(SEL_FOCUSIN, 0), NULL);
    }
    flags |= FLAG_HELP;
}

void FXWindow::killFocus() {
    if (parent && parent->focus == this) {
        // The chain is undone from the far end. This also clears the focus pointer here, so
        // onFocusOut below does not send the child a second SEL_FOCUSOUT.
        if (focus) focus->killFocus();
        if (flags & FLAG_FOCUSED) handle(this, FXSEL(SEL_FOCUSOUT, 0), NULL);
        parent->focus = NULL;
    }
    flags &= ~FLAG_HELP;
}

// TRUE moves the default mark to this window, 2 only redraws the current holder and this window,
// and any other value removes the mark from this window.
void FXWindow::setDefault(FXbool enable) {
    FXWindow* shell = getShell();
    if (enable == TRUE) {
        if (FXWindow* old = shell ? shell->findDefault() : NULL) {
            // The old holder loses the mark before this window gets it, so calling this on the
            // current default is harmless: the flag is cleared and set again.
            old->flags &= ~FLAG_DEFAULT;
            old->update();
        }
        flags |= FLAG_DEFAULT;
    } else if (enable == 2) {
        if (FXWindow* old = shell ? shell->findDefault() : NULL) old->update();
    } else {
        flags &= ~FLAG_DEFAULT;
    }
    update();
}

// Searches depth first, the window itself before its children, and returns the first one marked.
FXWindow* FXWindow::findDefault() const {
    if (flags & FLAG_DEFAULT) return const_cast<FXWindow*>(this);
    for (FXWindow* c = first; c; c = c->next)
        if (FXWindow* found = c->findDefault()) return found;
    return NULL;
}

FXWindow* FXWindow::findInitial() const {
    if (flags & FLAG_INITIAL) return const_cast<FXWindow*>(this);
    for (FXWindow* c = first; c; c = c->next)
        if (FXWindow* found = c->findInitial()) return found;
    // The window offers itself only after its children have come up empty, so a focusable
    // container does not win over something inside it.
    return canFocus() ? const_cast<FXWindow*>(this) : NULL;
}

void FXWindow::setInitial(FXbool enable) {
    if (!enable) {
        flags &= ~FLAG_INITIAL;
        return;
    }
    if (flags & FLAG_INITIAL) return;
    FXWindow* shell = getShell();
    if (FXWindow* old = shell ? shell->findInitial() : NULL) old->flags &= ~FLAG_INITIAL;
    flags |= FLAG_INITIAL;
}

void FXWindow::enable() { flags |= FLAG_ENABLED; }

void FXWindow::disable() {
    // Focus goes while the window is still enabled, so handlers of SEL_FOCUSOUT see it in that
    // state.
    killFocus();
    flags &= ~FLAG_ENABLED;
    if (xid && app->keyboardGrabWindow == this) app->keyboardGrabWindow = NULL;
}

// Grabs and cursors.

void FXWindow::grab() {
    if (!xid && !(flags & FLAG_WINDOWLESS)) return;
    // Cursors are created on first use, as one set before the window existed may have no id yet.
    if (dragCursor && !dragCursor->id()) dragCursor->create();
    // Only a warning: the grab of a hidden window still goes ahead.
    if (!shown()) fxwarning("%s::grab: Window is not visible.\n", getClassName());
    // The old holder is told before the pointer changes, so grabbed() is still TRUE for it inside
    // its handler.
    if (FXWindow* holder = app->mouseGrabWindow) holder->handle(this, FXSEL(SEL_UNGRABBED, 0), &app->event);
    // While waitCount is not zero, the cursor on screen is left alone and only the grab changes
    // hands.
    if (!app->waitCount && gr_cursor_of(dragCursor)) gr_set_cursor(gr_cursor_of(dragCursor));
    app->mouseGrabWindow = this;
}

void FXWindow::ungrab() {
    if (!xid && !(flags & FLAG_WINDOWLESS)) return;
    // Clears the grab whoever holds it and sends no message, so callers test grabbed() first, as
    // onButtonRelease does.
    app->mouseGrabWindow = NULL;
    if (!app->waitCount && gr_cursor_of(defaultCursor)) gr_set_cursor(gr_cursor_of(defaultCursor));
}

FXbool FXWindow::grabbed() const { return app->mouseGrabWindow == this; }

void FXWindow::grabKeyboard() {
    // The previous holder, if any, is replaced without notice, unlike with the mouse.
    if (xid) app->keyboardGrabWindow = this;
}

void FXWindow::ungrabKeyboard() {
    if (xid) app->keyboardGrabWindow = NULL;
}

FXbool FXWindow::grabbedKeyboard() const { return app->keyboardGrabWindow == this; }

void FXWindow::setDefaultCursor(FXCursor* cur) {
    if (cur == defaultCursor) return;
    if (!cur) fxerror("%s::setDefaultCursor: NULL cursor argument.\n", getClassName());
    if (xid) {
        if (!cur->id()) cur->create();
        // The new cursor appears at once unless this window holds the mouse, when the drag cursor
        // is in use; ungrab then brings it up.
        if (app->mouseGrabWindow != this && !app->waitCount && gr_cursor_of(cur))
            gr_set_cursor(gr_cursor_of(cur));
    }
    defaultCursor = cur;
}

void FXWindow::setDragCursor(FXCursor* cur) {
    if (cur == dragCursor) return;
    if (!cur) fxerror("%s::setDragCursor: NULL cursor argument.\n", getClassName());
    if (xid) {
        if (!cur->id()) cur->create();
        // The reverse of setDefaultCursor: only a window holding the mouse shows the change at
        // once, others at their next grab.
        if (app->mouseGrabWindow == this && !app->waitCount && gr_cursor_of(cur))
            gr_set_cursor(gr_cursor_of(cur));
    }
    dragCursor = cur;
}

FXint FXWindow::getCursorPosition(FXint& x, FXint& y, FXuint& buttons) const {
    GrWindow* gw = grWindow();
    // Without a graphics window the three outputs are left untouched.
    if (!gw) return 0;
    int32_t px = 0, py = 0;
    uint32_t b = 0;
    gr_mouse_state(px, py, b);
    // Screen position minus the window's corner: 130 in a window starting at 100 gives 30. To the
    // left of or above the window the result is negative.
    x = px - gw->x1;
    y = py - gw->y1;
    buttons = b;
    return 1;
}

FXbool FXWindow::underCursor() const { return app->cursorWindow == this; }

void FXWindow::addHotKey(FXuint code) {
    // The nearest table wins, starting with the window itself. If no ancestor has one, the key is
    // silently not registered.
    for (FXWindow* w = this; w; w = w->parent) {
        if (w->accelTable) {
            w->accelTable->addAccel(code, this, FXSEL(SEL_KEYPRESS, ID_HOTKEY),
                                    FXSEL(SEL_KEYRELEASE, ID_HOTKEY));
            return;
        }
    }
}

void FXWindow::remHotKey(FXuint code) {
    // Repeats the walk of addHotKey, so it finds the same table only if neither the parents nor
    // their tables have changed in between.
    for (FXWindow* w = this; w; w = w->parent) {
        if (w->accelTable) {
            w->accelTable->removeAccel(code);
            return;
        }
    }
}

void FXWindow::translateCoordinatesFrom(FXint& tox, FXint& toy, const FXWindow* fromwindow, FXint fromx,
                                        FXint fromy) const {
    if (!fromwindow) fxerror("%s::translateCoordinatesFrom: from-window is NULL.\n", getClassName());
    GrWindow* here = grWindow();
    GrWindow* there = fromwindow->grWindow();
    // With graphics windows on both sides, their screen corners are enough: x 10 in a window at
    // 100 is 50 in a window at 60.
    if (here && there) {
        tox = fromx + there->x1 - here->x1;
        toy = fromy + there->y1 - here->y1;
        return;
    }
    tox = fromx;
    toy = fromy;
    // Otherwise the offsets are summed up to the top on one side and taken off on the other, so
    // shared ancestors cancel out. With x 10, from-window at 30 and this one at 20 under the same
    // parent at 5, the result is 10 + 30 + 5 - 20 - 5 = 20.
    for (const FXWindow* w = fromwindow; w; w = w->parent) {
        tox += w->xpos;
        toy += w->ypos;
    }
    for (const FXWindow* w = this; w; w = w->parent) {
        tox -= w->xpos;
        toy -= w->ypos;
    }
}

void FXWindow::translateCoordinatesTo(FXint& tox, FXint& toy, const FXWindow* towindow, FXint fromx,
                                      FXint fromy) const {
    if (!towindow) fxerror("%s::translateCoordinatesTo: to-window is NULL.\n", getClassName());
    // The same conversion seen from the other window. The source position is passed by value, so
    // the outputs may be the very variables that held it.
    towindow->translateCoordinatesFrom(tox, toy, this, fromx, fromy);
}
