/*
 * Shows a button that posts a popup pane beside itself and takes it down again. Mouse, Return, hot
 * key, lost focus and lost grab all send the button its own ID_POST or ID_UNPOST command, and
 * those two handlers move the pane, the grabs and the state together. The state is 1 while the
 * pane is posted, and painting reads it to draw the pressed look. While posted, the mouse grab is
 * held when the pointer is off the pane and let go when it is over it. The option bits steer size,
 * arrow, frame and popup placement alike.
 */
#include "toolkit/FXMenuButton.h"

#include <algorithm>

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXPopup.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxkeysyms.h"

FXDEFMAP(FXMenuButton) FXMenuButtonMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXMenuButton::onUpdate),
    FXMAPFUNC(SEL_ENTER, 0, FXMenuButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXMenuButton::onLeave),
    FXMAPFUNC(SEL_MOTION, 0, FXMenuButton::onMotion),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXMenuButton::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXMenuButton::onFocusOut),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXMenuButton::onUngrabbed),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXMenuButton::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXMenuButton::onLeftBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXMenuButton::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXMenuButton::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXMenuButton::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXMenuButton::onHotKeyRelease),
    FXMAPFUNC(SEL_COMMAND, ID_POST, FXMenuButton::onCmdPost),
    FXMAPFUNC(SEL_COMMAND, ID_UNPOST, FXMenuButton::onCmdUnpost),
};

FXIMPLEMENT(FXMenuButton, FXLabel, FXMenuButtonMap, ARRAYNUMBER(FXMenuButtonMap))

namespace {

constexpr FXint KEY_space = 0x20;
constexpr FXint KEY_KP_Space = 0xFF80;
// Both width and height of a combo style button, whatever its label, icon, pads and border.
constexpr FXint COMBO_SIZE = 15;

// Tells whether the popup opens to the left or right. The arrow's measures swap on this, and so
// does the side that MENUBUTTON_ATTACH_BOTH makes equal.
FXbool sideways(FXuint options) {
    const FXuint dir = options & MENUBUTTON_POPUP_MASK;
    return dir == MENUBUTTON_LEFT || dir == MENUBUTTON_RIGHT;
}

}  // namespace

// The pane is fxInvalidPointer here, not NULL, so load() must put in the real one before anything
// uses it.
FXMenuButton::FXMenuButton() : pane(fxInvalidPointer<FXPopup>()), offsetx(0), offsety(0), state(0) {}

