#include "graphics/input/gr_keyboard.h"

#include "graphics/input/key_layout.h"

GrKeyboard::~GrKeyboard() {
    while (head) {
        GrKeyLayout* next = head->next;
        delete head;
        head = next;
    }
}

void GrKeyboard::appendLayout(GrKeyLayout* layout) {
    layout->previous = tail;
    layout->next = nullptr;
    if (tail)
        tail->next = layout;
    else
        head = layout;
    tail = layout;
    if (!current) current = layout;
}

bool GrKeyboard::open() {
    // Light bits: 4 Caps Lock, 2 Num Lock, 1 Scroll Lock. The locks are taken
    // from the lights and every modifier starts released.
    uint8_t leds = getLeds();
    state = 0;
    if (leds & 4) state |= gr_state_caps_lock;
    if (leds & 2) state |= gr_state_num_lock;
    if (leds & 1) state |= gr_state_scroll_lock;
    setLeds(leds);
    return true;
}
