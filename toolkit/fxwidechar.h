#pragma once
// UTF-16 texts at the boundary to the C library's wide-character functions,
// whose wchar_t is 32 bits here. Each element is widened or narrowed on its
// own (narrowing keeps the low 16 bits), so a surrogate pair stays two
// elements. Formats are widened as they are: "%s" takes bytes and "%ls" a
// wchar_t text, as the C library says.
#include "toolkit/fxdefs.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <cwchar>

class FXWString;

// Copies a 0-terminated text with its terminator; dst holds length + 1.
void fxucstowcs(wchar_t* dst, const FXwchar* src);
void fxwcstoucs(FXwchar* dst, const wchar_t* src);
// At most n elements; the terminator only when reached within n.
void fxucsntowcs(wchar_t* dst, const FXwchar* src, FXint n);
void fxwcsntoucs(FXwchar* dst, const wchar_t* src, FXint n);

// wcsftime into n units of dst; the count written without the terminator,
// 0 when the result does not fit.
size_t fxwcsftime(FXwchar* dst, size_t n, const FXWString& format, const struct tm* time);

// vswscanf on the text; the number of conversions, or EOF.
FXint fxswscanf(const FXwchar* text, const FXwchar* format, ...);
FXint fxswscanf(const FXwchar* text, const wchar_t* format, ...);

// vswprintf into n units of dst, terminator included; the count without the
// terminator. A result that does not fit writes only a terminator and
// answers -1.
FXint fxvswprintf(FXwchar* dst, size_t n, const FXwchar* format, va_list args);
FXint fxswprintf(FXwchar* dst, size_t n, const FXwchar* format, ...);

// vfwprintf on a C stream.
FXint fxvfwprintf(FILE* stream, const FXwchar* format, va_list args);
