#pragma once
#include <cstdint>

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
// The error a front end reports for a script line that selects a disk
// that does not exist (the model itself selects none and reports nothing).
extern const uint32_t error_no_such_disk;

// Every entry, in ascending code order, then an entry with a null text.
const error_meaning* error_meanings();
