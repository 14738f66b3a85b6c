#include "graphics/events/event_wait.h"

#include "graphics/events/gr_event.h"
#include "graphics/events/gui_lock.h"
#include "graphics/events/gui_lock_internal.h"
#include "graphics/input/gr_keyboard.h"
#include "graphics/input/input_sources.h"
#include "graphics/screen/console_switch.h"
#include "graphics/windows/gr_window.h"

#include <algorithm>
#include <cassert>
#include <sys/select.h>
#include <unistd.h>

namespace {

GrEventCallback callback = nullptr;

// A pointer event from the queue, given the window under it (shadows do
// not catch the pointer) and the keyboard's state.
bool take_pointer(GrMouseQueue* mouse, GrEvent& event) {
    if (!mouse || !mouse->pending()) return false;
    int32_t bits, x, y;
    uint32_t time;
    if (!mouse->dequeue(bits, x, y, time)) return false;
    event.type = bits;
    event.x = x;
    event.y = y;
    event.time = time;
    GrWindow* under = gr_window_at(x, y, false);
    event.window = under ? under : &gr_root_window();
    GrKeyboard* keyboard = gr_keyboard();
    event.state = keyboard ? keyboard->getState() : 0;
    return true;
}

// A key event; a key that gives no identifier is no event. The identifier
// is cleared first, so that a keyboard that writes nothing (no layout, a
// failed read) yields none either.
bool take_key(GrEvent& event) {
    GrKeyboard* keyboard = gr_keyboard();
    if (!keyboard || !keyboard->hasInput()) return false;
    event.key = 0;
    keyboard->readEvent(event);
    return event.key != 0;
}

void add(fd_set& set, int& count, int descriptor) {
    // Descriptor 0 is a valid one (standard input closed before the console
    // was opened); only negative ones are left out.
    if (descriptor < 0) return;
    FD_SET(descriptor, &set);
    count = std::max(count, descriptor + 1);
}

}  // namespace

void gr_set_event_callback(GrEventCallback c) { callback = c; }

void gr_notify(const GrEvent& event) {
    if (callback) callback(event);
}

bool gr_wait_event(GrEvent& event, timeval* timeout) {
    // A thread that holds the lock twice (a modal loop run by another thread
    // under the double lock) keeps it through the wait: other threads stay
    // out until it ends.
    assert(gr_gui_lock_depth() >= 1 && "the event wait is made holding the GUI lock and gives up one level");
    // A console switch signalled while the thread was busy (inside a drawing
    // operation, say) runs before anything else is drawn or read.
    if (gr_console_switch_pending()) {
        gr_console_switch();
        return false;
    }
    if (gr_next_expose(&event)) return true;
    for (;;) {
        GrMouseQueue* mouse = gr_mouse_queue();
        if (take_pointer(mouse, event)) return true;
        if (take_key(event)) return true;

        GrKeyboard* keyboard = gr_keyboard();
        int mouse_wake = mouse ? mouse->wakeDescriptor() : -1;
        // A poll does not sleep, so there is nothing for a wake to end: it
        // stays pending for the next wait that would sleep. Taken here, it
        // would be gone when the caller goes on to sleep, and a worker that
        // finished meanwhile would never be noticed.
        const bool polling = timeout && timeout->tv_sec == 0 && timeout->tv_usec == 0;
        int layer_wake = polling ? -1 : gr_wake_descriptor();
        fd_set ready;
        FD_ZERO(&ready);
        int count = 0;
        add(ready, count, keyboard ? keyboard->descriptor() : -1);
        add(ready, count, mouse_wake);
        add(ready, count, layer_wake);
        add(ready, count, gr_console_descriptor());

        gr_unlock(false);
        int result = select(count, &ready, nullptr, nullptr, timeout);
        gr_lock();

        if (gr_console_switch_pending()) {
            gr_console_switch();
            return false;
        }
        // A thread that gave back the lock with wake: the wait ends,
        // whether the select() saw the byte or a signal cut it short.
        if (!polling && gr_take_wake(result > 0 && layer_wake >= 0 && FD_ISSET(layer_wake, &ready))) return false;
        if (result <= 0) return false;
        if (mouse_wake < 0 || !FD_ISSET(mouse_wake, &ready)) continue;
        uint8_t byte = 0;
        mouse->lock();
        if (read(mouse_wake, &byte, 1) != 1) byte = 0;
        mouse->wakeTaken();
        mouse->unlock();
        if (byte == 0) return false;
    }
}

bool gr_events_pending() {
    if (gr_next_expose(nullptr)) return true;
    GrMouseQueue* mouse = gr_mouse_queue();
    if (mouse && mouse->pending()) return true;
    return gr_keyboard_has_input();
}
