#pragma once
// Conversions between UTF-16 and byte code pages through cached ICU
// converters. A code-page name of NULL means the process's default code
// page (ICU's default converter, which ICU chooses from the locale
// environment); "" means plain ASCII; any other name is an ICU converter
// name. Characters a code page cannot hold follow the converter's own rules
// (a substitution character). Everything here runs on one thread.
#include "toolkit/fxdefs.h"

#include <unicode/ucnv.h>

// The converter for the name. NULL gives the default converter, opened on
// first use and kept. Of the named ones only the last asked for is open:
// asking for another name closes it and opens that one. A name ICU does not
// know gives NULL, and stays the cached answer until another name is asked.
UConverter* fxconverter(const FXchar* codepage);

// One conversion of srclen units / bytes into at most dstcap bytes / units,
// 0-terminated when room is left. Answers the length the whole conversion
// needs without the terminator (above dstcap the output was cut); 0 and an
// empty output when there is no converter.
FXint fxencode(FXchar* dst, FXint dstcap, const FXwchar* src, FXint srclen, const FXchar* codepage);
FXint fxdecode(FXwchar* dst, FXint dstcap, const FXchar* src, FXint srclen, const FXchar* codepage);

// A new array (released with delete[]) holding the 0-terminated text
// converted with its terminator: 3 bytes per unit plus 1, or one unit per
// byte plus 1. A null text gives a null array.
void fxencodealloc(FXchar** dst, const FXwchar* src, const FXchar* codepage);
void fxdecodealloc(FXwchar** dst, const FXchar* src, const FXchar* codepage);

namespace fxcodepage_testing {
// Opens and closes of named converters since the program started; an open
// of a name ICU does not know counts too.
FXuint named_opens();
FXuint named_closes();
}  // namespace fxcodepage_testing
