// The system clock (real or fixed), time conversions and random numbers.

#include "platform/ntnative/civil_time.h"
#include "platform/ntnative/state.h"

#include <ctime>

using namespace ntnative;

namespace {
constexpr std::int64_t ticks_per_second = 10000000;  // 100 ns units
// The 369 years from 1601 to 1970 hold 89 leap days: 369 * 365 + 89 = 134774.
constexpr std::int64_t days_1601_to_1970 = 134774;
constexpr std::int64_t ticks_1601_to_1970 = days_1601_to_1970 * 86400 * ticks_per_second;
}  // namespace

extern "C" {

NTSTATUS NTAPI ZwQuerySystemTime(LARGE_INTEGER* time) {
    if (!enter("ZwQuerySystemTime")) return STATUS_UNSUCCESSFUL;
    if (!time) return STATUS_INVALID_PARAMETER;
    const options& o = current().opts;
    // With a fixed clock each call gives the same time, derived from the option alone.
    if (o.fixed_clock) {
        time->QuadPart = ticks_1601_to_1970 + o.clock_seconds * ticks_per_second;
    } else {
        timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        // Nanoseconds are divided by 100 to give ticks; a remainder below one tick is dropped.
        time->QuadPart = ticks_1601_to_1970 + now.tv_sec * ticks_per_second + now.tv_nsec / 100;
    }
    return STATUS_SUCCESS;
}

BOOLEAN NTAPI RtlTimeToSecondsSince1970(const LARGE_INTEGER* time, ULONG* seconds) {
    enter("RtlTimeToSecondsSince1970");
    std::int64_t since = time->QuadPart - ticks_1601_to_1970;
    // The sign is tested before the division, because a time one tick before 1970 would divide to
    // 0 and pass as valid. Times past the 32-bit range are refused too, and *seconds is then left
    // untouched.
    if (since < 0 || since / ticks_per_second > 0xFFFFFFFFll) return 0;
    *seconds = static_cast<ULONG>(since / ticks_per_second);
    return 1;
}

void NTAPI RtlSecondsSince1970ToTime(ULONG seconds, LARGE_INTEGER* time) {
    enter("RtlSecondsSince1970ToTime");
    time->QuadPart = ticks_1601_to_1970 + std::int64_t(seconds) * ticks_per_second;
}

NTSTATUS NTAPI RtlSystemTimeToLocalTime(const LARGE_INTEGER* system_time, LARGE_INTEGER* local_time) {
    if (!enter("RtlSystemTimeToLocalTime")) return STATUS_UNSUCCESSFUL;
    local_time->QuadPart =
        system_time->QuadPart + std::int64_t(current().opts.tz_minutes) * 60 * ticks_per_second;
    return STATUS_SUCCESS;
}

void NTAPI RtlTimeToTimeFields(const LARGE_INTEGER* time, TIME_FIELDS* fields) {
    enter("RtlTimeToTimeFields");
    std::int64_t ticks = time->QuadPart;
    std::int64_t seconds = ticks / ticks_per_second;
    // Days are counted from 1601 here and moved to the 1970 base for civil_from_days. The rest is
    // the second of the day: 3725 splits into 1 hour, 2 minutes and 5 seconds.
    std::int64_t days = seconds / 86400, rest = seconds % 86400;
    civil_date date = civil_from_days(days - days_1601_to_1970);
    fields->Year = static_cast<CSHORT>(date.year);
    fields->Month = static_cast<CSHORT>(date.month);
    fields->Day = static_cast<CSHORT>(date.day);
    fields->Hour = static_cast<CSHORT>(rest / 3600);
    fields->Minute = static_cast<CSHORT>(rest / 60 % 60);
    fields->Second = static_cast<CSHORT>(rest % 60);
    fields->Milliseconds = static_cast<CSHORT>(ticks / 10000 % 1000);
    // Sunday is 0, so day 0 gives 1. For 1970-01-01, day 134774, the result is 134775 % 7 = 4, a
    // Thursday.
    fields->Weekday = static_cast<CSHORT>((days + 1) % 7);  // 1601-01-01 was a Monday
}

// A 31-bit generator: the seed steps as a linear congruence, the answer is
// the step's bits mixed so that its low bits are as random as its high ones.
ULONG NTAPI RtlRandom(ULONG* seed) {
    enter("RtlRandom");
    // Unsigned arithmetic wraps at 32 bits, which the step relies on. A seed of 0 steps to 12345,
    // and the same seed gives the same answer again.
    std::uint32_t s = *seed * 1103515245u + 12345u;
    *seed = s & 0x7FFFFFFF;
    // Mixing starts from all 32 bits of the step, while the caller's seed keeps 31; the mixed
    // value is not fed back into the seed.
    std::uint32_t x = s;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x & 0x7FFFFFFF;
}

}  // extern "C"
