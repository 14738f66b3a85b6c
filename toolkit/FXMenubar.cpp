/*
 * Coordinates the titles of a menu bar, so that an open menu follows the pointer or the arrow keys
 * from one to the next. currentTitle is the shared state: onCmdPost and onHotKeyRelease set it,
 * and onCmdUnpost clears it once the title is no longer active. While a title is active and the
 * pointer is outside the bar and the open pane, the bar grabs the pointer, so that a press
 * elsewhere arrives here and closes the menu.
 */
#include "toolkit/FXMenubar.h"

#include <cstdint>

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXMenuTitle.h"

FXDEFMAP(FXMenubar) FXMenubarMap[] = {
    FXMAPFUNC(SEL_ENTER, 0, FXMenubar::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXMenubar::onLeave),
    FXMAPFUNC(SEL_MOTION, 0, FXMenubar::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXMenubar::onButtonPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXMenubar::onButtonPress),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXMenubar::onButtonPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXMenubar::onButtonRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXMenubar::onButtonRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXMenubar::onButtonRelease),
    FXMAPFUNC(SEL_FOCUS_NEXT, 0, FXMenubar::onFocusNext),
    FXMAPFUNC(SEL_FOCUS_PREV, 0, FXMenubar::onFocusPrev),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXMenubar::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXMenubar::onHotKeyRelease),
    FXMAPFUNC(SEL_COMMAND, ID_POST, FXMenubar::onCmdPost),
    FXMAPFUNC(SEL_COMMAND, ID_UNPOST, FXMenubar::onCmdUnpost),
};

FXIMPLEMENT(FXMenubar, FXToolbar, FXMenubarMap, ARRAYNUMBER(FXMenubarMap))

namespace {

constexpr FXuint KEY_Alt_L = 0xFFE9;
constexpr FXuint KEY_Alt_R = 0xFFEA;
constexpr FXuint KEY_F10 = 0xFFC7;
// Alt with and without the Alt modifier, and F10.
constexpr FXuint BAR_HOT_KEYS[] = {(ALTMASK << 16) | KEY_Alt_L, (ALTMASK << 16) | KEY_Alt_R, KEY_Alt_L, KEY_Alt_R,
                                   KEY_F10};

void* dataOf(std::intptr_t d) { return reinterpret_cast<void*>(d); }

}  // namespace

FXMenubar::FXMenubar() : currentTitle(NULL) { flags |= FLAG_ENABLED; }

FXMenubar::FXMenubar(FXComposite* p, FXComposite* q, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                     FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXToolbar(p, q, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), currentTitle(NULL) {
    flags |= FLAG_ENABLED;
    dragCursor = getApp()->getDefaultCursor(DEF_RARROW_CURSOR);
}

FXMenubar::FXMenubar(FXComposite* p, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                     FXint pb, FXint hs, FXint vs)
    : FXToolbar(p, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), currentTitle(NULL) {
    flags |= FLAG_ENABLED;
    dragCursor = getApp()->getDefaultCursor(DEF_RARROW_CURSOR);
}

void FXMenubar::create() {
    FXToolbar::create();
    for (FXuint code : BAR_HOT_KEYS) addHotKey(code);
}

FXAccelTable* FXMenubar::hotKeyTable() const {
    // The search starts at the bar itself and climbs, so the nearest table wins; NULL means no
    // window on the way has one.
    for (const FXWindow* w = this; w; w = w->getParent())
        if (FXAccelTable* table = w->getAccelTable()) return table;
    return NULL;
}

// A title's onDeactivate clears FLAG_ACTIVE without telling the bar, so a set currentTitle alone
// does not prove an active menu.
FXbool FXMenubar::currentActive() const { return currentTitle && (currentTitle->getFlags() & FLAG_ACTIVE); }

FXbool FXMenubar::contains(FXint parentx, FXint parenty) const {
    if (FXWindow::contains(parentx, parenty)) return TRUE;
    // The title tests the point in bar coordinates and includes its open pane, so a point over the
    // pane counts as inside the bar.
    return currentTitle && currentTitle->contains(parentx - getX(), parenty - getY());
}

void FXMenubar::updateGrab() {
    // An existing grab is kept here; onEnter and onMotion give it up when the pointer comes back.
    if (grabbed()) return;
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    getRoot()->getCursorPosition(x, y, buttons);
    FXint px = x, py = y;
    if (getParent()) getParent()->translateCoordinatesFrom(px, py, getRoot(), x, y);
    if (contains(px, py)) {
        if (grabbed()) ungrab();
    } else {
        grab();
    }
}

// The pointer.

FXint FXMenubar::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXToolbar::onEnter(sender, sel, ptr);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (currentActive() && event && event->code == 0) {
        FXint px = 0, py = 0;
        getParent()->translateCoordinatesFrom(px, py, getRoot(), event->root_x, event->root_y);
        if (contains(px, py) && grabbed()) ungrab();
    }
    return 1;
}

