/*
 * Routes time reads through one process-wide pointer; setting the returned one again, null
 * included, undoes a replacement.
 */
#include "diskmodel/api/clock.h"

namespace {

millisecond_clock_fn g_clock = nullptr;

}  // namespace

uint32_t now_milliseconds() { return g_clock ? g_clock() : system_milliseconds(); }

millisecond_clock_fn set_millisecond_clock(millisecond_clock_fn fn) {
    millisecond_clock_fn old = g_clock;
    g_clock = fn;
    return old;
}
