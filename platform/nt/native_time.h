#pragma once
// Time and random numbers from the system clock and the system's generator.

#include "platform/nt/nt_api.h"

#include <cstddef>

struct native_timeb {
    ULONG time;  // seconds since 1970
    USHORT millitm;
    USHORT timezone;  // always 0
    USHORT dstflag;   // always 0
};

struct native_tm {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;   // 1-31
    int tm_mon;    // 0-11
    int tm_year;   // since 1900
    int tm_wday;   // 0 = Sunday
    int tm_yday;   // always 0
    int tm_isdst;  // always 0
};

// Seconds since 1970, also stored through out when given.
ULONG native_time(ULONG* out);
void native_ftime(native_timeb* record);
// The local time of the moment; one record, overwritten by every call.
native_tm* native_localtime(ULONG seconds);

void native_srand(ULONG seed);
// 0 to 32767.
int native_rand();
// Each byte the low byte of native_rand; seeded from the clock on first use.
void fill_random_bytes(void* buffer, std::size_t count);
