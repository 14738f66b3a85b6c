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
uint32_t CheckLongNameSet(const uint8_t* entries, uint32_t remaining, bool fat32);

// A label's 11 characters as they are kept: NUL bytes read as blanks, a
// leading 0xE5 as the letter x.
void CopyLabelText(uint8_t* label, const uint8_t* text);

// "." or ".." with the directory attribute.
bool IsDotEntry(const uint8_t* entry, bool dot_dot);

// A volume label entry: the label bit without the directory bit, and no
// cluster. The checkers take an entry with the directory bit for a
// directory and one that names a cluster for a file, whatever other
// attribute bits it carries; its chain is then as much the volume's data as
// any other file's. The high cluster word names a cluster only on FAT32;
// on FAT12 and FAT16 it is a field of its own, which a label may carry.
bool IsLabelEntry(const uint8_t* entry, bool fat32);

enum class EntryKind {
    LongNameSet,     // a valid set of n long-name entries; its short entry comes next
    BrokenLongName,  // one long-name entry of no valid set
    Label,           // a volume label entry (IsLabelEntry)
    Item,            // a file, a directory, "." or ".."
};

// Hands every live entry from `from` up to the end of the directory to
// f(kind, entry, n), n being the entries the call covers; deleted entries are
// skipped.
template <typename F>
void ForEachEntry(const uint8_t* entries, uint32_t count, uint32_t from, bool fat32, F f) {
    for (uint32_t i = from; i < count; ++i) {
        const uint8_t* e = entries + size_t{i} * kEntrySize;
        if (e[0] == kEndOfDirectory) break;
        if (e[0] == kDeleted) continue;
        uint8_t attribute = e[kOffsetAttribute];
        if (attribute == kAttrLongName) {
            if (uint32_t n = CheckLongNameSet(e, count - i, fat32)) {
                f(EntryKind::LongNameSet, e, n);
                i += n - 1;
            } else {
                f(EntryKind::BrokenLongName, e, 1u);
            }
        } else {
            f(IsLabelEntry(e, fat32) ? EntryKind::Label : EntryKind::Item, e, 1u);
        }
    }
}

}  // namespace resizer::fat
