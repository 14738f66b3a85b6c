/*
 * Converts the system's 100 ns clock to seconds, milliseconds and calendar fields, and draws
 * random numbers from one seed shared by native_srand, native_rand and fill_random_bytes. That
 * seed and the calendar record are plain statics without a lock.
 */
#include "platform/nt/native_time.h"

namespace {
constexpr std::int64_t ticks_per_millisecond = 10000;  // 100 ns units
ULONG random_seed = 0;
bool random_seeded = false;
native_tm local_record;
}  // namespace

ULONG native_time(ULONG* out) {
    LARGE_INTEGER now{0};
    ULONG seconds = 0;
    // A failed query leaves seconds at 0, which is also what the caller gets.
    if (nt_success(ZwQuerySystemTime(&now))) RtlTimeToSecondsSince1970(&now, &seconds);
    if (out) *out = seconds;
    return seconds;
}

void native_ftime(native_timeb* record) {
    LARGE_INTEGER now{0};
    ULONG seconds = 0;
    if (nt_success(ZwQuerySystemTime(&now))) RtlTimeToSecondsSince1970(&now, &seconds);
    record->time = seconds;
    // For example, 12345678 ticks are 1234 ms, which leaves 234 within the second.
    record->millitm = static_cast<USHORT>(now.QuadPart / ticks_per_millisecond % 1000);
    record->timezone = 0;
    record->dstflag = 0;
}

native_tm* native_localtime(ULONG seconds) {
    LARGE_INTEGER system_time{0}, local_time{0};
    RtlSecondsSince1970ToTime(seconds, &system_time);
    // Without a local conversion the fields show UTC.
    if (!nt_success(RtlSystemTimeToLocalTime(&system_time, &local_time))) local_time = system_time;
    TIME_FIELDS fields{};
    RtlTimeToTimeFields(&local_time, &fields);
    // March 2024 becomes tm_mon 2 and tm_year 124.
    local_record = native_tm{fields.Second,      fields.Minute,  fields.Hour, fields.Day, fields.Month - 1,
                             fields.Year - 1900, fields.Weekday, 0,           0};
    return &local_record;
}

void native_srand(ULONG seed) { random_seed = seed & 0x7FFFFFFF; }

// RtlRandom updates the seed in place, so equal seeds repeat the same sequence.
int native_rand() { return static_cast<int>(RtlRandom(&random_seed) & 0x7FFF); }

void fill_random_bytes(void* buffer, std::size_t count) {
    // Only this function sets the flag, so its first use replaces a seed given earlier through
    // native_srand; a later one stays.
    if (!random_seeded) {
        native_srand(native_time(nullptr));
        random_seeded = true;
    }
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<unsigned char>(native_rand() & 0xFF);
}
