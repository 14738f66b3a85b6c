/*
 * Turns mouse, key and hot key input into commands for a target, and paints the button in a
 * classic or a skinned look. The press handlers lead to startPress and the release handlers to
 * endPress, with FLAG_PRESSED set in between; the target is offered mouse and plain key events
 * first and can take them over. While a press lasts, state follows the pointer in and out of the
 * button, and fired notes that a repeat step came, so that endPress can tell a click. The skins
 * live in a process-wide array whose lifetime follows the count kept by create and destroy.
 */
#include "toolkit/FXArrowButton.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXImage.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/fox/FXStream.h"
#include "toolkit/fxarrowart.h"
#include "toolkit/fxskin.h"

#include <cstdint>

namespace {

constexpr FXint KEY_space = 0x20;
constexpr FXint KEY_KP_Space = 0xFF80;
// A skin image stacks four equal rows, one per look: 0 at rest, 1 under the cursor, 2 pressed, 3
// disabled.
constexpr FXint SKIN_ROWS = 4;
constexpr FXint THEMED_WIDTH = 15;
// Backgrounds blend over the background colour; glyphs keep their alpha
// plane to blend over the background drawn before them.
constexpr FXuint BACKGROUND_OPTIONS = IMAGE_ALPHA | IMAGE_OPAQUE;
constexpr FXuint GLYPH_OPTIONS = IMAGE_ALPHA;

FXImage* sharedSkins[8] = {};
// Counts buttons between create and destroy, not constructed ones.
FXint arrowsCreated = 0;

FXbool takesKey(const FXEvent* event) { return event->code == KEY_space || event->code == KEY_KP_Space; }

// The command's data is the number 1 carried in the pointer itself, not an address to read
// through.
void* one() { return reinterpret_cast<void*>(std::uintptr_t(1)); }

// The art table and sharedSkins share one numbering. The image is created at once because
// paintThemed draws with it in the same call.
FXImage* makeSkin(FXApp* app, FXint index, FXuint opts) {
    FXImage* image = new FXPNGImage(app, fxArrowArt[index].data, fxArrowArt[index].size, opts, 1, 1);
    image->create();
    return image;
}

}  // namespace

// Hot keys arrive under their own id and have their own handlers, which do not offer the event to
// the target first.
FXDEFMAP(FXArrowButton) FXArrowButtonMap[] = {
    FXMAPFUNC(SEL_UPDATE, 0, FXArrowButton::onUpdate),
    FXMAPFUNC(SEL_ENTER, 0, FXArrowButton::onEnter),
    FXMAPFUNC(SEL_LEAVE, 0, FXArrowButton::onLeave),
    FXMAPFUNC(SEL_TIMEOUT, FXArrowButton::ID_REPEAT, FXArrowButton::onRepeat),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, FXArrowButton::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, FXArrowButton::onLeftBtnRelease),
    FXMAPFUNC(SEL_UNGRABBED, 0, FXArrowButton::onUngrabbed),
    FXMAPFUNC(SEL_KEYPRESS, 0, FXArrowButton::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, FXArrowButton::onKeyRelease),
    FXMAPFUNC(SEL_KEYPRESS, ID_HOTKEY, FXArrowButton::onHotKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, ID_HOTKEY, FXArrowButton::onHotKeyRelease),
};

FXIMPLEMENT(FXArrowButton, FXFrame, FXArrowButtonMap, ARRAYNUMBER(FXArrowButtonMap))

FXArrowButton::FXArrowButton() : arrowColor(0), arrowSize(12), repeatTimer(NULL), state(FALSE), fired(FALSE) {
    flags |= FLAG_ENABLED;
}

