#pragma once
// Memory of the snapshot client's objects and shared buffers. Every
// allocation of the client goes through here, so that running out of memory
// is one answer (null) on every road.

#include <cstddef>

namespace snapshot {

void* kmemory_allocate(std::size_t size);
void kmemory_free(void* memory);

// For tests: the allocation after the next `successes` ones fails once.
void kmemory_fail_after(unsigned successes);

}  // namespace snapshot
