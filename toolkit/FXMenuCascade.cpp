/*
 * Opens and closes a sub-pane from a menu entry. Pointer, timer, button and key handlers do not
 * touch the pane's posting directly in most cases but send the entry ID_POST or ID_UNPOST, where
 * the pane is placed, shown or taken down. Deactivating the entry also unposts, so the highlight
 * and the open pane end together. The handlers share menuTimer, which is non-null while a delayed
 * opening is pending and is stopped by posting, unposting and leaving.
 */
#include "toolkit/FXMenuCascade.h"

#include <algorithm>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXPopup.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxkeysyms.h"

FXDEFMAP(FXMenuCascade) FXMenuCascadeMap[] = {
    FXMAPFUNC(SEL_ENTER, 0, FXMenuCascade::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXMenuCascade::onLeave),
    FXMAPFUNC(SEL_ACTIVATE, 0, FXMenuCascade::onActivate),
    FXMAPFUNC(SEL_DEACTIVATE, 0, FXMenuCascade::onDeactivate),
    FXMAPFUNC(SEL_TIMEOUT, FXMenuCascade::ID_MENUTIMER, FXMenuCascade::onMenuTimer),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXMenuCascade::onButtonPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXMenuCascade::onButtonPress),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXMenuCascade::onButtonPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXMenuCascade::onButtonRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXMenuCascade::onButtonRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXMenuCascade::onButtonRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXMenuCascade::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXMenuCascade::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXMenuCascade::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXMenuCascade::onHotKeyRelease),
    FXMAPFUNC(SEL_COMMAND, ID_POST, FXMenuCascade::onCmdPost),
    FXMAPFUNC(SEL_COMMAND, ID_UNPOST, FXMenuCascade::onCmdUnpost),
};

FXIMPLEMENT(FXMenuCascade, FXMenuCaption, FXMenuCascadeMap, ARRAYNUMBER(FXMenuCascadeMap))

namespace {

constexpr FXint TEXT_X = 22;
constexpr FXint ICON_X = 3;
constexpr FXint ICON_GAP = 5;

FXbool isKey(const FXEvent* e, FXint a, FXint b) { return e->code == a || e->code == b; }

}  // namespace

// For an object that load() fills. menuTimer has to start as null, because it is not part of the
// stream.
FXMenuCascade::FXMenuCascade() : pane(NULL), menuTimer(NULL) { flags |= FLAG_ENABLED; }

FXMenuCascade::FXMenuCascade(FXComposite* p, const FXWString& text, FXIcon* ic, FXPopup* pup, FXuint opts)
    : FXMenuCaption(p, text, ic, opts), pane(pup), menuTimer(NULL) {
    defaultCursor = getApp()->getDefaultCursor(DEF_RARROW_CURSOR);
    flags |= FLAG_ENABLED;
}

// The field takes removeTimeout()'s result, and onEnter() starts a new timer only when it finds
// null there.
void FXMenuCascade::stopTimer() { menuTimer = getApp()->removeTimeout(menuTimer); }

FXbool FXMenuCascade::paneShown() const { return pane && pane->shown(); }

void FXMenuCascade::create() {
    FXMenuCaption::create();
    if (pane) pane->create();
}

void FXMenuCascade::detach() {
    // A timer left running could post the pane from an entry that has no window any more.
    stopTimer();
    FXMenuCaption::detach();
    if (pane) pane->detach();
}

void FXMenuCascade::destroy() {
    stopTimer();
    FXWindow::destroy();
    // The pane is created and detached with the entry whoever owns it, but destroyed with it only
    // under MENU_OWNS_PANE, as it may otherwise serve elsewhere.
    if ((options & MENU_OWNS_PANE) && pane) pane->destroy();
}

// Counts the open sub-pane as part of the entry, which is what lets onLeave() tell a move into the
// pane from a real departure. The point comes in the parent's coordinates and is turned into root
// coordinates before the pane is asked.
FXbool FXMenuCascade::contains(FXint parentx, FXint parenty) const {
    if (FXWindow::contains(parentx, parenty)) return TRUE;
    if (!paneShown()) return FALSE;
    FXint rx = 0, ry = 0;
    getParent()->translateCoordinatesTo(rx, ry, getRoot(), parentx, parenty);
    return pane->contains(rx, ry);
}

