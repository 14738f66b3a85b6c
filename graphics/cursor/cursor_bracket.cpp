#include "graphics/cursor/cursor_bracket.h"

#include "graphics/cursor/cursor_bracket_testing.h"

#include <pthread.h>

namespace {

// The reasons the sprite must stay off the screen; the initial 1 stands
// for the pointer not being shown yet.
int32_t hide_count = 1;
pthread_mutex_t cursor_mutex = PTHREAD_MUTEX_INITIALIZER;
gr_cursor_bracket_observer* observer = nullptr;

}  // namespace

void gr_cursor_hide(const GrRegion& region) {
    // The count goes up before the wait, so that a move which gets the
    // mutex first sees it and leaves the sprite alone.
    if (hide_count++ == 0) pthread_mutex_lock(&cursor_mutex);
    if (observer) observer->hidden(region, hide_count);
}

void gr_cursor_show() {
    if (observer) observer->shown(hide_count);
    if (--hide_count == 0) pthread_mutex_unlock(&cursor_mutex);
}

int32_t gr_cursor_hide_count() { return hide_count; }

void gr_cursor_observe(gr_cursor_bracket_observer* o) { observer = o; }

void gr_cursor_set_hide_count_for_tests(int32_t count) { hide_count = count; }

void gr_cursor_mutex_lock() { pthread_mutex_lock(&cursor_mutex); }
void gr_cursor_mutex_unlock() { pthread_mutex_unlock(&cursor_mutex); }
