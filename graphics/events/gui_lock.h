#pragma once
// The GUI lock: one recursive mutex that guards every window, region of the
// window tree and drawing context. The GUI thread holds it at all times
// except while the event wait sleeps; other threads take it around their
// work on windows and wake the GUI thread as they give it back.

void gr_lock();
// Releases one level. With wake, the GUI thread's event wait is ended first:
// a byte in the layer's wake pipe (at most one pending), which a wait that
// has not yet begun to sleep sees as well, and SIGUSR1 to the GUI thread.
void gr_unlock(bool wake);

// The SIGUSR1 handler; the signal only ends a sleeping select().
void gr_wake_signal(int signal_number);
