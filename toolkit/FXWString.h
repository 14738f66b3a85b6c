#pragma once
// The string of every GUI text: ICU's UnicodeString with the toolkit's
// string operations. Lengths and positions count UTF-16 units; nothing here
// treats a surrogate pair as one character.
#include "toolkit/fxdefs.h"

#include <cstdarg>
#include <unicode/unistr.h>

class FXStream;

// Adds no data and overrides only the class identity, so every UnicodeString
// operation, constructor and buffer rule applies unchanged. UnicodeString is
// not meant for subclassing: keep this class free of state.
class FXWString : public icu::UnicodeString {
public:
    using icu::UnicodeString::UnicodeString;
    FXWString() = default;
    FXWString(const FXWString&) = default;
    FXWString(FXWString&&) noexcept = default;
    FXWString(const icu::UnicodeString& s) : icu::UnicodeString(s) {}
    FXWString(icu::UnicodeString&& s) noexcept : icu::UnicodeString(std::move(s)) {}
    ~FXWString() override = default;

    FXWString& operator=(const FXWString&) = default;
    FXWString& operator=(FXWString&&) noexcept = default;
    FXWString& operator=(const icu::UnicodeString& s) {
        icu::UnicodeString::operator=(s);
        return *this;
    }
    FXWString& operator=(icu::UnicodeString&& s) noexcept {
        icu::UnicodeString::operator=(std::move(s));
        return *this;
    }
    // A null text makes the string empty.
    FXWString& operator=(const FXwchar* s);
    FXWString& operator=(FXwchar c) {
        setTo(c);
        return *this;
    }

    static UClassID getStaticClassID();
    UClassID getDynamicClassID() const override;

    // The units followed by a 0 unit, valid until the string next changes.
    // The length stays as it was.
    const FXwchar* text() const;

    // Field n (0 = the first) of the text split at delim; empty when the
    // text has fewer fields.
    FXWString section(FXint n, FXwchar delim) const;

    // The text before / after the n-th occurrence of c, counted from the
    // start for n > 0 and from the end for n < 0; n = 0 gives "". Too few
    // occurrences: before gives the whole text (n > 0) or "" (n < 0), after
    // gives "" (n > 0) or the whole text (n < 0).
    FXWString before(FXwchar c, FXint n = 1) const;
    FXWString after(FXwchar c, FXint n = 1) const;

    // The first occurrence at or after pos; -1 when absent, also for an
    // empty or null text.
    FXint find(FXwchar c, FXint pos = 0) const;
    FXint find(const FXwchar* s, FXint pos = 0) const;
    // The last occurrence lying wholly before pos; -1 when absent.
    FXint rfind(FXwchar c, FXint pos = 2147483647) const;
    FXint rfind(const FXwchar* s, FXint n, FXint pos = 2147483647) const;

    FXWString& prepend(const FXWString& s);
    FXWString& prepend(FXwchar c);
    FXWString& prepend(FXwchar c, FXint count);

    // printf into the string, which is replaced. In a UTF-16 format "%s"
    // takes a 0-terminated wchar_t text; a wchar_t format is the C library's
    // own, where "%s" takes bytes. A result longer than 32766 elements
    // leaves the string empty.
    FXWString& format(const FXwchar* fmt, ...);
    FXWString& vformat(const FXwchar* fmt, va_list args);
    FXWString& format(const wchar_t* fmt, ...);

    // The value in the given base (0: "0x" and "0" prefixes as in C). White
    // space is ignored; *ok tells whether the whole text was a number. Any
    // unit above 0x7F, and an empty text, give 0 and failure.
    long toLong(FXint base = 10, FXbool* ok = NULL) const;
    unsigned long toULong(FXint base = 10, FXbool* ok = NULL) const;
};

// Concatenation; a null text counts as empty.
FXWString operator+(const FXWString& a, const FXWString& b);
FXWString operator+(const FXWString& a, const FXwchar* b);
FXWString operator+(const FXwchar* a, const FXWString& b);
FXWString operator+(const FXWString& a, FXwchar b);
FXWString operator+(FXwchar a, const FXWString& b);

// Negative, 0 or positive by unit order; with n, over the first n units.
// A null text counts as empty.
FXint compare(const FXwchar* a, const FXwchar* b);
FXint compare(const FXwchar* a, const FXWString& b);
FXint compare(const FXWString& a, const FXwchar* b);
FXint compare(const FXWString& a, const FXWString& b);
FXint compare(const FXwchar* a, const FXwchar* b, FXint n);
FXint compare(const FXwchar* a, const FXWString& b, FXint n);
FXint compare(const FXWString& a, const FXwchar* b, FXint n);
FXint compare(const FXWString& a, const FXWString& b, FXint n);

// The same after lower-casing both sides in the default locale (full case
// mapping, which may change lengths: n counts units of the lowered texts).
FXint comparecase(const FXwchar* a, const FXwchar* b);
FXint comparecase(const FXwchar* a, const FXWString& b);
FXint comparecase(const FXWString& a, const FXwchar* b);
FXint comparecase(const FXWString& a, const FXWString& b);
FXint comparecase(const FXwchar* a, const FXwchar* b, FXint n);
FXint comparecase(const FXwchar* a, const FXWString& b, FXint n);
FXint comparecase(const FXWString& a, const FXwchar* b, FXint n);
FXint comparecase(const FXWString& a, const FXWString& b, FXint n);

// Field n of the text with every mark removed ("&&" leaves nothing).
FXWString fxstriphotkey(const FXWString& s, FXint n, FXwchar delim, FXwchar mark);

// Integers in the default locale's number style ("1,234" in en_US).
FXWString FXStringVal(FXint num);
FXWString FXStringVal(FXuint num);
// Index 0 "%.*f", 1 "%.*G", 2 "%.*E" with the precision.
FXWString FXStringVal(FXfloat num, FXint prec = 6, FXint fmt = 0);
FXWString FXStringVal(FXdouble num, FXint prec = 6, FXint fmt = 0);

// The number the text begins with, in the default locale's number style;
// text after it is ignored, no number gives 0. The integer forms cut a
// fraction toward zero and clamp to their 32-bit range.
FXint FXIntVal(const FXWString& s);
FXuint FXUIntVal(const FXWString& s);
FXfloat FXFloatVal(const FXWString& s);
FXdouble FXDoubleVal(const FXWString& s);

// Stream form: a 32-bit unit count, then the units. A load appends to the
// string; a count the stream cannot deliver appends nothing and leaves the
// stream's status set.
FXStream& operator<<(FXStream& store, const FXWString& s);
FXStream& operator>>(FXStream& store, FXWString& s);
