#pragma once
// Days since 1970-01-01 and the proleptic Gregorian calendar.

#include <cstdint>

namespace ntnative {

struct civil_date {
    std::int64_t year;
    unsigned month;  // 1-12
    unsigned day;    // 1-31
};

civil_date civil_from_days(std::int64_t days);
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

// "YYYY-MM-DDTHH:MM:SS" with an optional "Z": seconds since 1970 (UTC).
bool parse_iso_time(const char* text, std::int64_t& seconds);

}  // namespace ntnative
