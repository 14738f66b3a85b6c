/*
 * Converts between day counts from 1970-01-01 and Gregorian calendar dates, and turns an ISO time
 * text into seconds from the same day. Both conversions let the year start in March and undo each
 * other for valid dates; the parser builds on days_from_civil.
 */
#include "platform/ntnative/civil_time.h"

#include <cstdio>
#include <cstring>

namespace ntnative {

// Counting in 400-year eras from 0000-03-01 puts the leap day at the end of
// each year of the era.
civil_date civil_from_days(std::int64_t days) {
    std::int64_t z = days + 719468;
    // Division cuts towards zero, so a negative z is lowered first: z = -1 gives era -1 and day
    // 146096 of it, not era 0.
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t day_of_era = z - era * 146097;
    std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // For 1970-01-01 day_of_year is 306: (5 * 306 + 2) / 153 = 10, which is January, and the day
    // becomes 306 - 306 + 1 = 1.
    std::int64_t shifted_month = (5 * day_of_year + 2) / 153;  // 0 = March
    unsigned day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    unsigned month = static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t year_of_era = year - era * 400;
    std::int64_t shifted_month = month > 2 ? month - 3 : month + 9;
    std::int64_t day_of_year = (153 * shifted_month + 2) / 5 + day - 1;
    std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

bool parse_iso_time(const char* text, std::int64_t& seconds) {
    int year, month, day, hour, minute, second, used = 0;
    if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &used) !=
        6)
        return false;
    const char* rest = text + used;
    // Only the end of the text or a single Z may follow; seconds is written only on success.
    if (std::strcmp(rest, "") != 0 && std::strcmp(rest, "Z") != 0) return false;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59 ||
        hour < 0 || minute < 0 || second < 0)
        return false;
    seconds = days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
              hour * 3600 + minute * 60 + second;
    return true;
}

}  // namespace ntnative
