/*
 * Takes one number off the front of a text that needs no closing zero byte: white space, sign and
 * base prefix first, then digits until a character falls outside the base.
 */
#include "wiper/number_text.h"

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // Above each base in use, so any other character ends the number.
    return 99;
}

}  // namespace

converted_number convert_number(const char* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length && is_space(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < length && text[i] == '0') {
        // The 0 is not skipped but read as the first octal digit, so "0" is a number and "08"
        // gives 0 with one byte used.
        base = 8;
        // "0x" counts as hexadecimal only with a digit after it; otherwise
        // the number is the 0 alone.
        if (i + 2 < length && (text[i + 1] == 'x' || text[i + 1] == 'X') && digit_value(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        }
    }
    std::uint64_t value = 0;
    bool overflow = false;
    std::size_t first_digit = i;
    for (; i < length && digit_value(text[i]) < base; ++i) {
        value = value * base + digit_value(text[i]);
        // Capping at each digit keeps the product within 64 bits however long the number is; the
        // remaining digits are still consumed.
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (i == first_digit) return {};
    converted_number r;
    r.used = i;
    r.value = static_cast<std::uint32_t>(value);
    // -1 becomes 4294967295, while an overflowed number keeps all bits set whatever its sign.
    if (negative && !overflow) r.value = 0u - r.value;
    return r;
}
