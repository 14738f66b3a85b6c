#pragma once
// Shell wildcards for file names: '*' any run, '?' one character, "[a-c]"
// and "[!x]" (or "[^x]") sets, '\' quoting the next character. A pattern
// may hold alternatives separated by ',' or '|'; the name matches when one
// of them matches it whole. A '[' without its ']' is an ordinary character.
#include "toolkit/fxdefs.h"

class FXWString;

enum {
    FILEMATCH_FILE_NAME = 1,  // wildcards and sets never match '/'
    FILEMATCH_NOESCAPE = 2,   // '\' is an ordinary character
    FILEMATCH_PERIOD = 4,     // a leading '.' (after '/' too with FILE_NAME) only matches a '.'
    FILEMATCH_CASEFOLD = 16,  // letters match whatever their case
};

// Null texts match nothing. Case folding of 8-bit texts covers ASCII
// letters; of UTF-16 texts, every letter ICU can lower-case unit by unit.
FXbool fxfilematch(const FXchar* pattern, const FXchar* string,
                   FXuint flags = FILEMATCH_NOESCAPE | FILEMATCH_FILE_NAME);
FXbool fxfilematch(const FXWString& pattern, const FXWString& string,
                   FXuint flags = FILEMATCH_NOESCAPE | FILEMATCH_FILE_NAME);
