/*
 * Lets UTF-16 texts pass through the C library's wchar_t formatting, scanning and time functions.
 * Inputs are widened into temporary copies, the library works on those, and results written to a
 * caller's buffer are narrowed back from a scratch array of the same n elements. The variadic
 * functions only open and close the argument list around the call that consumes it.
 */
#include "toolkit/fxwidechar.h"
#include "toolkit/FXWString.h"

#include <memory>
#include <string>

namespace {

size_t wide_text_length(const FXwchar* s) { return s ? std::char_traits<FXwchar>::length(s) : 0; }

// A new wchar_t copy of a UTF-16 text; null counts as empty.
std::unique_ptr<wchar_t[]> widened(const FXwchar* s) {
    size_t n = wide_text_length(s);
    auto out = std::make_unique<wchar_t[]>(n + 1);
    for (size_t i = 0; i < n; ++i) out[i] = s[i];
    out[n] = 0;
    return out;
}

}  // namespace

void fxucstowcs(wchar_t* dst, const FXwchar* src) {
    // The element is copied before it is tested, so the terminator is written too. The source must
    // have one, as nothing else ends the loop.
    while ((*dst++ = *src++) != 0) {
    }
}

void fxwcstoucs(FXwchar* dst, const wchar_t* src) {
    // The narrowed value is what gets stored and tested: 0x1F600 is stored as 0xF600.
    while ((*dst++ = static_cast<FXwchar>(*src++)) != 0) {
    }
}

void fxucsntowcs(wchar_t* dst, const FXwchar* src, FXint n) {
    // With n of 3, "abcd" gives a, b, c and no terminator, while "ab" gives a, b and the 0.
    for (FXint i = 0; i < n; ++i)
        if ((dst[i] = src[i]) == 0) break;
}

void fxwcsntoucs(FXwchar* dst, const wchar_t* src, FXint n) {
    for (FXint i = 0; i < n; ++i)
        if ((dst[i] = static_cast<FXwchar>(src[i])) == 0) break;
}

size_t fxwcsftime(FXwchar* dst, size_t n, const FXWString& format, const struct tm* time) {
    if (n == 0) return 0;
    auto buffer = std::make_unique<wchar_t[]>(n);
    // The count is at most n - 1, so the terminator set below stays within the buffer even when it
    // is full.
    size_t count = std::wcsftime(buffer.get(), n, widened(format.text()).get(), time);
    // When the result did not fit, the C library leaves the buffer undefined.
    buffer[count] = 0;
    // One more than the count, to take the terminator along.
    fxwcsntoucs(dst, buffer.get(), static_cast<FXint>(count + 1));
    return count;
}

FXint fxswscanf(const FXwchar* text, const FXwchar* format, ...) {
    va_list args;
    va_start(args, format);
    // The widened copies are temporaries that last until the end of this statement, so both
    // pointers hold through the scan.
    FXint r = std::vswscanf(widened(text).get(), widened(format).get(), args);
    va_end(args);
    return r;
}

FXint fxswscanf(const FXwchar* text, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    FXint r = std::vswscanf(widened(text).get(), format, args);
    va_end(args);
    return r;
}

FXint fxvswprintf(FXwchar* dst, size_t n, const FXwchar* format, va_list args) {
    // Without room for even a terminator dst is left untouched.
    if (n == 0) return -1;
    auto buffer = std::make_unique<wchar_t[]>(n);
    FXint r = std::vswprintf(buffer.get(), n, widened(format).get(), args);
    // A result that did not fit is no text: only the terminator is written.
    if (r < 0) {
        dst[0] = 0;
        return r;
    }
    // n is only the upper bound; the copy stops at the terminator vswprintf wrote.
    fxwcsntoucs(dst, buffer.get(), static_cast<FXint>(n));
    return r;
}

FXint fxswprintf(FXwchar* dst, size_t n, const FXwchar* format, ...) {
    va_list args;
    va_start(args, format);
    FXint r = fxvswprintf(dst, n, format, args);
    va_end(args);
    return r;
}

FXint fxvfwprintf(FILE* stream, const FXwchar* format, va_list args) {
    return std::vfwprintf(stream, widened(format).get(), args);
}
