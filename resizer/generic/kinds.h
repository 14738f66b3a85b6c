#pragma once
#include <cstdint>

#include "resizer/generic/descriptor.h"

namespace resizer {

// Process-wide: set once the processors are registered. While it is clear,
// partition types map to no file system.
void SetEngineEnabled(bool enabled);
bool EngineEnabled();

bool IsValidKind(FileSystemKind kind);                        // 0-7
bool SameKindFamily(FileSystemKind a, FileSystemKind b);      // {2,3}, {5,6}, else equal
FileSystemKind KindFromPartitionType(std::uint8_t type);
std::uint8_t PartitionTypeForKind(FileSystemKind kind, bool needs_lba, std::uint32_t sectors,
                                  std::uint32_t options);
std::uint32_t LabelLength(FileSystemKind kind);               // bytes in the kind's encoding
bool IsUnicodeLabelKind(FileSystemKind kind);                 // NTFS: UTF-16
bool IsFileSystemKind(FileSystemKind kind);                   // 1-6
bool TypeMatchesKind(FileSystemKind kind, std::uint8_t type);
bool IsFatKind(FileSystemKind kind);
bool IsOemLabelKind(FileSystemKind kind);                     // labels in the OEM code page
bool IsExtNtfsOrFatKind(FileSystemKind kind);
bool IsWindowsKind(FileSystemKind kind);
bool IsExtKind(FileSystemKind kind);
bool IsReiserOrWindowsKind(FileSystemKind kind);
bool IsLinuxNativeKind(FileSystemKind kind);
bool IsJournalingKind(FileSystemKind kind);
bool IsExtOrNtfsKind(FileSystemKind kind);
bool IsTreeOrExtOrNtfsKind(FileSystemKind kind);

}  // namespace resizer
