#include "toolkit/FXWString.h"
#include "files/text/icu_setup.h"
#include "toolkit/fox/FXStream.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>

namespace {

// vswprintf's limit: the terminator and 32766 elements of text.
constexpr size_t print_limit = 32767;

const FXwchar* const float_formats[3] = {u"%.*f", u"%.*G", u"%.*E"};

// The default locale's number style, made at first use so that it follows
// the locale ICU settled on; null when ICU cannot make one.
icu::NumberFormat* number_format() {
    static icu::NumberFormat* format = [] {
        prepare_icu();
        UErrorCode status = U_ZERO_ERROR;
        icu::NumberFormat* f = icu::NumberFormat::createInstance(icu::Locale::getDefault(), status);
        if (U_FAILURE(status)) {
            delete f;
            return static_cast<icu::NumberFormat*>(nullptr);
        }
        return f;
    }();
    return format;
}

FXint text_length(const FXwchar* s) {
    return s ? static_cast<FXint>(std::char_traits<FXwchar>::length(s)) : 0;
}

// Widens a UTF-16 format so that every "%s" conversion, with whatever flags,
// width and precision, reads a wchar_t text: the C library's plain "%s"
// would read bytes. Each conversion grows by one element at most, so two
// elements per unit and a terminator always suffice.
std::unique_ptr<wchar_t[]> widen_format(const FXwchar* fmt) {
    FXint n = text_length(fmt);
    auto out = std::make_unique<wchar_t[]>(2 * static_cast<size_t>(n) + 1);
    wchar_t* o = out.get();
    for (FXint i = 0; i < n;) {
        if (fmt[i] != u'%') {
            *o++ = fmt[i++];
            continue;
        }
        *o++ = fmt[i++];
        if (i < n && fmt[i] == u'%') {
            *o++ = fmt[i++];
            continue;
        }
        // Flags, field width, precision: digits, '*' and the flag characters.
        while (i < n && std::char_traits<FXwchar>::find(u"-+ #0'.*123456789$", 18, fmt[i])) *o++ = fmt[i++];
        bool sized = false;
        while (i < n && std::char_traits<FXwchar>::find(u"hlLqjzt", 7, fmt[i])) {
            *o++ = fmt[i++];
            sized = true;
        }
        if (i < n && fmt[i] == u's' && !sized) *o++ = L'l';
    }
    *o = 0;
    return out;
}

// Prints into the string, which is emptied first and stays empty when the
// text does not fit the limit.
FXWString& print_into(FXWString& s, const wchar_t* wfmt, va_list args) {
    s.remove();
    auto buffer = std::make_unique<wchar_t[]>(print_limit);
    int produced = std::vswprintf(buffer.get(), print_limit, wfmt, args);
    if (produced <= 0) return s;
    FXwchar* units = s.getBuffer(produced);
    if (!units) return s;
    for (int i = 0; i < produced; ++i) units[i] = static_cast<FXwchar>(buffer[i]);
    s.releaseBuffer(produced);
    return s;
}

// Negative, 0 or positive by unit order over the first la and lb units.
FXint compare_units(const FXwchar* a, FXint la, const FXwchar* b, FXint lb) {
    FXint common = std::min(la, lb);
    for (FXint i = 0; i < common; ++i)
        if (a[i] != b[i]) return static_cast<FXint>(a[i]) - static_cast<FXint>(b[i]);
    return la - lb;
}

FXint compare_n(const icu::UnicodeString& a, const icu::UnicodeString& b, FXint n) {
    if (n <= 0) return 0;
    return compare_units(a.getBuffer(), std::min(a.length(), n), b.getBuffer(), std::min(b.length(), n));
}

FXint compare_all(const icu::UnicodeString& a, const icu::UnicodeString& b) {
    return compare_units(a.getBuffer(), a.length(), b.getBuffer(), b.length());
}

// A read-only view of a terminated text; null counts as empty.
icu::UnicodeString view(const FXwchar* s) {
    return s ? icu::UnicodeString(TRUE, s, -1) : icu::UnicodeString();
}

icu::UnicodeString lowered(const icu::UnicodeString& s) {
    prepare_icu();
    icu::UnicodeString copy(s);
    return copy.toLower();
}

// The number the text begins with, or false when it does not begin with one.
bool parse_number(const FXWString& s, icu::Formattable& result) {
    icu::NumberFormat* f = number_format();
    if (!f) return false;
    icu::ParsePosition position(0);
    f->parse(s, result, position);
    return position.getIndex() > 0 && position.getErrorIndex() < 0;
}

// Cut toward zero, then clamped to [lo, hi]; NaN gives 0.
FXlong clamped(const icu::Formattable& value, FXlong lo, FXlong hi) {
    UErrorCode status = U_ZERO_ERROR;
    if (value.getType() == icu::Formattable::kLong || value.getType() == icu::Formattable::kInt64) {
        FXlong v = value.getInt64(status);
        return std::clamp(v, lo, hi);
    }
    double d = value.getDouble(status);
    if (U_FAILURE(status) || std::isnan(d)) return 0;
    d = std::trunc(d);
    if (d <= static_cast<double>(lo)) return lo;
    if (d >= static_cast<double>(hi)) return hi;
    return static_cast<FXlong>(d);
}

// The bytes strtol and strtoul read: white space dropped; false for an
// empty text, a text of nothing but white space, or any unit above 0x7F.
bool ascii_digits(const FXWString& s, std::string& out) {
    for (FXint i = 0; i < s.length(); ++i) {
        FXwchar c = s.charAt(i);
        if (c > 0x7F) return false;
        if (!std::isspace(c)) out += static_cast<char>(c);
    }
    return !out.empty();
}

template <class T>
T parse_integer(const FXWString& s, FXint base, FXbool* ok, T (*parse)(const char*, char**, int)) {
    std::string digits;
    T value = 0;
    bool good = ascii_digits(s, digits);
    if (good) {
        char* end = nullptr;
        errno = 0;
        value = parse(digits.c_str(), &end, base);
        // An overflowing number is no success: the C library answers its
        // limit, which is not what the text says.
        good = end == digits.c_str() + digits.size() && errno != ERANGE;
    }
    if (ok) *ok = good;
    return value;
}

}  // namespace

