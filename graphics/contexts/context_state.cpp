/*
 * Converts clip regions between origin-relative and absolute coordinates, and rotates the stipple
 * to its anchor.
 */
#include "graphics/contexts/context_state.h"

void GrContextState::clipTo(const GrRegion& region) {
    clip.assign(region);
    clip.offset(originX, originY);
    // The visible region is absolute, so this cut must follow the offset.
    clip.intersect(visible);
}

void GrContextState::clipOut(GrRegion& out) const {
    out.assign(clip);
    out.offset(gr_sub(0, originX), gr_sub(0, originY));
}

void GrContextState::clipBounds(GrRect& out) const {
    // An empty clip bounds to (0, 0, 0, 0), which becomes minus the origin.
    clip.bounds(out);
    out = GrRect{gr_sub(out.x1, originX), gr_sub(out.y1, originY), gr_sub(out.x2, originX),
                 gr_sub(out.y2, originY)};
}

void GrContextState::anchorStipple(const uint8_t pattern[8], int32_t ax, int32_t ay, uint8_t flag) {
    unsigned turn = unsigned(ax) & 7;
    for (unsigned r = 0; r < 8; ++r) {
        // With ay = 2, row 2 takes pattern[0] and row 0 wraps round to pattern[6].
        unsigned row = pattern[(r - unsigned(ay)) & 7];
        // Turn 3 moves bit 0 to bit 3; turn 0 makes both shifts 0 and keeps the row.
        stipple[r] = uint8_t((row << turn) | (row >> ((8 - turn) & 7)));
    }
    transparent = flag;
}
