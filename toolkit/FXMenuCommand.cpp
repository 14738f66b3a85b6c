/*
 * Runs a command from a menu entry and shows an optional check mark or radio bullet. Pointer
 * release, Return and the hot key first ask the parent to unpost the menu and then send the
 * command to the target; the accelerator sends the command alone, as it works without the menu.
 * checkState is 0 for no mark, 1 for the check and 2 for the bullet, and choosing the entry does
 * not change it: the target sets it through the check methods or messages.
 */
#include "toolkit/FXMenuCommand.h"

#include <algorithm>

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxkeys.h"
#include "toolkit/fxkeysyms.h"

FXDEFMAP(FXMenuCommand) FXMenuCommandMap[] = {
    FXMAPFUNC(SEL_ENTER, 0, FXMenuCommand::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXMenuCommand::onLeave),
    FXMAPFUNC(SEL_ACTIVATE, 0, FXMenuCommand::onActivate),
    FXMAPFUNC(SEL_DEACTIVATE, 0, FXMenuCommand::onDeactivate),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXMenuCommand::onButtonPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXMenuCommand::onButtonRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXMenuCommand::onButtonPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXMenuCommand::onButtonRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXMenuCommand::onButtonPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXMenuCommand::onButtonRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXMenuCommand::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXMenuCommand::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXMenuCommand::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXMenuCommand::onHotKeyRelease),
    FXMAPFUNC(SEL_COMMAND, FXMenuCommand::ID_CHECK, FXMenuCommand::onCheck),
    FXMAPFUNC(SEL_COMMAND, FXMenuCommand::ID_UNCHECK, FXMenuCommand::onUncheck),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXMenuCommand::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXMenuCommand::ID_SETINTVALUE, FXMenuCommand::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXMenuCommand::ID_GETINTVALUE, FXMenuCommand::onCmdGetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXMenuCommand::ID_ACCEL, FXMenuCommand::onCmdAccel),
};

FXIMPLEMENT(FXMenuCommand, FXMenuCaption, FXMenuCommandMap, ARRAYNUMBER(FXMenuCommandMap))

namespace {

// Each segment is x1, y1, x2, y2. The short and the long stroke are drawn three times, one pixel
// lower each time, to make them thick.
const FXSegment CHECK_MARK[] = {{1, 3, 3, 5}, {1, 4, 3, 6}, {1, 5, 3, 7}, {3, 5, 7, 1}, {3, 6, 7, 2}, {3, 7, 7, 3}};
// Five horizontal lines, the first and last shorter, form a filled 5 x 5 dot.
const FXSegment RADIO_BULLET[] = {{1, 0, 3, 0}, {0, 1, 4, 1}, {0, 2, 4, 2}, {0, 3, 4, 3}, {1, 4, 3, 4}};

void drawMark(FXDCWindow& dc, const FXSegment* mark, FXuint n, FXint x, FXint y) {
    // Holds the larger of the two marks, the check with its 6 segments; a longer mark needs a
    // larger array.
    FXSegment moved[6];
    for (FXuint i = 0; i < n; ++i)
        moved[i] = {FXshort(mark[i].x1 + x), FXshort(mark[i].y1 + y), FXshort(mark[i].x2 + x), FXshort(mark[i].y2 + y)};
    dc.drawLineSegments(moved, n);
}

FXbool isEnterKey(const void* ptr) {
    const FXint code = static_cast<const FXEvent*>(ptr)->code;
    return code == KEY_Return || code == KEY_KP_Enter;
}

}  // namespace

FXMenuCommand::FXMenuCommand() : checkState(0) { flags |= FLAG_ENABLED; }

FXMenuCommand::FXMenuCommand(FXComposite* p, const FXWString& text, FXIcon* ic, FXObject* tgt, FXSelector sel,
                             FXuint opts)
    : FXMenuCaption(p, text, ic, opts), checkState(0) {
    flags |= FLAG_ENABLED;
    defaultCursor = getApp()->getDefaultCursor(1);
    target = tgt;
    message = sel;
    // The base class leaves accel and acckey empty, so the middle section of the text is taken
    // here.
    accel = text.section(1, u'\t');
    acckey = fxparseaccel(accel);
    if (acckey) {
        // The key is entered in the table of the window that owns the menu's shell, so it works
        // while the menu is down. Without such a table the accelerator is shown but not
        // registered.
        if (FXAccelTable* table = ownerAccelTable())
            table->addAccel(acckey, this, FXSEL(SEL_COMMAND, ID_ACCEL));
    }
}