FXint FXMenubar::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXToolbar::onLeave(sender, sel, ptr);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (currentActive() && event && event->code == 0) updateGrab();
    return 1;
}

FXint FXMenubar::onMotion(FXObject*, FXSelector, void* ptr) {
    if (!currentActive()) {
        if (grabbed()) ungrab();
        return 1;
    }
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    FXint px = 0, py = 0;
    getParent()->translateCoordinatesFrom(px, py, getRoot(), event->root_x, event->root_y);
    if (contains(px, py)) {
        if (grabbed()) ungrab();
    } else if (!grabbed()) {
        grab();
    }
    return 0;
}

// A press outside the bar and its panes closes the menu and goes on, as a
// left press, to the window under the pointer, unless that is the bar or
// the title whose pane was open, or a modal loop shuts the window out.
FXint FXMenubar::onButtonPress(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    // Remembered before the unpost clears currentTitle, so that a press on the title just closed
    // does not open it again.
    FXWindow* c = currentTitle;
    handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), dataOf(1));
    FXApp* a = getApp();
    // Looked up after the pane has closed, so that the window it covered can be found.
    FXWindow* under = a->findWindowAt(event->root_x, event->root_y);
    if (!under || under == this || under == c) return 1;
    if (!a->acceptsInput(under)) {
        a->beep();
        return 1;
    }
    // The receiver needs win_x and win_y relative to itself, so they are rewritten from the root
    // position.
    under->translateCoordinatesFrom(event->win_x, event->win_y, getRoot(), event->root_x, event->root_y);
    under->handle(this, FXSEL(SEL_ENTER, 0), event);
    return under->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, 0), event);
}

FXint FXMenubar::onButtonRelease(FXObject*, FXSelector, void* ptr) {
    // NULL closes an open pane but keeps its title highlighted; with no pane open the title is
    // left altogether.
    if (static_cast<FXEvent*>(ptr)->moved) handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    return 1;
}

// Keys.

FXint FXMenubar::walk(FXbool forward) {
    if (!currentTitle) return 0;
    auto step = [forward](FXWindow* w) { return forward ? w->getNext() : w->getPrev(); };
    auto takes = [this](FXWindow* w) {
        return w->isEnabled() && handle(w, FXSEL(SEL_COMMAND, ID_POST), dataOf(1)) != 0;
    };
    // Tries the children beyond the current title, then wraps round: with A, B and C in order and
    // C current, going forward finds nothing after C and restarts at A. onCmdPost answers 0 for
    // the title that is already current, so a lone title is not picked again.
    for (FXWindow* w = step(currentTitle); w; w = step(w))
        if (takes(w)) return 1;
    for (FXWindow* w = forward ? getFirst() : getLast(); w; w = step(w))
        if (takes(w)) return 1;
    return 0;
}

FXint FXMenubar::onFocusNext(FXObject*, FXSelector, void*) { return walk(TRUE); }
FXint FXMenubar::onFocusPrev(FXObject*, FXSelector, void*) { return walk(FALSE); }

