#pragma once
#include <cstdint>

// Fixed-width numbers written into and read from caller-owned UTF-16
// buffers, without any locale.

// Flags of the writers.
enum wide_number_flags : std::uint8_t {
    wn_blank_zeros = 0x01,  // decimal: leading zeros as blanks (right-aligned)
    wn_blank_field = 0x02,  // decimal: the whole field blanked first
    wn_terminate = 0x04,    // a 0 unit after the number
    wn_upper_affix = 0x10,  // hex: 'X' and 'H' instead of 'x' and 'h'
    wn_prefix_0x = 0x20,    // hex: "0x" in front
    wn_suffix_h = 0x40,     // hex: "0" in front and "h" behind
};

// Decimal in fields of 3, 5 and 10 units; without wn_blank_zeros leading
// zeros are left out, the units digit is always written.
void wide_decimal_u8(char16_t* buffer, std::uint8_t value, std::uint8_t flags);
void wide_decimal_u16(char16_t* buffer, std::uint16_t value, std::uint8_t flags);
void wide_decimal_u32(char16_t* buffer, std::uint32_t value, std::uint8_t flags);

// Hexadecimal, exactly 2, 4 or 8 upper-case digits plus the affixes; the
// result is flags & wn_terminate.
std::uint8_t wide_hex8(char16_t* buffer, std::uint8_t value, std::uint8_t flags);
std::uint8_t wide_hex16(char16_t* buffer, std::uint16_t value, std::uint8_t flags);
std::uint8_t wide_hex32(char16_t* buffer, std::uint32_t value, std::uint8_t flags);

// Reads a typed number: blanks around it, digits of the radix, "0x" in
// front or 'h' behind for hexadecimal. False for anything else, for a digit
// not below the radix and for a value past 2^64 - 1, so a typo never
// becomes another number.
bool wide_parse_number(std::uint64_t& value, const char16_t* text, unsigned radix);

std::uint32_t wide_strlen(const char16_t* text);
