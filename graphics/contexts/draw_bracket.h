#pragma once
// The cursor bracket of one screen drawing operation, closed on every way
// out (a region operation may throw std::bad_alloc). Planar screens select
// write mode 2 right after the bracket is taken. Image contexts take none.
#include "graphics/cursor/cursor_bracket.h"
#include "graphics/regions/gr_region.h"

template <class Ctx>
class GrDrawBracket {
public:
    explicit GrDrawBracket(const GrRegion& area) {
        if constexpr (Ctx::is_screen) {
            gr_cursor_hide(area);
            if constexpr (Ctx::is_planar) Ctx::selectWriteMode2();
        }
    }
    ~GrDrawBracket() {
        if constexpr (Ctx::is_screen) gr_cursor_show();
    }
    GrDrawBracket(const GrDrawBracket&) = delete;
    GrDrawBracket& operator=(const GrDrawBracket&) = delete;
};
