#pragma once
// Names as the system compares them, and the host's UTF-8 spelling of them.

#include "platform/nt/nt_api.h"

#include <string>

namespace ntnative {

// Upper case of a UTF-16 unit (ASCII and Latin-1), for comparing names.
char16_t fold(char16_t c);
bool same_name(const std::u16string& a, const std::u16string& b);
// The counted text, or empty for none.
std::u16string from_counted(const UNICODE_STRING* s);
// Unpaired surrogates become U+FFFD; invalid UTF-8 bytes are taken as Latin-1.
std::string to_utf8(const std::u16string& s);
std::u16string from_utf8(const std::string& s);

}  // namespace ntnative
