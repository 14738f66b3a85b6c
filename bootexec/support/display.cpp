/*
 * Converts 8-bit text to the counted Unicode string NtDisplayString takes, with one display call
 * for each function call that has something to print.
 */
#include "bootexec/support/display.h"

#include "platform/nt/nt_string.h"

void display_char(char c) {
    nt_string text(c);
    NtDisplayString(text.unicode());
}

void display_text(const char* text) {
    nt_string line(text ? text : "");
    line.append("\n");
    NtDisplayString(line.unicode());
}

void display_printf(const char* format, ...) {
    nt_string text;
    va_list arguments;
    va_start(arguments, format);
    text.vformat(format, arguments);
    va_end(arguments);
    if (!text.empty()) NtDisplayString(text.unicode());
}
