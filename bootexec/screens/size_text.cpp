#include "bootexec/screens/size_text.h"

#include "bootexec/support/display.h"

namespace {

const char* const units[] = {"bytes", "KB", "MB", "GB", "TB"};
constexpr unsigned last_unit = sizeof units / sizeof units[0] - 1;

std::uint64_t nearest(std::uint64_t amount, std::uint64_t scale) {
    // (amount + scale / 2) / scale, without overflow near 2^64.
    return scale ? amount / scale + (amount % scale + scale / 2) / scale : 0;
}

// Appends the decimal digits of v, at least min_digits of them.
char* put_number(char* out, std::uint64_t v, int min_digits = 1) {
    char digits[20];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v || n < min_digits);
    while (n) *out++ = digits[--n];
    return out;
}

}  // namespace

size_text size_text_of(std::uint64_t count, std::uint32_t unit_bytes) {
    // Below 2^64 for every sector count of 32 bits and sector size of 32 bits.
    std::uint64_t amount = count * unit_bytes;
    std::uint64_t scale = 1;
    unsigned unit = 0;
    if (amount >= 1000) {
        do {
            scale *= 1024;
            ++unit;
        } while (unit < last_unit && nearest(amount, scale) >= 1000);
    }
    size_text result{};
    char* out = result.text;
    std::uint64_t d0 = nearest(amount, scale), d1 = nearest(amount, scale / 10);
    if (d0 >= 10 || scale == 1) {
        // Whole bytes have no decimals: 5 bytes are "5 bytes".
        out = put_number(out, d0);
    } else {
        if (d1 >= 10) {
            out = put_number(out, d1 / 10);
            *out++ = '.';
            out = put_number(out, d1 % 10);
        } else {
            *out++ = '0';
            *out++ = '.';
            out = put_number(out, nearest(amount, scale / 100), 2);
        }
        while (out[-1] == '0') --out;
        if (out[-1] == '.') --out;
    }
    *out++ = ' ';
    for (const char* u = units[unit]; *u;) *out++ = *u++;
    *out = '\0';
    return result;
}

void print_size_line(std::uint64_t count, std::uint32_t unit_bytes) {
    display_text(size_text_of(count, unit_bytes).text);
}