// The constructor and destructor both look the table up here, so a key is removed from where it
// was added as long as the shell keeps its owner. Null means there is no shell, no owner or no
// table.
FXAccelTable* FXMenuCommand::ownerAccelTable() const {
    FXWindow* shell = getShell();
    if (!shell || !shell->getOwner()) return NULL;
    return shell->getOwner()->getAccelTable();
}

void FXMenuCommand::unpost() { getParent()->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), reinterpret_cast<void*>(1)); }

// The data is 1 whatever the check state, so a target that needs the state has to ask the entry
// for it. An entry without a target does nothing.
void FXMenuCommand::invoke() {
    if (target) target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(1));
}

FXint FXMenuCommand::getDefaultWidth() { return FXMenuCaption::getDefaultWidth(); }

FXint FXMenuCommand::getDefaultHeight(FXint w) { return FXMenuCaption::getDefaultHeight(w); }

FXint FXMenuCommand::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXint y = baseline();
    FXint x = 22;
    const FXbool active = (flags & FLAG_ACTIVE) != 0;
    const FXColor fill = active ? selbackColor : backColor;
    dc.setForeground(fill);
    // A windowless entry leaves its background as it is, and for the same reason its icon is drawn
    // without the opaque option below.
    if (!(flags & FLAG_WINDOWLESS)) dc.fillRectangle(rect.x, rect.y, rect.w, rect.h);
    if (icon) {
        const FXuint opts = icon->getOptions();
        // This changes the icon object itself, and the option stays set after painting, also for
        // other users of the same icon.
        icon->setOptions((flags & FLAG_WINDOWLESS) ? (opts & ~IMAGE_OPAQUE) : (opts | IMAGE_OPAQUE));
        // The foreground still holds the fill colour, so an opaque icon gets the entry's own
        // background behind it.
        dc.setBackground(dc.getForeground());
        const FXint iy = (height - icon->getHeight()) / 2;
        if (!isEnabled())
            dc.drawIconSunken(icon, 3, iy);
        else if (active)
            dc.drawIconShaded(icon, 3, iy);
        else
            dc.drawIcon(icon, 3, iy);
        x = labelX();
    }
    drawLabel(dc, x, y);
    const FXint h = height;
    if (checkState == 1) {
        const FXuint n = ARRAYNUMBER(CHECK_MARK);
        if (isEnabled()) {
            dc.setForeground(textColor);
            // The marks go into the room left of the label: in an entry 20 high the check's origin
            // is (5, 6) and the bullet's (7, 7).
            drawMark(dc, CHECK_MARK, n, 5, (h - 8) / 2);
        } else {
            // As with disabled text, the light copy is offset by one pixel and has to come first,
            // so that the shadow-coloured mark covers it.
            dc.setForeground(hiliteColor);
            drawMark(dc, CHECK_MARK, n, 6, (h - 8) / 2 + 1);
            dc.setForeground(shadowColor);
            drawMark(dc, CHECK_MARK, n, 5, (h - 8) / 2);
        }
    } else if (checkState == 2) {
        const FXuint n = ARRAYNUMBER(RADIO_BULLET);
        if (isEnabled()) {
            dc.setForeground(textColor);
            drawMark(dc, RADIO_BULLET, n, 7, (h - 5) / 2);
        } else {
            dc.setForeground(hiliteColor);
            drawMark(dc, RADIO_BULLET, n, 8, (h - 5) / 2 + 1);
            dc.setForeground(shadowColor);
            drawMark(dc, RADIO_BULLET, n, 7, (h - 5) / 2);
        }
    }
    return 1;
}

// Sets the same flags as setActive(TRUE), and killFocus() those of setActive(FALSE), so focus and
// highlight agree.
void FXMenuCommand::setFocus() {
    FXMenuCaption::setFocus();
    flags |= FLAG_ACTIVE;
    flags &= ~FLAG_UPDATE;
    update();
}

void FXMenuCommand::killFocus() {
    FXMenuCaption::killFocus();
    flags &= ~FLAG_ACTIVE;
    flags |= FLAG_UPDATE;
    update();
}

// Changes the text shown and the entry's size; acckey and the registered key stay as they were.
void FXMenuCommand::setAccelText(const FXWString& text) {
    if (accel == text) return;
    accel = text;
    recalc();
    update();
}

namespace {
// The check and the bullet share one field, so setting one replaces the other, and both uncheck
// methods lead to 0.
void setCheckState(FXMenuCommand* w, FXuchar& field, FXuchar value) {
    if (field == value) return;
    field = value;
    w->update();
}
}  // namespace

