#include "tools/viewdemo/demo_views.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXShell.h"

// One row per view, drawn in this order, each saved as NAME.png.
const demo_view demo_views[] = {
    {"map", build_map_view, describe_map_view, finish_map_view},
    {"colors", build_colour_view, describe_colour_view, nullptr},
};
const std::size_t demo_view_count = sizeof(demo_views) / sizeof(demo_views[0]);

void demo_scene::place(FXWindow* w) const {
    w->enable();
    w->create();
    w->show();
    shell->recalc();
    settle(*app);
    w->position(0, 0, shell->getWidth(), shell->getHeight());
    w->layout();
    settle(*app);
}

void demo_scene::list(const char* what, int kind, const FXWindow* window, int x, int y, int w, int h,
                      FXColor colour, const std::string& flags) const {
    // Window coordinates to the screen's: the shell sits at the origin.
    for (const FXWindow* p = window; p && p != shell; p = p->getParent()) {
        x += p->getX();
        y += p->getY();
    }
    std::fprintf(listing, "%s %s %d %d %d %d %d 0x%06x %s\n", view.c_str(), what, kind, x, y, w, h,
                 unsigned(colour & 0xffffffu), flags.empty() ? "-" : flags.c_str());
}
