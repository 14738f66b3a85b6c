/*
 * Draws a menu bar title and turns pointer and key events into post and unpost messages.
 * Highlighting goes through the parent bar, which decides which title is current; opening starts
 * in the title's own onCmdPost, which then informs the bar. FLAG_ACTIVE marks the highlighted
 * title. Message data acts as a switch: on ID_POST a non-null value only asks, on ID_UNPOST it
 * closes the pane and drops the highlight together.
 */
#include "toolkit/FXMenuTitle.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxkeysyms.h"

FXDEFMAP(FXMenuTitle) FXMenuTitleMap[] = {
    FXMAPFUNC(SEL_ENTER, 0, FXMenuTitle::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXMenuTitle::onLeave),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXMenuTitle::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXMenuTitle::onLeftBtnRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXMenuTitle::onIgnoredButton),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXMenuTitle::onIgnoredButton),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXMenuTitle::onIgnoredButton),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXMenuTitle::onIgnoredButton),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXMenuTitle::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXMenuTitle::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXMenuTitle::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXMenuTitle::onHotKeyRelease),
    FXMAPFUNC(SEL_ACTIVATE, 0, FXMenuTitle::onActivate),
    FXMAPFUNC(SEL_DEACTIVATE, 0, FXMenuTitle::onDeactivate),
    FXMAPFUNC(SEL_FOCUS_NEXT, 0, FXMenuTitle::onFocusNext),
    FXMAPFUNC(SEL_COMMAND, ID_POST, FXMenuTitle::onCmdPost),
    FXMAPFUNC(SEL_COMMAND, ID_UNPOST, FXMenuTitle::onCmdUnpost),
};

FXIMPLEMENT(FXMenuTitle, FXMenuCaption, FXMenuTitleMap, ARRAYNUMBER(FXMenuTitleMap))

namespace {

constexpr FXint KEY_Escape = 0xFF1B;
constexpr FXint KEY_F10 = 0xFFC7;
constexpr FXint TEXT_X = 6;
constexpr FXint ICON_GAP = 5;

void* dataOf(std::intptr_t d) { return reinterpret_cast<void*>(d); }

FXbool isKey(const FXEvent* e, FXint a, FXint b) { return e->code == a || e->code == b; }

}  // namespace

FXMenuTitle::FXMenuTitle() : pane(NULL) { flags |= FLAG_ENABLED; }

FXMenuTitle::FXMenuTitle(FXComposite* p, const FXWString& text, FXIcon* ic, FXPopup* pup, FXuint opts)
    : FXMenuCaption(p, text, ic, opts), pane(pup) {
    flags |= FLAG_ENABLED;
    textColor = getApp()->getForeColor();
    seltextColor = getApp()->getForeColor();
    selbackColor = getApp()->getBaseColor();
}

void FXMenuTitle::create() {
    FXMenuCaption::create();
    if (pane) pane->create();
}

void FXMenuTitle::detach() {
    FXMenuCaption::detach();
    if (pane) pane->detach();
}

void FXMenuTitle::destroy() {
    // Only an owned pane is destroyed with the title, while create and detach pass on to any pane.
    if ((options & MENU_OWNS_PANE) && pane) pane->destroy();
    FXWindow::destroy();
}

FXbool FXMenuTitle::paneShown() const { return pane && pane->shown(); }

FXint FXMenuTitle::getDefaultWidth() {
    const FXint tw = label.isEmpty() ? 0 : font->getTextWidth(label);
    const FXint iw = icon ? icon->getWidth() : 0;
    // Six pixels stay free at each side. A 40-pixel text with a 16-pixel icon gives 40 + 16 + 12 +
    // 5 = 73; the gap counts only when both are present.
    return tw + iw + 12 + ((tw && iw) ? ICON_GAP : 0);
}

FXint FXMenuTitle::getDefaultHeight(FXint) {
    FXint h = 0;
    if (!label.isEmpty()) h = std::max(h, font->getFontHeight());
    if (icon) h = std::max(h, icon->getHeight());
    return h + 4;
}

// Counts the open pane as part of the title, so the bar does not grab the pointer while it is over
// the pane.
FXbool FXMenuTitle::contains(FXint parentx, FXint parenty) const {
    if (FXWindow::contains(parentx, parenty)) return TRUE;
    if (!paneShown()) return FALSE;
    FXint rx = 0, ry = 0;
    getParent()->translateCoordinatesTo(rx, ry, getRoot(), parentx, parenty);
    return pane->contains(rx, ry);
}

// Painting.

void FXMenuTitle::drawText(FXDCWindow& dc, FXint x, FXint y) {
    dc.drawText(x, y, label.getBuffer(), FXuint(label.length()));
    // With hotoff 2 the underline starts after the width of the first two characters and is as
    // wide as the third. A hotoff outside the label draws none.
    if (hotoff >= 0 && hotoff < label.length()) {
        const FXint before = font->getTextWidth(label.getBuffer(), FXuint(hotoff));
        dc.fillRectangle(x + before, y + 1, font->getTextWidth(label.getBuffer() + hotoff, 1), 1);
    }
}