// The bar acts on the release, because only then can it tell whether Alt was pressed alone.
FXint FXMenubar::onHotKeyPress(FXObject*, FXSelector, void*) { return 0; }

// Alt alone, or F10, enters the bar with the first title highlighted, or
// leaves it.
FXint FXMenubar::onHotKeyRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    const FXuint code = FXuint(event->code);
    // Alt counts only with a MODIFIERONLYMASK bit in the state; F10 skips this test.
    if ((code == KEY_Alt_L || code == KEY_Alt_R) && !(event->state & MODIFIERONLYMASK)) return 0;
    if (currentActive()) {
        handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), dataOf(1));
        return 1;
    }
    flags &= ~FLAG_ACTIVE;
    currentTitle = NULL;
    for (FXWindow* w = getFirst(); w; w = w->getNext()) {
        if (w->isEnabled() && w->handle(this, FXSEL(SEL_COMMAND, ID_POST), dataOf(1))) {
            currentTitle = w;
            // Non-null data makes the title grab the keyboard, so arrows and letters reach it at
            // once.
            w->handle(this, FXSEL(SEL_ACTIVATE, 0), dataOf(1));
            updateGrab();
            break;
        }
    }
    return 1;
}

// The protocol. The order of the steps decides between only highlighting
// the sender and moving an open menu to it.
FXint FXMenubar::onCmdPost(FXObject* sender, FXSelector, void* ptr) {
    FXWindow* s = static_cast<FXWindow*>(sender);
    const FXbool d = ptr != NULL;
    FXint r = 0;
    if (s != currentTitle) {
        r = s->handle(this, FXSEL(SEL_COMMAND, ID_POST), dataOf(1));
        FXbool g = FALSE;
        FXint u = 0;
        FXbool skip = FALSE;
        if (currentTitle) {
            // A child that answers 0 to the question leaves the current title and its pane as they
            // were.
            if (d && !r) {
                skip = TRUE;
            } else {
                // Read before the unpost, which releases the grab of a title without an open pane;
                // the next title inherits it.
                g = currentTitle->grabbedKeyboard();
                // NULL closes an open pane, keeps that title active and returns 1; without an open
                // pane it deactivates the title and returns 0.
                u = currentTitle->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
            }
        }
        if (!skip) {
            // With u 0 only the highlight moves. Hovering from one merely highlighted title to
            // another gives r 1, u 0 and g FALSE, so the new one is activated without the keyboard
            // grab.
            if (r && (!d || !u)) {
                currentTitle = s;
                if (!d) return r;
                s->handle(this, FXSEL(SEL_ACTIVATE, 0), dataOf(g ? 1 : 0));
                updateGrab();
            } else if (r && d && u) {
                // A menu was open: the sender opens its own, which comes
                // back here and takes the keyboard grab over.
                r = s->handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
                if (r) currentTitle = s;
            }
        }
    }
    if (d) {
        if (FXWindow* shell = getShell()) shell->setMenuState(TRUE);
    }
    return r;
}

FXint FXMenubar::onCmdUnpost(FXObject*, FXSelector, void* ptr) {
    if (!currentTitle) return 1;
    currentTitle->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), ptr);
    // The title's flag decides, not ptr: after a NULL unpost that closed a pane it is still set,
    // and the title stays current.
    if (!(currentTitle->getFlags() & FLAG_ACTIVE)) {
        // The menu is left: the pointer goes back to ordinary dispatch.
        currentTitle = NULL;
        if (grabbed()) ungrab();
    }
    if (FXWindow* shell = getShell()) shell->setMenuState(FALSE);
    return 1;
}

FXMenubar::~FXMenubar() {
    // A bar deleted before its shell takes its keys back, so that none
    // reaches it afterwards.
    if (FXAccelTable* table = hotKeyTable()) {
        // The table may belong to a window above the bar, so a key is removed only while this bar
        // is its target.
        for (FXuint code : BAR_HOT_KEYS)
            if (table->targetOfAccel(code) == this) table->removeAccel(code);
    }
    currentTitle = fxInvalidPointer<FXWindow>();
}
