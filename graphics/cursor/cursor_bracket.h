#pragma once
// The cursor bracket: every screen drawing operation calls gr_cursor_hide
// with the absolute region it is about to write, before its first pixel,
// and gr_cursor_show after its last, on every path. Brackets nest. The hide
// count starts at 1 (the pointer is not shown until the mouse starts); the
// cursor mutex is held from the moment the count goes from 0 to 1 until it
// comes back to 0.
#include <cstdint>

class GrRegion;

void gr_cursor_hide(const GrRegion& region);
void gr_cursor_show();
int32_t gr_cursor_hide_count();

// The cursor mutex itself, for the console switch: held while another
// console owns the display, so that no drawing and no sprite move reaches
// the frame buffer. Never taken by a thread inside a cursor bracket.
void gr_cursor_mutex_lock();
void gr_cursor_mutex_unlock();