FXArrowButton::FXArrowButton(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                             FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXFrame(p, opts, x, y, w, h, pl, pr, pt, pb),
      arrowColor(getApp()->getForeColor()),
      arrowSize(12),
      repeatTimer(NULL),
      state(FALSE),
      fired(FALSE) {
    flags |= FLAG_ENABLED;
    target = tgt;
    message = sel;
}

FXImage* FXArrowButton::skinImage(FXint index) { return index >= 0 && index < 8 ? sharedSkins[index] : NULL; }
FXint FXArrowButton::createdCount() { return arrowsCreated; }

void FXArrowButton::create() {
    // A repeated create must not count the button twice, or the count would not return to 0 and
    // the skins would stay.
    if (!counted) {
        counted = TRUE;
        ++arrowsCreated;
    }
    FXFrame::create();
}

void FXArrowButton::destroy() {
    // A button constructed and never created leaves the skins alone.
    if (counted) {
        // Clearing the mark keeps a second call, such as the destructor's after an explicit
        // destroy, from lowering the count again. The freed slots are set to NULL so that a later
        // themed paint makes the skins anew.
        counted = FALSE;
        if (--arrowsCreated == 0) {
            for (FXImage*& image : sharedSkins) {
                if (!image) continue;
                image->destroy();
                delete image;
                image = NULL;
            }
        }
    }
    FXFrame::destroy();
}

FXint FXArrowButton::getDefaultWidth() {
    // The themed width ignores arrow size, padding and border. Otherwise they add up: padding 2
    // and 2, arrow 12 and border 2 give 2 + 2 + 12 + 4 = 20.
    if (fxPaintMethod == &FXWindow::paintThemed) return THEMED_WIDTH;
    return padleft + padright + arrowSize + (border << 1);
}

FXint FXArrowButton::getDefaultHeight(FXint) { return padtop + padbottom + arrowSize + (border << 1); }

FXbool FXArrowButton::canFocus() const { return TRUE; }

void FXArrowButton::enable() {
    if (!(flags & FLAG_ENABLED)) {
        FXFrame::enable();
        update();
    }
}

void FXArrowButton::disable() {
    // Acts only on a real change, so onUpdate can call it repeatedly without causing repaints.
    if (flags & FLAG_ENABLED) {
        FXFrame::disable();
        update();
    }
}

void FXArrowButton::setState(FXbool s) {
    if (s != state) {
        state = s;
        update();
    }
}

void FXArrowButton::setArrowStyle(FXuint style) {
    // The mask covers the repeat, auto-gray, auto-hide and toolbar bits as well as the direction,
    // so a style passed without ARROW_REPEAT turns repeating off.
    const FXuint opts = (options & ~ARROW_MASK) | (style & ARROW_MASK);
    if (opts != options) {
        options = opts;
        update();
    }
}

void FXArrowButton::setArrowSize(FXint size) {
    if (size != arrowSize) {
        arrowSize = size;
        // The default width and height depend on the arrow size, so a repaint alone would not do.
        recalc();
    }
}

void FXArrowButton::setArrowColor(FXColor clr) {
    if (clr != arrowColor) {
        arrowColor = clr;
        update();
    }
}

void FXArrowButton::setJustify(FXuint mode) {
    const FXuint opts = (options & ~JUSTIFY_MASK) | (mode & JUSTIFY_MASK);
    if (opts != options) {
        options = opts;
        update();
    }
}

void FXArrowButton::stopRepeat() {
    if (repeatTimer) repeatTimer = getApp()->removeTimeout(repeatTimer);
}

// Sends no command itself; that is left to onRepeat or endPress. The first repeat step waits for
// the scroll delay, later ones for the scroll speed. FLAG_UPDATE stays off until endPress or
// onUngrabbed sets it again.
void FXArrowButton::startPress() {
    if (options & ARROW_REPEAT) repeatTimer = getApp()->addTimeout(FXint(getApp()->getScrollDelay()), this, ID_REPEAT);
    setState(TRUE);
    fired = FALSE;
    flags |= FLAG_PRESSED;
    flags &= ~FLAG_UPDATE;
}

// A release after a repeat step, or outside the button, is no click.
void FXArrowButton::endPress() {
    // Worked out first, because the calls below reset both values.
    const FXbool click = !fired && state;
    stopRepeat();
    setState(FALSE);
    fired = FALSE;
    flags |= FLAG_UPDATE;
    flags &= ~FLAG_PRESSED;
    // The target hears last, when the button is already back at rest, so its handler finds no
    // press or timer pending.
    if (click && target) target->handle(this, FXSEL(SEL_COMMAND, message), one());
}

// Painting.

FXint FXArrowButton::paint(FXDCWindow& dc, FXRectangle&) {
    const FXbool enabled = isEnabled();
    const FXbool pressedLook = enabled && state;
    const FXbool thick = (options & FRAME_THICK) != 0;
    const FXint b = border;
    auto inside = [&](FXColor c) {
        dc.setForeground(c);
        dc.fillRectangle(b, b, width - (b << 1), height - (b << 1));
    };
    auto whole = [&](FXColor c) {
        dc.setForeground(c);
        dc.fillRectangle(0, 0, width, height);
    };
    auto sunken = [&] {
        inside(hiliteColor);
        if (thick)
            drawDoubleSunkenRectangle(dc, 0, 0, width, height);
        else
            drawSunkenRectangle(dc, 0, 0, width, height);
    };
    auto raised = [&] {
        inside(backColor);
        if (thick)
            drawDoubleRaisedRectangle(dc, 0, 0, width, height);
        else
            drawRaisedRectangle(dc, 0, 0, width, height);
    };
    // Without a frame only the fill shows a press. A framed button is sunken or raised, but with
    // ARROW_TOOLBAR it is raised only while enabled and under the cursor, and otherwise flat
    // unless pressed.
    if (!(options & (FRAME_RAISED | FRAME_SUNKEN))) {
        whole(pressedLook ? hiliteColor : backColor);
    } else if (!(options & ARROW_TOOLBAR)) {
        if (pressedLook)
            sunken();
        else
            raised();
    } else if (enabled && underCursor() && !state) {
        raised();
    } else if (pressedLook) {
        sunken();
    } else {
        whole(backColor);
    }
    drawTriangle(dc);
    return 1;
}

void FXArrowButton::drawTriangle(FXDCWindow& dc) {
    const FXint b = border;
    const FXint ww = width - padleft - padright - (b << 1);
    const FXint hh = height - padtop - padbottom - (b << 1);
    FXint aw, ah;
    if (options & (ARROW_UP | ARROW_DOWN)) {
        // An odd base gives the tip a middle column, and the height is half the base. In a space
        // 12 wide and 12 high, aw is 13 and ah 6. With a height of only 5, 13 exceeds 10, so aw
        // becomes 9 and ah 4.
        aw = ww | 1;
        if (aw > (hh << 1)) aw = (hh << 1) - 1;
        ah = aw >> 1;
    } else {
        ah = hh | 1;
        if (ah > (ww << 1)) ah = (ww << 1) - 1;
        aw = ah >> 1;
    }
    FXint x, y;
    if (options & JUSTIFY_LEFT)
        x = padleft + b;
    else if (options & JUSTIFY_RIGHT)
        x = width - aw - padright - b;
    else
        x = (width - aw) / 2;
    if (options & JUSTIFY_TOP)
        y = padtop + b;
    else if (options & JUSTIFY_BOTTOM)
        y = height - ah - padbottom - b;
    else
        y = (height - ah) / 2;
    // The pressed triangle moves one pixel right and down.
    if (state) {
        ++x;
        ++y;
    }
    auto pt = [](FXint px, FXint py) { return FXPoint{FXshort(px), FXshort(py)}; };
    FXPoint points[3];
    if (options & ARROW_UP) {
        points[0] = pt(x + (aw >> 1), y - 1);
        points[1] = pt(x, y + ah);
        points[2] = pt(x + aw, y + ah);
    } else if (options & ARROW_DOWN) {
        points[0] = pt(x + 1, y);
        points[1] = pt(x + aw - 1, y);
        points[2] = pt(x + (aw >> 1), y + ah);
    } else if (options & ARROW_LEFT) {
        points[0] = pt(x + aw, y);
        points[1] = pt(x + aw, y + ah - 1);
        points[2] = pt(x, y + (ah >> 1));
    } else if (options & ARROW_RIGHT) {
        points[0] = pt(x, y);
        points[1] = pt(x, y + ah - 1);
        points[2] = pt(x + aw, y + (ah >> 1));
    } else {
        // With no direction bit set, only the background is painted.
        return;
    }
    dc.setForeground(isEnabled() ? arrowColor : shadowColor);
    dc.fillPolygon(points, 3);
}

FXint FXArrowButton::paintThemed(FXDCWindow& dc, FXRectangle& rect) {
    // Frameless and toolbar buttons get the classic painting first, and the skin goes over it.
    if (!(options & (FRAME_RAISED | FRAME_SUNKEN)) || (options & ARROW_TOOLBAR)) paint(dc, rect);
    FXint pair;
    if (options & ARROW_DOWN)
        pair = ARROWART_DOWN;
    else if (options & ARROW_UP)
        pair = ARROWART_UP;
    else if (options & ARROW_LEFT)
        pair = ARROWART_LEFT;
    else
        pair = ARROWART_RIGHT;
    // References into the shared array, so a pair made here serves every later button that points
    // the same way.
    FXImage*& background = sharedSkins[2 * pair];
    FXImage*& glyph = sharedSkins[2 * pair + 1];
    if (!background) {
        background = makeSkin(getApp(), 2 * pair, BACKGROUND_OPTIONS);
        if (!glyph) glyph = makeSkin(getApp(), 2 * pair + 1, GLYPH_OPTIONS);
    }
    FXint row;
    // Pressed is tested before disabled, and disabled before under the cursor.
    if (state)
        row = 2;
    else if (!isEnabled())
        row = 3;
    else if (underCursor())
        row = 1;
    else
        row = 0;
    dc.setBackground(backColor);
    // One row is a quarter of the image height: at 80 pixels bh is 20, and the pressed row starts
    // at 40.
    const FXint bw = background->getWidth(), bh = background->getHeight() / SKIN_ROWS;
    fxdrawskin(dc, FXRectangle(0, 0, FXshort(width), FXshort(height)), background,
               FXRectangle(0, FXshort(row * bh), FXshort(bw), FXshort(bh)), SKIN_ALL);
    const FXint gw = glyph->getWidth(), gh = glyph->getHeight() / SKIN_ROWS;
    // The glyph is centred at its own size; the justify options and arrow size play no part.
    dc.drawImage(FXRectangle(FXshort((width - gw) / 2), FXshort((height - gh) / 2), FXshort(gw), FXshort(gh)), glyph,
                 0, row * gh);
    return 1;
}

// Handlers.

FXint FXArrowButton::onUpdate(FXObject* sender, FXSelector sel, void* ptr) {
    // The options apply when the base handler answers zero. The shown test keeps a hidden button
    // from asking for layout again on each update.
    if (!FXFrame::onUpdate(sender, sel, ptr)) {
        if ((options & ARROW_AUTOHIDE) && shown()) {
            hide();
            recalc();
        }
        if (options & ARROW_AUTOGRAY) disable();
    }
    return 1;
}

FXint FXArrowButton::onEnter(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onEnter(sender, sel, ptr);
    if (isEnabled()) {
        // Returning with the press still held restores the pressed state that onLeave took away,
        // so a release here can be a click again.
        if (flags & FLAG_PRESSED) setState(TRUE);
        update();
    }
    return 1;
}

FXint FXArrowButton::onLeave(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onLeave(sender, sel, ptr);
    if (isEnabled()) {
        // The press itself goes on: the repeat timer keeps running, but onRepeat sends nothing
        // while state is off, and a release outside is no click.
        if (flags & FLAG_PRESSED) setState(FALSE);
        update();
    }
    return 1;
}

// The next step is armed before the target hears, so a target that runs
// long does not stretch the period.
FXint FXArrowButton::onRepeat(FXObject*, FXSelector, void*) {
    // Storing the new timer before the target is called also lets an ungrab during its handler
    // cancel that timer.
    repeatTimer = getApp()->addTimeout(FXint(getApp()->getScrollSpeed()), this, ID_REPEAT);
    if (state && target) target->handle(this, FXSEL(SEL_COMMAND, message), one());
    // Set even when the pointer was outside and no command went out, so holding past one step
    // rules out a click.
    fired = TRUE;
    return 1;
}

FXint FXArrowButton::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    flags &= ~FLAG_TIP;
    // Also turns away a mouse press while a key already holds the button down.
    if (!isEnabled() || (flags & FLAG_PRESSED)) return 0;
    grab();
    // A target that answers nonzero takes the press over: startPress is skipped, so no timer
    // starts.
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONPRESS, message), ptr)) return 1;
    startPress();
    return 1;
}

