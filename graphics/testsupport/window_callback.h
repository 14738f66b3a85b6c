#pragma once
// The toolkit's notification callback as the window tree relies on it, for
// tests: every notification is recorded; an expose is painted at once in the
// window's own colour through its context, unless the window's layout is
// pending, which only keeps the rectangle. Windows without a user pointer
// are not painted.
#include "graphics/contexts/gr_context.h"
#include "graphics/events/gr_event.h"
#include "graphics/regions/gr_rect.h"

#include <vector>

namespace grtest {

// What a test hangs on a window as its user pointer.
struct painted_window {
    GrColor colour = 0;
    bool layoutPending = false;
    std::vector<GrRect> damage;  // expose rectangles kept while layout is pending
};

struct notification {
    int32_t type;
    GrWindow* window;
    GrRect bounds;  // the record's x1, y1, x2, y2
    bool painted;   // an expose painted through the redirect context
};

// What the toolkit does with an event the wait or the repaint hands it: the
// same as the callback.
int32_t dispatch(const GrEvent& event);

// Installs the callback and clears the record.
void install_window_callback();
std::vector<notification>& notifications();

}  // namespace grtest
