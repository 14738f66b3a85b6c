// Events of the graphics layer become messages: the receiver chosen by the
// grabs, the focus and the pointer, the modal filter applied, crossings
// turned into enter and leave, clicks counted, drags marked, window
// notifications and exposures handed to their windows. Also the exchange
// buffer through which selection, clipboard and drag data pass.
#include "toolkit/FXApp.h"
#include "toolkit/FXCursor.h"
#include "toolkit/FXRootWindow.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fxmemory.h"

#include "graphics/cursor/gr_cursor.h"
#include "graphics/events/gr_event.h"
#include "graphics/windows/gr_window.h"

#include <cstdlib>
#include <vector>

namespace {

// These bits of event.state are carried from one event to the next. The handlers below take the
// rest afresh from ev.state each time.
constexpr FXuint button_bits = LEFTBUTTONMASK | MIDDLEBUTTONMASK | RIGHTBUTTONMASK;

// Both ends of the range count. 0xFFE5 to 0xFFE8 lie between the two tests and are treated as
// ordinary keys.
bool is_modifier_key(FXuint key) {
    return (key >= 0xFFE1 && key <= 0xFFE4) || key == 0xFFE9 || key == 0xFFEA;
}

// The right and bottom edges are outside: a width of 100 takes x from 0 to 99, and a window of
// zero width or height contains no point.
FXbool inside(const FXWindow* w, FXint x, FXint y) {
    return 0 <= x && x < w->getWidth() && 0 <= y && y < w->getHeight();
}

}  // namespace

void FXApp::dispatchEvent(GrEvent& ev) {
    FXWindow* window = NULL;
    // An event on a graphics window that has no toolkit window attached is dropped. One without
    // any window goes on with NULL, so the cases that need a window test for it again.
    if (ev.window) {
        window = static_cast<FXWindow*>(ev.window->user);
        if (!window) return;
    }
    switch (ev.type) {
    case gr_event_motion: dispatchMotion(ev, window); break;
    // Buttons and keys do not pass the window on: their receiver comes from the grab, the pointer
    // position or the focus.
    case gr_event_left_press: dispatchButton(ev, SEL_LEFTBUTTONPRESS, 1, LEFTBUTTONMASK, TRUE); break;
    case gr_event_left_release: dispatchButton(ev, SEL_LEFTBUTTONRELEASE, 1, LEFTBUTTONMASK, FALSE); break;
    case gr_event_middle_press: dispatchButton(ev, SEL_MIDDLEBUTTONPRESS, 2, MIDDLEBUTTONMASK, TRUE); break;
    case gr_event_middle_release:
        dispatchButton(ev, SEL_MIDDLEBUTTONRELEASE, 2, MIDDLEBUTTONMASK, FALSE);
        break;
    case gr_event_right_press: dispatchButton(ev, SEL_RIGHTBUTTONPRESS, 3, RIGHTBUTTONMASK, TRUE); break;
    case gr_event_right_release: dispatchButton(ev, SEL_RIGHTBUTTONRELEASE, 3, RIGHTBUTTONMASK, FALSE); break;
    case gr_event_key_press: dispatchKey(ev, SEL_KEYPRESS); break;
    case gr_event_key_release: dispatchKey(ev, SEL_KEYRELEASE); break;
    case gr_event_created:
    case gr_event_configured: {
        if (!window) return;
        // The layer reports screen bounds; the record holds them relative
        // to the parent.
        FXint px = 0, py = 0;
        if (window->getParent())
            if (GrWindow* pg = window->getParent()->grWindow()) {
                px = pg->x1;
                py = pg->y1;
            }
        // A child at screen x 110 to 160 in a parent whose x1 is 100 gets x = 10 and w = 50.
        // Without a parent window px and py stay 0 and the screen position is kept.
        event.rect.x = FXshort(ev.x1 - px);
        event.rect.y = FXshort(ev.y1 - py);
        event.rect.w = FXshort(ev.x2 - ev.x1);
        event.rect.h = FXshort(ev.y2 - ev.y1);
        event.type = ev.type == gr_event_created ? SEL_CREATE : SEL_CONFIGURE;
        if (window->handle(this, FXSEL(event.type, 0), &event)) refresh();
        break;
    }
    case gr_event_destroyed:
        if (!window) return;
        // sendCrossings starts its leave messages at pointerWindow, so a destroyed window must be
        // forgotten here before the next motion.
        if (window == pointerWindow) pointerWindow = NULL;
        // A drag over the window must not keep its graphics-layer window.
        if (ev.window == dropGrWindow) dropGrWindow = NULL;
        event.type = SEL_DESTROY;
        if (window->handle(this, FXSEL(SEL_DESTROY, 0), &event)) refresh();
        break;
    case gr_event_mapped:
    case gr_event_unmapped:
        if (!window) return;
        event.type = ev.type == gr_event_mapped ? SEL_MAP : SEL_UNMAP;
        if (window->handle(this, FXSEL(event.type, 0), &event)) refresh();
        break;
    case gr_event_expose: {
        if (!window) return;
        FXRectangle r(FXshort(ev.x1), FXshort(ev.y1), FXshort(ev.x2 - ev.x1), FXshort(ev.y2 - ev.y1));
        // A window waiting for its layout gets the damage back and a walk
        // that lays it out before input is read again. One whose layout
        // cannot run (too small) is painted now: otherwise its exposure
        // would come back on every pass and starve the input.
        if ((window->getFlags() & FLAG_DIRTY) && window->getWidth() > 1 && window->getHeight() > 0) {
            window->update(r.x, r.y, r.w, r.h);
            refresh();
            // Nothing is painted on this path: the damage given back returns as a later exposure,
            // when the layout has run.
            return;
        }
        window->expose(r, NULL);
        break;
    }
    default: break;
    }
}

