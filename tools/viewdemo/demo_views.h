#pragma once
// The views viewdemo draws: each is made by one function on an empty shell
// that covers the screen, over the disk browser of the run, and tells where
// its cells went. A new view is one more function and one more row in the
// table of demo_views.cpp.
#include <cstdio>
#include <string>

#include "toolkit/fxdefs.h"

class FXApp;
class FXShell;
class FXQDaBrowser;
class FXWindow;

struct demo_scene {
    FXApp* app = nullptr;
    FXShell* shell = nullptr;      // the whole screen, created and shown
    FXQDaBrowser* browser = nullptr;
    std::FILE* listing = nullptr;  // where the cells are listed
    std::string view;              // the view's name, first on every listed line
    void (*settle)(FXApp& app) = nullptr;  // runs the loop until nothing is left to do

    // Brings up a window made on the shell over the whole screen, laid out
    // and drawn.
    void place(FXWindow* w) const;

    // Called by a view once it is laid out and drawn: one line
    // "VIEW WHAT KIND X Y W H 0xRRGGBB FLAGS" per cell, X and Y on the
    // screen, FLAGS a dash or letters ('s' selected, 'c' cursor).
    void list(const char* what, int kind, const FXWindow* window, int x, int y, int w, int h, FXColor colour,
              const std::string& flags) const;
};

struct demo_view {
    const char* name;
    // Builds the view on scene.shell and places its window; describe runs
    // once it is drawn.
    void (*build)(demo_scene& scene);
    void (*describe)(const demo_scene& scene);
    // Whatever the view changed of the browser or process-wide state, put
    // back before the next view; may be empty.
    void (*finish)(demo_scene& scene);
};

extern const demo_view demo_views[];
extern const std::size_t demo_view_count;

// The views of the disk map (map_views.cpp).
void build_map_view(demo_scene& scene);
void describe_map_view(const demo_scene& scene);
void finish_map_view(demo_scene& scene);
void build_colour_view(demo_scene& scene);
void describe_colour_view(const demo_scene& scene);