FXint FXMenuTitle::paint(FXDCWindow& dc, FXRectangle& rect) {
    if (getApp()->getTheme()->drawMenuTitle(dc, this, rect)) return 1;
    dc.setTextFont(font);
    FXint tx = TEXT_X;
    const FXint iy = icon ? (height - icon->getHeight()) / 2 : 0;
    if (icon) tx = icon->getWidth() + 11;
    // The text is placed by its baseline: height 20, font height 14 and ascent 11 give 3 + 11 =
    // 14.
    const FXint ty = (height - font->getFontHeight()) / 2 + font->getFontAscent();
    if (!isEnabled()) {
        dc.setForeground(backColor);
        dc.fillRectangle(0, 0, width, height);
        if (icon) dc.drawIconSunken(icon, TEXT_X, iy);
        if (!label.isEmpty()) {
            // The light copy, one pixel down and right, must come first so that the dark text
            // covers it and looks engraved.
            dc.setForeground(hiliteColor);
            drawText(dc, tx + 1, ty + 1);
            dc.setForeground(shadowColor);
            drawText(dc, tx, ty);
        }
        return 1;
    }
    if (flags & FLAG_ACTIVE) {
        dc.setForeground(backColor);
        dc.fillRectangle(1, 1, width - 2, height - 2);
        // The dark edges go first, so the light ones win the two corners they share, top right and
        // bottom left.
        dc.setForeground(shadowColor);
        dc.fillRectangle(0, height - 1, width, 1);
        dc.fillRectangle(width - 1, 0, 1, height);
        dc.setForeground(hiliteColor);
        dc.fillRectangle(0, 0, width, 1);
        dc.fillRectangle(0, 0, 1, height);
    } else {
        dc.setForeground(backColor);
        dc.fillRectangle(0, 0, width, height);
    }
    if (icon) dc.drawIcon(icon, TEXT_X, iy);
    if (!label.isEmpty()) {
        dc.setForeground((flags & FLAG_ACTIVE) ? seltextColor : textColor);
        drawText(dc, tx, ty);
    }
    return 1;
}

// The pointer.

FXint FXMenuTitle::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXMenuCaption::onEnter(sender, sel, ptr);
    // Asks the bar to highlight this title; if another title's pane is open, the bar has this one
    // open its own.
    if (isEnabled()) getParent()->handle(this, FXSEL(SEL_COMMAND, ID_POST), dataOf(1));
    update();
    return 1;
}

FXint FXMenuTitle::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXMenuCaption::onLeave(sender, sel, ptr);
    // With the pane open the highlight stays, since the pointer may be moving onto the pane.
    if (isEnabled() && (flags & FLAG_ACTIVE) && !paneShown())
        getParent()->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), dataOf(1));
    update();
    return 1;
}

FXint FXMenuTitle::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    // Closing goes through the bar, which must also forget its current title; opening starts here
    // and reports to the bar from onCmdPost.
    if (paneShown())
        getParent()->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), dataOf(1));
    else
        handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
    return 1;
}

FXint FXMenuTitle::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    // A drag from the title that ends here closes the menu.
    if (static_cast<FXEvent*>(ptr)->moved) getParent()->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), ptr);
    return 1;
}

FXint FXMenuTitle::onIgnoredButton(FXObject*, FXSelector, void*) { return 0; }

// Keys. While active the title holds the keyboard grab; the open pane sees
// every key first.

FXint FXMenuTitle::keyToShell(FXObject* sender, FXSelector sel, FXEvent* event, FXbool press) {
    if (paneShown() || !grabbedKeyboard()) return 0;
    FXWindow* shell = getShell();
    FXAccelTable* table = shell ? shell->getAccelTable() : NULL;
    if (!table) return 0;
    // A letter typed while the bar is active opens the title it belongs
    // to, as if typed with Alt.
    if (!(event->state & CONTROLMASK) && (!press || (!event->text.isEmpty() && event->text[0] > 0x20))) {
        // The event is changed in place. Typing f, text 0x66, gains Alt; a space, 0x20, or a key
        // with Ctrl goes on unchanged. A release gains Alt without the text test.
        event->code = FXint(FXuint(event->code) & 0x7FFFFFFFu);
        event->state |= ALTMASK;
    }
    return table->handle(sender, sel, event) ? 1 : 0;
}

FXint FXMenuTitle::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (isEnabled()) {
        if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
        if (paneShown() && pane->handle(pane, sel, ptr)) return 1;
    }
    if (isKey(event, KEY_Left, KEY_KP_Left) || isKey(event, KEY_Right, KEY_KP_Right)) {
        const FXbool left = isKey(event, KEY_Left, KEY_KP_Left);
        FXWindow* bar = getParent();
        bar->handle(this, FXSEL(left ? SEL_FOCUS_PREV : SEL_FOCUS_NEXT, 0), ptr);
        // The active title may be another one by now, so the bar is asked again. onFocusNext does
        // nothing if that title's pane is closed.
        if (FXWindow* now = bar->findActiveChild()) now->handle(this, FXSEL(SEL_FOCUS_NEXT, 0), NULL);
        return 1;
    }
    return keyToShell(sender, sel, event, TRUE);
}

