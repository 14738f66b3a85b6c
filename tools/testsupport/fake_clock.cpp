/*
 * Serves the model's clock from one shared time value that changes only through fake_clock,
 * wrapping past 0xFFFFFFFF to 0 in advance.
 */
#include "tools/testsupport/fake_clock.h"

namespace testsupport {

namespace {
uint32_t g_now = 0;
uint32_t read_fake() { return g_now; }
}  // namespace

fake_clock::fake_clock(uint32_t start) : previous_(set_millisecond_clock(read_fake)) { g_now = start; }

fake_clock::~fake_clock() { set_millisecond_clock(previous_); }

void fake_clock::set(uint32_t ms) { g_now = ms; }

void fake_clock::advance(uint32_t ms) { g_now += ms; }

}  // namespace testsupport
