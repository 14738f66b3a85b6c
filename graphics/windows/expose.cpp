// Damage into expose events, and the drop shadows the layer paints itself.
#include "graphics/contexts/gr_context.h"
#include "graphics/events/gr_event.h"
#include "graphics/images/image.h"
#include "graphics/screen/screen.h"
#include "graphics/windows/gr_window.h"

namespace {

constexpr int32_t shadow_offset = 5;
// Black at this alpha over what lies below: each channel keeps 215/256.
constexpr uint8_t shadow_alpha = 40;

GrRect screen_rect() { return GrRect{0, 0, int32_t(gr_screen.width), int32_t(gr_screen.height)}; }

// Clears the pending flag through w's subtree, descending only through
// windows that have it.
void clear_pending_down(GrWindow* w) {
    w->flags &= ~GrWindow::flag_pending;
    for (GrWindow* child = w->firstChild; child; child = child->nextSibling) {
        if (child->flags & GrWindow::flag_pending) clear_pending_down(child);
    }
}

}  // namespace

bool gr_next_expose(GrEvent* event) {
    if (!gr_console_active()) return false;
    GrRegion damage;
    damage.setRect(screen_rect());
    damage.subtract(gr_valid_region());
    if (!damage.notEmpty()) {
        gr_valid_region().setRect(screen_rect());
        return false;
    }
    if (!event) return true;
    gr_make_expose(damage, *event, true);
    return true;
}

void gr_make_expose(GrRegion& damage, GrEvent& event, bool shadows) {
    int32_t x, y;
    damage.firstPoint(x, y);
    GrWindow* w = gr_window_at(x, y, shadows);
    GrRegion visible;
    w->visibleRegion(visible, GrWindow::Children::all_removed, false, shadows);
    damage.intersect(visible);

    w->flags &= ~GrWindow::flag_pending;
    for (GrWindow* a = w->parent; a; a = a->parent) {
        for (GrWindow* child = a->firstChild; child; child = child->nextSibling) {
            if (child->flags & GrWindow::flag_pending) clear_pending_down(child);
        }
        a->flags &= ~GrWindow::flag_pending;
    }

    // Only the screen's own pass counts shadows; the shadow painter's
    // events mark nothing valid and paint no further shadows.
    if (shadows) {
        gr_valid_region().unite(damage);
        if (w->shadow) {
            GrRegion shaded;
            shaded.assign(damage);
            shaded.intersect(*w->shadow);
            w->paintShadow(shaded);
            damage.subtract(*w->shadow);
        }
    }

    GrRect b;
    damage.bounds(b);
    event.type = gr_event_expose;
    event.window = w;
    event.x1 = b.x1 - w->x1;
    event.y1 = b.y1 - w->y1;
    event.x2 = b.x2 - w->x1;
    event.y2 = b.y2 - w->y1;
}

void GrWindow::paintShadow(GrRegion& damaged) {
    // A rectangular window's shadow is two strips; what remains belongs to
    // a shaped window and goes by its bounds.
    const GrRect strips[2] = {
        {x2, y1 + shadow_offset, x2 + shadow_offset, y2},
        {x1 + shadow_offset, y2, x2 + shadow_offset, y2 + shadow_offset},
    };
    for (const GrRect& strip : strips) {
        GrRegion part;
        part.assign(damaged);
        part.intersectRect(strip);
        gr_paint_shadow_area(strip, part);
        damaged.subtractRect(strip);
    }
    GrRect rest;
    damaged.bounds(rest);
    gr_paint_shadow_area(rest, damaged);
}

void gr_paint_shadow_area(const GrRect& rect, const GrRegion& region) {
    if (!region.notEmpty()) return;
    GrImage image(rect.x2 - rect.x1, rect.y2 - rect.y1, 0);
    if (!image.pixels) return;
    auto* context = static_cast<GrContextI*>(gr_screen.image_factory(image));

    // Each window under the area paints its part into the image, through
    // its own context (the redirect), at once.
    GrRegion todo, part;
    todo.assign(region);
    while (todo.notEmpty()) {
        part.assign(todo);
        GrEvent event;
        gr_make_expose(part, event, false);
        GrWindow* below = event.window;
        part.offset(-below->x1, -below->y1);
        context->setBaseOrigin(below->x1 - rect.x1, below->y1 - rect.y1);
        context->setVisibleRegion(part);
        below->redirect = context;
        gr_notify(event);
        below->redirect = nullptr;
        part.offset(below->x1, below->y1);
        todo.subtract(part);
    }

    context->setBaseOrigin(-rect.x1, -rect.y1);
    context->setVisibleRegion(region);
    context->setForeground(0);
    GrRegion whole;
    whole.setRect(rect);
    context->blendRegion(whole, shadow_alpha);

    GrContext* screen = gr_screen.screen_context;
    screen->setClipRegion(region);
    screen->putImage(rect, image, 0, 0);
    screen->resetClip();
    delete context;
}
