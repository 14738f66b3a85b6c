/*
 * Swaps in a new-handler that throws the engine's own error; nested guards must end in reverse
 * order of creation.
 */
#include "resizer/generic/memory_guard.h"

#include "resizer/library/error.h"

namespace resizer {

namespace {
[[noreturn]] void EngineNewHandler() { throw Error(&msg::NotEnoughMemory); }
}  // namespace

OutOfMemoryGuard::OutOfMemoryGuard() : previous_(std::set_new_handler(&EngineNewHandler)) {}

OutOfMemoryGuard::~OutOfMemoryGuard() { std::set_new_handler(previous_); }

}  // namespace resizer