// Leave from the old window up to below the common ancestor, then enter
// down to the new one; the root takes no crossings.
void FXApp::sendCrossings(FXWindow* from, FXWindow* to) {
    event.code = 0;
    FXWindow* stop = NULL;
    if (from) {
        // The common ancestor gets neither message, as the pointer never left it. Going from C in
        // B in A to D in A sends leave to C and B, then enter to D. With no old window stop stays
        // NULL and the whole chain below the root is entered.
        stop = FXWindow::commonAncestor(from, to);
        for (FXWindow* w = from; w && w != stop; w = w->getParent()) {
            if (!w->getParent()) continue;
            event.type = SEL_LEAVE;
            w->handle(this, FXSEL(SEL_LEAVE, 0), &event);
        }
    }
    std::vector<FXWindow*> down;
    for (FXWindow* w = to; w && w != stop; w = w->getParent())
        if (w->getParent()) down.push_back(w);
    // The chain was gathered from the inside out, so it is walked backwards: a parent is entered
    // before its child.
    for (auto it = down.rbegin(); it != down.rend(); ++it) {
        event.type = SEL_ENTER;
        (*it)->handle(this, FXSEL(SEL_ENTER, 0), &event);
    }
}

void FXApp::dispatchMotion(GrEvent& ev, FXWindow* window) {
    FXWindow* rootWindow = static_cast<FXWindow*>(root);
    // Motions and releases carry time 0; presses and keys carry the time of the layer.
    event.time = 0;
    event.root_x = ev.x;
    event.root_y = ev.y;
    FXWindow* w = NULL;
    if (FXWindow* grab = mouseGrabWindow) {
        FXint wx, wy;
        grab->translateCoordinatesFrom(wx, wy, rootWindow, ev.x, ev.y);
        const FXbool now = inside(grab, wx, wy);
        // last_x and last_y are the window coordinates saved by the previous motion. With a grab
        // window 100 wide, going from x 98 to 103 changes the answer and sends one leave; further
        // motion outside sends none.
        if (now != inside(grab, event.last_x, event.last_y)) {
            event.code = 0;
            event.type = now ? SEL_ENTER : SEL_LEAVE;
            grab->handle(this, FXSEL(event.type, 0), &event);
            refresh();
        }
        // The handler just called may have released or moved the grab, so it is read again. If it
        // is gone, the motion goes on as an ordinary one over the former grab window.
        if (mouseGrabWindow)
            w = mouseGrabWindow;
        else
            window = grab;
    }
    if (!w) {
        // Windowless children have no graphics window to be named in the event, so the child is
        // looked up by position.
        if (window && (window->getFlags() & FLAG_WINDOWLESS_CHILDREN)) window = findWindowAt(ev.x, ev.y);
        if (!window) return;
        // A window shut out by the modal filter is replaced by the root. It gets no enter, while
        // the window left behind still gets its leave.
        if (!acceptsInput(window)) window = rootWindow;
        w = window;
        if (w != pointerWindow) {
            // While waitCount is nonzero the cursor is left as it is, whatever window the pointer
            // enters.
            if (!waitCount && w->getDefaultCursor() && w->getDefaultCursor()->id())
                gr_set_cursor(static_cast<GrCursor*>(w->getDefaultCursor()->id()));
            // This must come before pointerWindow is set below, since the old value tells which
            // windows are left.
            sendCrossings(pointerWindow, w);
            refresh();
        }
    }
    event.type = SEL_MOTION;
    pointerWindow = w;
    w->translateCoordinatesFrom(event.win_x, event.win_y, rootWindow, ev.x, ev.y);
    event.code = 0;
    event.state = (event.state & button_bits) | ev.state;
    // Either axis is enough: with a dragDelta of 6 and a click at x 20, x 14 or 26 marks a drag.
    // The mark is set without a button held too, so wandering off between two presses also breaks
    // a double click.
    if (std::abs(event.win_x - event.click_x) >= dragDelta ||
        std::abs(event.win_y - event.click_y) >= dragDelta)
        event.moved = TRUE;
    // A mouse grab goes past the modal filter, here and for buttons.
    if (mouseGrabWindow || acceptsInput(w))
        if (w->handle(this, FXSEL(SEL_MOTION, 0), &event)) refresh();
    event.last_x = event.win_x;
    event.last_y = event.win_y;
}

