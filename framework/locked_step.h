#pragma once
// A step that touches windows, run from whichever thread calls the model:
// on the GUI thread as it is, elsewhere under the GUI lock taken the way
// FXQuenmarApp::callLocked takes it (twice, so that a modal loop inside
// keeps the GUI thread out; given back with one wake at the end).
#include "framework/FXQuenmarApp.h"
#include "graphics/screen/screen.h"

#include <pthread.h>

#include <type_traits>
#include <utility>

bool onGuiThread();

template <class Step>
auto lockedStep(Step&& step) {
    using Result = decltype(step());
    if (onGuiThread()) return step();
    struct Call {
        Step* step;
        std::conditional_t<std::is_void_v<Result>, int, Result> result{};
    } call{&step};
    FXQuenmarApp::callLocked(
        NULL,
        [](void* argument) -> FXint {
            Call* c = static_cast<Call*>(argument);
            if constexpr (std::is_void_v<Result>)
                (*c->step)();
            else
                c->result = (*c->step)();
            return 0;
        },
        &call);
    if constexpr (!std::is_void_v<Result>) return call.result;
}
