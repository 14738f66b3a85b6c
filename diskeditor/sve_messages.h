#pragma once
// The editor's texts by message number. Code-page names are 8-bit entries
// of the table; every other text is UTF-16.
#include <cstdint>

#include <unicode/fmtable.h>
#include <unicode/unistr.h>

enum sve_message : uint32_t {
    msg_codepage_names = 163,     // converter names, comma-separated, 8-bit
    msg_default_codepage = 289,   // the window's first code page, 8-bit
    msg_codepage_titles = 776,    // display names of the same code pages
    msg_file_title_from = 1177,   // progress title: reading a file into the area
    msg_file_read_error = 1179,   // a file could not be read, or was short
    msg_progress_left = 1270,     // "{0}" sectors left
    msg_place = 1274,             // sector {0}: cylinder {1}, head {2}, sector {3}
    msg_read_error = 1276,        // "cannot read sector {0}"
    msg_fill_title = 1359,        // progress title: fill
    msg_paste_title = 1360,       // progress title: paste
    msg_file_open_error = 1405,   // a file could not be opened or made for writing
    msg_file_write_error = 1512,  // a file could not be written
    msg_file_title_to = 1515,     // progress title: writing a run into a file
};

// The UTF-16 text of message n; the empty text when the table has none.
const char16_t* sve_text(uint32_t n);
// The 8-bit text of message n (an entry kept as bytes); "" when none.
const char* sve_byte_text(uint32_t n);
// Message n used as a message-format pattern with numbered arguments.
icu::UnicodeString sve_format(uint32_t n, const icu::Formattable* arguments, int32_t count);