FXint FXArrowButton::onLeftBtnRelease(FXObject*, FXSelector, void* ptr) {
    if (!isEnabled() || !(flags & FLAG_PRESSED)) return 0;
    ungrab();
    if (target && target->handle(this, FXSEL(SEL_LEFTBUTTONRELEASE, message), ptr)) return 1;
    endPress();
    return 1;
}

FXint FXArrowButton::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    FXFrame::onUngrabbed(sender, sel, ptr);
    // Losing the grab abandons the press. The reset matches endPress, but no command is sent.
    stopRepeat();
    setState(FALSE);
    fired = FALSE;
    flags &= ~FLAG_PRESSED;
    flags |= FLAG_UPDATE;
    return 1;
}

FXint FXArrowButton::onKeyPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    flags &= ~FLAG_TIP;
    // A held key that sends further presses stops here, so it neither restarts the timer nor
    // resets fired.
    if (!isEnabled() || (flags & FLAG_PRESSED)) return 0;
    // The target is offered any key, not just the two that work the button.
    if (target && target->handle(this, FXSEL(SEL_KEYPRESS, message), ptr)) return 1;
    if (!takesKey(event)) return 0;
    startPress();
    return 1;
}

FXint FXArrowButton::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    if (!isEnabled() || !(flags & FLAG_PRESSED)) return 0;
    if (target && target->handle(this, FXSEL(SEL_KEYRELEASE, message), ptr)) return 1;
    // Releasing some other key leaves the press going.
    if (!takesKey(event)) return 0;
    endPress();
    return 1;
}

FXint FXArrowButton::onHotKeyPress(FXObject*, FXSelector, void* ptr) {
    flags &= ~FLAG_TIP;
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    if (isEnabled() && !(flags & FLAG_PRESSED)) startPress();
    return 1;
}

FXint FXArrowButton::onHotKeyRelease(FXObject*, FXSelector, void*) {
    if (isEnabled() && (flags & FLAG_PRESSED)) endPress();
    return 1;
}

void FXArrowButton::save(FXStream& store) const {
    FXFrame::save(store);
    // The press state and timer are not stored. load must read these two in the same order.
    store << arrowColor << arrowSize;
}

void FXArrowButton::load(FXStream& store) {
    FXFrame::load(store);
    store >> arrowColor >> arrowSize;
}

// The window's destructor cannot reach this class's destroy; a held button
// leaves no timer aimed at it.
FXArrowButton::~FXArrowButton() {
    stopRepeat();
    destroy();
}
