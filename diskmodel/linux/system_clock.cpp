/*
 * Gives wall-clock milliseconds in 32 bits, wrapping about every 49.7 days.
 */
#include "diskmodel/api/clock.h"

#include <sys/time.h>

uint32_t system_milliseconds() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return uint32_t(uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000);
}