FXMenuButton::FXMenuButton(FXComposite* p, const FXWString& text, FXIcon* ic, FXPopup* pup, FXuint opts, FXint x,
                           FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXLabel(p, text, ic, opts, x, y, w, h, pl, pr, pt, pb), pane(pup), offsetx(0), offsety(0), state(0) {}

void FXMenuButton::create() {
    FXLabel::create();
    if (pane) pane->create();
}

void FXMenuButton::detach() {
    FXLabel::detach();
    if (pane) pane->detach();
}

FXbool FXMenuButton::canFocus() const { return FALSE; }

void FXMenuButton::killFocus() {
    FXLabel::killFocus();
    // This is sent even when nothing is posted; the target then still hears ID_UNPOST, but pane
    // and grabs are left alone.
    handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
}

// Answers for the pane's area only: a point over the button itself gives FALSE, and so does any
// point while the pane is down. The point comes in the parent's coordinates and is turned into
// root coordinates, which the pane works in.
FXbool FXMenuButton::contains(FXint parentx, FXint parenty) const {
    if (!pane || !pane->shown()) return FALSE;
    FXint rx, ry;
    getParent()->translateCoordinatesTo(rx, ry, getRoot(), parentx, parenty);
    return pane->contains(rx, ry);
}

// Size.

FXint FXMenuButton::arrowWidth() const {
    if (options & MENUBUTTON_NOARROWS) return 0;
    return sideways(options) ? 5 : 11;
}

FXint FXMenuButton::arrowHeight() const {
    if (options & MENUBUTTON_NOARROWS) return 0;
    return sideways(options) ? 11 : 5;
}

FXint FXMenuButton::getDefaultWidth() {
    if (options & MENUBUTTON_COMBO) return COMBO_SIZE;
    const FXint tw = label.isEmpty() ? 0 : getTextWidth(label, 0);
    // An icon takes the arrow's place, so the arrow counts only when there is no icon.
    const FXint iw = icon ? icon->getWidth() : arrowWidth();
    FXint w;
    // Side by side the widths add up with a gap of 4, otherwise the wider one counts: an icon of
    // 16 and text of 40 give 60 or 40.
    if (options & (ICON_BEFORE_TEXT | ICON_AFTER_TEXT))
        w = iw + tw + (label.isEmpty() ? 0 : 4);
    else
        w = std::max(iw, tw);
    w += padleft + padright + (border << 1);
    // Here placePopup() gives the pane the button's width, so the button must be at least as wide
    // as the pane wants to be.
    if ((options & MENUBUTTON_ATTACH_MASK) == MENUBUTTON_ATTACH_BOTH && !sideways(options) && pane)
        w = std::max(w, pane->getDefaultWidth());
    return w;
}

FXint FXMenuButton::getDefaultHeight(FXint) {
    if (options & MENUBUTTON_COMBO) return COMBO_SIZE;
    const FXint th = label.isEmpty() ? 0 : getTextHeight(label, 0);
    const FXint ih = icon ? icon->getHeight() : arrowHeight();
    // Stacked heights add up without a gap: an icon of 16 over text of 14 gives 30.
    FXint h = (options & (ICON_ABOVE_TEXT | ICON_BELOW_TEXT)) ? ih + th : std::max(ih, th);
    h += padtop + padbottom + (border << 1);
    // The sideways counterpart of the rule for widths: the pane will get the button's height.
    if ((options & MENUBUTTON_ATTACH_MASK) == MENUBUTTON_ATTACH_BOTH && sideways(options) && pane)
        h = std::max(h, pane->getDefaultHeight(0));
    return h;
}

// Painting.

void FXMenuButton::drawArrow(FXDCWindow& dc, FXint ix, FXint iy) {
    FXPoint p[3];
    auto at = [](FXint x, FXint y) { return FXPoint{FXshort(x), FXshort(y)}; };
    switch (options & MENUBUTTON_POPUP_MASK) {
    case MENUBUTTON_UP:
        p[0] = at(ix + 5, iy - 1), p[1] = at(ix, iy + 5), p[2] = at(ix + 11, iy + 5);
        break;
    case MENUBUTTON_LEFT:
        p[0] = at(ix + 5, iy), p[1] = at(ix + 5, iy + 10), p[2] = at(ix, iy + 5);
        break;
    case MENUBUTTON_RIGHT:
        p[0] = at(ix, iy), p[1] = at(ix, iy + 10), p[2] = at(ix + 5, iy + 5);
        break;
    // Popups that open downward get a triangle with its tip below: for ix = 0 and iy = 0 the
    // corners are (1,0), (5,5) and (10,0).
    default:
        p[0] = at(ix + 1, iy), p[1] = at(ix + 5, iy + 5), p[2] = at(ix + 10, iy);
        break;
    }
    dc.setForeground(isEnabled() ? textColor : shadowColor);
    dc.fillPolygon(p, 3);
}

FXint FXMenuButton::paint(FXDCWindow& dc, FXRectangle& rect) {
    if (options & MENUBUTTON_COMBO) {
        FXTheme* theme = getApp()->getTheme();
        // When the theme declines, the combo button is painted by the plain code below.
        if (theme && theme->drawMenuButton(dc, this)) return 1;
    }
    const FXint b = border, W = width, H = height;
    const FXbool enabled = isEnabled();
    // A disabled button never gets the sunken look, even if its state is set.
    const FXbool pressed = enabled && state;
    const FXbool thick = (options & FRAME_THICK) != 0;
    auto inside = [&](FXColor c) {
        dc.setForeground(c);
        dc.fillRectangle(b, b, W - 2 * b, H - 2 * b);
    };
    auto raised = [&] {
        if (thick)
            drawDoubleRaisedRectangle(dc, 0, 0, W, H);
        else
            drawRaisedRectangle(dc, 0, 0, W, H);
    };
    auto sunken = [&] {
        if (thick)
            drawDoubleSunkenRectangle(dc, 0, 0, W, H);
        else
            drawSunkenRectangle(dc, 0, 0, W, H);
    };
    if (!(options & (FRAME_SUNKEN | FRAME_RAISED))) {
        dc.setForeground(pressed ? hiliteColor : backColor);
        dc.fillRectangle(0, 0, W, H);
    } else if (!(options & MENUBUTTON_TOOLBAR)) {
        inside(pressed ? hiliteColor : backColor);
        if (pressed)
            sunken();
        else
            raised();
    } else if (enabled && underCursor() && !state) {
        // A toolbar button is raised only while the cursor is over it, which is why onEnter() and
        // onLeave() repaint such buttons.
        inside(backColor);
        raised();
    } else if (pressed) {
        inside(hiliteColor);
        sunken();
    } else {
        // A toolbar button at rest shows no frame at all.
        dc.setForeground(backColor);
        dc.fillRectangle(0, 0, W, H);
    }

    const FXint tw = label.isEmpty() ? 0 : getTextWidth(label, 0);
    const FXint th = label.isEmpty() ? 0 : getTextHeight(label, 0);
    const FXint iw = icon ? icon->getWidth() : arrowWidth();
    const FXint ih = icon ? icon->getHeight() : arrowHeight();
    FXint tx, ty, ix, iy;
    justX(tx, ix, tw, iw);
    justY(ty, iy, th, ih);
    // The contents move one pixel right and down with the pressed look.
    if (state) {
        ++tx, ++ty, ++ix, ++iy;
    }
    dc.setBackground(backColor);
    if (icon) {
        const FXuint opts = icon->getOptions();
        // A windowless button lets what lies behind it show through the icon; otherwise the icon
        // is drawn opaque over the background colour set above. The option is written to the icon
        // itself and stays there.
        icon->setOptions((flags & FLAG_WINDOWLESS) ? (opts & ~IMAGE_OPAQUE) : (opts | IMAGE_OPAQUE));
        if (enabled)
            dc.drawIcon(icon, ix, iy);
        else
            dc.drawIconSunken(icon, ix, iy);
    } else if (!(options & MENUBUTTON_NOARROWS)) {
        drawArrow(dc, ix, iy);
    }
    if (!label.isEmpty()) {
        dc.setTextFont(font);
        if (!enabled) {
            // A disabled label is drawn twice for an engraved look: first the highlight, one pixel
            // off, then the shadow colour on top. The reverse order would let the highlight cover
            // the text.
            dc.setForeground(hiliteColor);
            drawLabel(dc, rect, label, hotoff, tx + 1, ty + 1, tw, th, TRUE);
            dc.setForeground(shadowColor);
            drawLabel(dc, rect, label, hotoff, tx, ty, tw, th, TRUE);
        } else {
            dc.setForeground(textColor);
            drawLabel(dc, rect, label, hotoff, tx, ty, tw, th, TRUE);
            if (hasFocus()) drawFocusRectangle(dc, b + 2, b + 2, W - 2 * b - 4, H - 2 * b - 4);
        }
    }
    return 1;
}

// Styles.

namespace {

// Replaces the bits under mask; answers whether anything changed.
FXbool replaceBits(FXuint& options, FXuint mask, FXuint bits) {
    // Masking the new bits too keeps stray ones out of other options: options 0x15, mask 0x0C and
    // bits 0x18 give 0x11 | 0x08 = 0x19.
    const FXuint opts = (options & ~mask) | (bits & mask);
    if (opts == options) return FALSE;
    options = opts;
    return TRUE;
}

}  // namespace

void FXMenuButton::setButtonStyle(FXuint style) {
    if (replaceBits(options, MENUBUTTON_BUTTON_MASK, style)) update();
}

void FXMenuButton::setPopupStyle(FXuint style) {
    if (replaceBits(options, MENUBUTTON_POPUP_MASK, style)) update();
}

void FXMenuButton::setAttachment(FXuint att) {
    if (replaceBits(options, MENUBUTTON_ATTACH_MASK, att)) update();
}

// Changes the look only; the pane and the grabs are left to the ID_POST and ID_UNPOST handlers.
void FXMenuButton::setState(FXuint s) {
    if (state == s) return;
    state = s;
    update();
}

// Posting.

void FXMenuButton::placePopup(FXint& x, FXint& y, FXint& w, FXint& h) {
    // The work starts from the button's top left corner in root coordinates, and the results go
    // out through all four arguments. The pane must not be NULL.
    translateCoordinatesTo(x, y, getRoot(), 0, 0);
    const FXbool wrap = pane->getShrinkWrap();
    // A shrink-wrapped pane takes its default size, any other keeps the size it has.
    w = wrap ? pane->getDefaultWidth() : pane->getWidth();
    h = wrap ? pane->getDefaultHeight(0) : pane->getHeight();
    const FXuint attach = options & MENUBUTTON_ATTACH_MASK;
    switch (options & MENUBUTTON_POPUP_MASK) {
    case MENUBUTTON_RIGHT:
    case MENUBUTTON_LEFT:
        if ((options & MENUBUTTON_POPUP_MASK) == MENUBUTTON_RIGHT)
            x = x + width + offsetx;
        else
            x = x - offsetx - pane->getWidth();
        // Without one of these attachments the tops of button and pane line up, apart from
        // offsety.
        if (attach == MENUBUTTON_ATTACH_BOTH)
            h = height;
        else if (attach == MENUBUTTON_ATTACH_CENTER)
            y += (height - h) / 2;
        else if (attach == MENUBUTTON_ATTACH_RIGHT)
            y = y + height - h;
        y += offsety;
        break;
    default:
        // For a button 100 wide at x = 200 and a pane 60 wide, centring gives 220 and right
        // attachment 240, while MENUBUTTON_ATTACH_BOTH stretches the pane to 100. Otherwise the
        // left edges line up.
        if (attach == MENUBUTTON_ATTACH_BOTH)
            w = width;
        else if (attach == MENUBUTTON_ATTACH_CENTER)
            x += (width - w) / 2;
        else if (attach == MENUBUTTON_ATTACH_RIGHT)
            x = x + width - w;
        x += offsetx;
        if ((options & MENUBUTTON_POPUP_MASK) == MENUBUTTON_UP) {
            y = y - offsety - pane->getHeight();
        } else {
            // The button's top is kept because y is overwritten before the test. With top 700,
            // height 24, no offset, a pane 100 high and a root 768 high, 724 + 100 is past the
            // edge, so the pane goes to 600.
            const FXint top = y;
            h = pane->getDefaultHeight(0);
            y = y + height + offsety;
            // No room below: the popup opens above the button.
            if (y + h > getRoot()->getHeight()) y = top - offsety - h;
        }
        break;
    }
}

// Takes the mouse grab unless the pointer is over the shown pane, which then gets its events
// directly. The cursor position is turned into the parent's coordinates because contains() expects
// those.
void FXMenuButton::updateGrab() {
    if (grabbed()) return;
    FXint x = 0, y = 0;
    FXuint buttons;
    getCursorPosition(x, y, buttons);
    FXint px, py;
    translateCoordinatesTo(px, py, getParent(), x, y);
    if (!contains(px, py)) grab();
}

FXint FXMenuButton::onCmdPost(FXObject*, FXSelector, void*) {
    // Without a pane the state stays 0 and no grab is taken, but the target is still told.
    if (pane) {
        FXint x, y, w, h;
        placePopup(x, y, w, h);
        if (!state) {
            // The pane must be up before updateGrab() runs, since contains() answers FALSE for a
            // hidden pane and the grab would be taken even with the pointer over it.
            pane->popup(this, x, y, w, h);
            updateGrab();
            if (!grabbedKeyboard()) grabKeyboard();
            state = 1;
        } else {
            // Already posted: the pane is only moved and sized to fit the button's present place.
            pane->position(x, y, w, h);
        }
        update();
    }
    if (target) target->handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
    return 1;
}

FXint FXMenuButton::onCmdUnpost(FXObject*, FXSelector, void* ptr) {
    // Repeated unposts do nothing to the pane or the grabs, yet the target hears of each one.
    if (state) {
        if (pane) pane->popdown();
        if (grabbed()) ungrab();
        if (grabbedKeyboard()) ungrabKeyboard();
        state = 0;
        update();
    }
    if (target) target->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), ptr);
    return 1;
}

