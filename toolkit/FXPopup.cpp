#include "toolkit/FXPopup.h"

#include "toolkit/FXAccelTable.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXTrace.h"
#include "toolkit/fxkeysyms.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr FXint KEY_Escape = 0xFF1B;
constexpr FXint KEY_Cancel = 0xFF69;
constexpr FXint KEY_Alt_L = 0xFFE9;
constexpr FXint KEY_Alt_R = 0xFFEA;

constexpr FXuint FRAME_BITS = 0x7000;

FXint borderOf(FXuint opts) {
    if (opts & FRAME_THICK) return 2;
    if (opts & (FRAME_SUNKEN | FRAME_RAISED)) return 1;
    return 0;
}

void* unpostData(std::intptr_t d) { return reinterpret_cast<void*>(d); }

}  // namespace

FXDEFMAP(FXPopup) FXPopupMap[] = {
    FXMAPFUNC(SEL_ENTER, 0, FXPopup::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXPopup::onLeave),
    FXMAPFUNC(SEL_MOTION, 0, FXPopup::onMotion),
    FXMAPFUNC(SEL_MAP, 0, FXPopup::onMap),
    FXMAPFUNC(SEL_FOCUS_NEXT, 0, FXPopup::onFocusNext),
    FXMAPFUNC(SEL_FOCUS_PREV, 0, FXPopup::onFocusPrev),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXPopup::onButtonPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXPopup::onButtonRelease),
    FXMAPFUNC(SEL_MIDDLEBUTTONPRESS, 0, FXPopup::onButtonPress),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 0, FXPopup::onButtonRelease),
    FXMAPFUNC(SEL_RIGHTBUTTONPRESS, 0, FXPopup::onButtonPress),
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 0, FXPopup::onButtonRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXPopup::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXPopup::onKeyRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXPopup::onUngrabbed),
    FXMAPFUNC(SEL_COMMAND, ID_UNPOST, FXPopup::onCmdUnpost),
    FXMAPFUNCS(SEL_COMMAND, ID_CHOICE, ID_CHOICE_LAST, FXPopup::onCmdChoice),
};

FXIMPLEMENT(FXPopup, FXShell, FXPopupMap, ARRAYNUMBER(FXPopupMap))

FXPopup::FXPopup()
    : grabowner(NULL), baseColor(0), hiliteColor(0), shadowColor(0), borderColor(0), border(0) {}

FXPopup::FXPopup(FXWindow* owner, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXShell(owner, opts, x, y, w, h), grabowner(NULL) {
    setDragCursor(getApp()->getDefaultCursor(DEF_RARROW_CURSOR));
    flags |= FLAG_ENABLED | FLAG_KEEPOWNERACTIVE;
    baseColor = getApp()->getBaseColor();
    hiliteColor = getApp()->getHiliteColor();
    shadowColor = getApp()->getShadowColor();
    // The line frame of menus is drawn in the shadow colour.
    borderColor = getApp()->getShadowColor();
    border = borderOf(options);
}

FXbool FXPopup::doesOverrideRedirect() const { return TRUE; }
FXbool FXPopup::canFocus() const { return FALSE; }
FXbool FXPopup::doesSaveUnder() const { return TRUE; }

FXWindow* FXPopup::activeChild() const {
    for (FXWindow* c = getFirst(); c; c = c->getNext())
        if (c->getFlags() & FLAG_ACTIVE) return c;
    return NULL;
}

// Size and layout.

namespace {

struct child_sizes {
    FXint largest = 0, sum = 0, count = 0;
};

}  // namespace

FXint FXPopup::getDefaultWidth() {
    child_sizes s;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXuint hints = c->getLayoutHints();
        FXint w;
        if (hints & LAYOUT_FIX_WIDTH)
            w = c->getWidth();
        else if (hints & LAYOUT_NOWIDTHCOUNT)
            w = 0;
        else
            w = c->getDefaultWidth();
        s.largest = std::max(s.largest, w);
        s.sum += w;
        ++s.count;
    }
    if (options & PACK_UNIFORM_WIDTH) s.sum = s.count * s.largest;
    return ((options & POPUP_HORIZONTAL) ? s.sum : s.largest) + 2 * border;
}

FXint FXPopup::getDefaultHeight(FXint width) {
    child_sizes s;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXint h = (c->getLayoutHints() & LAYOUT_FIX_HEIGHT) ? c->getHeight()
                                                                   : c->getDefaultHeight(width - 2 * border);
        s.largest = std::max(s.largest, h);
        s.sum += h;
        ++s.count;
    }
    if (options & PACK_UNIFORM_HEIGHT) s.sum = s.count * s.largest;
    return ((options & POPUP_HORIZONTAL) ? s.largest : s.sum) + 2 * border;
}

