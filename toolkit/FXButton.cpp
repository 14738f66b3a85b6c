/*
 * Turns mouse, key and hot key messages into button states and commands, and paints the result in
 * a plain or a themed look. A press sets FLAG_PRESSED and moves the state from up to down; the
 * matching release handler notes whether the state was still down, lets release() end the press,
 * and only then sends SEL_COMMAND. Leaving with the mouse pops the button up, which is how a click
 * is abandoned. The engaged state is set by messages or setState and survives presses. The two
 * skin strips are file-wide, and their lifetime hangs on the count kept by create and destroy.
 */
#include "toolkit/FXButton.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXTheme.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxskin.h"
#include "toolkit/fxskinart.h"
#include "toolkit/FXTrace.h"

#include <cstdint>

namespace {

constexpr FXint KEY_space = 0x20;
constexpr FXint KEY_KP_Space = 0xFF80;

// The strips: the image options ask for an alpha plane blended over the
// background; the PNG data gives the real size.
constexpr FXuint SKIN_OPTIONS = IMAGE_ALPHA | IMAGE_OPAQUE;
// The frames lie one above the other in a strip. paintThemed divides the strip's height by these
// counts, so they must change together with the art.
constexpr FXint BUTTON_FRAMES = 5;
constexpr FXint TOOLBAR_FRAMES = 6;

// Both stay NULL until a themed paint needs them, and go back to NULL when buttonsCreated falls to
// zero.
FXImage* sharedButtonSkin = NULL;
FXImage* sharedToolbarSkin = NULL;
FXint buttonsCreated = 0;

FXImage* makeSkin(FXApp* app, const FXSkinArt& art) {
    FXImage* image = new FXPNGImage(app, art.data, art.size, SKIN_OPTIONS, 1, 1);
    image->create();
    return image;
}

// Takes the pointer by reference so that it can be cleared; a later themed paint then makes the
// strip again instead of using a deleted one.
void freeSkin(FXImage*& image) {
    if (!image) return;
    image->destroy();
    delete image;
    image = NULL;
}

}  // namespace

FXDEFMAP(FXButton) FXButtonMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXButton::onUpdate),
    FXMAPFUNC(SEL_ENTER, 0, FXButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXButton::onLeave),
    FXMAPFUNC(SEL_FOCUSIN, 0, FXButton::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, FXButton::onFocusOut),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXButton::onUngrabbed),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXButton::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXButton::onLeftBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXButton::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXButton::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXButton::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXButton::onHotKeyRelease),
    FXMAPFUNC(SEL_COMMAND, FXButton::ID_CHECK, FXButton::onCheck),
    FXMAPFUNC(SEL_COMMAND, FXButton::ID_UNCHECK, FXButton::onUncheck),
    FXMAPFUNC(SEL_COMMAND, ID_SETVALUE, FXButton::onCmdSetValue),
    FXMAPFUNC(SEL_COMMAND, FXButton::ID_SETINTVALUE, FXButton::onCmdSetIntValue),
    FXMAPFUNC(SEL_COMMAND, FXButton::ID_GETINTVALUE, FXButton::onCmdGetIntValue),
};

FXIMPLEMENT(FXButton, FXLabel, FXButtonMap, ARRAYNUMBER(FXButtonMap))

FXButton::FXButton() : state(STATE_UP) { flags |= FLAG_WANTRETURN | FLAG_DOUBLEBUFFERED; }