void FXMenuCommand::check() { setCheckState(this, checkState, 1); }
void FXMenuCommand::uncheck() { setCheckState(this, checkState, 0); }
void FXMenuCommand::checkRadio() { setCheckState(this, checkState, 2); }
void FXMenuCommand::uncheckRadio() { setCheckState(this, checkState, 0); }

FXint FXMenuCommand::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXMenuCaption::onEnter(sender, sel, ptr);
    // The previous entry loses its highlight even if this one is disabled. If it is a cascade, its
    // open sub-pane closes as well.
    if (FXWindow* active = getParent()->findActiveChild()) active->handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
    if (isEnabled()) handle(this, FXSEL(SEL_ACTIVATE, 0), NULL);
    return 1;
}

FXint FXMenuCommand::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXMenuCaption::onLeave(sender, sel, ptr);
    handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
    return 1;
}

// As in the cascade, only a null ptr activates.
FXint FXMenuCommand::onActivate(FXObject*, FXSelector, void* ptr) {
    if (!ptr) setActive(TRUE);
    return 1;
}

FXint FXMenuCommand::onDeactivate(FXObject*, FXSelector, void*) {
    setActive(FALSE);
    return 1;
}

// The press is only claimed; the command waits for the release, so the user can still drag away.
FXint FXMenuCommand::onButtonPress(FXObject*, FXSelector, void*) { return isEnabled() ? 1 : 0; }

FXint FXMenuCommand::onButtonRelease(FXObject*, FXSelector, void*) {
    // Read before unpost(), because taking the menu down may clear the highlight. A release on an
    // entry that is not highlighted closes the menu without running the command.
    const FXbool active = (flags & FLAG_ACTIVE) != 0;
    if (!isEnabled()) return 0;
    unpost();
    if (active) invoke();
    return 1;
}

FXint FXMenuCommand::onKeyPress(FXObject*, FXSelector, void* ptr) {
    // The key press is refused for a disabled entry, which leaves the menu up.
    if (!isEnabled() || !isEnterKey(ptr)) return 0;
    unpost();
    invoke();
    return 1;
}

FXint FXMenuCommand::onKeyRelease(FXObject*, FXSelector, void* ptr) { return (isEnabled() && isEnterKey(ptr)) ? 1 : 0; }

FXint FXMenuCommand::onHotKeyPress(FXObject*, FXSelector, void*) {
    // The hot key of a disabled entry is claimed but has no effect.
    if (!isEnabled()) return 1;
    // The highlight is removed first, so the entry is not left active when the menu goes down;
    // invoke() does not depend on it.
    handle(this, FXSEL(SEL_DEACTIVATE, 0), NULL);
    unpost();
    invoke();
    return 1;
}

FXint FXMenuCommand::onHotKeyRelease(FXObject*, FXSelector, void*) { return 1; }

FXint FXMenuCommand::onCheck(FXObject*, FXSelector, void*) {
    check();
    return 1;
}

FXint FXMenuCommand::onUncheck(FXObject*, FXSelector, void*) {
    uncheck();
    return 1;
}

// Here the pointer itself is the value, non-null for checked, and is not read through. The integer
// messages below do take the address of an FXint, which must not be null.
FXint FXMenuCommand::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    if (ptr)
        check();
    else
        uncheck();
    return 1;
}

FXint FXMenuCommand::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    if (*static_cast<FXint*>(ptr))
        check();
    else
        uncheck();
    return 1;
}

FXint FXMenuCommand::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = getCheck() ? 1 : 0;
    return 1;
}

FXint FXMenuCommand::onCmdAccel(FXObject*, FXSelector, void*) {
    // Returning 0 reports the key as unhandled while the entry is disabled.
    if (!isEnabled()) return 0;
    invoke();
    return 1;
}

// Writes the accelerator fields that the base class leaves out, in the order load() reads them.
void FXMenuCommand::save(FXStream& store) const {
    FXMenuCaption::save(store);
    store << checkState << accel << acckey;
}

void FXMenuCommand::load(FXStream& store) {
    FXMenuCaption::load(store);
    store >> checkState >> accel >> acckey;
}

FXMenuCommand::~FXMenuCommand() {
    if (acckey) {
        FXAccelTable* table = ownerAccelTable();
        // The table holds a pointer to this entry, so the key must go before the entry does. It is
        // looked up first because acckey can be set without being in the table, for instance when
        // it was read by load().
        if (table && table->hasAccel(acckey)) table->removeAccel(acckey);
    }
}