FXint FXMenuCascade::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXbool active = (flags & FLAG_ACTIVE) != 0;
    const FXint y = (height - font->getFontHeight()) / 2 + font->getFontAscent();
    FXint x = TEXT_X;
    dc.setForeground(active ? selbackColor : backColor);
    dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    if (icon) {
        dc.drawIcon(icon, ICON_X, (height - icon->getHeight()) / 2);
        x = std::max(x, icon->getWidth() + ICON_GAP);
    }
    drawLabel(dc, x, y);
    FXColor arrow = textColor;
    if (active) {
        dc.setForeground(selbackColor);
        // This fill covers the icon and label drawn above, so both are drawn again on it. A change
        // to how the highlighted label looks has to be made here as well as in drawLabel().
        dc.fillRectangle(1, 1, width - 2, height - 2);
        if (icon) {
            dc.drawIcon(icon, ICON_X, (height - icon->getHeight()) / 2);
            x = std::max(x, icon->getWidth() + ICON_GAP);
        }
        if (!label.isEmpty()) {
            dc.setTextFont(font);
            dc.setForeground(isEnabled() ? seltextColor : shadowColor);
            dc.drawText(x, y, label.getBuffer(), FXuint(label.length()));
            if (hotoff >= 0 && hotoff < label.length()) {
                const FXint before = font->getTextWidth(label.getBuffer(), FXuint(hotoff));
                dc.fillRectangle(x + before + 1, y + 1, font->getTextWidth(label.getBuffer() + hotoff, 1), 1);
            }
        }
        arrow = seltextColor;
    }
    // The arrow is 8 high and 6 wide, centred in the height. In an entry 20 high top is 6, and the
    // corners lie at y 6 and 14 with the tip at y 10, 6 short of the right edge.
    const FXint top = (height - 8) / 2;
    const FXPoint triangle[3] = {{FXshort(width - 12), FXshort(top)},
                                 {FXshort(width - 12), FXshort(top + 8)},
                                 {FXshort(width - 6), FXshort(top + 4)}};
    dc.setForeground(arrow);
    dc.fillPolygon(triangle, 3);
    return 1;
}

// The pointer: entering activates at once and opens the pane after the
// menu pause.

FXint FXMenuCascade::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXMenuCaption::onEnter(sender, sel, ptr);
    // A disabled entry claims the event but neither takes the highlight nor starts the timer.
    if (!isEnabled()) return 1;
    if (!menuTimer) menuTimer = getApp()->addTimeout(FXint(getApp()->getMenuPause()), this, ID_MENUTIMER);
    FXWindow* active = getParent()->findActiveChild();
    // The entry must not deactivate itself here: when the pointer comes back from the open
    // sub-pane, that would close the pane and stop the timer just started.
    if (active && active != this) active->handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
    handle(this, FXSEL(SEL_ACTIVATE, 0), NULL);
    getParent()->handle(this, FXSEL(SEL_ENTER, 0), ptr);
    return 1;
}

FXint FXMenuCascade::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXMenuCaption::onLeave(sender, sel, ptr);
    // Stopped before the test below, so a pending opening is dropped even if the entry keeps its
    // highlight.
    stopTimer();
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Gone into the open sub-pane: everything stays.
    if (event) {
        // Root coordinates are turned into the parent's, the space contains() expects. Without an
        // event the entry is simply deactivated.
        FXint px = 0, py = 0;
        getParent()->translateCoordinatesFrom(px, py, getRoot(), event->root_x, event->root_y);
        if (contains(px, py)) return 1;
    }
    handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
    return 1;
}

// Acts only on a null ptr, which is what onEnter() sends; with other data the message is claimed
// and ignored.
FXint FXMenuCascade::onActivate(FXObject*, FXSelector, void* ptr) {
    if (!ptr) setActive(TRUE);
    return 1;
}

FXint FXMenuCascade::onDeactivate(FXObject*, FXSelector, void*) {
    handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    setActive(FALSE);
    return 1;
}

FXint FXMenuCascade::onMenuTimer(FXObject*, FXSelector, void*) {
    // The timeout has fired and its handle is spent, so it is cleared first; otherwise onEnter()
    // would take it for a pending timer and start no new one.
    menuTimer = NULL;
    // setActive(FALSE) by itself does not stop the timer, so the highlight is checked again before
    // opening.
    if (flags & FLAG_ACTIVE) handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
    return 1;
}