// Handlers.

FXint FXMenuButton::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    // A zero answer means that nobody took the update, so there is nothing for the button to act
    // on now. It is then hidden, greyed or both, as its options ask, and hiding also asks for a
    // new layout.
    if (!FXLabel::onUpdate(sender, sel, ptr)) {
        if ((options & MENUBUTTON_AUTOHIDE) && shown()) {
            hide();
            recalc();
        }
        if (options & MENUBUTTON_AUTOGRAY) disable();
    }
    return 1;
}

FXint FXMenuButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onEnter(sender, sel, ptr);
    if (isEnabled()) {
        if (options & MENUBUTTON_TOOLBAR) update();
        FXTheme* theme = getApp()->getTheme();
        if (theme && theme->hotTracking(0)) update();
    }
    return 1;
}

FXint FXMenuButton::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onLeave(sender, sel, ptr);
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Once the pointer is off the button and not over the pane, the grab is needed for a press
    // elsewhere to reach the button and close the menu. A missing event counts like one with code
    // 0.
    if ((!event || event->code == 0) && pane && pane->shown()) updateGrab();
    if (isEnabled()) {
        if (options & MENUBUTTON_TOOLBAR) update();
        FXTheme* theme = getApp()->getTheme();
        if (theme && theme->hotTracking(0)) update();
    }
    return 1;
}

