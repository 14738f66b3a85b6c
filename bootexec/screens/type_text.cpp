/*
 * Writes a type byte in hexadecimal without a leading zero, then its name in parentheses when it
 * has one, cut to fit the buffer.
 */
#include "bootexec/screens/type_text.h"

#include "base/partition_types.h"

type_text type_text_of(std::uint8_t type) {
    static const char digits[] = "0123456789ABCDEF";
    type_text result{};
    char* out = result.text;
    // A long name stops at index 93, leaving 94 for the parenthesis and 95 for the terminator.
    char* const end = result.text + sizeof result.text - 2;  // room for ")" and the terminator
    *out++ = '0';
    *out++ = 'x';
    if (type >= 0x10) *out++ = digits[type >> 4];
    *out++ = digits[type & 0xF];
    if (const char* name = partition_type_name(type)) {
        *out++ = ' ';
        *out++ = '(';
        while (*name && out < end) *out++ = *name++;
        *out++ = ')';
    }
    *out = '\0';
    return result;
}
