#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "resizer/generic/descriptor.h"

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

// The names people type for the kinds: none reiserfs ext3 ext2 ntfs fat12
// fat16 fat32 swap (fat12 is the FAT16 kind, which chooses 12-bit entries
// for small volumes).
struct KindName {
    const char* name;
    FileSystemKind kind;
};
std::span<const KindName> KindNames();
// False for a name that is not in the list.
bool KindFromName(std::string_view name, FileSystemKind& kind);

}  // namespace resizer
