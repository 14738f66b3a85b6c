/*
 * Draws a pointer sprite into the frame buffer and takes it off again by putting back the pixels
 * saved from beneath it. A move goes through moveLocked(), which restores what the sprite
 * uncovers, stores the new position and lets show() save the new background and draw. When the old
 * and new rectangles overlap, moveLocked() leaves their split in overlap and newPieces, and show()
 * builds the result off the screen. Moving, swapping, starting and stopping share
 * gr_cursor_state() and run under its mutex, with the hide count deciding whether anything is
 * drawn.
 */
#include "graphics/cursor/gr_cursor.h"

#include "graphics/contexts/gr_context.h"
#include "graphics/cursor/cursor_state.h"
#include "graphics/images/bitmap.h"
#include "graphics/images/image.h"
#include "graphics/input/gpm_mouse.h"
#include "graphics/screen/screen.h"

#include <algorithm>

namespace {

bool empty(const GrRect& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }

// A rectangle wholly off the screen collapses to an empty one at the edge: on a 640-wide screen
// 650..660 becomes 640..640. The max() steps keep an inverted rectangle from coming out with a
// negative size.
GrRect clamp_to_screen(const GrRect& r) {
    auto w = int32_t(gr_screen.width), h = int32_t(gr_screen.height);
    GrRect c{std::clamp(r.x1, 0, w), std::clamp(r.y1, 0, h), std::clamp(r.x2, 0, w), std::clamp(r.y2, 0, h)};
    c.x2 = std::max(c.x2, c.x1);
    c.y2 = std::max(c.y2, c.y1);
    return c;
}

// The rectangle moved by (-dx, -dy): screen coordinates into the sprite's.
GrRect minus(const GrRect& r, int32_t dx, int32_t dy) { return GrRect{r.x1 - dx, r.y1 - dy, r.x2 - dx, r.y2 - dy}; }

// One axis of two overlapping rectangles of the same size: the range they
// share, the old one's range outside it and the new one's.
struct axis_split {
    int32_t shared1, shared2, old1, old2, new1, new2;
};
// Needs ranges of equal length that overlap. From 10..26 to 14..30 the shared part is 14..26, the
// old rest 10..14 and the new rest 26..30. With no movement on this axis both rests are empty.
axis_split split_axis(int32_t o1, int32_t o2, int32_t n1, int32_t n2) {
    if (n1 <= o1) return {o1, n2, n2, o2, n1, o1};
    return {n1, o2, o1, n1, o2, n2};
}

}  // namespace

// The local static is built on the first call, so it is ready even for a caller running during
// static initialisation.
gr_cursor_shared_state& gr_cursor_state() {
    static gr_cursor_shared_state state;
    return state;
}

// The sprite must not be null, as both working images take their size from it; the mask may be.
// The context is built on composition, which the class therefore declares first.
GrCursor::GrCursor(GrImage* s, GrBitmap* m, int32_t hx, int32_t hy)
    : sprite(s), mask(m), hotX(hx), hotY(hy),
      composition(new GrImage(s->width, s->height, 0)),
      compositionContext(gr_create_image_context(*composition)),
      saveUnder(new GrImage(s->width, s->height, 0)) {}

GrCursor::~GrCursor() {
    gr_cursor_shared_state& state = gr_cursor_state();
    pthread_mutex_lock(&state.mutex);
    GrCursor* self = this;
    // Clears current only if it is this cursor. A failed exchange writes the actual pointer into
    // its first argument, hence the local copy of this.
    state.current.compare_exchange_strong(self, nullptr);
    pthread_mutex_unlock(&state.mutex);
    // The context goes before the image it draws into.
    delete compositionContext;
    delete composition;
    delete saveUnder;
    delete mask;
    delete sprite;
}

int32_t GrCursor::width() const { return sprite->width; }
int32_t GrCursor::height() const { return sprite->height; }

// With x = 2, hotX = 5 and a width of 16, full spans -3..13 and drawn 0..13. The difference of 3
// is the sprite column where drawing starts.
bool GrCursor::place() {
    full = GrRect{x - hotX, y - hotY, x - hotX + width(), y - hotY + height()};
    drawn = clamp_to_screen(full);
    return !empty(drawn);
}

