#pragma once
#include <cstddef>
#include <cstdint>

namespace resizer {

// What the engine takes from the running system: the time, random bytes and
// the local time. Each build of the engine (Linux, NT) defines them for its
// system.

// Seconds since 1970-01-01 UTC.
std::uint32_t SystemSeconds();
// Fills count bytes with bytes of the system's random source. Never fails.
void SystemRandomBytes(void* buffer, std::size_t count);

struct LocalTime {
    int year;    // e.g. 2026
    int month;   // 1-12
    int day;     // 1-31
    int hour;    // 0-23
    int minute;  // 0-59
    int second;  // 0-59
};
// The moment `seconds` since 1970 as the system's local time.
LocalTime LocalTimeOf(std::uint32_t seconds);

}  // namespace resizer
