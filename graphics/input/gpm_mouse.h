#pragma once
// The mouse, taken from the GPM daemon's repeater stream. A reader thread
// decodes the packets, accelerates, keeps the pointer on the screen, moves
// the software cursor at once, queues button changes in a ring of 128
// entries (127 usable) and wakes the event wait through a pipe. Motion is
// folded into the pointer position, never queued. Without a daemon the
// programs run without mouse and cursor.
//
// Lock order: the mouse mutex, then the cursor mutex. The reader thread
// never takes the GUI lock.
#include <cstdint>
#include <string>

// Where the daemon is: the control socket probed at open (nothing is sent)
// and the packet stream. "/dev/gpmctl" and "/dev/gpmdata" unless set here
// or by GR_HEADLESS (gpmctl=PATH, gpmdata=PATH). Builds with the device
// fence use no daemon unless one of these names it.
void gr_mouse_set_paths(const std::string& control, const std::string& data);

// Opens the mouse on the open screen and starts it; without a daemon there
// is none, silently.
void gr_mouse_open();
// Stops the reader (joined, never cancelled), closes the stream and takes
// the sprite off. Nothing when there is no mouse.
void gr_mouse_close();
// A pointer event can be taken.
bool gr_mouse_pending();
// Takes one pointer event: a motion when the pointer moved since the last
// one handed out, else the next queued button change, one bit per call.
bool gr_mouse_dequeue(int32_t& bits, int32_t& x, int32_t& y, uint32_t& time);
// The pointer position and the raw button byte of the last button change.
void gr_mouse_state(int32_t& x, int32_t& y, uint32_t& buttons);
void gr_mouse_lock();
void gr_mouse_unlock();

// The pointer position, readable from any thread.
void gr_pointer_position(int32_t& x, int32_t& y);
