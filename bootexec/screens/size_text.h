#pragma once
// Sizes as people read them: "3.9 GB", "7.5 KB", "512 bytes". At most two
// decimals, trailing zeros and a trailing point left out; the unit stops at
// TB.

#include <cstdint>

struct size_text {
    char text[32];
};

// count units of unit_bytes each (a sector count with the sector size, or a
// byte count with 1), computed in 64 bits.
size_text size_text_of(std::uint64_t count, std::uint32_t unit_bytes);
// The size text and a line feed.
void print_size_line(std::uint64_t count, std::uint32_t unit_bytes);
