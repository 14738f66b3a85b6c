#pragma once
// Number parsing as the C library's strtoull does it, for the native image,
// whose system library has no 64-bit form.

// Leading blanks, an optional sign, then digits of base (2-36; 0 takes "0x"
// as hexadecimal, a leading 0 as octal, else decimal; 16 accepts "0x").
// *end, when given, gets the first character after the digits, or text when
// there are none. A value beyond 64 bits gives the largest value and sets
// out_of_range; a minus sign negates modulo 2^64.
unsigned long long parse_unsigned_64(const char* text, char** end, int base, bool& out_of_range);