void FXPopup::layout() {
    const FXbool across = (options & POPUP_HORIZONTAL) != 0;
    const FXint innerW = width - 2 * border, innerH = height - 2 * border;
    const FXuint fixBit = across ? LAYOUT_FIX_WIDTH : LAYOUT_FIX_HEIGHT;
    const FXuint fillBit = across ? LAYOUT_FILL_X : LAYOUT_FILL_Y;
    const FXuint uniformBit = across ? PACK_UNIFORM_WIDTH : PACK_UNIFORM_HEIGHT;
    // A child's extent along the stacking direction before stretching.
    auto extent = [&](FXWindow* c) -> FXint {
        if (across) return c->getDefaultWidth();
        return c->getDefaultHeight(innerW);
    };
    auto current = [&](FXWindow* c) { return across ? c->getWidth() : c->getHeight(); };
    FXint uniform = 0;
    if (options & uniformBit) {
        for (FXWindow* c = getFirst(); c; c = c->getNext())
            if (c->shown()) uniform = std::max(uniform, (c->getLayoutHints() & fixBit) ? current(c) : extent(c));
    }
    auto natural = [&](FXWindow* c) -> FXint {
        if (c->getLayoutHints() & fixBit) return current(c);
        if (options & uniformBit) return uniform;
        return extent(c);
    };
    auto stretches = [&](FXWindow* c) {
        return (c->getLayoutHints() & fillBit) && !(c->getLayoutHints() & fixBit);
    };
    FXint remaining = across ? innerW : innerH;
    FXint sumexpand = 0, numexpand = 0;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        const FXint n = natural(c);
        if (stretches(c)) {
            sumexpand += n;
            ++numexpand;
        } else {
            remaining -= n;
        }
    }
    FXint pos = border, e = 0;
    for (FXWindow* c = getFirst(); c; c = c->getNext()) {
        if (!c->shown()) continue;
        FXint n = natural(c);
        if (stretches(c)) {
            const FXint divisor = sumexpand > 0 ? sumexpand : numexpand;
            const FXint share = sumexpand > 0 ? remaining * n : remaining;
            n = share / divisor;
            e += share % divisor;
            if (e >= divisor) {
                ++n;
                e -= divisor;
            }
        }
        if (across)
            c->position(pos, border, n, innerH);
        else
            c->position(border, pos, innerW, n);
        pos += n;
    }
    flags &= ~FLAG_DIRTY;
}

// Painting.

FXint FXPopup::paint(FXDCWindow& dc, FXRectangle&) {
    dc.setForeground(backColor);
    dc.fillRectangle(border, border, width - 2 * border, height - 2 * border);
    drawFrame(dc, 0, 0, width, height);
    return 1;
}

void FXPopup::drawFrame(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    auto fill = [&](FXColor c, std::initializer_list<FXRectangle> rects) {
        dc.setForeground(c);
        for (const FXRectangle& r : rects) dc.fillRectangle(r.x, r.y, r.w, r.h);
    };
    auto R = [](FXint rx, FXint ry, FXint rw, FXint rh) {
        return FXRectangle(FXshort(rx), FXshort(ry), FXshort(rw), FXshort(rh));
    };
    const FXRectangle top = R(x, y, w, 1), left = R(x, y, 1, h), bottom = R(x, y + h - 1, w, 1),
                      right = R(x + w - 1, y, 1, h);
    switch (options & FRAME_BITS) {
    case 0x1000:
        fill(shadowColor, {top, left});
        fill(hiliteColor, {bottom, right});
        break;
    case 0x2000:
        fill(shadowColor, {bottom, right});
        fill(hiliteColor, {top, left});
        break;
    case 0x3000:
        dc.setForeground(borderColor);
        dc.drawRectangle(x, y, w - 1, h - 1);
        break;
    case 0x4000:
        fill(shadowColor, {top, left, R(x + 1, y + h - 2, w - 2, 1), R(x + w - 2, y + 1, 1, h - 2)});
        fill(hiliteColor, {R(x + 1, y + 1, w - 2, 1), R(x + 1, y + 1, 1, h - 2), R(x + 1, y + h - 1, w, 1),
                           R(x + w - 1, y + 1, 1, h)});
        break;
    case 0x5000:
        fill(shadowColor, {R(x, y, w - 1, 1), R(x, y, 1, h - 1)});
        fill(borderColor, {R(x + 1, y + 1, w - 3, 1), R(x + 1, y + 1, 1, h - 3)});
        fill(hiliteColor, {bottom, right});
        fill(baseColor, {R(x + 1, y + h - 2, w - 2, 1), R(x + w - 2, y + 1, 1, h - 2)});
        break;
    case 0x6000:
        fill(baseColor, {R(x, y, w - 1, 1), R(x, y, 1, h - 1)});
        fill(hiliteColor, {R(x + 1, y + 1, w - 2, 1), R(x + 1, y + 1, 1, h - 2)});
        fill(shadowColor, {R(x + 1, y + h - 2, w - 2, 1), R(x + w - 2, y + 1, 1, h - 1)});
        fill(borderColor, {bottom, right});
        break;
    case 0x7000:
        fill(hiliteColor, {top, left, R(x + 1, y + h - 2, w - 2, 1), R(x + w - 2, y + 1, 1, h - 2)});
        fill(shadowColor, {R(x + 1, y + 1, w - 3, 1), R(x + 1, y + 1, 1, h - 3), bottom, right});
        break;
    default:
        break;
    }
}