FXButton::FXButton(FXComposite* p, const FXWString& text, FXIcon* ic, FXObject* tgt, FXSelector sel, FXuint opts,
                   FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXLabel(p, text, ic, opts, x, y, w, h, pl, pr, pt, pb), state(STATE_UP) {
    target = tgt;
    message = sel;
    flags |= FLAG_WANTRETURN | FLAG_DOUBLEBUFFERED;
    // Both options mark the button as default here, but only BUTTON_INITIAL also calls setInitial,
    // and only BUTTON_DEFAULT registers the button with its shell, in create.
    if (options & BUTTON_DEFAULT) flags |= FLAG_DEFAULT;
    if (options & BUTTON_INITIAL) {
        setInitial(TRUE);
        flags |= FLAG_DEFAULT;
    }
}

FXImage* FXButton::buttonSkin() { return sharedButtonSkin; }
FXImage* FXButton::toolbarSkin() { return sharedToolbarSkin; }
FXint FXButton::createdCount() { return buttonsCreated; }

void FXButton::create() {
    // Guards the count against a repeated create, which would otherwise keep the strips alive
    // after the last button is gone.
    if (!counted) {
        counted = TRUE;
        ++buttonsCreated;
    }
    FXLabel::create();
    if (options & BUTTON_DEFAULT)
        if (FXShell* shell = dynamic_cast<FXShell*>(getShell())) shell->setDefaultButton(this);
}

void FXButton::destroy() {
    // Only a created button counts; one constructed and never created
    // leaves the strips alone.
    if (counted) {
        // Cleared at once, so the destroy made by the destructor after an explicit one does not
        // count the button down twice.
        counted = FALSE;
        if (--buttonsCreated == 0) {
            freeSkin(sharedButtonSkin);
            freeSkin(sharedToolbarSkin);
        }
    }
    FXLabel::destroy();
}

// Toolbar buttons decline the focus.
FXbool FXButton::canFocus() const { return !(options & BUTTON_TOOLBAR); }

void FXButton::setFocus() {
    FXLabel::setFocus();
    if (options & BUTTON_DEFAULT) setDefault(TRUE);
    update();
}

void FXButton::killFocus() {
    FXLabel::killFocus();
    if (options & BUTTON_DEFAULT) setDefault(2);
    update();
}

void FXButton::setState(FXuint s) {
    if (s != state) {
        state = FXuchar(s);
        update();
    }
}

void FXButton::setButtonStyle(FXuint style) {
    // Only bits inside BUTTON_MASK are replaced; frame and layout bits keep their values.
    // BUTTON_INITIAL (0x08000000) lies outside the mask (0x07800000), so it cannot be changed
    // here.
    const FXuint opts = (options & ~BUTTON_MASK) | (style & BUTTON_MASK);
    if (opts != options) {
        options = opts;
        update();
    }
}

// Sends no command itself. A caller that wants to know whether the button was down must read the
// state beforehand, since this resets it.
void FXButton::release() {
    if (state != STATE_ENGAGED) setState(STATE_UP);
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
}

FXbool FXButton::takesKey(const FXEvent* event) {
    // With Control or Alt held the key is refused, and the key handlers return 0 for it. Shift
    // does not matter.
    if (event->state & (CONTROLMASK | ALTMASK)) return FALSE;
    return event->code == KEY_Return || event->code == KEY_KP_Enter || event->code == KEY_space ||
           event->code == KEY_KP_Space;
}

// Painting.

FXint FXButton::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXint b = border, W = width, H = height;
    const FXbool thick = (options & FRAME_THICK) != 0;
    const FXbool enabled = isEnabled();
    // Fills the face inside the border: with a border of 2, an 80 by 24 button gets 76 by 20
    // pixels at (2, 2).
    auto inner = [&](FXColor c) {
        dc.setForeground(c);
        dc.fillRectangle(b, b, W - 2 * b, H - 2 * b);
    };
    auto raised = [&](FXint x, FXint y, FXint w, FXint h) {
        if (thick)
            drawDoubleRaisedRectangle(dc, x, y, w, h);
        else
            drawRaisedRectangle(dc, x, y, w, h);
    };
    auto sunken = [&](FXint x, FXint y, FXint w, FXint h) {
        if (thick)
            drawDoubleSunkenRectangle(dc, x, y, w, h);
        else
            drawSunkenRectangle(dc, x, y, w, h);
    };
    // Tested first, so a button without a raised or sunken frame is drawn flat even if it is a
    // toolbar or default button.
    if (!(options & (FRAME_RAISED | FRAME_SUNKEN))) {
        dc.setForeground(enabled && state == STATE_ENGAGED ? hiliteColor : backColor);
        dc.fillRectangle(0, 0, W, H);
    } else if (options & BUTTON_TOOLBAR) {
        // A toolbar button shows a bevel only while engaged or under the pointer. Otherwise, and
        // when disabled, it is flat.
        if (enabled && state == STATE_ENGAGED) {
            inner(hiliteColor);
            sunken(0, 0, W, H);
        } else if (enabled && underCursor() && state == STATE_UP) {
            inner(backColor);
            raised(0, 0, W, H);
        } else if (enabled && underCursor() && state == STATE_DOWN) {
            inner(backColor);
            sunken(0, 0, W, H);
        } else {
            dc.setForeground(backColor);
            dc.fillRectangle(0, 0, W, H);
        }
    } else if (flags & FLAG_DEFAULT) {
        // One pixel each way is kept for the border of a default button. At 80 by 24 the bevel is
        // 79 by 23: at (0, 0) when pressed or engaged, at (1, 1) when up, so the face shifts by a
        // pixel.
        if (enabled && state != STATE_UP) {
            dc.setForeground(state == STATE_ENGAGED ? hiliteColor : backColor);
            dc.fillRectangle(b, b, W - 2 * b - 1, H - 2 * b - 1);
            sunken(0, 0, W - 1, H - 1);
        } else {
            dc.setForeground(backColor);
            dc.fillRectangle(b + 1, b + 1, W - 2 * b - 1, H - 2 * b - 1);
            raised(1, 1, W - 1, H - 1);
        }
        // Comes last because the bevel already reaches two of the edges this rectangle runs along.
        drawBorderRectangle(dc, 0, 0, W, H);
    } else if (enabled && state != STATE_UP) {
        inner(state == STATE_ENGAGED ? hiliteColor : backColor);
        sunken(0, 0, W, H);
    } else {
        inner(backColor);
        raised(0, 0, W, H);
    }
    drawButtonIcon(dc);
    drawButtonText(dc, rect);
    return 1;
}

