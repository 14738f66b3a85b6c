#pragma once
#include <cstddef>
#include <cstdint>

// Directory entries of a FAT volume.
namespace resizer::fat {

// A 32-byte directory entry. In a long-name entry (attribute 0x0F) byte 0 is
// the ordinal and byte 13 the checksum of the short name it belongs to.
struct DirectoryEntry {
    uint8_t name[11];
    uint8_t attribute;
    uint8_t reserved;
    uint8_t create_tenths;  // long-name entries: the checksum
    uint8_t create_time[2];
    uint8_t create_date[2];
    uint8_t access_date[2];
    uint8_t cluster_high[2];  // FAT32
    uint8_t modify_time[2];
    uint8_t modify_date[2];
    uint8_t cluster_low[2];
    uint8_t size[4];
};
static_assert(sizeof(DirectoryEntry) == 32);

inline constexpr size_t kEntrySize = 32;
inline constexpr uint8_t kEndOfDirectory = 0x00;
inline constexpr uint8_t kDeleted = 0xE5;
inline constexpr uint8_t kAttrLabel = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrLongName = 0x0F;
inline constexpr uint8_t kLongNameFirst = 0x40;
inline constexpr uint32_t kMaxLongNameEntries = 20;

// Offsets of the fields the walk reads straight from a directory buffer.
inline constexpr size_t kOffsetAttribute = 11;
inline constexpr size_t kOffsetChecksum = 13;
inline constexpr size_t kOffsetClusterHigh = 20;
inline constexpr size_t kOffsetClusterLow = 26;
inline constexpr size_t kOffsetSize = 28;

// Checksum of an 11-byte short name, which every long-name entry of its set
// repeats.
uint8_t ShortNameChecksum(const uint8_t* name);

// Entries of a valid long-name set starting at entries (n of them, followed
// by their short entry), or 0.
uint32_t CheckLongNameSet(const uint8_t* entries, uint32_t remaining);

// A label's 11 characters as they are kept: NUL bytes read as blanks, a
// leading 0xE5 as the letter x.
void CopyLabelText(uint8_t* label, const uint8_t* text);

// "." or ".." with the directory attribute.
bool IsDotEntry(const uint8_t* entry, bool dot_dot);

} // namespace resizer::fat
