/*
 * Turns key, mouse and timer events into calls to the cursor and typing methods that a concrete
 * view supplies. A left press grabs the pointer and starts a drag; while it lasts, a timer and a
 * chore between them can move the cursor line after line. The button's release, the loss of focus
 * and the loss of the grab each clear dragging and stop the repetition, so scrolling does not
 * outlive the drag.
 */
#include "diskeditor/fx_sve_view.h"

#include "diskeditor/codepages.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_switcher.h"
#include "toolkit/FXEvent.h"

namespace {

// Key codes the views react to.
enum : FXint {
    key_backspace = 0xFF08,
    key_tab = 0xFF09,
    key_escape = 0xFF1B,
    key_home = 0xFF50,
    key_left = 0xFF51,
    key_up = 0xFF52,
    key_right = 0xFF53,
    key_down = 0xFF54,
    key_page_up = 0xFF55,
    key_page_down = 0xFF56,
    key_end = 0xFF57,
};

}  // namespace

FXDEFMAP(fx_sve_view) fx_sve_view_map[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, fx_sve_view::onKeyPress),
    FXMAPFUNC(SEL_KEYRELEASE, 0, fx_sve_view::onKeyRelease),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, fx_sve_view::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, fx_sve_view::onLeftBtnRelease),
    FXMAPFUNC(SEL_CHORE, fx_sve_view::ID_REPEAT_CHORE, fx_sve_view::onRepeatChore),
    FXMAPFUNC(SEL_TIMEOUT, fx_sve_view::ID_SCROLL_UP, fx_sve_view::onRepeatTimer),
    FXMAPFUNC(SEL_TIMEOUT, fx_sve_view::ID_SCROLL_DOWN, fx_sve_view::onRepeatTimer),
    FXMAPFUNC(SEL_FOCUSOUT, 0, fx_sve_view::onFocusOut),
    FXMAPFUNC(SEL_UNGRABBED, 0, fx_sve_view::onUngrabbed),
};

FXIMPLEMENT_ABSTRACT(fx_sve_view, FXScrollAreaLong, fx_sve_view_map, ARRAYNUMBER(fx_sve_view_map))

fx_sve_view::fx_sve_view(FXComposite* parent, sve_view_host* switcher)
    : FXScrollAreaLong(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0), sve_control(switcher) {
    enable();
    setFocus();
    verticalScrollbar()->setLine(editor().line_height);
}

// A pending timer or chore would otherwise reach a view that is gone.
fx_sve_view::~fx_sve_view() { stopRepeat(); }

void fx_sve_view::layout() {
    FXScrollAreaLong::layout();
    if (firstLayout) {
        // Cleared before the call, so that a layout started from within cursorMoved() does not
        // come through here again.
        firstLayout = false;
        cursorMoved(nullptr);
    }
}

void fx_sve_view::refresh() { update(); }

void fx_sve_view::releaseGrab() {
    if (grabbed()) ungrab();
}

FXint fx_sve_view::onKeyPress(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event->state & ALTMASK) return 0;
    const bool ctrl = (event->state & CONTROLMASK) != 0;
    // Stored before the dispatch because the cursor methods take no argument for it.
    shift = (event->state & SHIFTMASK) != 0;
    // Moving keys work whatever the encoding; only typing needs a byte.
    switch (event->code) {
        case key_backspace: backspace(); return 1;
        case key_tab: switchPane(); return 1;
        case key_home: ctrl ? cursorAreaStart() : cursorSectorStart(); return 1;
        case key_left: cursorLeft(); return 1;
        case key_up: cursorUp(); return 1;
        case key_right: cursorRight(); return 1;
        case key_down: cursorDown(); return 1;
        case key_page_up: ctrl ? cursorAreaStart() : pageUp(); return 1;
        case key_page_down: ctrl ? cursorAreaEnd() : pageDown(); return 1;
        case key_end: ctrl ? cursorAreaEnd() : cursorSectorEnd(); return 1;
        default: break;
    }
    if (ctrl) return 0;
    const char16_t unit = event->text.isEmpty() ? 0 : event->text.charAt(0);
    char bytes[4] = {};
    auto* host = static_cast<sve_switcher*>(switcher);
    if (!codepage_encode_char(host->converter, bytes, sizeof bytes, unit)) return 0;
    // The cast keeps bytes above 0x7F positive where char is signed: 0xE9 becomes 233 rather than
    // -23 and passes the test below, while Enter's 0x0D is refused.
    const uint8_t typed = uint8_t(bytes[0]);
    if (typed < 0x20) return 0;
    // Shift has done its work in choosing the character, so typeByte() must not find it still set.
    shift = false;
    typeByte(typed, event->code, event->code);
    return 1;
}

FXint fx_sve_view::onKeyRelease(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event->state & (CONTROLMASK | ALTMASK)) return 0;
    const FXint code = event->code;
    if (code == key_escape || code == key_backspace || code == key_tab) return 1;
    if (code >= key_home && code <= key_end) return 1;
    return code >= 0x20 && code <= 0x7F ? 1 : 0;
}

FXint fx_sve_view::onLeftBtnPress(FXObject*, FXSelector, void* ptr) {
    shift = false;
    dragging = true;
    clearSelection();
    handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr);
    grab();
    const FXint result = setCursorAt(static_cast<FXEvent*>(ptr));
    // Taken after setCursorAt(), so that the drag starts from the clicked place and not from where
    // the cursor was before.
    anchor.moveTo(*cursor);
    return result;
}

FXint fx_sve_view::onLeftBtnRelease(FXObject*, FXSelector, void*) {
    dragging = false;
    releaseGrab();
    stopRepeat();
    return 0;
}

FXint fx_sve_view::onRepeatChore(FXObject*, FXSelector, void*) {
    chore = nullptr;
    if (!timer) handle(this, timerMessage, nullptr);
    return 1;
}

// Whichever of timer and chore fires last makes the step: one that finds the other pending leaves
// it the work. By then the pause has passed and the application has been idle, so scrolling does
// not outrun the drawing.
FXint fx_sve_view::onRepeatTimer(FXObject*, FXSelector sel, void*) {
    timer = nullptr;
    if (chore) return 1;
    const FXSelector id = FXSELID(sel);
    if (id == ID_SCROLL_UP)
        cursorUp();
    else
        cursorDown();
    if (dragging) startRepeat(20, this, id);
    return 1;
}

FXint fx_sve_view::onFocusOut(FXObject* sender, FXSelector sel, void* ptr) {
    dragging = false;
    releaseGrab();
    stopRepeat();
    return FXScrollAreaLong::onFocusOut(sender, sel, ptr);
}

// The grab can be taken away without a button release, so the drag has to end here too.
FXint fx_sve_view::onUngrabbed(FXObject* sender, FXSelector sel, void* ptr) {
    dragging = false;
    stopRepeat();
    return FXScrollAreaLong::onUngrabbed(sender, sel, ptr);
}
