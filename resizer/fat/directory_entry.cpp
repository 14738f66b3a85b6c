/*
 * Recognises the kinds of entry in a raw FAT directory buffer. A long-name set counts only if its
 * ordinals, its checksum and the short entry behind it all agree. These tests hold no state and
 * read fields by offset.
 */
#include "resizer/fat/directory_entry.h"

#include <cstring>

#include "base/little_endian.h"

namespace resizer::fat {

uint8_t ShortNameChecksum(const uint8_t* name) {
    uint8_t sum = name[0];
    // Rotates right one bit, then adds modulo 256: 0x41 becomes 0xA0, and a blank makes it 0xC0.
    for (int i = 1; i < 11; ++i) sum = static_cast<uint8_t>(((sum & 1) << 7 | sum >> 1) + name[i]);
    return sum;
}

uint32_t CheckLongNameSet(const uint8_t* entries, uint32_t remaining, bool fat32) {
    const uint8_t* first = entries;
    if (!(first[0] & kLongNameFirst)) return 0;
    uint32_t n = first[0] & 0xBF;
    // The short entry must fit too, so 3 long entries need at least 4 remaining.
    if (n < 1 || n > kMaxLongNameEntries || n >= remaining) return 0;
    uint8_t sum = first[kOffsetChecksum];
    for (uint32_t k = 0; k < n; ++k) {
        const uint8_t* e = entries + k * kEntrySize;
        // Ordinals count down to 1, the first carrying the 0x40 flag: 0x43, 2, 1.
        uint32_t ordinal = k == 0 ? (e[0] & 0xBF) : e[0];
        if (ordinal != n - k || e[kOffsetAttribute] != kAttrLongName || le16(e + kOffsetClusterLow) != 0 ||
            e[kOffsetChecksum] != sum)
            return 0;
    }
    const uint8_t* short_entry = entries + n * kEntrySize;
    if (short_entry[0] == kEndOfDirectory || short_entry[0] == kDeleted || IsLabelEntry(short_entry, fat32))
        return 0;
    return ShortNameChecksum(short_entry) == sum ? n : 0;
}

void CopyLabelText(uint8_t* label, const uint8_t* text) {
    for (int i = 0; i < 11; ++i) label[i] = text[i] ? text[i] : ' ';
    // A leading 0xE5 would mark the entry as deleted.
    if (label[0] == kDeleted) label[0] = 'x';
}

bool IsDotEntry(const uint8_t* entry, bool dot_dot) {
    const char* name = dot_dot ? "..         " : ".          ";
    return std::memcmp(entry, name, 11) == 0 &&
           (entry[kOffsetAttribute] & (kAttrLabel | kAttrDirectory)) == kAttrDirectory;
}

bool IsLabelEntry(const uint8_t* entry, bool fat32) {
    // Attribute 0x0F passes this mask too, so callers must sort out long-name entries first, as
    // ForEachEntry does.
    return (entry[kOffsetAttribute] & (kAttrLabel | kAttrDirectory)) == kAttrLabel &&
           le16(entry + kOffsetClusterLow) == 0 && (!fat32 || le16(entry + kOffsetClusterHigh) == 0);
}

}  // namespace resizer::fat
