#pragma once
// State of the software cursor shared by the cursor bracket, the cursor
// classes and the mouse thread. The hide count, the visible flag and the
// current cursor are read by the mouse thread before it has the cursor
// mutex, so they are atomics; everything else of a cursor is touched only
// under the cursor mutex.
#include <atomic>
#include <cstdint>
#include <pthread.h>

class GrCursor;

struct gr_cursor_shared_state {
    // The reasons the sprite must stay off the screen: 1 at start for the
    // pointer not being shown yet, plus one per open bracket.
    std::atomic<int32_t> hide_count{1};
    // The current cursor's sprite is on the screen.
    std::atomic<bool> visible{false};
    std::atomic<GrCursor*> current{nullptr};
    // Plain, not recursive: held from the moment the hide count goes from 0
    // to 1 until it comes back to 0, by every move and cursor switch, and by
    // the console-switch handler while the console is away.
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
};

gr_cursor_shared_state& gr_cursor_state();