FXWString& FXWString::operator=(const FXwchar* s) {
    if (s)
        setTo(s, -1);
    else
        remove();
    return *this;
}

UClassID FXWString::getStaticClassID() {
    static char identity = 0;
    return &identity;
}

UClassID FXWString::getDynamicClassID() const { return getStaticClassID(); }

const FXwchar* FXWString::text() const {
    // The buffer is opened one unit longer and closed at the old length:
    // the terminator lies behind the text without being part of it.
    auto* self = const_cast<FXWString*>(this);
    FXint len = length();
    FXwchar* units = self->getBuffer(len + 1);
    if (!units) return u"";
    units[len] = 0;
    self->releaseBuffer(len);
    return units;
}

FXWString FXWString::section(FXint n, FXwchar delim) const {
    FXint start = 0;
    for (FXint i = 0; i < n; ++i) {
        FXint p = indexOf(delim, start);
        if (p < 0) return FXWString();
        start = p + 1;
    }
    FXint end = indexOf(delim, start);
    if (end < 0) end = length();
    return FXWString(*this, start, end - start);
}

namespace {
// The position of the n-th occurrence of c counted from the start (n > 0)
// or from the end (n < 0); -1 when there are fewer, or for n = 0.
FXint occurrence(const icu::UnicodeString& s, FXwchar c, FXint n) {
    FXint p = n > 0 ? -1 : s.length();
    for (FXint k = 0; k < n; ++k)
        if ((p = s.indexOf(c, p + 1)) < 0) return -1;
    for (FXint k = n; k < 0; ++k)
        if ((p = s.lastIndexOf(c, 0, p)) < 0) return -1;
    return n != 0 ? p : -1;
}
}  // namespace

FXWString FXWString::before(FXwchar c, FXint n) const {
    if (n == 0) return FXWString();
    FXint p = occurrence(*this, c, n);
    if (p < 0) return n > 0 ? *this : FXWString();
    return FXWString(*this, 0, p);
}

