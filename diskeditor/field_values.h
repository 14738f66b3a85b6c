#pragma once
// The values of the form fields: how the bytes of a sector read as the text
// of a field and how typed text goes back into bytes. Every function works
// on a sector buffer (or an entry inside it) and changes nothing but the
// buffer it is given.
#include <cstdint>
#include <string>

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include "diskmodel/diskmodel.h"

// Numbers: decimal "%llu", hexadecimal "0%llXh" (255 -> 0FFh, 0 -> 00h),
// and a partition type as "0%02xh" (7 -> 007h).
std::string field_decimal(uint64_t value);
std::string field_hex(uint64_t value);
std::string type_hex(uint8_t type);

// A typed number: blanks around it, decimal, or hexadecimal with a trailing
// h or a leading 0x. With max_value 0 there is no range check; otherwise a
// value outside [min_value, max_value] is refused like text that is not a
// number.
bool field_parse(const char16_t* text, uint32_t min_value, uint32_t max_value, uint64_t& value);

// Little-endian values of 1, 2, 4 or 8 bytes.
uint64_t le_value(const uint8_t* bytes, uint32_t size);
void put_le_value(uint8_t* bytes, uint32_t size, uint64_t value);

// The first cluster of a directory entry: high word at 20, low word at 26.
uint32_t cluster_value(const uint8_t* entry);
// Stores the low word first, then the high word.
void cluster_store(uint8_t* entry, uint32_t value);

// One part of the CHS triple that follows the byte at `at` (a status or a
// type byte, which is left as it is).
enum chs_part : uint32_t { chs_part_cylinder, chs_part_head, chs_part_sector };
uint32_t chs_part_value(const uint8_t* at, chs_part part, bool translated);
// The four bytes from `at` with the part replaced (head and sector by their
// low 8 bits), as the 32-bit value to store there.
uint32_t chs_part_store(const uint8_t* at, chs_part part, uint32_t value, bool translated);

// The long-name checksum of the 8.3 name in the entry that follows the one
// at `offset`; 0 when no such entry lies inside the sector.
uint8_t short_name_checksum(const uint8_t* sector, uint32_t sector_size, uint32_t offset);

// Bytes shown as text with a code page (every byte, zeros included).
icu::UnicodeString codepage_text(const uint8_t* bytes, uint32_t length, UConverter* converter);
// Text into exactly `length` bytes with a code page: the buffer is filled
// with `fill` first and at most `length` bytes are written.
std::string codepage_bytes(const icu::UnicodeString& text, uint32_t length, uint8_t fill, UConverter* converter);

// The 26 character bytes of a long-name entry for a text of up to 13
// characters: the characters, a 0 character when fewer, 0xFF for the rest.
// Stored as 10 bytes at 1, 12 at 14 and 4 at 28.
std::string lfn_bytes(const icu::UnicodeString& text);
