#pragma once
#include <memory>

// File names cross between the system's UTF-16 texts and the kernel's bytes
// through one converter for the file-name code page. Bytes 0x80..0xFF that
// the code page cannot decode become the marked code points U+F880..U+F8FF
// (U+F800 + byte) and come back as the same bytes, so every byte string a
// disk holds survives the trip. The code page must be ASCII-compatible.

// A new 0-terminated byte string, or null when a character cannot be
// encoded in the code page.
std::unique_ptr<char[]> name_to_bytes(const char16_t* text);
// A new 0-terminated UTF-16 text that name_to_bytes turns back into exactly
// these bytes; null only when the converter fails.
std::unique_ptr<char16_t[]> name_from_bytes(const char* bytes);

// Names the code page ("utf8"); null means ICU's default converter. Takes
// effect when the converter opens, so set it before the first conversion.
void set_name_converter_name(const char* icu_name);
// Opens the converter if it is not open; aborts when it cannot be opened.
void open_name_converter();
bool name_converter_is_open();

// The byte for a marked code point, or -1 when unit is no mark.
inline int mark_byte(char16_t unit) { return unit >= 0xF880 && unit <= 0xF8FF ? unit - 0xF800 : -1; }
inline char16_t byte_mark(unsigned char byte) {
    return byte < 0x80 ? byte : static_cast<char16_t>(0xF800 + byte);
}

namespace name_conversion_testing {
// Closes the converter and names the code page of the next one.
void reset(const char* icu_name);
}  // namespace name_conversion_testing