FXint FXButton::paintThemed(FXDCWindow& dc, FXRectangle& rect) {
    // The first themed paint makes both strips, whichever kind of button asks for it.
    if (!sharedButtonSkin) sharedButtonSkin = makeSkin(getApp(), fxButtonArt);
    if (!sharedToolbarSkin) sharedToolbarSkin = makeSkin(getApp(), fxToolbarButtonArt);
    FXImage* skin = NULL;
    FXint frames = 0, frame = 0;
    if (options & BUTTON_TOOLBAR) {
        // An idle toolbar button leaves skin NULL and gets a plain background below. Down and
        // engaged share frame 2, and hovering uses frame 1.
        if (state != STATE_UP || (isEnabled() && underCursor())) {
            skin = sharedToolbarSkin;
            frames = TOOLBAR_FRAMES;
            frame = state != STATE_UP ? 2 : 1;
        }
    } else if (options & FRAME_MASK) {
        skin = sharedButtonSkin;
        frames = BUTTON_FRAMES;
        // The order decides which look wins: a button that is down or engaged shows frame 2 even
        // when disabled, and hovering hides the focus or default frame.
        if (state != STATE_UP) {
            frame = 2;
        } else if (!isEnabled()) {
            frame = 3;
        } else if (underCursor()) {
            frame = 1;
        } else {
            FXWindow* shell = getShell();
            if (shell && getApp()->getFocusWindow() == shell) {
                FXWindow* focused = shell->getFocusWindow();
                // The default button keeps its special frame only while no other window in the
                // shell would take Return. Each button sets FLAG_WANTRETURN, so when another
                // button gets the focus, that one shows frame 4 instead.
                if (hasFocus() || ((flags & FLAG_DEFAULT) && (!focused || !(focused->getFlags() & FLAG_WANTRETURN))))
                    frame = 4;
            }
        }
    }
    dc.setBackground(backColor);
    if (!skin) {
        dc.setForeground(backColor);
        dc.fillRectangle(0, 0, width, height);
    } else {
        // A strip 105 pixels high with 5 frames gives 21 rows per frame, so frame 2 is read from
        // row 42. The division drops any remainder.
        const FXint fh = skin->getHeight() / frames;
        fxdrawskinblend(dc, FXRectangle(0, 0, width, height), skin,
                        FXRectangle(0, FXshort(frame * fh), FXshort(skin->getWidth()), FXshort(fh)));
    }
    drawButtonIcon(dc);
    drawButtonText(dc, rect);
    return 1;
}

