#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "resizer/generic/descriptor.h"
#include "resizer/library/messages.h"

namespace resizer {

// Process-wide: set once the processors are registered. While it is clear,
// partition types map to no file system.
void SetEngineEnabled(bool enabled);
bool EngineEnabled();

bool IsValidKind(FileSystemKind kind);                    // 0-7
bool SameKindFamily(FileSystemKind a, FileSystemKind b);  // {2,3}, {5,6}, else equal
FileSystemKind KindFromPartitionType(std::uint8_t type);
std::uint8_t PartitionTypeForKind(FileSystemKind kind, bool needs_lba, std::uint32_t sectors,
                                  std::uint32_t options);
std::uint32_t LabelLength(FileSystemKind kind);  // bytes in the kind's encoding
bool IsUnicodeLabelKind(FileSystemKind kind);    // NTFS: UTF-16
// Null when a volume of the kind holds the label (64 bytes in the kind's
// encoding, zero-padded) as given and reads it back so; else why not, as a
// message of code 9. A kind without labels takes only the empty one.
const EngineMessage* LabelRefusal(FileSystemKind kind, const std::uint8_t* label);
bool IsFileSystemKind(FileSystemKind kind);      // 1-6
bool TypeMatchesKind(FileSystemKind kind, std::uint8_t type);
bool IsFatKind(FileSystemKind kind);
bool IsOemLabelKind(FileSystemKind kind);  // labels in the OEM code page
bool IsExtNtfsOrFatKind(FileSystemKind kind);
bool IsWindowsKind(FileSystemKind kind);
bool IsExtKind(FileSystemKind kind);
bool IsReiserOrWindowsKind(FileSystemKind kind);
bool IsLinuxNativeKind(FileSystemKind kind);
bool IsJournalingKind(FileSystemKind kind);
bool IsExtOrNtfsKind(FileSystemKind kind);
bool IsTreeOrExtOrNtfsKind(FileSystemKind kind);

// One kind of volume the engine knows, a row of the kind table: what people
// call it, how its processor is registered, the families it belongs to, its
// label, and the partition types that go with it. Every question about a
// kind below reads its row, never the kind's number, so a new kind is one
// row of the table and its processor folder.
struct KindRow {
    FileSystemKind kind = -1;
    // The names people type for it; the second may be empty.
    const char* names[2] = {};
    // Stores the kind's processor in the factory table.
    void (*register_processor)() = nullptr;
    bool file_system = false;  // a volume the engine checks, copies and resizes
    bool fat = false, ext = false, ntfs = false, reiserfs = false;  // the families
    bool journaling = false;
    std::uint32_t label_length = 0;  // bytes in the kind's encoding, 0: no label
    bool unicode_label = false;      // UTF-16
    bool oem_label = false;          // the OEM code page
    // Why the kind's format cannot carry a label whose bytes fit its length
    // and end at its first zero character, or null when it can; none: any
    // such label.
    const char* (*label_fault)(const std::uint8_t* label) = nullptr;
    // The type a new partition of the kind gets.
    std::uint8_t (*type_for)(bool needs_lba, std::uint32_t sectors, std::uint32_t options) = nullptr;
    // Whether a partition of the type may hold a volume of the kind; none:
    // no type does.
    bool (*carries_type)(std::uint8_t type) = nullptr;
    // Whether a partition of the type is taken for a volume of the kind
    // before it is analysed; none: no type is. At most one row claims a type.
    bool (*claims_type)(std::uint8_t type) = nullptr;
};

// The kind table, one row per kind in the order of the kinds. It is defined
// beside the processors (resizer/processors.cpp), the one unit of the
// engine that sees every kind folder.
std::span<const KindRow> KindTable();

// The names people type for the kinds, row by row: none reiserfs ext3 ext2
// ntfs fat12 fat16 fat32 swap (fat12 is the FAT16 kind, which chooses
// 12-bit entries for small volumes).
struct KindName {
    const char* name;
    FileSystemKind kind;
};
std::span<const KindName> KindNames();
// False for a name that is not in the list.
bool KindFromName(std::string_view name, FileSystemKind& kind);

}  // namespace resizer