FXWString FXWString::after(FXwchar c, FXint n) const {
    if (n == 0) return FXWString();
    FXint p = occurrence(*this, c, n);
    if (p < 0) return n > 0 ? FXWString() : *this;
    return FXWString(*this, p + 1);
}

FXint FXWString::find(FXwchar c, FXint pos) const { return indexOf(c, std::max(pos, 0)); }

FXint FXWString::find(const FXwchar* s, FXint pos) const {
    FXint n = text_length(s);
    if (n == 0) return -1;
    return indexOf(s, n, std::max(pos, 0));
}

FXint FXWString::rfind(FXwchar c, FXint pos) const { return lastIndexOf(c, 0, std::clamp(pos, 0, length())); }

FXint FXWString::rfind(const FXwchar* s, FXint n, FXint pos) const {
    if (!s || n <= 0) return -1;
    return lastIndexOf(s, 0, n, 0, std::clamp(pos, 0, length()));
}

FXWString& FXWString::prepend(const FXWString& s) {
    insert(0, s);
    return *this;
}

FXWString& FXWString::prepend(FXwchar c) {
    insert(0, c);
    return *this;
}

FXWString& FXWString::prepend(FXwchar c, FXint count) {
    if (count > 0) insert(0, FXWString(count, static_cast<UChar32>(c), count));
    return *this;
}

FXWString& FXWString::format(const FXwchar* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vformat(fmt, args);
    va_end(args);
    return *this;
}

FXWString& FXWString::vformat(const FXwchar* fmt, va_list args) {
    return print_into(*this, widen_format(fmt).get(), args);
}

FXWString& FXWString::format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    print_into(*this, fmt ? fmt : L"", args);
    va_end(args);
    return *this;
}

long FXWString::toLong(FXint base, FXbool* ok) const {
    return parse_integer<long>(*this, base, ok, &std::strtol);
}

unsigned long FXWString::toULong(FXint base, FXbool* ok) const {
    return parse_integer<unsigned long>(*this, base, ok, &std::strtoul);
}

FXWString operator+(const FXWString& a, const FXWString& b) {
    FXWString r(a);
    return r.append(b);
}

FXWString operator+(const FXWString& a, const FXwchar* b) {
    FXWString r(a);
    if (b) r.append(b, -1);
    return r;
}

FXWString operator+(const FXwchar* a, const FXWString& b) {
    FXWString r;
    if (a) r.setTo(a, -1);
    return r.append(b);
}

FXWString operator+(const FXWString& a, FXwchar b) {
    FXWString r(a);
    return r.append(b);
}

FXWString operator+(FXwchar a, const FXWString& b) {
    FXWString r(a);
    return r.append(b);
}

FXint compare(const FXwchar* a, const FXwchar* b) { return compare_all(view(a), view(b)); }
FXint compare(const FXwchar* a, const FXWString& b) { return compare_all(view(a), b); }
FXint compare(const FXWString& a, const FXwchar* b) { return compare_all(a, view(b)); }
FXint compare(const FXWString& a, const FXWString& b) { return compare_all(a, b); }
FXint compare(const FXwchar* a, const FXwchar* b, FXint n) { return compare_n(view(a), view(b), n); }
FXint compare(const FXwchar* a, const FXWString& b, FXint n) { return compare_n(view(a), b, n); }
FXint compare(const FXWString& a, const FXwchar* b, FXint n) { return compare_n(a, view(b), n); }
FXint compare(const FXWString& a, const FXWString& b, FXint n) { return compare_n(a, b, n); }

FXint comparecase(const FXwchar* a, const FXwchar* b) {
    return compare_all(lowered(view(a)), lowered(view(b)));
}
FXint comparecase(const FXwchar* a, const FXWString& b) { return compare_all(lowered(view(a)), lowered(b)); }
FXint comparecase(const FXWString& a, const FXwchar* b) { return compare_all(lowered(a), lowered(view(b))); }
FXint comparecase(const FXWString& a, const FXWString& b) { return compare_all(lowered(a), lowered(b)); }
FXint comparecase(const FXwchar* a, const FXwchar* b, FXint n) {
    return compare_n(lowered(view(a)), lowered(view(b)), n);
}
FXint comparecase(const FXwchar* a, const FXWString& b, FXint n) {
    return compare_n(lowered(view(a)), lowered(b), n);
}
FXint comparecase(const FXWString& a, const FXwchar* b, FXint n) {
    return compare_n(lowered(a), lowered(view(b)), n);
}
FXint comparecase(const FXWString& a, const FXWString& b, FXint n) {
    return compare_n(lowered(a), lowered(b), n);
}

