#include "graphics/cursor/cursor_bracket.h"

#include "graphics/cursor/cursor_bracket_testing.h"
#include "graphics/cursor/cursor_state.h"
#include "graphics/cursor/gr_cursor.h"
#include "graphics/input/gpm_mouse.h"
#include "graphics/regions/gr_region.h"

namespace {

gr_cursor_bracket_observer* observer = nullptr;

bool meets_sprite(const GrRegion& region, const GrRect& drawn) {
    // One region reused by every bracket: brackets run on the GUI thread.
    static GrRegion cut;
    cut.assign(region);
    cut.intersectRect(drawn);
    return cut.notEmpty();
}

}  // namespace

void gr_cursor_hide(const GrRegion& region) {
    gr_cursor_shared_state& state = gr_cursor_state();
    // The count goes up before the wait, so that a move which gets the
    // mutex first sees it and leaves the sprite alone.
    if (state.hide_count.fetch_add(1) == 0) pthread_mutex_lock(&state.mutex);
    if (observer) observer->hidden(region, state.hide_count.load());
    GrCursor* c = state.current.load();
    // A drawing that does not meet the sprite leaves it on the screen.
    if (state.visible.load() && c && meets_sprite(region, c->drawn)) {
        state.visible = false;
        c->restoreUnder(c->drawn);
    }
}

void gr_cursor_show() {
    gr_cursor_shared_state& state = gr_cursor_state();
    if (observer) observer->shown(state.hide_count.load());
    GrCursor* c = state.current.load();
    if (state.hide_count.load() == 1 && c) {
        int32_t px, py;
        gr_pointer_position(px, py);
        // The pointer moved while the sprite was held still: it follows now.
        if (state.visible.load() && (c->x != px || c->y != py)) {
            state.visible = false;
            c->restoreUnder(c->drawn);
        }
        if (!state.visible.load()) {
            c->x = px;
            c->y = py;
            c->show();
            state.visible = true;
        }
    }
    if (state.hide_count.fetch_sub(1) == 1) pthread_mutex_unlock(&state.mutex);
}

int32_t gr_cursor_hide_count() { return gr_cursor_state().hide_count.load(); }

void gr_cursor_observe(gr_cursor_bracket_observer* o) { observer = o; }

void gr_cursor_set_hide_count_for_tests(int32_t count) { gr_cursor_state().hide_count = count; }

void gr_cursor_mutex_lock() { pthread_mutex_lock(&gr_cursor_state().mutex); }
void gr_cursor_mutex_unlock() { pthread_mutex_unlock(&gr_cursor_state().mutex); }
