/*
 * Supplies the same three services on NT through the native time and random routines.
 */
#include "resizer/generic/system_sources.h"

#include "platform/nt/native_time.h"

namespace resizer {

std::uint32_t SystemSeconds() { return native_time(nullptr); }

void SystemRandomBytes(void* buffer, std::size_t count) { fill_random_bytes(buffer, count); }

LocalTime LocalTimeOf(std::uint32_t seconds) {
    const native_tm* local = native_localtime(seconds);
    // The offsets turn a tm_year of 124 and tm_mon of 0 into 2024 and 1.
    return LocalTime{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                     local->tm_hour,        local->tm_min,     local->tm_sec};
}

}  // namespace resizer
