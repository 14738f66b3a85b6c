#pragma once
// The application of a view's window, or none for a window that the class
// factory made and that nothing has loaded into yet.
#include "toolkit/FXApp.h"
#include "toolkit/FXWindow.h"

inline FXApp* appOf(const FXWindow* window) {
    FXApp* app = window->getApp();
    return app == fxInvalidPointer<FXApp>() ? nullptr : app;
}
