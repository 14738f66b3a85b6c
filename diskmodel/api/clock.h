#pragma once
#include <cstdint>

// The model's millisecond clock (seconds * 1000 + milliseconds of the system
// clock, in 32 bits). Tests replace it to control elapsed time.
using millisecond_clock_fn = uint32_t (*)();
uint32_t now_milliseconds();
// Installs fn (null: the system clock) and answers the previous one.
millisecond_clock_fn set_millisecond_clock(millisecond_clock_fn fn);

// The system clock in the same form; each build of the model (Linux, NT)
// reads its own system's clock.
uint32_t system_milliseconds();