// The save-under is addressed from full's corner, so this has to run before place() moves full to
// a new position.
void GrCursor::restoreUnder(const GrRect& rect) {
    if (empty(rect)) return;
    gr_screen.screen_context->putImageDirect(rect, *saveUnder, rect.x1 - full.x1, rect.y1 - full.y1);
}

void GrCursor::show() {
    if (!place()) {
        overlap = GrRect{};
        return;
    }
    GrContext& screen = *gr_screen.screen_context;
    int32_t sx = drawn.x1 - full.x1, sy = drawn.y1 - full.y1;
    if (empty(overlap)) {
        // Read before drawing, or the save-under would hold the sprite's own pixels.
        screen.getImageDirect(drawn, *saveUnder, sx, sy);
        draw(screen, drawn, sx, sy);
        return;
    }
    // The overlap is already under the sprite's save-under: only the newly
    // covered strips are read from the screen.
    for (const GrRect& piece : newPieces)
        if (!empty(piece)) screen.getImageDirect(piece, *composition, piece.x1 - full.x1, piece.y1 - full.y1);
    // place() has already moved full, so the old corner comes from the previous pointer position.
    // Moving a 16-wide sprite from 10 to 14, the overlap 14..26 is taken from save-under column 4
    // and lands in composition column 0; the new strip 26..30 went to column 12.
    int32_t oldX = previousX - hotX, oldY = previousY - hotY;
    compositionContext->putImageDirect(minus(overlap, full.x1, full.y1), *saveUnder, overlap.x1 - oldX,
                                       overlap.y1 - oldY);
    GrRect whole{0, 0, width(), height()};
    // At this point composition holds the complete new background without the sprite. It must be
    // copied after the old save-under was used above and before draw() covers it.
    compositionContext->getImageDirect(whole, *saveUnder, 0, 0);
    draw(*compositionContext, whole, 0, 0);
    screen.putImageDirect(drawn, *composition, sx, sy);
    // Cleared so that a later show() without a move takes the plain path.
    overlap = GrRect{};
}

// While the count is not 0 the move is dropped: x and y keep their old values.
void GrCursor::move(int32_t nx, int32_t ny) {
    gr_cursor_shared_state& state = gr_cursor_state();
    pthread_mutex_lock(&state.mutex);
    // A bracket that is waiting or open draws the sprite at the pointer
    // when it ends.
    if (state.hide_count.load() == 0) moveLocked(nx, ny);
    pthread_mutex_unlock(&state.mutex);
}

void GrCursor::moveLocked(int32_t nx, int32_t ny) {
    previousX = x;
    previousY = y;
    GrRect o = full;
    GrRect n{nx - hotX, ny - hotY, nx - hotX + width(), ny - hotY + height()};
    // Both rectangles have the same size, so they overlap when the corners are less than a width
    // and a height apart; merely touching does not count. The planar format takes the plain path
    // of restoring and drawing afresh.
    bool overlapping = gr_screen.format != gr_pixel_format::planar4 && n.x1 < o.x2 &&
                       n.x1 > o.x1 - width() && n.y1 < o.y2 && n.y1 > o.y1 - height();
    if (!overlapping) {
        restoreUnder(drawn);
        x = nx;
        y = ny;
        show();
        return;
    }
    // The side pieces lie beside the overlap rows, the full-width pieces
    // above or below them.
    axis_split cols = split_axis(o.x1, o.x2, n.x1, n.x2), rows = split_axis(o.y1, o.y2, n.y1, n.y2);
    GrRect oldSide{cols.old1, rows.shared1, cols.old2, rows.shared2};
    GrRect newSide{cols.new1, rows.shared1, cols.new2, rows.shared2};
    GrRect oldBand{o.x1, rows.old1, o.x2, rows.old2}, newBand{n.x1, rows.new1, n.x2, rows.new2};
    overlap = clamp_to_screen(GrRect{cols.shared1, rows.shared1, cols.shared2, rows.shared2});
    oldPieces[0] = clamp_to_screen(oldSide);
    oldPieces[1] = clamp_to_screen(oldBand);
    newPieces[0] = clamp_to_screen(newSide);
    newPieces[1] = clamp_to_screen(newBand);
    // Restored while full and the save-under still belong to the old position; show() replaces
    // both. The old sprite stays in the overlap until the composed block covers it.
    restoreUnder(oldPieces[0]);
    restoreUnder(oldPieces[1]);
    x = nx;
    y = ny;
    show();
}

