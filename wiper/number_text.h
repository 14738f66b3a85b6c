#pragma once
// Numbers in algorithm files: unsigned 32-bit with the base taken from the
// text (0x or 0X hexadecimal, a leading 0 octal, else decimal), leading
// white space skipped, a sign allowed and a minus negating; a value too
// large for 32 bits reads as all bits set.
#include <cstddef>
#include <cstdint>

struct converted_number {
    std::uint32_t value = 0;
    std::size_t used = 0;  // bytes taken; 0 when the text has no digits
};

// Converts from the start of the length bytes, stopping at the first byte
// that does not belong to the number.
converted_number convert_number(const char* text, std::size_t length);
