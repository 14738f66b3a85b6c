/*
 * Records each notification in one list shared by the whole process and paints exposes in the
 * colour found through the window's user pointer. install_window_callback empties the list;
 * dispatch can also be called directly with an event from gr_next_expose.
 */
#include "graphics/testsupport/window_callback.h"

#include "graphics/regions/gr_region.h"
#include "graphics/windows/gr_window.h"

namespace grtest {

namespace {

std::vector<notification> recorded;

}  // namespace

int32_t dispatch(const GrEvent& event) {
    recorded.push_back({event.type, event.window, GrRect{event.x1, event.y1, event.x2, event.y2}, false});
    if (event.type != gr_event_expose || !event.window || !event.window->user) return 0;
    auto* w = static_cast<painted_window*>(event.window->user);
    GrRect r{event.x1, event.y1, event.x2, event.y2};
    if (w->layoutPending) {
        w->damage.push_back(r);
        return 0;
    }
    // Stays false for an ordinary expose: redirect is set only while gr_paint_shadow_area collects
    // what lies under a shadow.
    recorded.back().painted = event.window->redirect != nullptr;
    GrContext* context = event.window->getContext();
    GrRegion area;
    area.setRect(r);
    context->setForeground(w->colour);
    context->fillRegion(area);
    event.window->releaseContext(context);
    return 0;
}

void install_window_callback() {
    recorded.clear();
    gr_set_event_callback(dispatch);
}

std::vector<notification>& notifications() { return recorded; }

}  // namespace grtest
