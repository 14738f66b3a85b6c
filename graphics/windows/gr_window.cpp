// The window tree: links, stacking, mapping, shapes, shadows and the damage
// each change leaves in the valid region.
#include "graphics/windows/gr_window.h"

#include "graphics/contexts/gr_context.h"
#include "graphics/events/gr_event.h"
#include "graphics/screen/screen.h"
#include "graphics/windows/window_tree_testing.h"

#include <cassert>

namespace {

// Screen pixels that are up to date, in screen coordinates; the damage is the screen minus this.
// Changes to the tree subtract from it, and gr_make_expose adds back what it hands out for
// painting.
GrRegion valid_region;
// Calls of visibleRegion so far; the recursion inside visibleFrom is not counted.
uint64_t visible_count = 0;

// The shadow is cast 5 pixels right and down.
constexpr int32_t shadow_offset = 5;

}  // namespace

GrWindow& gr_root_window() {
    // Never destroyed: windows of the toolkit may outlive static destruction.
    static GrWindow* root = new GrWindow();
    return *root;
}

// Takes the size from gr_screen, which must be set before. Setting the corners is enough, since
// visibleFrom uses them rather than the shape for a window without a parent.
void gr_init_root_window() {
    GrWindow& root = gr_root_window();
    root.x1 = root.y1 = 0;
    root.x2 = int32_t(gr_screen.width);
    root.y2 = int32_t(gr_screen.height);
    root.flags |= GrWindow::flag_mapped;
    // A newly opened screen shows nothing yet: all of it is damaged.
    valid_region.setRect(GrRect{});
}

GrRegion& gr_valid_region() { return valid_region; }

// The position is in screen coordinates, not relative to the parent, and a negative size counts as
// 0. The window goes on top of its siblings, and the valid region is left alone until it is
// mapped.
GrWindow::GrWindow(GrWindow* parent_, int32_t x, int32_t y, int32_t width, int32_t height, void* user_)
    : user(user_), x1(x), y1(y), x2(x + (width > 0 ? width : 0)), y2(y + (height > 0 ? height : 0)) {
    shape.setRect(GrRect{x1, y1, x2, y2});
    linkFirst(parent_);
    GrEvent event;
    event.type = gr_event_created;
    event.window = this;
    event.x1 = x1, event.y1 = y1, event.x2 = x2, event.y2 = y2;
    gr_notify(event);
    notifyBounds(gr_event_configured);
}

GrWindow::~GrWindow() {
    assert(!firstChild && "a window's children are destroyed before it");
    GrEvent event;
    event.type = gr_event_destroyed;
    event.window = this;
    gr_notify(event);
    // A pending window has had its area taken out already. This must come before unlink, because
    // the visible region is found by climbing through parent.
    if ((flags & flag_mapped) && !exposurePending()) {
        GrRegion area;
        visibleRegion(area, Children::none_removed, true, shadow != nullptr);
        valid_region.subtract(area);
    }
    unlink();
    delete shadow;
}

void GrWindow::notifyBounds(int32_t type) {
    GrEvent event;
    event.type = type;
    event.window = this;
    event.x1 = x1, event.y1 = y1, event.x2 = x2, event.y2 = y2;
    gr_notify(event);
}

// The first child is the topmost. The window must not be linked anywhere, as its old neighbours
// are not told; a null parent leaves it outside the tree.
void GrWindow::linkFirst(GrWindow* newParent) {
    parent = newParent;
    previousSibling = nullptr;
    nextSibling = nullptr;
    if (!newParent) return;
    nextSibling = newParent->firstChild;
    if (nextSibling)
        nextSibling->previousSibling = this;
    else
        newParent->lastChild = this;
    newParent->firstChild = this;
}

// Each conditional picks the pointer that led to this window: the neighbour's link or, at either
// end, the parent's firstChild or lastChild. A second call does nothing, since parent is null by
// then.
void GrWindow::unlink() {
    if (!parent) return;
    (previousSibling ? previousSibling->nextSibling : parent->firstChild) = nextSibling;
    (nextSibling ? nextSibling->previousSibling : parent->lastChild) = previousSibling;
    parent = previousSibling = nextSibling = nullptr;
}

void GrWindow::map() {
    if (flags & flag_mapped) return;
    // Both flags matter to invalidate: an unmapped window has an empty visible region, and a
    // pending one is skipped.
    flags = (flags | flag_mapped) & ~flag_pending;
    invalidate();
    GrEvent event;
    event.type = gr_event_mapped;
    event.window = this;
    gr_notify(event);
}

void GrWindow::unmap() {
    if (!(flags & flag_mapped)) return;
    // Must come while the window is still mapped, or its visible region would be empty and nothing
    // below would be repainted.
    invalidate();
    flags &= ~(flag_mapped | flag_pending);
    GrEvent event;
    event.type = gr_event_unmapped;
    event.window = this;
    gr_notify(event);
}

