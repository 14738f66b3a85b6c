#include "diskmodel/api/clock.h"

#include <sys/time.h>

namespace {

uint32_t system_milliseconds() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return uint32_t(uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000);
}

millisecond_clock_fn g_clock = nullptr;

}  // namespace

uint32_t now_milliseconds() { return g_clock ? g_clock() : system_milliseconds(); }

millisecond_clock_fn set_millisecond_clock(millisecond_clock_fn fn) {
    millisecond_clock_fn old = g_clock;
    g_clock = fn;
    return old;
}
