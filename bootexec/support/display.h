#pragma once
// Output on the boot screen. Texts are 8-bit; nothing is added to what the
// caller prints except the line feed of display_text.

void display_char(char c);
// The text, if any, then a line feed.
void display_text(const char* text);
void display_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
