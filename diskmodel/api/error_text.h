#pragma once
#include <cstdint>

#include "diskmodel/api/api_errors.h"

// What each value of the last error (da_get(api_error)) means, in words a
// person reading a tool's output understands. One entry per value the model
// sets; front ends print these instead of bare numbers.
struct error_meaning {
    uint32_t code;
    const char* text;
    // The error is about where a partition goes or how large it is: the
    // limits the model computed for the open operation explain it.
    bool about_place;
    // The engine took part: its last message says what it refused.
    bool engine_message;
};

// The entry of a last-error value; for a value the model never sets, an
// entry with the text "unknown error" and about_place and engine_message false.
const error_meaning& error_meaning_of(uint32_t code);

// Every entry, in ascending code order, then an entry with a null text.
const error_meaning* error_meanings();