void FXApp::dispatchButton(GrEvent& ev, FXuint type, FXint code, FXuint bit, FXbool press) {
    // The bit is changed before the receiver is looked up, so the record of held buttons stays
    // right even when nobody gets the event.
    if (press)
        event.state |= bit;
    else
        event.state &= ~bit;
    event.type = type;
    event.code = code;
    FXWindow* receiver = mouseGrabWindow ? mouseGrabWindow : findWindowAt(ev.x, ev.y);
    if (!receiver) return;
    event.time = press ? ev.time : 0;
    receiver->translateCoordinatesFrom(event.win_x, event.win_y, static_cast<FXWindow*>(root), ev.x, ev.y);
    event.root_x = ev.x;
    event.root_y = ev.y;
    event.state = (event.state & button_bits) | ev.state;
    // A release leaves the click count, click place and click time alone, and a refused one makes
    // no beep.
    if (!press) {
        if (mouseGrabWindow || acceptsInput(receiver))
            if (receiver->handle(this, FXSEL(type, 0), &event)) refresh();
        return;
    }
    // The time is measured from the previous press, not the first. With a clickSpeed of 400,
    // presses of one button at 1000, 1300 and 1600 count 1, 2, 3.
    if (!event.moved && event.time - event.click_time < clickSpeed && code == event.click_button)
        event.click_count++;
    else
        event.click_count = 1;
    // The click place is the origin for the drag test in dispatchMotion. It is replaced only after
    // the count above has used moved and click_time.
    event.click_x = event.win_x;
    event.click_y = event.win_y;
    event.click_button = code;
    event.click_time = event.time;
    const FXuint held = event.state & button_bits;
    // held & (held - 1) clears the lowest bit, so it is zero for a single button: 4 & 3 is 0, but
    // 6 & 5 is 4. A second button pressed during a drag therefore does not clear the drag mark.
    if (held && !(held & (held - 1))) event.moved = FALSE;
    if (mouseGrabWindow || acceptsInput(receiver)) {
        FXWindow* shell = receiver->getShell();
        // The shell takes the focus before the press is delivered, so the handler already runs
        // with it.
        if (shell && !shell->hasFocus()) shell->setFocus();
        if (receiver->handle(this, FXSEL(type, 0), &event)) refresh();
    } else {
        beep();
    }
}

void FXApp::dispatchKey(GrEvent& ev, FXuint type) {
    // Shift, Control or Alt right after a key press is marked as a modifier
    // alone. The buttons held stay in the state across keys, so a drag
    // still reports its button after a modifier was used.
    FXuint modifiers = ev.state;
    // event.type still holds the previous message here, so this test must stay ahead of the
    // assignment below.
    if (event.type == SEL_KEYPRESS)
        modifiers =
            (ev.state & ~MODIFIERONLYMASK) | (is_modifier_key(ev.key) ? FXuint(MODIFIERONLYMASK) : 0u);
    event.time = ev.time;
    event.win_x = event.win_y = event.root_x = event.root_y = 0;
    event.code = FXint(ev.key);
    event.state = (event.state & button_bits) | modifiers;
    event.text = FXWString();
    // At most two characters are taken. The text was emptied first, so a key without characters
    // does not repeat the last one's.
    for (uint32_t i = 0; i < ev.textCount && i < 2; ++i) event.text.append(FXwchar(ev.text[i]));
    event.type = type;
    FXWindow* receiver = keyboardGrabWindow ? keyboardGrabWindow : focusWindow;
    if (!receiver && activeWindow) {
        receiver = activeWindow;
        // The active window is asked to place the focus, but this key still goes to the active
        // window itself, even if the focus moves.
        receiver->handle(this, FXSEL(SEL_FOCUS_SELF, 0), NULL);
    }
    keyWindow = receiver;
    if (!receiver) return;
    // Unlike the mouse grab, a keyboard grab does not get past the modal filter.
    if (acceptsInput(receiver)) {
        if (receiver->handle(this, FXSEL(type, 0), &event)) refresh();
    } else {
        beep();
    }
}

