#pragma once
// What tests see of the mouse.
#include <cstdint>

// Puts the pointer somewhere without a packet.
void gr_mouse_set_position_for_tests(int32_t x, int32_t y);
// The read end of the wake pipe, -1 without a mouse.
int gr_mouse_wake_descriptor_for_tests();
// The reader thread runs.
bool gr_mouse_started();
