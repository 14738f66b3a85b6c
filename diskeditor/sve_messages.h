#pragma once
// The editor's texts by message number. Code-page names are 8-bit entries
// of the table; every other text is UTF-16.
#include <cstdint>

#include <unicode/fmtable.h>
#include <unicode/unistr.h>

enum sve_message : uint32_t {
    msg_codepage_names = 163,    // converter names, comma-separated, 8-bit
    msg_default_codepage = 289,  // the window's first code page, 8-bit
    msg_codepage_titles = 776,   // display names of the same code pages
    msg_read_error = 1276,       // "cannot read sector {0}"
};

// The UTF-16 text of message n; the empty text when the table has none.
const char16_t* sve_text(uint32_t n);
// The 8-bit text of message n (an entry kept as bytes); "" when none.
const char* sve_byte_text(uint32_t n);
// Message n used as a message-format pattern with numbered arguments.
icu::UnicodeString sve_format(uint32_t n, const icu::Formattable* arguments, int32_t count);
