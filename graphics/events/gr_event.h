#pragma once
// The one event record of the layer, its type codes, and the notification
// callback through which the window tree tells the toolkit what happened.
#include <cstdint>

class GrWindow;

enum GrEventType : int32_t {
    gr_event_motion = 1,
    gr_event_left_press = 2,
    gr_event_left_release = 4,
    gr_event_right_press = 8,
    gr_event_right_release = 16,
    gr_event_middle_press = 32,
    gr_event_middle_release = 64,
    gr_event_key_press = 256,
    gr_event_key_release = 257,
    gr_event_created = 258,
    gr_event_destroyed = 259,
    gr_event_configured = 260,
    gr_event_mapped = 261,
    gr_event_unmapped = 262,
    gr_event_expose = 263,
};

// The layer writes only the fields that belong to the event's type; the
// others keep what the record held.
struct GrEvent {
    int32_t type = 0;
    GrWindow* window = nullptr;
    // Created and configured: the window's bounds on the screen. Expose: the
    // rectangle to repaint, relative to the window's top-left corner.
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int32_t x = 0, y = 0;       // pointer position on the screen
    uint32_t key = 0;           // keysym of the key itself; 0: the key gave nothing
    uint32_t textCount = 0;     // 0, 1 or 2 character keysyms in text
    uint32_t text[2] = {0, 0};  // the second when a dead key did not combine
    uint32_t repeat = 0;        // a press of a key that is already down
    uint32_t state = 0;         // modifier and lock bits
    uint32_t time = 0;          // always 0 from this layer's sources
};

// The toolkit's handler of window notifications; its result is not looked
// at. It runs on the thread that changes the window, under the GUI lock, and
// must paint an expose before it returns: the drop-shadow painter reads what
// it painted right after the call.
using GrEventCallback = int32_t (*)(const GrEvent& event);

void gr_set_event_callback(GrEventCallback callback);
// Hands the record to the installed callback (nothing when none is).
void gr_notify(const GrEvent& event);