void FXButton::drawButtonIcon(FXDCWindow& dc) {
    if (!icon) return;
    const FXuint opts = icon->getOptions();
    // The opaque option is lifted for this one draw so that the button's face shows around the
    // icon, and the saved options are put back below.
    if (opts & IMAGE_OPAQUE) icon->setOptions(opts & ~IMAGE_OPAQUE);
    // Disabled is tested first, so a disabled button's icon does not react to the pointer.
    if (!isEnabled())
        dc.drawIconSunken(icon, iconX, iconY);
    else if ((flags & FLAG_ACTIVE) || underCursor())
        dc.drawIconShaded(icon, iconX, iconY);
    else
        dc.drawIcon(icon, iconX, iconY);
    icon->setOptions(opts);
}

void FXButton::drawButtonText(FXDCWindow& dc, FXRectangle& rect) {
    if (label.isEmpty()) return;
    dc.setTextFont(font);
    if (!isEnabled()) {
        // Disabled text is drawn twice for an engraved look: a highlight copy one pixel right and
        // down, then the shadow copy over it. The reverse order would let the highlight cover the
        // darker text.
        dc.setForeground(hiliteColor);
        drawLabel(dc, rect, label, hotoff, textX + 1, textY + 1, textW, textH, TRUE);
        dc.setForeground(shadowColor);
        drawLabel(dc, rect, label, hotoff, textX, textY, textW, textH, TRUE);
    } else {
        dc.setBackground(backColor);
        dc.setForeground(textColor);
        drawLabel(dc, rect, label, hotoff, textX, textY, textW, textH, TRUE);
        // The rectangle lies one pixel outside the text: text at x 10 and 40 wide gives x 9 and
        // width 42. A button without a label has returned above and gets none.
        if (hasFocus()) drawFocusRectangle(dc, textX - 1, textY - 1, textW + 2, textH + 2);
    }
}

// Handlers.

FXint FXButton::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    // A zero result means the update went unanswered, and the two automatic options then hide or
    // disable the button.
    if (!FXLabel::onUpdate(sender, sel, ptr)) {
        // The shown() test keeps the layout from being recalculated at each further update of a
        // hidden button.
        if ((options & BUTTON_AUTOHIDE) && shown()) {
            hide();
            recalc();
        }
        if (options & BUTTON_AUTOGRAY) disable();
    }
    return 1;
}

FXint FXButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onEnter(sender, sel, ptr);
    if (isEnabled()) {
        // Coming back during a press pushes the button down again, so a release here counts as a
        // click.
        if ((flags & FLAG_PRESSED) && state != STATE_ENGAGED) setState(STATE_DOWN);
        FXTheme* theme = getApp()->getTheme();
        // Toolbar buttons repaint even without hot tracking, because their bevel depends on the
        // pointer in the plain look too.
        if ((theme && theme->hotTracking(0)) || (options & BUTTON_TOOLBAR)) update();
    }
    return 1;
}

FXint FXButton::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onLeave(sender, sel, ptr);
    if (isEnabled()) {
        // With the state up again, a release outside the button finds it not down and sends no
        // command.
        if ((flags & FLAG_PRESSED) && state != STATE_ENGAGED) setState(STATE_UP);
        FXTheme* theme = getApp()->getTheme();
        if ((theme && theme->hotTracking(0)) || (options & BUTTON_TOOLBAR)) update();
    }
    return 1;
}

FXint FXButton::onFocusIn(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusIn(sender, sel, ptr);
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->hotTracking(0)) update();
    return 1;
}

