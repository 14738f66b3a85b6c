#include "graphics/contexts/context_bases.h"

GrScreenContextBase::GrScreenContextBase(const GrRegion& region, int32_t base_x, int32_t base_y) {
    visible.assign(region);
    clip.assign(region);
    baseX = originX = base_x;
    baseY = originY = base_y;
}

void GrScreenContextBase::setStipple(const uint8_t pattern[8], int32_t dx, int32_t dy, uint8_t flag) {
    anchorStipple(pattern, gr_add(originX, dx), gr_add(originY, dy), flag);
}

void GrScreenContextBase::hidePoint(int32_t x, int32_t y) {
    // One region reused for every point: contexts run on the GUI thread only.
    static GrRegion point;
    point.setRect(GrRect{x, y, gr_add(x, 1), gr_add(y, 1)});
    gr_cursor_hide(point);
}