// Opens without waiting for the pause, as ID_POST also stops the timer. A press while the pane is
// up changes nothing.
FXint FXMenuCascade::onButtonPress(FXObject*, FXSelector, void*) {
    if (!isEnabled()) return 0;
    handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
    return 1;
}

FXint FXMenuCascade::onButtonRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    // A drag that ends here closes the whole menu.
    if (static_cast<FXEvent*>(ptr)->moved) getParent()->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), ptr);
    return 1;
}

// Keys.

FXint FXMenuCascade::onKeyPress(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    // The open pane gets the key first, so with nested panes the innermost has the first say and
    // this entry sees only what was refused.
    if (paneShown() && pane->handle(pane, sel, ptr)) return 1;
    if (isKey(event, KEY_Left, KEY_KP_Left)) {
        // Left closes one level at a time: with no pane open the key is refused and goes back to
        // the caller.
        if (!paneShown()) return 0;
        stopTimer();
        pane->popdown();
        return 1;
    }
    const FXbool right = isKey(event, KEY_Right, KEY_KP_Right);
    if (right && paneShown()) return 0;
    if (right || isKey(event, KEY_Return, KEY_KP_Enter)) {
        handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
        // Moves on to an entry inside the pane, so the keyboard can continue there. The pane is
        // tested again because posting does nothing when the entry has no pane.
        if (paneShown()) pane->handle(this, FXSEL(SEL_FOCUS_NEXT, 0), NULL);
        return 1;
    }
    return 0;
}

FXint FXMenuCascade::onKeyRelease(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    if (paneShown() && pane->handle(pane, sel, ptr)) return 1;
    // Releases of the keys handled in onKeyPress() are claimed, whether or not the press was used.
    return isKey(event, KEY_Return, KEY_KP_Enter) || isKey(event, KEY_Left, KEY_KP_Left) ||
                   isKey(event, KEY_Right, KEY_KP_Right)
               ? 1
               : 0;
}

FXint FXMenuCascade::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    // The entry is selected even when disabled; only the posting depends on the enabled state.
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (isEnabled()) handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
    return 1;
}

FXint FXMenuCascade::onHotKeyRelease(FXObject*, FXSelector, void*) { return 1; }

// Posting.

FXint FXMenuCascade::onCmdPost(FXObject*, FXSelector, void* ptr) {
    // Only a null ptr posts; the handlers in this class send null.
    if (ptr) return 1;
    stopTimer();
    if (pane && !pane->shown()) {
        FXint x = 0, y = 0;
        // Starts from the entry's top right corner: for an entry 120 wide at root (300, 200) the
        // pane goes to (420, 199), one pixel up.
        translateCoordinatesTo(x, y, getRoot(), width, 0);
        FXPopup* parentPane = dynamic_cast<FXPopup*>(getParent());
        // In a popup the sub-pane gets the same grab owner as its parent pane, so a chain of
        // nested panes answers to one window. Otherwise the parent itself is the owner.
        FXWindow* owner = parentPane ? parentPane->getGrabOwner() : getParent();
        pane->popup(owner, x, y - 1);
        // Clears a highlight left from an earlier showing, so the pane opens with no entry
        // selected.
        if (FXWindow* active = pane->findActiveChild()) active->handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
    }
    return 1;
}

FXint FXMenuCascade::onCmdUnpost(FXObject*, FXSelector, void*) {
    // Also cancels an opening that is still waiting, when there is no pane to take down yet.
    stopTimer();
    if (paneShown()) pane->popdown();
    return 1;
}

void FXMenuCascade::save(FXStream& store) const {
    FXMenuCaption::save(store);
    // The pane follows the caption's data, and load() relies on that order.
    store.saveObject(pane);
}

void FXMenuCascade::load(FXStream& store) {
    FXMenuCaption::load(store);
    FXObject* object = NULL;
    store.loadObject(object);
    pane = static_cast<FXPopup*>(object);
}

FXMenuCascade::~FXMenuCascade() {
    // The timer holds a pointer to this entry and would otherwise fire into a deleted object.
    if (menuTimer) getApp()->removeTimeout(menuTimer);
    if (options & MENU_OWNS_PANE) delete pane;
    pane = fxInvalidPointer<FXPopup>();
    menuTimer = fxInvalidPointer<FXTimer>();
}
