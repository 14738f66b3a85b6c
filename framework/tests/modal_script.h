#pragma once
// Acts on the window of a modal loop once the loop runs: a timer that
// waits for the loop's window, calls the action with it, and cancels a
// dialog the action left up, so that a failing test ends.
#include "toolkit/FXApp.h"
#include "toolkit/FXObject.h"

#include <functional>

class FXWindow;

class ModalScript : public FXObject {
    FXDECLARE(ModalScript)
public:
    std::function<void(FXWindow*)> action;
    FXApp* app = nullptr;
    bool missed = false;
    FXTimer* timer = nullptr;

    ModalScript() = default;
    ModalScript(FXApp* a, std::function<void(FXWindow*)> act) : action(std::move(act)), app(a) {}
    // Arms the timer; the action runs in the next modal loop.
    void arm() { timer = app->addTimeout(5, this, 1); }
    // Takes back a timer that has not fired.
    void disarm() { timer = app->removeTimeout(timer); }
    FXint onTimeout(FXObject*, FXSelector, void*);
};
