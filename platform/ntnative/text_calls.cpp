// The boot screen, text conversions and the system library's formatting
// and number routines. The ANSI code page is ISO-8859-1: byte n is U+00nn,
// and characters above U+00FF become "?".

#include "platform/ntnative/state.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace ntnative;

extern "C" {

NTSTATUS NTAPI NtDisplayString(UNICODE_STRING* text) {
    if (!enter("NtDisplayString")) return STATUS_UNSUCCESSFUL;
    // An empty string may come with a null Buffer; a length without a buffer is refused.
    if (!text || (text->Length && !text->Buffer)) return STATUS_INVALID_PARAMETER;
    std::string out = to_utf8(from_counted(text));
    std::size_t done = 0;
    while (done < out.size()) {
        // A write may take only part of the text, so the loop goes on from the first byte not yet
        // written. A failure midway leaves the earlier part on the screen.
        ssize_t n = ::write(current().screen_fd, out.data() + done, out.size() - done);
        if (n <= 0) return STATUS_UNSUCCESSFUL;
        done += static_cast<std::size_t>(n);
    }
    return STATUS_SUCCESS;
}

ULONG NTAPI RtlxAnsiStringToUnicodeSize(const ANSI_STRING* text) {
    enter("RtlxAnsiStringToUnicodeSize");
    // The answer is in bytes and includes the terminator: 3 characters need 8. Widening first
    // keeps a Length of 65535 from wrapping in 16 bits.
    return (ULONG(text->Length) + 1) * 2;
}

ULONG NTAPI RtlxUnicodeStringToAnsiSize(const UNICODE_STRING* text) {
    enter("RtlxUnicodeStringToAnsiSize");
    // Length counts bytes, two to a character, so 6 gives 3 characters and a terminator: 4.
    return ULONG(text->Length) / 2 + 1;
}

NTSTATUS NTAPI RtlAnsiStringToUnicodeString(UNICODE_STRING* to, const ANSI_STRING* from, BOOLEAN allocate) {
    if (!enter("RtlAnsiStringToUnicodeString")) return STATUS_UNSUCCESSFUL;
    if (!to || !from || allocate) return STATUS_INVALID_PARAMETER;
    ULONG needed = ULONG(from->Length) * 2;
    // Length is a 16-bit byte count: 32767 characters make 65534 and pass, 32768 would make 65536
    // and not fit.
    if (needed > 0xFFFE) return STATUS_INVALID_PARAMETER;
    ULONG count = std::min<ULONG>(from->Length, to->MaximumLength / 2);
    // The cast to unsigned keeps bytes from 0x80 up from being sign-extended: 0xE9 must become
    // U+00E9, not U+FFE9.
    for (ULONG i = 0; i < count; ++i) to->Buffer[i] = static_cast<unsigned char>(from->Buffer[i]);
    to->Length = static_cast<USHORT>(count * 2);
    // On overflow the part that fits stays converted and Length covers just that part.
    if (count < from->Length) return STATUS_BUFFER_OVERFLOW;
    // The terminator is optional: for 3 characters a MaximumLength of 6 succeeds without one, and
    // 8 leaves room for it.
    if (to->MaximumLength >= needed + 2) to->Buffer[count] = 0;
    return STATUS_SUCCESS;
}

NTSTATUS NTAPI RtlUnicodeStringToAnsiString(ANSI_STRING* to, const UNICODE_STRING* from, BOOLEAN allocate) {
    if (!enter("RtlUnicodeStringToAnsiString")) return STATUS_UNSUCCESSFUL;
    if (!to || !from || allocate) return STATUS_INVALID_PARAMETER;
    ULONG needed = from->Length / 2;
    ULONG count = std::min<ULONG>(needed, to->MaximumLength);
    for (ULONG i = 0; i < count; ++i) {
        char16_t c = from->Buffer[i];
        to->Buffer[i] = static_cast<char>(c <= 0xFF ? c : u'?');
    }
    to->Length = static_cast<USHORT>(count);
    if (count < needed) return STATUS_BUFFER_OVERFLOW;
    // As in the other direction, an exact fit is a success without a terminator.
    if (to->MaximumLength > needed) to->Buffer[count] = 0;
    return STATUS_SUCCESS;
}

}  // extern "C"

int nt_vsnprintf(char* buffer, std::size_t count, const char* format, va_list arguments) {
    enter("_vsnprintf");
    va_list copy;
    // Measuring uses up an argument list, so the first pass works on a copy and the second on the
    // original.
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return -1;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    std::size_t n = static_cast<std::size_t>(length);
    // For the text "abc", a count of 4 stores it with its terminator and returns 3, a count of 3
    // stores the bare letters and returns 3, and a count of 2 stores "ab" and returns -1.
    if (n < count) {
        std::memcpy(buffer, text.data(), n + 1);
        return length;
    }
    // No room for the terminator: as much as fits, none written.
    std::memcpy(buffer, text.data(), count);
    return n == count ? length : -1;
}

ULONG nt_strtoul(const char* text, char** end, int base) {
    enter("strtoul");
    unsigned long long value = std::strtoull(text, end, base);
    // The value is parsed in 64 bits and then capped, so 4294967296 gives 4294967295 and not the 0
    // that plain truncation would give.
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(value);
}
