/*
 * Answers focus, selection and position questions by walking the window tree, down along focused
 * children or up along parents.
 */
#include "diskeditor/sve_window_queries.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXWindow.h"

FXWindow* focus_window(FXApp* app) {
    FXWindow* window = app ? app->getFocusWindow() : NULL;
    while (window && window->getFocus()) window = window->getFocus();
    return window;
}

bool owns_selection(FXWindow* window) {
    if (!window) return false;
    for (FXWindow* w = window->getApp()->getSelectionWindow(); w; w = w->getParent())
        if (w == window) return true;
    return false;
}

void offset_to_ancestor(FXint& x, FXint& y, FXWindow* window, FXWindow* ancestor) {
    // x and y are added to, not set. An ancestor that is not met lets the walk run to the root.
    for (FXWindow* w = window; w && w != ancestor; w = w->getParent()) {
        x += w->getX();
        y += w->getY();
    }
}
