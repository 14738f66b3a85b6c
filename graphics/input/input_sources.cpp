/*
 * Keeps two global pointers for the event wait; a setter swaps one without deleting the old
 * object, so owners uninstall theirs before deleting it.
 */
#include "graphics/input/input_sources.h"

#include "graphics/input/gr_keyboard.h"

namespace {

GrMouseQueue* mouse_queue = nullptr;
GrKeyboard* keyboard = nullptr;

}  // namespace

GrMouseQueue* gr_mouse_queue() { return mouse_queue; }
void gr_set_mouse_queue(GrMouseQueue* queue) { mouse_queue = queue; }
GrKeyboard* gr_keyboard() { return keyboard; }
void gr_set_keyboard(GrKeyboard* k) { keyboard = k; }
bool gr_keyboard_has_input() { return keyboard && keyboard->hasInput(); }
