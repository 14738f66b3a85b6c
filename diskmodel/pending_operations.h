#pragma once

// Forgets every queued operation and the current one: their snapshots point
// into disks that are about to go away.
void clear_pending_operations();