FXint FXButton::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onFocusOut(sender, sel, ptr);
    FXTheme* theme = getApp()->getTheme();
    if (theme && theme->hotTracking(0)) update();
    return 1;
}

FXint FXButton::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXLabel::onUngrabbed(sender, sel, ptr);
    // Losing the grab ends the press without a command.
    release();
    return 1;
}

FXint FXButton::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    flags &= ~FLAG_TIP;
    // A press already under way, for instance by key, is not started again by the mouse.
    if (!isEnabled() || (flags & FLAG_PRESSED)) return 0;
    grab();
    // A nonzero answer means the target has dealt with the press itself, so the button's state is
    // left alone.
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    if (state != STATE_ENGAGED) setState(STATE_DOWN);
    // Updates are held off while the press lasts; release() allows them again.
    flags &= ~FLAG_UPDATE;
    flags |= FLAG_PRESSED;
    return 1;
}

FXint FXButton::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    // Read before release(), which sets the state back to up. An engaged button is not down, so
    // clicking it sends no command.
    const FXbool wasDown = state == STATE_DOWN;
    if (!isEnabled() || !(flags & FLAG_PRESSED)) return 0;
    ungrab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    release();
    // The trace needs the event's root coordinates, so it is skipped when the message carries no
    // event.
    if (wasDown && ptr) {
        const FXEvent* event = static_cast<const FXEvent*>(ptr);
        fxTraceClick(this, event->root_x, event->root_y);
    }
    // Sent after the press is over, and nothing of the button is touched afterwards.
    if (wasDown && target) target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(1));
    return 1;
}

FXint FXButton::onKeyPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    if (!isEnabled() || !takesKey(event)) return 0;
    // Further presses of a held key are consumed here without asking the target or changing the
    // state.
    if (!(flags & FLAG_PRESSED)) {
        if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
        if (state != STATE_ENGAGED) setState(STATE_DOWN);
        flags &= ~FLAG_UPDATE;
        flags |= FLAG_PRESSED;
    }
    return 1;
}

FXint FXButton::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    const FXbool wasDown = state == STATE_DOWN;
    if (!isEnabled() || !takesKey(event)) return 0;
    if (flags & FLAG_PRESSED) {
        if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
        release();
        if (wasDown && target) target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(1));
    }
    return 1;
}

FXint FXButton::onHotKeyPress(FXObject*, FXSelector, void*) {
    flags &= ~FLAG_TIP;
    // The command goes out at once on the press, with neither the state nor FLAG_PRESSED touched.
    // It is held back while a mouse or key press is under way.
    if (isEnabled() && !(flags & FLAG_PRESSED) && target)
        target->handle(this, FXSEL(SEL_COMMAND, message), reinterpret_cast<void*>(1));
    return 1;
}

FXint FXButton::onHotKeyRelease(FXObject*, FXSelector, void*) {
    // Ends a press begun by mouse or key, without sending its command.
    if (isEnabled() && (flags & FLAG_PRESSED)) release();
    return 1;
}

FXint FXButton::onCheck(FXObject*, FXSelector, void*) {
    // Engaged lasts until another message or setState changes it, since release() leaves it alone.
    setState(STATE_ENGAGED);
    return 1;
}

FXint FXButton::onUncheck(FXObject*, FXSelector, void*) {
    setState(STATE_UP);
    return 1;
}

FXint FXButton::onCmdSetValue(FXObject*, FXSelector, void* ptr) {
    // The state is the pointer's own value here, whereas the integer messages below pass the
    // address of an FXint.
    setState(FXuint(reinterpret_cast<std::uintptr_t>(ptr)));
    return 1;
}

FXint FXButton::onCmdSetIntValue(FXObject*, FXSelector, void* ptr) {
    setState(FXuint(*static_cast<FXint*>(ptr)));
    return 1;
}

FXint FXButton::onCmdGetIntValue(FXObject*, FXSelector, void* ptr) {
    *static_cast<FXint*>(ptr) = state;
    return 1;
}

// The window's destructor cannot reach this class's destroy.
FXButton::~FXButton() { destroy(); }