FXint FXMenuButton::onMotion(FXObject*, FXSelector, void* ptr) {
    if (!state || !pane) return 0;
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // Over the pane the grab is let go so that the entries get the mouse themselves; off it the
    // grab is taken back, so that an outside press comes here and unposts.
    if (pane->contains(event->root_x, event->root_y)) {
        if (grabbed()) ungrab();
    } else if (!grabbed()) {
        grab();
    }
    return 1;
}

FXint FXMenuButton::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusIn(sender, sel, ptr);
    // Only the area within the border is repainted, as the focus rectangle lies inside it: a width
    // of 60 with a border of 2 repaints 56 pixels from 2 on.
    update(border, border, width - (border << 1), height - (border << 1));
    return 1;
}

FXint FXMenuButton::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusOut(sender, sel, ptr);
    update(border, border, width - (border << 1), height - (border << 1));
    return 1;
}

FXint FXMenuButton::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onUngrabbed(sender, sel, ptr);
    // With the grab lost no release may follow, so the menu comes down here and the flags that a
    // release would restore are set right below.
    handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
    return 1;
}

FXint FXMenuButton::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    // The target comes first: a nonzero answer keeps the button from posting or unposting.
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    // The far edges are outside, so a width of 60 takes 0 to 59. A missing event counts as
    // outside.
    const FXbool inside = event && 0 <= event->win_x && event->win_x < width && 0 <= event->win_y &&
                          event->win_y < height;
    // A disabled button leaves FLAG_UPDATE alone: it takes no grab, so no
    // release or lost grab would set the flag again, and the update walk
    // would never enable it.
    if (!state && inside) {
        if (isEnabled()) {
            handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
            flags |= FLAG_PRESSED;
            // Updates stay off while the button is held down; the release or a lost grab turns
            // them on again.
            flags &= ~FLAG_UPDATE;
        }
    } else {
        // Reached by a press on the button while posted, and by a press outside it that the grab
        // brings here.
        handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
        if (isEnabled()) flags &= ~FLAG_UPDATE;
    }
    return 1;
}