// Posting and taking down.

void FXPopup::popup(FXWindow* grabto, FXint x, FXint y, FXint w, FXint h) {
    FXWindow* root = getRoot();
    const FXint rw = root->getWidth(), rh = root->getHeight();
    grabowner = grabto;
    const FXbool wrap = (options & POPUP_SHRINKWRAP) != 0;
    if (wrap || w <= 1) w = getDefaultWidth();
    if (wrap || h <= 1) h = getDefaultHeight(0);
    if (x + w > rw) x = rw - w;
    if (y + h > rh) y = rh - h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // The owner's shell comes forward first, so that it lies under the
    // menu and not over it.
    if (FXWindow* shell = getOwner() ? getOwner()->getShell() : NULL) {
        shell->setMenuState(TRUE);
        shell->raise();
    }
    position(x, y, w, h);
    show();
    raise();
    fxTraceShown(this);
    if (!grabowner) {
        grab();
        grabKeyboard();
    }
}

void FXPopup::popdown() {
    if (!grabowner && grabbed()) ungrab();
    grabowner = NULL;
    hide();
    // Every shell up the chain of owners learns that the menu is gone.
    for (FXWindow* w = getOwner(); w;) {
        FXWindow* shell = w->getShell();
        if (!shell) break;
        shell->setMenuState(FALSE);
        w = shell->getOwner();
    }
}

FXint FXPopup::onCmdUnpost(FXObject*, FXSelector, void* ptr) {
    if (!grabowner) {
        popdown();
        if (grabbed()) ungrab();
        if (grabbedKeyboard()) ungrabKeyboard();
    } else {
        grabowner->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), ptr);
    }
    for (FXWindow* c = getFirst(); c; c = c->getNext()) c->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    return 1;
}

FXint FXPopup::onCmdChoice(FXObject*, FXSelector, void*) { return 1; }

// The pointer grab goes to the holder only while the pointer is outside, so
// the entries see the pointer directly and a click outside reaches here.

FXint FXPopup::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXShell::onEnter(sender, sel, ptr);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (event && event->code != 0) return 1;
    FXWindow* holder = getGrabOwner();
    if (holder->grabbed()) holder->ungrab();
    return 1;
}

FXint FXPopup::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXShell::onLeave(sender, sel, ptr);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (event && event->code != 0) return 1;
    FXWindow* holder = getGrabOwner();
    if (!shown() || holder->grabbed()) return 1;
    if (grabowner)
        grabowner->handle(sender, FXSEL(SEL_LEAVE, 0), ptr);
    else if (event && !contains(event->root_x, event->root_y))
        grab();
    return 1;
}

FXint FXPopup::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    FXWindow* holder = getGrabOwner();
    if (contains(event->root_x, event->root_y)) {
        if (holder->grabbed()) holder->ungrab();
        return 1;
    }
    FXint px = event->root_x, py = event->root_y;
    if (FXWindow* hp = holder->getParent()) hp->translateCoordinatesFrom(px, py, getRoot(), event->root_x, event->root_y);
    if (!holder->contains(px, py) && !holder->grabbed()) holder->grab();
    return 1;
}

FXint FXPopup::onMap(FXObject* sender, FXSelector sel, void* ptr) {
    FXShell::onForward(sender, sel, ptr);
    FXint x = 0, y = 0;
    FXuint buttons = 0;
    getCursorPosition(x, y, buttons);
    FXWindow* holder = getGrabOwner();
    if (x >= 0 && y >= 0 && x < width && y < height && holder->grabbed()) holder->ungrab();
    return 1;
}

// Clicks.

FXint fxpassoutsidepress(FXWindow* menu, FXEvent* event) {
    FXApp* app = menu->getApp();
    FXWindow* under = app->findWindowAt(event->root_x, event->root_y);
    if (!under || under == menu) return 1;
    // The same test ordinary dispatch makes: a modal loop keeps the press
    // from windows outside it.
    if (!app->acceptsInput(under)) {
        app->beep();
        return 1;
    }
    under->translateCoordinatesFrom(event->win_x, event->win_y, menu->getRoot(), event->root_x, event->root_y);
    under->handle(menu, FXSEL(SEL_ENTER, 0), event);
    const FXuint type = (event->state & LEFTBUTTONMASK) ? SEL_LEFTBUTTONPRESS : SEL_RIGHTBUTTONPRESS;
    return under->handle(menu, FXSEL(type, 0), event);
}

