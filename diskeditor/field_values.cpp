/*
 * Translates between sector bytes and what form fields show or accept: numbers, cluster numbers,
 * CHS parts, checksums and names. The little-endian pair le_value and put_le_value carries the
 * multi-byte work, and the cluster and long-name functions build on it. Parsing changes its output
 * only on success, and the text encoders return buffers of fixed length, so a caller can store
 * them over the field.
 */
#include "diskeditor/field_values.h"

#include <cstdio>
#include <cstring>

#include "files/text/wide_numbers.h"

std::string field_decimal(uint64_t value) {
    // The largest 64-bit value has 20 digits, so 24 characters hold it with its terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

std::string field_hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0%llXh", static_cast<unsigned long long>(value));
    return text;
}

std::string type_hex(uint8_t type) {
    char text[8];
    std::snprintf(text, sizeof text, "0%02xh", unsigned(type));
    return text;
}

bool field_parse(const char16_t* text, uint32_t min_value, uint32_t max_value, uint64_t& value) {
    uint64_t v = 0;
    if (!wide_parse_number(v, text, 10)) return false;
    // A maximum of 0 switches off the lower bound too, not just the upper one.
    if (max_value != 0 && (v < min_value || v > max_value)) return false;
    value = v;
    return true;
}

uint64_t le_value(const uint8_t* bytes, uint32_t size) {
    uint64_t v = 0;
    // Starts at the last byte, the most significant one: bytes 34 12 give 0x12, then 0x1234.
    for (uint32_t i = size; i > 0; --i) v = (v << 8) | bytes[i - 1];
    return v;
}

void put_le_value(uint8_t* bytes, uint32_t size, uint64_t value) {
    for (uint32_t i = 0; i < size; ++i, value >>= 8) bytes[i] = uint8_t(value);
}

uint32_t cluster_value(const uint8_t* entry) {
    // With 1 in the high word and 2 in the low word the result is 0x00010002.
    return uint32_t(le_value(entry + 20, 2) << 16) | uint32_t(le_value(entry + 26, 2));
}

void cluster_store(uint8_t* entry, uint32_t value) {
    put_le_value(entry + 26, 2, value & 0xFFFF);
    put_le_value(entry + 20, 2, value >> 16);
}

uint32_t chs_part_value(const uint8_t* at, chs_part part, bool translated) {
    const chs_address a = chs_unpack(at + 1, translated);
    switch (part) {
        case chs_part_cylinder: return a.cylinder;
        case chs_part_head: return a.head;
        case chs_part_sector: return a.sector;
    }
    return 0;
}

uint32_t chs_part_store(const uint8_t* at, chs_part part, uint32_t value, bool translated) {
    // Unpacking the whole triple first lets the two other parts go back in with the new one.
    chs_address a = chs_unpack(at + 1, translated);
    switch (part) {
        case chs_part_cylinder: a.cylinder = value; break;
        case chs_part_head: a.head = uint8_t(value); break;
        case chs_part_sector: a.sector = uint8_t(value); break;
    }
    const chs_bytes packed = chs_pack(a);
    // The leading byte returns in the low 8 bits, so a little-endian store leaves it unchanged:
    // 0x80 followed by packed bytes 01 01 00 gives 0x00010180.
    return uint32_t(at[0]) | uint32_t(packed[0]) << 8 | uint32_t(packed[1]) << 16 | uint32_t(packed[2]) << 24;
}

uint8_t short_name_checksum(const uint8_t* sector, uint32_t sector_size, uint32_t offset) {
    // The name is 11 bytes; the entry must lie wholly inside the sector.
    if (uint64_t(offset) + 32 + 11 > sector_size) return 0;
    uint8_t sum = 0;
    // Rotates the sum right by one bit within 8 bits, then adds the next name byte and drops the
    // carry. A sum of 0x01 and a byte of 0x41 give 0x80 + 0 + 0x41 = 0xC1.
    for (uint32_t i = 0; i < 11; ++i) sum = uint8_t(((sum & 1) << 7) + (sum >> 1) + sector[offset + 32 + i]);
    return sum;
}

icu::UnicodeString codepage_text(const uint8_t* bytes, uint32_t length, UConverter* converter) {
    icu::UnicodeString text;
    // With no converter each byte still yields exactly one character, so positions in the text
    // match positions in the field.
    if (!converter) {
        for (uint32_t i = 0; i < length; ++i)
            text.append(bytes[i] >= 0x20 && bytes[i] < 0x7F ? char16_t(bytes[i]) : char16_t(0xFFFD));
        return text;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Clears state that an earlier conversion may have left in the shared converter.
    ucnv_resetToUnicode(converter);
    const int32_t capacity = int32_t(length) * 2 + 2;
    char16_t* out = text.getBuffer(capacity);
    const int32_t n = ucnv_toUChars(converter, out, capacity, reinterpret_cast<const char*>(bytes),
                                    int32_t(length), &status);
    // Every getBuffer needs its releaseBuffer before the string is used again; releasing with 0
    // makes a failed conversion an empty text.
    text.releaseBuffer(U_SUCCESS(status) ? n : 0);
    return text;
}

std::string codepage_bytes(const icu::UnicodeString& text, uint32_t length, uint8_t fill, UConverter* converter) {
    std::string out(length, char(fill));
    if (!converter) {
        for (int32_t i = 0; i < text.length() && uint32_t(i) < length; ++i) {
            const char16_t c = text[i];
            out[size_t(i)] = c >= 0x20 && c < 0x7F ? char(c) : '?';
        }
        return out;
    }
    // Character by character, so that nothing past `length` is written and
    // a character that does not fit whole is dropped.
    uint32_t at = 0;
    for (int32_t i = 0; i < text.length();) {
        // Steps over a surrogate pair as one character, so the converter never sees half of it.
        const int32_t next = text.moveIndex32(i, 1);
        char bytes[8];
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(converter);
        const int32_t n = ucnv_fromUChars(converter, bytes, int32_t(sizeof bytes), text.getBuffer() + i, next - i,
                                          &status);
        // The first character that fails or does not fit ends the loop, and the bytes after it
        // keep the fill value.
        if (U_FAILURE(status) || n <= 0 || at + uint32_t(n) > length) break;
        std::memcpy(out.data() + at, bytes, size_t(n));
        at += uint32_t(n);
        i = next;
    }
    return out;
}

std::string lfn_bytes(const icu::UnicodeString& text) {
    std::string out(26, char(0xFF));
    const int32_t n = text.length() < 13 ? text.length() : 13;
    for (int32_t i = 0; i < n; ++i) put_le_value(reinterpret_cast<uint8_t*>(out.data()) + 2 * i, 2, text[i]);
    // "ab" becomes 61 00 62 00 00 00 and twenty 0xFF bytes; a full 13 characters leave no room for
    // a terminator, and none is written.
    if (n < 13) put_le_value(reinterpret_cast<uint8_t*>(out.data()) + 2 * n, 2, 0);
    return out;
}
