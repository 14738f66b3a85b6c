#pragma once
// The application's event record, handed as the data of every input message
// and of SEL_TIMEOUT and SEL_CHORE. One record is reused: a handler sees the
// last values of the fields its kind of event does not set.
#include "toolkit/FXWString.h"
#include "toolkit/fxdefs.h"

// Bits of FXEvent::state beyond the modifiers of fxdefs.h.
enum : FXuint {
    CAPSLOCKMASK = 0x2,
    ALTGRMASK = 0x10,
    NUMLOCKMASK = 0x20,
    SCROLLLOCKMASK = 0x40,
    LEFTBUTTONMASK = 0x80,
    MIDDLEBUTTONMASK = 0x100,
    RIGHTBUTTONMASK = 0x200,
    // A Shift, Control or Alt key that follows directly on a key press.
    MODIFIERONLYMASK = 0x800,
};

struct FXEvent {
    FXuint type = 0;
    FXuint time = 0;
    FXint win_x = 0, win_y = 0;
    FXint root_x = 0, root_y = 0;
    FXuint state = 0;
    FXint code = 0;
    FXWString text;
    FXint last_x = 0, last_y = 0;
    FXint click_x = 0, click_y = 0;
    FXuint click_time = 0;
    FXint click_button = 0;
    FXint click_count = 0;
    FXbool moved = 0;
    struct {
        FXshort x = 0, y = 0, w = 0, h = 0;
    } rect;
    FXuint target = 0;
};
