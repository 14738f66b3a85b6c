#pragma once
// What the event wait and the screen need of the GUI lock beyond gr_lock and
// gr_unlock.

// Levels the lock is held; read it only while holding the lock.
int gr_gui_lock_depth();
// The read end of the layer's wake pipe (made on first use).
int gr_wake_descriptor();
// Under the GUI lock: when a wake is pending (or the pipe was seen
// readable), empties the pipe, clears the pending mark and answers true.
bool gr_take_wake(bool readable = false);
// Destroys and re-creates the lock when no thread holds it, so that a later
// open starts with a fresh one.
void gr_gui_lock_renew_if_free();
// For tests only: releases every level the calling thread holds and
// forgets a pending wake.
void gr_gui_lock_reset_for_tests();