void GrMaskedCursor::draw(GrContext& target, const GrRect& rect, int32_t sx, int32_t sy) {
    target.putImageMaskedDirect(rect, *sprite, *mask, sx, sy);
}

void GrAlphaCursor::draw(GrContext& target, const GrRect& rect, int32_t sx, int32_t sy) {
    // The leading 1 blends over what the target already holds, so the background has to be there
    // before draw() is called.
    GrBlendParams through_alpha{1, 0, 0, 0};
    target.putImageBlendedDirect(rect, sprite, sx, sy, through_alpha);
}

GrCursor* gr_create_cursor(GrImage* sprite, GrBitmap* mask, int32_t hotX, int32_t hotY) {
    // A missing mask decides before the depth does, so an alpha cursor is made on a planar screen
    // as well.
    if (!mask) return new GrAlphaCursor(sprite, hotX, hotY);
    if (gr_screen.depth < 5) return new GrMaskedCursor4(sprite, mask, hotX, hotY);
    return new GrMaskedCursor(sprite, mask, hotX, hotY);
}

GrCursor* gr_current_cursor() { return gr_cursor_state().current.load(); }

void gr_set_cursor(GrCursor* cursor) {
    gr_cursor_shared_state& state = gr_cursor_state();
    pthread_mutex_lock(&state.mutex);
    GrCursor* old = state.current.load();
    // Setting the current cursor again changes nothing. A replaced cursor is not deleted here.
    if (cursor == old) {
        pthread_mutex_unlock(&state.mutex);
        return;
    }
    int32_t px = old ? old->x : int32_t(gr_screen.width / 2);
    int32_t py = old ? old->y : int32_t(gr_screen.height / 2);
    // A result of 1 means the count was 0 and the sprite may be drawn. From the initial 1 it
    // becomes 2, only the position is stored, and the decrement at the end brings back 1.
    if (++state.hide_count == 1) {
        // The sprite is on the screen: swap it in place.
        if (old) old->restoreUnder(old->drawn);
        state.current = cursor;
        if (cursor) {
            cursor->x = px;
            cursor->y = py;
            // Forces the plain path in show(): this cursor's save-under knows nothing of the
            // screen here.
            cursor->overlap = GrRect{};
            cursor->show();
        }
        state.visible = true;
    } else {
        // Hidden: drawn when the count comes back to 0.
        state.current = cursor;
        if (cursor) {
            cursor->x = px;
            cursor->y = py;
        }
    }
    --state.hide_count;
    pthread_mutex_unlock(&state.mutex);
}

void gr_cursor_move_current(int32_t x, int32_t y) {
    gr_cursor_shared_state& state = gr_cursor_state();
    pthread_mutex_lock(&state.mutex);
    GrCursor* c = state.current.load();
    // Calls moveLocked(), as move() would lock the non-recursive mutex a second time. Loading
    // current under the mutex keeps the destructor from freeing the cursor in between.
    if (c && state.hide_count.load() == 0) c->moveLocked(x, y);
    pthread_mutex_unlock(&state.mutex);
}

void gr_cursor_pointer_start() {
    gr_cursor_shared_state& state = gr_cursor_state();
    pthread_mutex_lock(&state.mutex);
    // If other hides are still counted, nothing is drawn here and visible is left as it was.
    if (--state.hide_count == 0) {
        if (GrCursor* c = state.current.load()) {
            gr_pointer_position(c->x, c->y);
            c->overlap = GrRect{};
            c->show();
        }
        state.visible = true;
    }
    pthread_mutex_unlock(&state.mutex);
}

void gr_cursor_pointer_stop() {
    gr_cursor_shared_state& state = gr_cursor_state();
    pthread_mutex_lock(&state.mutex);
    GrCursor* c = state.current.load();
    // The exchange lets a repeated stop skip the restore, but the count rises on every call, so
    // each stop needs its own start.
    if (state.visible.exchange(false) && c) c->restoreUnder(c->drawn);
    ++state.hide_count;
    pthread_mutex_unlock(&state.mutex);
}
