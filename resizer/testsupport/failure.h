#pragma once
#include <functional>

#include "resizer/library/error.h"

namespace resizer::testing {

// The message of the engine error a call throws, or null when it returns.
inline const EngineMessage* FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return nullptr;
}

}  // namespace resizer::testing
