/*
 * Holds one text in up to two forms, 16-bit and 8-bit, and converts between them lazily.
 * Constructors, formatting and appending hand a finished buffer to take_wide or take_ansi, which
 * set the pointer, counted string, ownership flag and length_ together. The accessors first call
 * make_wide or make_ansi, which fill a missing form from the other one. A form that exists is not
 * converted again, so code that changes the text must drop the form it did not rewrite. A failed
 * allocation throws nothing and leaves the form empty.
 */
#include "platform/nt/nt_string.h"

#include <cstring>
#include <new>

namespace {

constexpr ULONG format_scratch = 4096;
// Counted strings measure bytes in 16 bits.
constexpr ULONG counted_limit = 0xFFFF;

ULONG wide_length(const char16_t* text) {
    ULONG n = 0;
    while (text[n]) ++n;
    return n;
}

template <typename T>
T* copy_of(const T* text, ULONG count) {
    // The extra element takes a terminator written here, so the source needs none; the
    // constructors for a single char and a counted string rely on that.
    T* copy = new (std::nothrow) T[count + 1];
    if (!copy) return nullptr;
    std::memcpy(copy, text, count * sizeof(T));
    copy[count] = 0;
    return copy;
}

}  // namespace

nt_string::nt_string(const char* text, bool borrow) {
    if (!text) return;
    ULONG n = static_cast<ULONG>(std::strlen(text));
    // The cast only fits the field's type: this class writes into buffers it allocated itself, and
    // with owned false it does not delete this one.
    if (borrow)
        take_ansi(const_cast<char*>(text), n, false);
    else
        take_ansi(copy_of(text, n), n, true);
}

nt_string::nt_string(const char16_t* text, bool borrow) {
    if (!text) return;
    ULONG n = wide_length(text);
    if (borrow)
        take_wide(const_cast<WCHAR*>(text), n, false);
    else
        take_wide(copy_of(text, n), n, true);
}

nt_string::nt_string(const UNICODE_STRING& counted) {
    if (!counted.Buffer) return;
    ULONG n = counted.Length / 2;
    take_wide(copy_of(counted.Buffer, n), n, true);
}

nt_string::nt_string(char c) { take_ansi(copy_of(&c, 1), 1, true); }

nt_string::nt_string(const nt_string& other) : tag(other.tag) {
    if (other.wide_)
        take_wide(copy_of(other.wide_, other.unicode_.Length / 2), other.unicode_.Length / 2, true);
    if (other.ansi_text_)
        take_ansi(copy_of(other.ansi_text_, other.ansi_string_.Length), other.ansi_string_.Length, true);
    // Each take call above set length_ to its own count; the source's value is put back because
    // the two forms can differ in length.
    length_ = other.length_;
}

nt_string& nt_string::operator=(const nt_string& other) {
    if (this != &other) {
        nt_string copy(other);
        clear();
        tag = copy.tag;
        // Take the copy's buffers over.
        wide_ = copy.wide_;
        ansi_text_ = copy.ansi_text_;
        length_ = copy.length_;
        unicode_ = copy.unicode_;
        ansi_string_ = copy.ansi_string_;
        own_wide_ = copy.own_wide_;
        own_ansi_ = copy.own_ansi_;
        // The temporary is destroyed at the end of this block; without these resets its destructor
        // would delete the buffers now held here.
        copy.wide_ = nullptr;
        copy.ansi_text_ = nullptr;
        copy.own_wide_ = copy.own_ansi_ = false;
    }
    return *this;
}

nt_string::~nt_string() { clear(); }

void nt_string::clear() {
    drop_wide();
    drop_ansi();
    length_ = 0;
}

void nt_string::drop_wide() {
    if (own_wide_) delete[] wide_;
    wide_ = nullptr;
    own_wide_ = false;
    unicode_ = UNICODE_STRING{};
}

void nt_string::drop_ansi() {
    if (own_ansi_) delete[] ansi_text_;
    ansi_text_ = nullptr;
    own_ansi_ = false;
    ansi_string_ = ANSI_STRING{};
}

void nt_string::take_wide(WCHAR* buffer, ULONG count, bool owned) {
    drop_wide();
    // A failed allocation arrives here as a null buffer. An owned buffer is either kept or
    // deleted, so the caller must not free it afterwards; the old form is gone in both cases.
    if (!buffer || count * 2 > counted_limit - 1) {
        if (owned) delete[] buffer;
        return;
    }
    wide_ = buffer;
    own_wide_ = owned;
    unicode_.Buffer = buffer;
    unicode_.Length = static_cast<USHORT>(count * 2);
    unicode_.MaximumLength = static_cast<USHORT>(count * 2 + 2);
    length_ = count;
}

