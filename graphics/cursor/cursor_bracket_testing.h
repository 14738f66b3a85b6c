#pragma once
// What tests see of the cursor bracket.
#include <cstdint>

class GrRegion;

// Called on every gr_cursor_hide with the region and the hide count after
// it, and on every gr_cursor_show with the count before it.
struct gr_cursor_bracket_observer {
    virtual ~gr_cursor_bracket_observer() = default;
    virtual void hidden(const GrRegion& region, int32_t depth) = 0;
    virtual void shown(int32_t depth) = 0;
};
// nullptr stops observing.
void gr_cursor_observe(gr_cursor_bracket_observer* observer);
void gr_cursor_set_hide_count_for_tests(int32_t count);
