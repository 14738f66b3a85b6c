#pragma once
// The toolkit's one stream of events: repaints first, then the pointer,
// then keys.
#include <sys/time.h>

struct GrEvent;

// Run by the GUI thread holding the GUI lock exactly once; the lock is given
// up only while the wait sleeps. True when the record holds a new event;
// false when the time-out ran out or the wait was woken (gr_unlock with wake,
// a signal, an empty wake byte). A zero time-out polls; null waits without
// one. The time-out record is shared by every sleep of one call and is left
// holding the time that remains.
bool gr_wait_event(GrEvent& event, timeval* timeout);

// Something is there to be taken: damage, a pointer event or key input.
// With no damage the valid region becomes the whole screen again.
bool gr_events_pending();
