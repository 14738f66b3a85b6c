#pragma once
#include <cstddef>

// Fills count bytes at buffer with random bytes. The kernel's random device
// is opened on the first call and kept open; when it is missing or a read
// delivers less than asked, the whole buffer comes from the C library's
// generator, seeded once with the time of that first call. Never fails.
// The first call must not run on two threads at once.
void random_bytes(void* buffer, std::size_t count);

namespace random_bytes_testing {
// Forgets the opened device and the seeding, and makes the next call open
// device_path instead of the kernel's random device (nullptr restores it).
void reset(const char* device_path);
}  // namespace random_bytes_testing
