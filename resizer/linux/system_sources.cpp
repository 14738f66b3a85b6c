/*
 * Supplies the clock, random bytes and local time on Linux through the C library and random_bytes.
 */
#include "resizer/generic/system_sources.h"

#include <ctime>

#include "files/random_bytes.h"

namespace resizer {

std::uint32_t SystemSeconds() { return static_cast<std::uint32_t>(std::time(nullptr)); }

void SystemRandomBytes(void* buffer, std::size_t count) { random_bytes(buffer, count); }

LocalTime LocalTimeOf(std::uint32_t seconds) {
    const std::time_t t = seconds;
    std::tm local{};
    localtime_r(&t, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace resizer
