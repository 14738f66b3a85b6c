#pragma once
#include <new>

namespace resizer {

// While it lives, a failed allocation throws resizer::Error "Not enough
// memory" instead of std::bad_alloc; the previous new-handler is put back
// when it goes (the handler is process-wide).
class OutOfMemoryGuard {
public:
    OutOfMemoryGuard();
    ~OutOfMemoryGuard();
    OutOfMemoryGuard(const OutOfMemoryGuard&) = delete;
    OutOfMemoryGuard& operator=(const OutOfMemoryGuard&) = delete;

private:
    std::new_handler previous_;
};

}  // namespace resizer