FXint FXPopup::onButtonPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), unpostData(1));
    return fxpassoutsidepress(this, static_cast<FXEvent*>(ptr));
}

FXint FXPopup::onButtonRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (event->moved) handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    return 1;
}

FXint FXPopup::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXShell::onUngrabbed(sender, sel, ptr);
    handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    return 1;
}

// Keys.

FXint FXPopup::keyToTable(FXObject* sender, FXSelector sel, FXEvent* event, FXbool press) {
    FXAccelTable* table = getAccelTable();
    if (!table) return 0;
    if (!(event->state & CONTROLMASK)) {
        const FXbool letter = !press || (!event->text.isEmpty() && event->text[0] > 0x20);
        if (letter) {
            event->state |= ALTMASK;
            event->code = FXint(FXuint(event->code) & 0x7FFFFFFFu);
        }
    }
    return table->handle(sender, sel, event) ? 1 : 0;
}

FXint FXPopup::onKeyPress(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event->code == KEY_Cancel || event->code == KEY_Alt_L || event->code == KEY_Alt_R) {
        handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), unpostData(1));
        // The Alt release that follows is then no lone modifier.
        event->state &= ~MODIFIERONLYMASK;
        return 1;
    }
    if (FXWindow* active = activeChild())
        if (active->handle(sender, sel, ptr)) return 1;
    if (event->code == KEY_Down || event->code == KEY_KP_Down)
        return handle(this, FXSEL(SEL_FOCUS_NEXT, 0), unpostData(1));
    if (event->code == KEY_Up || event->code == KEY_KP_Up) return handle(this, FXSEL(SEL_FOCUS_PREV, 0), unpostData(1));
    return keyToTable(sender, sel, event, TRUE);
}

FXint FXPopup::onKeyRelease(FXObject* sender, FXSelector sel, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (FXWindow* active = activeChild())
        if (active->handle(sender, sel, ptr)) return 1;
    if (event->code == KEY_Escape || event->code == KEY_Cancel) {
        handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
        return 1;
    }
    if (event->code == KEY_Down || event->code == KEY_Up || event->code == KEY_KP_Up || event->code == KEY_KP_Down)
        return 1;
    return keyToTable(sender, sel, event, FALSE);
}

// The active entry.

FXint FXPopup::moveActive(FXbool forward, void* ptr) {
    auto step = [forward](FXWindow* w) { return forward ? w->getNext() : w->getPrev(); };
    auto answers = [this](FXWindow* w) { return w->handle(this, FXSEL(SEL_ACTIVATE, 0), unpostData(1)) != 0; };
    FXWindow* old = activeChild();
    FXWindow* found = NULL;
    if (old)
        for (FXWindow* c = step(old); c && !found; c = step(c))
            if (answers(c)) found = c;
    if (!found)
        for (FXWindow* c = forward ? getFirst() : getLast(); c && !found; c = step(c))
            if (answers(c)) found = c;
    if (!found) return 0;
    if (old) old->handle(this, FXSEL(SEL_DEACTIVATE, 0), ptr);
    found->handle(this, FXSEL(SEL_ACTIVATE, 0), NULL);
    return 1;
}

FXint FXPopup::onFocusNext(FXObject*, FXSelector, void* ptr) { return moveActive(TRUE, ptr); }
FXint FXPopup::onFocusPrev(FXObject*, FXSelector, void* ptr) { return moveActive(FALSE, ptr); }

// Setters.

void FXPopup::setBaseColor(FXColor clr) {
    baseColor = clr;
    update();
}

void FXPopup::setHiliteColor(FXColor clr) {
    hiliteColor = clr;
    update();
}

void FXPopup::setShadowColor(FXColor clr) {
    shadowColor = clr;
    update();
}

void FXPopup::setBorderColor(FXColor clr) {
    borderColor = clr;
    update();
}

void FXPopup::setFrameStyle(FXuint style) {
    const FXuint opts = (options & ~FRAME_BITS) | (style & FRAME_BITS);
    if (opts == options) return;
    const FXint old = border;
    options = opts;
    border = borderOf(options);
    if (border != old) recalc();
    update();
}

void FXPopup::setOrientation(FXuint orient) {
    const FXuint opts = (options & ~POPUP_HORIZONTAL) | (orient & POPUP_HORIZONTAL);
    if (opts == options) return;
    options = opts;
    recalc();
}

void FXPopup::setShrinkWrap(FXbool sw) {
    if (sw)
        options |= POPUP_SHRINKWRAP;
    else
        options &= ~POPUP_SHRINKWRAP;
}

FXPopup::~FXPopup() {}
