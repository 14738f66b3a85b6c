#include "platform/nt/snapshot/kmemory.h"

#include <new>

namespace snapshot {

namespace {
// How many allocations succeed before one fails; negative: none fails.
long failure_countdown = -1;
}  // namespace

void* kmemory_allocate(std::size_t size) {
    if (failure_countdown == 0) {
        failure_countdown = -1;
        return nullptr;
    }
    if (failure_countdown > 0) --failure_countdown;
    return ::operator new(size == 0 ? 1 : size, std::nothrow);
}

void kmemory_free(void* memory) { ::operator delete(memory); }

void kmemory_fail_after(unsigned successes) { failure_countdown = static_cast<long>(successes); }

}  // namespace snapshot