FXint FXMenuButton::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled()) return 0;
    // The flags are restored before the target is asked, so a target that takes the release cannot
    // leave updates switched off.
    flags |= FLAG_UPDATE;
    flags &= ~FLAG_PRESSED;
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    // A click leaves the popup up; a drag that ends here takes it down.
    if (event && event->moved) handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    return 1;
}

FXint FXMenuButton::onKeyPress(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    // The shown pane sees the key first, then the target, and only then does Return toggle the
    // menu.
    if (pane && pane->shown() && pane->handle(pane, sel, ptr)) return 1;
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    if (event && event->code == KEY_Return) {
        if (state)
            handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
        else if (isEnabled())
            handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
    }
    // Keys come here only through the keyboard grab, while posted: none
    // may reach the windows below the menu.
    return 1;
}

FXint FXMenuButton::onKeyRelease(FXObject*, FXSelector sel, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // The pane is asked before the enabled test, so a posted menu still gets key releases when the
    // button has been disabled.
    if (pane && pane->shown() && pane->handle(pane, sel, ptr)) return 1;
    if (!isEnabled()) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    // The space keys are reported as handled; other releases are left for someone else to take.
    return (event && (event->code == KEY_space || event->code == KEY_KP_Space)) ? 1 : 0;
}

FXint FXMenuButton::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    // The hot key toggles the menu. A disabled button can still be unposted this way, but not
    // posted.
    if (state)
        handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), NULL);
    else if (isEnabled())
        handle(this, FXSEL(SEL_COMMAND, ID_POST), NULL);
    return 1;
}

// The press has done all the work, so the release is just marked as handled.
FXint FXMenuButton::onHotKeyRelease(FXObject*, FXSelector, void*) { return 1; }

void FXMenuButton::save(FXStream& store) const {
    FXLabel::save(store);
    // The order must match load(). The state is not stored, so a button built by the default
    // constructor and then loaded starts unposted.
    store.saveObject(pane);
    store << offsetx << offsety;
}

void FXMenuButton::load(FXStream& store) {
    FXLabel::load(store);
    FXObject* object = NULL;
    store.loadObject(object);
    // The cast is unchecked and relies on save() having written a popup or NULL at this place.
    pane = static_cast<FXPopup*>(object);
    store >> offsetx >> offsety;
}

// The pane is not deleted, because the button only refers to it; whoever made it must free it.
FXMenuButton::~FXMenuButton() { pane = fxInvalidPointer<FXPopup>(); }
