#pragma once
// A string kept as UTF-16 counted text for native calls and as 8-bit text
// (the system's ANSI code page) for the rest of the program. Only one form
// has to exist; the other is made on demand, and a conversion that fails
// leaves that form empty, so a native call then sees an empty name and
// fails in turn.

#include "platform/nt/nt_api.h"

#include <cstdarg>

class nt_string {
public:
    nt_string() = default;
    // Copied, or used in place while the caller keeps it alive.
    explicit nt_string(const char* text, bool borrow = false);
    explicit nt_string(const char16_t* text, bool borrow = false);
    // Copied and terminated.
    explicit nt_string(const UNICODE_STRING& counted);
    explicit nt_string(char c);
    nt_string(const nt_string& other);
    nt_string& operator=(const nt_string& other);
    virtual ~nt_string();

    nt_string& assign(const char* text);
    nt_string& assign(const char16_t* text);
    // The formatted text; a failed or empty result, or one longer than the
    // 4095 bytes of the scratch buffer, leaves the string empty.
    nt_string& format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    nt_string& vformat(const char* format, va_list arguments);
    nt_string& append(const char* text);
    nt_string& append(const char16_t* text);
    void clear();

    // The UTF-16 form as a counted string, converting first if needed.
    UNICODE_STRING* unicode();
    // The zero-terminated UTF-16 form ("" when empty).
    const char16_t* wide();
    // The zero-terminated 8-bit form ("" when empty).
    const char* ansi();
    // Characters of the form that exists.
    ULONG length() const { return length_; }
    bool empty() const { return length_ == 0; }

    // Kept for the caller, never interpreted.
    ULONG tag = 0;

private:
    void take_wide(WCHAR* buffer, ULONG count, bool owned);
    void take_ansi(char* buffer, ULONG count, bool owned);
    void drop_wide();
    void drop_ansi();
    void make_wide();
    void make_ansi();

    WCHAR* wide_ = nullptr;
    char* ansi_text_ = nullptr;
    ULONG length_ = 0;
    UNICODE_STRING unicode_{};
    ANSI_STRING ansi_string_{};
    bool own_wide_ = false;
    bool own_ansi_ = false;
};
