#pragma once
// Small texts of the editor's windows: a pattern with two texts, the base
// of a window title, and the name of the first code page of a window.
#include <unicode/unistr.h>

class sve_editor;

// The pattern (message-format style) with {0} and {1} filled.
icu::UnicodeString format_two(const icu::UnicodeString& pattern, const icu::UnicodeString& first,
                              const icu::UnicodeString& second);
// The program's window title; a blank and the read-only word follow when
// read_only is true or the host allows no editing.
icu::UnicodeString window_title_base(const sve_editor& editor, bool read_only);
// The converter name of a window's first code page (an 8-bit text).
const char* default_codepage_name();