FXint FXMenuTitle::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (isEnabled()) {
        if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
        if (paneShown() && pane->handle(pane, sel, ptr)) return 1;
        switch (event->code) {
        case KEY_Down:
        case KEY_Up:
        case KEY_Return:
        case KEY_KP_Enter:
        case KEY_KP_Up:
        case KEY_KP_Down:
            // The pane opens on the release. Posting must come first, because onFocusNext returns
            // 0 until the pane is shown.
            handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
            handle(this, FXSEL(SEL_FOCUS_NEXT, 0), NULL);
            return 1;
        // onKeyPress already acted on these. Swallowing the release keeps it out of keyToShell,
        // which would add Alt and offer it to the shell's table.
        case KEY_Left:
        case KEY_Right:
        case KEY_KP_Left:
        case KEY_KP_Right:
            return 1;
        case KEY_Escape:
            // The first Escape closes the pane, the second leaves the bar.
            getParent()->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
            return 1;
        case KEY_F10:
            getParent()->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), dataOf(1));
            return 1;
        default:
            break;
        }
    }
    return keyToShell(sender, sel, event, FALSE);
}

FXint FXMenuTitle::onHotKeyPress(FXObject*, FXSelector, void*) {
    if (isEnabled()) {
        handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
        handle(this, FXSEL(SEL_FOCUS_NEXT, 0), NULL);
    }
    // A disabled title also answers 1, so its hot key is used up without opening anything.
    return 1;
}

FXint FXMenuTitle::onHotKeyRelease(FXObject*, FXSelector, void*) { return 0; }

// The menu protocol.

FXint FXMenuTitle::onActivate(FXObject*, FXSelector, void* ptr) {
    if (flags & FLAG_ACTIVE) return 0;
    flags |= FLAG_ACTIVE;
    // The data says whether to take the keyboard. A first hover sends NULL, so the highlight alone
    // does not draw keys away from the window that has them.
    if (ptr && !grabbedKeyboard()) grabKeyboard();
    update();
    return 1;
}

FXint FXMenuTitle::onDeactivate(FXObject*, FXSelector, void*) {
    if (!(flags & FLAG_ACTIVE)) return 0;
    flags &= ~FLAG_ACTIVE;
    if (grabbedKeyboard()) ungrabKeyboard();
    update();
    return 1;
}

FXint FXMenuTitle::onFocusNext(FXObject*, FXSelector, void*) {
    if (!paneShown()) return 0;
    if (FXWindow* active = pane->findActiveChild()) active->handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
    return pane->handle(this, FXSEL(SEL_FOCUS_NEXT, 0), NULL);
}

FXint FXMenuTitle::onCmdPost(FXObject*, FXSelector, void* ptr) {
    // Non-null data is the bar asking whether this child can be posted; 1 says yes and nothing
    // changes.
    if (ptr) return 1;
    if (pane && !pane->shown()) {
        FXint x = 0, y = 0;
        translateCoordinatesTo(x, y, getRoot(), 0, 0);
        // The pane overlaps the title's last row: a title at root y 100 with height 20 covers rows
        // 100 to 119, and the pane starts at 119.
        pane->popup(getParent(), x, y + height - 1);
        if (FXWindow* active = pane->findActiveChild()) active->handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
        getParent()->handle(this, FXSEL(SEL_COMMAND, ID_POST), dataOf(1));
    }
    // Needed even after the bar was told: a title already current through hovering gets no
    // SEL_ACTIVATE and has no keyboard grab yet.
    flags |= FLAG_ACTIVE;
    if (!grabbedKeyboard()) grabKeyboard();
    update();
    return 1;
}

FXint FXMenuTitle::onCmdUnpost(FXObject*, FXSelector, void* ptr) {
    // The result is 1 only when a pane was closed and the highlight kept, 0 when the title was
    // left. The bar's onCmdPost takes 1 to mean that a menu was open and opens the next one.
    if (paneShown()) {
        if (FXWindow* active = pane->findActiveChild()) active->handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
        pane->popdown();
        update();
        // The title stays highlighted with the keyboard grab.
        if (!ptr) return 1;
    }
    flags &= ~FLAG_ACTIVE;
    if (grabbedKeyboard()) ungrabKeyboard();
    update();
    return 0;
}

void FXMenuTitle::save(FXStream& store) const {
    FXMenuCaption::save(store);
    store.saveObject(pane);
}

void FXMenuTitle::load(FXStream& store) {
    FXMenuCaption::load(store);
    FXObject* object = NULL;
    // Reads the pane where save wrote it, after the caption's data, so the two orders must change
    // together.
    store.loadObject(object);
    pane = static_cast<FXPopup*>(object);
}

FXMenuTitle::~FXMenuTitle() {
    // Without MENU_OWNS_PANE the pane is left alone and must be deleted by whoever owns it.
    if (options & MENU_OWNS_PANE) delete pane;
    pane = fxInvalidPointer<FXPopup>();
}