// The exchange buffer.

namespace {

// Ownership of data passes to the buffer without a copy, so it must be memory that fxfree can
// release. Whatever was held before is freed.
void take_buffer(FXuchar*& into, FXuint& into_size, FXuchar* data, FXuint size) {
    fxfree(reinterpret_cast<void**>(&into));
    into = data;
    into_size = size;
}

// On an empty list or a failed copy the outputs stay untouched, so callers set them to NULL and 0
// first. The copy belongs to the caller.
void copy_type_list(const FXuint* list, FXuint count, FXuint*& types, FXuint& numtypes) {
    void* copy = NULL;
    if (list && count && fxmemdup(&copy, sizeof(FXuint) * count, list)) {
        types = static_cast<FXuint*>(copy);
        numtypes = count;
    }
}

}  // namespace

// Selection, clipboard and drag share this one buffer; the window and type arguments are not used.
void FXApp::selectionSetData(const FXWindow*, FXuint, FXuchar* data, FXuint size) {
    take_buffer(exchangeData, exchangeSize, data, size);
}

void FXApp::clipboardSetData(const FXWindow*, FXuint, FXuchar* data, FXuint size) {
    take_buffer(exchangeData, exchangeSize, data, size);
}

void FXApp::dragdropSetData(const FXWindow*, FXuint, FXuchar* data, FXuint size) {
    take_buffer(exchangeData, exchangeSize, data, size);
}

void FXApp::getExchangeData(FXWindow* owner, FXSelector request, FXuint type, FXuchar*& data, FXuint& size) {
    data = NULL;
    size = 0;
    if (!owner) return;
    event.type = request;
    // Emptying the buffer before asking means an owner that does not answer yields NULL and 0, not
    // data from an earlier exchange.
    fxfree(reinterpret_cast<void**>(&exchangeData));
    exchangeSize = 0;
    event.target = type;
    // The owner answers during this call by handing its data to one of the SetData methods, so the
    // buffer can be read right after.
    owner->handle(this, FXSEL(request, 0), &event);
    data = exchangeData;
    size = exchangeSize;
    // The caller now owns the data. The buffer lets go of it, or the next exchange would free it
    // under the caller.
    exchangeData = NULL;
    exchangeSize = 0;
}

void FXApp::selectionGetData(const FXWindow*, FXuint type, FXuchar*& data, FXuint& size) {
    getExchangeData(selectionWindow, SEL_SELECTION_REQUEST, type, data, size);
}

void FXApp::clipboardGetData(const FXWindow*, FXuint type, FXuchar*& data, FXuint& size) {
    getExchangeData(clipboardWindow, SEL_CLIPBOARD_REQUEST, type, data, size);
}

void FXApp::dragdropGetData(const FXWindow*, FXuint type, FXuchar*& data, FXuint& size) {
    getExchangeData(dragWindow, SEL_DND_REQUEST, type, data, size);
}

void FXApp::selectionGetTypes(const FXWindow*, FXuint*& types, FXuint& numtypes) {
    types = NULL;
    numtypes = 0;
    if (selectionWindow) copy_type_list(selectionTypes, selectionCount, types, numtypes);
}

void FXApp::clipboardGetTypes(const FXWindow*, FXuint*& types, FXuint& numtypes) {
    types = NULL;
    numtypes = 0;
    if (clipboardWindow) copy_type_list(clipboardTypes, clipboardCount, types, numtypes);
}

void FXApp::dragdropGetTypes(const FXWindow*, FXuint*& types, FXuint& numtypes) {
    types = NULL;
    numtypes = 0;
    // No window is tested here, unlike for selection and clipboard: the list alone decides, and an
    // empty one leaves NULL and 0.
    copy_type_list(dragTypes, dragCount, types, numtypes);
}
