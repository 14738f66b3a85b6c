/*
 * Converts text to a 64-bit number in one pass over sign, prefix and digits, keeping the start so
 * that *end can report that nothing was parsed.
 */
#include "bootexec/native/c_numbers.h"

namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

unsigned long long parse_unsigned_64(const char* text, char** end, int base, bool& out_of_range) {
    out_of_range = false;
    const char* p = text;
    while (is_blank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Without a hexadecimal digit after it the x is no prefix: "0xg" gives 0 with *end at the x.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    if (base < 2 || base > 36) {
        if (end) *end = const_cast<char*>(text);
        return 0;
    }
    const char* digits = p;
    const auto radix = static_cast<unsigned long long>(base);
    unsigned long long value = 0;
    for (int d; (d = digit_value(*p)) < base; ++p) {
        const auto digit = static_cast<unsigned long long>(d);
        // Tested before multiplying: in base 10, 1844674407370955161 followed by 6 exceeds the
        // limit 1844674407370955160. The loop goes on so that *end passes the remaining digits.
        if (value > (~0ULL - digit) / radix) out_of_range = true;
        value = value * radix + digit;
    }
    if (end) *end = const_cast<char*>(p == digits ? text : p);
    if (out_of_range) return ~0ULL;
    return negative ? 0 - value : value;
}