FXWString fxstriphotkey(const FXWString& s, FXint n, FXwchar delim, FXwchar mark) {
    FXWString field = s.section(n, delim);
    // A doubled mark stands for the mark itself: searching on behind the
    // one that stays keeps "&&" as "&".
    for (FXint p = field.indexOf(mark); p >= 0; p = field.indexOf(mark, p + 1)) field.remove(p, 1);
    return field;
}

namespace {
template <class T>
FXWString integer_text(T num) {
    FXWString s;
    if (icu::NumberFormat* f = number_format()) {
        icu::FieldPosition unused;
        f->format(num, s, unused);
    }
    return s;
}
}  // namespace

FXWString FXStringVal(FXint num) { return integer_text(static_cast<int32_t>(num)); }

// As a 32-bit number a value of 2^31 and above would show negative.
FXWString FXStringVal(FXuint num) { return integer_text(static_cast<int64_t>(num)); }

FXWString FXStringVal(FXfloat num, FXint prec, FXint fmt) {
    return FXStringVal(static_cast<FXdouble>(num), prec, fmt);
}

FXWString FXStringVal(FXdouble num, FXint prec, FXint fmt) {
    FXWString s;
    return s.format(float_formats[fmt >= 0 && fmt <= 2 ? fmt : 0], prec, num);
}

FXint FXIntVal(const FXWString& s) {
    icu::Formattable value(static_cast<int32_t>(0));
    return parse_number(s, value) ? static_cast<FXint>(clamped(value, INT_MIN, INT_MAX)) : 0;
}

FXuint FXUIntVal(const FXWString& s) {
    icu::Formattable value(static_cast<int32_t>(0));
    return parse_number(s, value) ? static_cast<FXuint>(clamped(value, 0, UINT_MAX)) : 0;
}

FXfloat FXFloatVal(const FXWString& s) { return static_cast<FXfloat>(FXDoubleVal(s)); }

FXdouble FXDoubleVal(const FXWString& s) {
    icu::Formattable value(static_cast<int32_t>(0));
    if (!parse_number(s, value)) return 0;
    UErrorCode status = U_ZERO_ERROR;
    double d = value.getDouble(status);
    return U_SUCCESS(status) ? d : 0;
}

namespace {
constexpr FXuint stream_chunk = 1024;  // units per read or write
}

FXStream& operator<<(FXStream& store, const FXWString& s) {
    FXuint n = static_cast<FXuint>(s.length());
    store << n;
    FXushort chunk[stream_chunk];
    for (FXuint done = 0; done < n;) {
        FXuint k = std::min(stream_chunk, n - done);
        for (FXuint i = 0; i < k; ++i) chunk[i] = s.charAt(static_cast<int32_t>(done + i));
        store.save(chunk, k);
        done += k;
    }
    return store;
}

// The count comes from outside: it is never allocated up front. Units are
// read in chunks, so the memory taken grows only with what the stream
// really holds; a short stream ends the load at its status and appends
// nothing.
FXStream& operator>>(FXStream& store, FXWString& s) {
    FXuint n = 0;
    store >> n;
    if (store.status() != FXStreamOK) return store;
    FXWString loaded;
    FXushort chunk[stream_chunk];
    for (FXuint done = 0; done < n;) {
        FXuint k = std::min(stream_chunk, n - done);
        store.load(chunk, k);
        if (store.status() != FXStreamOK) return store;
        for (FXuint i = 0; i < k; ++i) loaded.append(static_cast<FXwchar>(chunk[i]));
        done += k;
    }
    s.append(loaded);
    return store;
}