// Every window holds screen coordinates, so all descendants shift along. The damage is left to the
// caller.
void GrWindow::moveSubtree(int32_t dx, int32_t dy) {
    x1 += dx, y1 += dy, x2 += dx, y2 += dy;
    shape.offset(dx, dy);
    if (shadow) shadow->offset(dx, dy);
    for (GrWindow* child = firstChild; child; child = child->nextSibling) child->moveSubtree(dx, dy);
}

void GrWindow::move(int32_t x, int32_t y) {
    if (x == x1 && y == y1) return;
    // Damages the old place; the call after the move damages the new one. The first call sets the
    // pending flag, which has to be cleared in between or the second would return at once.
    invalidate();
    moveSubtree(x - x1, y - y1);
    flags &= ~flag_pending;
    invalidate();
    GrRect moved;
    shape.bounds(moved);
    GrEvent event;
    event.type = gr_event_configured;
    event.window = this;
    event.x1 = moved.x1, event.y1 = moved.y1, event.x2 = moved.x2, event.y2 = moved.y2;
    // Only the moved window is notified, not its descendants.
    gr_notify(event);
}

// The shifted shape without the shape itself. A 10 x 10 window at (0, 0) gets (10, 5)-(15, 10) and
// (5, 10)-(15, 15). It has to be made anew when the shape changes.
void GrWindow::makeShadow() {
    if (!shadow) shadow = new GrRegion;
    shadow->assign(shape);
    shadow->offset(shadow_offset, shadow_offset);
    shadow->subtract(shape);
}

void GrWindow::setShape(const GrRegion& region) {
    invalidate();
    shape.assign(region);
    // The region comes relative to the current corner, and the corner then follows the new bounds:
    // in a window at (100, 50), a region starting at (3, 4) moves it to (103, 54). Children stay
    // where they are.
    shape.offset(x1, y1);
    GrRect b;
    shape.bounds(b);
    x1 = b.x1, y1 = b.y1, x2 = b.x2, y2 = b.y2;
    // Before the second invalidate, which counts the shadow as part of the area.
    if (shadow) makeShadow();
    flags &= ~flag_pending;
    invalidate();
    notifyBounds(gr_event_configured);
}

void GrWindow::setShadow(bool on) {
    if (on) {
        if (shadow) return;
        makeShadow();
        // Clearing the pending flag lets invalidate run again, now with the shadow included.
        flags = (flags | flag_shadow) & ~flag_pending;
        invalidate();
    } else {
        if (!shadow) return;
        // While the shadow still exists, so that the pixels it darkened are damaged too.
        invalidate();
        delete shadow;
        shadow = nullptr;
        flags &= ~flag_shadow;
    }
}

void GrWindow::raise() {
    if (!parent || !previousSibling) return;
    GrRegion before, after;
    visibleRegion(before, Children::none_removed, false, true);
    GrWindow* newParent = parent;
    unlink();
    linkFirst(newParent);
    visibleRegion(after, Children::none_removed, false, true);
    // Only what the window newly shows needs painting. With its right half covered by a sibling
    // before, only that half is damaged.
    after.subtract(before);
    valid_region.subtract(after);
}

void GrWindow::lower() {
    if (!parent || !nextSibling) return;
    // Shadows count here too: a shadow this window cast over the windows now
    // above it must go, and theirs must now fall on it.
    GrRegion before, after;
    visibleRegion(before, Children::none_removed, false, true);
    GrWindow* newParent = parent;
    unlink();
    // Linked last: the lowest of its siblings.
    parent = newParent;
    // Read before lastChild is overwritten below.
    previousSibling = newParent->lastChild;
    nextSibling = nullptr;
    (previousSibling ? previousSibling->nextSibling : newParent->firstChild) = this;
    newParent->lastChild = this;
    visibleRegion(after, Children::none_removed, false, true);
    // The reverse of raise: what the window no longer shows has to be painted by those now above
    // it.
    before.subtract(after);
    valid_region.subtract(before);
}

// Changes only the links, with the window on top in its new parent: coordinates stay, nothing is
// damaged and no event is sent.
void GrWindow::reparent(GrWindow* newParent) {
    unlink();
    linkFirst(newParent);
}

// A pending ancestor counts as well, because invalidate takes out an ancestor's area together with
// its children.
bool GrWindow::exposurePending() const {
    for (const GrWindow* w = this; w; w = w->parent) {
        if (w->flags & flag_pending) return true;
    }
    // Asked separately for a window whose chain of parents does not lead to the root.
    return gr_root_window().flags & flag_pending;
}

