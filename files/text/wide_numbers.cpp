/*
 * Writes integers as decimal or hexadecimal UTF-16 digits and reads typed numbers back. The sized
 * writers hand a field width or byte count to one shared routine per base, which moves a pointer
 * through the caller's buffer and checks no size. The parser goes over the text twice: first for a
 * trailing 'h' that settles the radix, then digit by digit.
 */
#include "files/text/wide_numbers.h"

namespace {

void wide_decimal(char16_t* out, std::uint32_t value, int width, std::uint8_t flags) {
    // Without wn_blank_zeros the number starts at the left and these blanks stay behind it: 42 in
    // width 5 leaves three. With wn_terminate the 0 replaces the first of them.
    if (flags & wn_blank_field)
        for (int i = 0; i < width; ++i) out[i] = u' ';
    bool digit_written = false;
    std::uint32_t power = 1;
    for (int i = 1; i < width; ++i) power *= 10;
    // Stops before the units digit, which is written unconditionally below, so that 0 gives "0"
    // and not an empty field.
    for (; power >= 10; power /= 10) {
        std::uint32_t digit = value / power;
        value %= power;
        if (digit == 0 && !digit_written) {
            if (flags & wn_blank_zeros) *out++ = u' ';
            continue;
        }
        *out++ = static_cast<char16_t>(u'0' + digit);
        digit_written = true;
    }
    *out++ = static_cast<char16_t>(u'0' + value);
    if (flags & wn_terminate) *out = 0;
}

char16_t* hex_digits(char16_t* out, std::uint8_t value) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    *out++ = digits[value >> 4];
    *out++ = digits[value & 0xF];
    return out;
}

// The wider forms are written as their bytes, most significant first, with
// the affixes once around them.
std::uint8_t wide_hex(char16_t* out, std::uint32_t value, int bytes, std::uint8_t flags) {
    bool upper = flags & wn_upper_affix;
    // One '0' serves both affixes: 0x1F becomes "0x1F" or "01Fh".
    if (flags & (wn_prefix_0x | wn_suffix_h)) *out++ = u'0';
    if (flags & wn_prefix_0x) *out++ = upper ? u'X' : u'x';
    for (int b = bytes - 1; b >= 0; --b) out = hex_digits(out, static_cast<std::uint8_t>(value >> (8 * b)));
    if (flags & wn_suffix_h) *out++ = upper ? u'H' : u'h';
    if (flags & wn_terminate) *out = 0;
    return flags & wn_terminate;
}

bool is_h(char16_t u) { return u == u'h' || u == u'H'; }
bool is_x(char16_t u) { return u == u'x' || u == u'X'; }

int digit_value(char16_t u) {
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'Z') return u - u'A' + 10;
    if (u >= u'a' && u <= u'z') return u - u'a' + 10;
    return -1;
}

}  // namespace

void wide_decimal_u8(char16_t* buffer, std::uint8_t value, std::uint8_t flags) {
    wide_decimal(buffer, value, 3, flags);
}

void wide_decimal_u16(char16_t* buffer, std::uint16_t value, std::uint8_t flags) {
    wide_decimal(buffer, value, 5, flags);
}

void wide_decimal_u32(char16_t* buffer, std::uint32_t value, std::uint8_t flags) {
    wide_decimal(buffer, value, 10, flags);
}

std::uint8_t wide_hex8(char16_t* buffer, std::uint8_t value, std::uint8_t flags) {
    return wide_hex(buffer, value, 1, flags);
}

std::uint8_t wide_hex16(char16_t* buffer, std::uint16_t value, std::uint8_t flags) {
    return wide_hex(buffer, value, 2, flags);
}

std::uint8_t wide_hex32(char16_t* buffer, std::uint32_t value, std::uint8_t flags) {
    return wide_hex(buffer, value, 4, flags);
}

std::uint32_t wide_strlen(const char16_t* text) {
    std::uint32_t n = 0;
    while (text[n]) ++n;
    return n;
}

bool wide_parse_number(std::uint64_t& value, const char16_t* text, unsigned radix) {
    value = 0;
    std::uint32_t length = wide_strlen(text);
    if (length == 0 || radix < 2 || radix > 36) return false;
    // A trailing 'h', blanks aside, makes the number hexadecimal.
    std::uint32_t last = length - 1;
    while (last >= 1 && text[last] == u' ') --last;
    // The radix must be settled before any digit is read: "1Fh" passed with radix 10 would
    // otherwise fail at 'F'.
    if ((last >= 1 || length == 1) && is_h(text[last])) radix = 16;

    const char16_t* p = text;
    while (*p == u' ') ++p;
    bool seen_x = false, seen_h = false;
    int digits = 0;
    for (; *p && *p != u' '; ++p) {
        if (is_h(*p)) {
            if (seen_x || seen_h) return false;
            seen_h = true;
        } else if (seen_h) {
            return false;
        } else if (is_x(*p)) {
            // Only zeros may stand before the 'x'. The digit count restarts, so "0x" alone fails
            // at the end.
            if (digits == 0 || seen_x || value != 0) return false;
            seen_x = true;
            radix = 16;
            digits = 0;
        } else {
            int d = digit_value(*p);
            if (d < 0 || static_cast<unsigned>(d) >= radix) return false;
            // Tested before multiplying, since the product would wrap: in radix 10,
            // 1844674407370955161 still takes a 5 but not a 6.
            if (value > (UINT64_MAX - static_cast<unsigned>(d)) / radix) return false;
            value = value * radix + static_cast<unsigned>(d);
            ++digits;
        }
    }
    while (*p == u' ') ++p;
    // Text after the blanks, as in "1 2", fails; value then still holds the digits read so far.
    return *p == 0 && digits > 0;
}