void nt_string::take_ansi(char* buffer, ULONG count, bool owned) {
    drop_ansi();
    // At the limit of 65534 bytes MaximumLength becomes 65535 with the terminator, the largest
    // value 16 bits hold.
    if (!buffer || count > counted_limit - 1) {
        if (owned) delete[] buffer;
        return;
    }
    ansi_text_ = buffer;
    own_ansi_ = owned;
    ansi_string_.Buffer = buffer;
    ansi_string_.Length = static_cast<USHORT>(count);
    ansi_string_.MaximumLength = static_cast<USHORT>(count + 1);
    length_ = count;
}

void nt_string::make_wide() {
    if (wide_ || !ansi_text_) return;
    // The size is in bytes and includes the terminator: 3 single-byte characters give 8, and the
    // buffer below then has 5 elements.
    ULONG size =
        NlsMbCodePageTag ? RtlxAnsiStringToUnicodeSize(&ansi_string_) : ULONG(ansi_string_.Length) * 2 + 2;
    if (size < 2 || size > counted_limit - 1) return;
    WCHAR* buffer = new (std::nothrow) WCHAR[size / 2 + 1];
    if (!buffer) return;
    UNICODE_STRING converted{0, static_cast<USHORT>(size), buffer};
    if (!nt_success(RtlAnsiStringToUnicodeString(&converted, &ansi_string_, 0))) {
        delete[] buffer;
        return;
    }
    ULONG count = converted.Length / 2;
    buffer[count] = 0;
    // take_wide sets length_ to the converted count. Restoring it keeps length() on the form that
    // came first, whose count may differ under a multibyte code page.
    ULONG keep = length_;
    take_wide(buffer, count, true);
    length_ = keep;
}

void nt_string::make_ansi() {
    if (ansi_text_ || !wide_) return;
    ULONG size = RtlUnicodeStringToAnsiSize(&unicode_);
    if (size < 1 || size > counted_limit) return;
    char* buffer = new (std::nothrow) char[size + 1];
    if (!buffer) return;
    ANSI_STRING converted{0, static_cast<USHORT>(size), buffer};
    if (!nt_success(RtlUnicodeStringToAnsiString(&converted, &unicode_, 0))) {
        delete[] buffer;
        return;
    }
    ULONG count = converted.Length;
    buffer[count] = 0;
    ULONG keep = length_;
    take_ansi(buffer, count, true);
    length_ = keep;
}

UNICODE_STRING* nt_string::unicode() {
    make_wide();
    return &unicode_;
}

const char16_t* nt_string::wide() {
    make_wide();
    return wide_ ? wide_ : u"";
}

const char* nt_string::ansi() {
    make_ansi();
    return ansi_text_ ? ansi_text_ : "";
}

nt_string& nt_string::assign(const char* text) {
    // Building a temporary first lets text point into this string's own buffer. The temporary's
    // tag of 0 is taken over as well.
    nt_string copy(text);
    return *this = copy;
}

nt_string& nt_string::assign(const char16_t* text) {
    nt_string copy(text);
    return *this = copy;
}

nt_string& nt_string::format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    vformat(format, arguments);
    va_end(arguments);
    return *this;
}

nt_string& nt_string::vformat(const char* format, va_list arguments) {
    // Kept out of the stack frame: the program runs one thread.
    static char scratch[format_scratch];
    int n = nt_vsnprintf(scratch, format_scratch, format, arguments);
    // Cleared only after formatting, so an argument may point into this string's own text.
    clear();
    if (n > 0 && static_cast<ULONG>(n) < format_scratch)
        take_ansi(copy_of(scratch, static_cast<ULONG>(n)), static_cast<ULONG>(n), true);
    return *this;
}

nt_string& nt_string::append(const char* text) {
    if (!text) return *this;
    make_ansi();
    ULONG have = ansi_string_.Length, more = static_cast<ULONG>(std::strlen(text));
    char* joined = new (std::nothrow) char[have + more + 1];
    if (joined) {
        std::memcpy(joined, ansi_text_ ? ansi_text_ : "", have);
        std::memcpy(joined + have, text, more + 1);
    }
    // The wide form no longer matches, and make_wide would keep it if it stayed. Old buffers go
    // only once joined is filled, because text may lie inside one.
    drop_wide();
    take_ansi(joined, have + more, true);
    // take_ansi leaves length_ alone when it rejects a buffer, and by now both forms are gone.
    if (!ansi_text_) length_ = 0;
    return *this;
}

nt_string& nt_string::append(const char16_t* text) {
    if (!text) return *this;
    make_wide();
    ULONG have = unicode_.Length / 2, more = wide_length(text);
    WCHAR* joined = new (std::nothrow) WCHAR[have + more + 1];
    if (joined) {
        if (have) std::memcpy(joined, wide_, have * 2);
        std::memcpy(joined + have, text, (more + 1) * 2);
    }
    drop_ansi();
    take_wide(joined, have + more, true);
    if (!wide_) length_ = 0;
    return *this;
}