// The rectangle is relative to the window. Only the window's own pixels are damaged, not its
// children's, and the pending flag stays clear so that further rectangles can be added.
void GrWindow::invalidateRect(const GrRect& rect) {
    if (exposurePending()) return;
    GrRegion area;
    visibleRegion(area, Children::all_removed, true, false);
    area.intersectRect(GrRect{rect.x1 + x1, rect.y1 + y1, rect.x2 + x1, rect.y2 + y1});
    valid_region.subtract(area);
}

// The pending flag makes repeated calls cheap until an expose clears it; force goes ahead
// regardless.
void GrWindow::invalidate(bool force) {
    if (!force && exposurePending()) return;
    GrRegion area;
    visibleRegion(area, Children::none_removed, true, shadow != nullptr);
    valid_region.subtract(area);
    flags |= flag_pending;
}

void GrWindow::visibleRegion(GrRegion& out, Children children, bool fromValid, bool shadows,
                             bool ownShadow) const {
    ++visible_count;
    // Passing firstChild as stop ends the walk at once and keeps the children's pixels; null
    // removes every mapped child. With fromValid only pixels still valid are returned, which is
    // enough for subtracting them from valid_region.
    visibleFrom(out, children == Children::all_removed ? nullptr : firstChild, fromValid, shadows, ownShadow);
}

// The walk over the children stops at stop (not removed); null removes all.
void GrWindow::visibleFrom(GrRegion& out, const GrWindow* stop, bool fromValid, bool shadows,
                           bool ownShadow) const {
    // As the recursion passes through each ancestor, one unmapped window on the way to the root
    // empties the result.
    if (!(flags & flag_mapped)) {
        out.setRect(GrRect{});
        return;
    }
    if (!parent) {
        if (fromValid)
            out.assign(valid_region);
        else
            out.setRect(GrRect{x1, y1, x2, y2});
    } else {
        // With this window as stop, the parent removes only the siblings before it in the list,
        // which lie above it. The same happens at each level up to the root.
        parent->visibleFrom(out, this, fromValid, shadows, shadows);
        if (ownShadow && shadow) {
            GrRegion cast;
            cast.assign(shape);
            cast.unite(*shadow);
            out.intersect(cast);
        } else {
            out.intersect(shape);
        }
    }
    for (const GrWindow* child = firstChild; child && child != stop && out.notEmpty();
         child = child->nextSibling) {
        if (!(child->flags & flag_mapped)) continue;
        out.subtract(child->shape);
        if (shadows && child->shadow) out.subtract(*child->shadow);
    }
}

GrContext* GrWindow::getContext() {
    // Set while a shadow is being painted, so the window draws into the shadow's image instead of
    // onto the screen.
    if (redirect) return redirect;
    // The shadows of the windows above are cut away, but not the window's
    // own: a shaped window's shadow may lie inside its bounds (in a hole),
    // and painting the bounding rectangle of an expose must not cover it.
    GrRegion area;
    visibleRegion(area, Children::all_removed, false, true, false);
    return gr_screen.screen_factory(area, x1, y1);
}

void GrWindow::releaseContext(GrContext* context) {
    // The redirect context belongs to the shadow painter, so a context must be released while
    // redirect is still set.
    if (context && context != redirect) delete context;
}

// Children are not cut out, so drawing goes over them; redirect is not consulted.
GrContext* GrWindow::createInclusiveContext() {
    GrRegion area;
    visibleRegion(area, Children::none_removed, false, false);
    return gr_screen.screen_factory(area, x1, y1);
}

GrWindow* gr_window_at(int32_t x, int32_t y, bool shadows) {
    GrWindow& root = gr_root_window();
    if (x < 0 || x >= root.x2 || y < 0 || y >= root.y2) return nullptr;
    GrWindow* answer = &root;
    GrWindow* candidate = root.firstChild;
    while (candidate) {
        // An unmapped window is never found, not even by its shadow: it
        // shows nothing, and an expose cut to it would repaint nothing.
        bool hit = (candidate->flags & GrWindow::flag_mapped) &&
                   (candidate->shape.contains(x, y) ||
                    (shadows && candidate->shadow && candidate->shadow->contains(x, y)));
        // The first hit is the topmost window there, so its lower siblings are never tried and the
        // search goes on among its children. With shadows, a point in a shadow finds the window
        // that casts it.
        if (hit) {
            answer = candidate;
            candidate = candidate->firstChild;
        } else {
            candidate = candidate->nextSibling;
        }
    }
    return answer;
}

// Detaches the root's children without deleting them; each keeps its own subtree. The root stays
// unmapped until gr_init_root_window runs again.
void gr_window_tree_reset_for_tests() {
    GrWindow& root = gr_root_window();
    while (GrWindow* child = root.firstChild) child->unlink();
    root.flags = 0;
    root.x1 = root.y1 = root.x2 = root.y2 = 0;
    root.user = nullptr;
    valid_region.setRect(GrRect{});
}

uint64_t gr_visible_region_count() { return visible_count; }
