#include "resizer/generic/kinds.h"

#include "base/partition_types.h"

namespace resizer {

namespace {
bool g_engine_enabled = false;
bool In(FileSystemKind kind, FileSystemKind low, FileSystemKind high) {
    return kind >= low && kind <= high;
}
}  // namespace

void SetEngineEnabled(bool enabled) { g_engine_enabled = enabled; }
bool EngineEnabled() { return g_engine_enabled; }

bool IsValidKind(FileSystemKind kind) { return In(kind, 0, 7); }

bool SameKindFamily(FileSystemKind a, FileSystemKind b) {
    if (!In(a, 0, 7)) return false;
    if (IsExtKind(a)) return IsExtKind(b);
    if (IsFatKind(a)) return IsFatKind(b);
    return a == b;
}

FileSystemKind KindFromPartitionType(std::uint8_t type) {
    if (!g_engine_enabled) return kKindNone;
    switch (type) {
    case ptype::fat12: case ptype::fat16_small: case ptype::fat16: case ptype::fat16_lba:
    case ptype::compaq_setup: return kKindFAT16;
    case ptype::ntfs: return kKindNTFS;
    case ptype::fat32: case ptype::fat32_lba: return kKindFAT32;
    case ptype::linux_swap: return kKindSwap;
    case ptype::linux_native: return kKindExt2;
    default: return kKindNone;
    }
}

std::uint8_t PartitionTypeForKind(FileSystemKind kind, bool needs_lba, std::uint32_t sectors,
                                  std::uint32_t options) {
    switch (kind) {
    case kKindNone: return ptype::raw;
    case kKindReiserFS: case kKindExt3: case kKindExt2: return ptype::linux_native;
    case kKindNTFS: return ptype::ntfs;
    case kKindFAT16:
        if (needs_lba) return ptype::fat16_lba;
        if (options & kOptionFat12) return ptype::fat12;
        return sectors < 0x10000 ? ptype::fat16_small : ptype::fat16;
    case kKindFAT32: return needs_lba ? ptype::fat32_lba : ptype::fat32;
    case kKindSwap: return ptype::linux_swap;
    default: return 0;
    }
}

std::uint32_t LabelLength(FileSystemKind kind) {
    if (In(kind, 1, 3)) return 16;
    if (kind == kKindNTFS) return 64;
    if (IsFatKind(kind)) return 11;
    return 0;
}

bool IsUnicodeLabelKind(FileSystemKind kind) { return kind == kKindNTFS; }
bool IsFileSystemKind(FileSystemKind kind) { return In(kind, 1, 6); }

bool TypeMatchesKind(FileSystemKind kind, std::uint8_t type) {
    if (!g_engine_enabled) return false;
    switch (kind) {
    case kKindReiserFS: case kKindExt3: case kKindExt2: return type == ptype::linux_native;
    case kKindNTFS: return type == ptype::ntfs;
    case kKindFAT16: return is_fat16_type(type);
    case kKindFAT32: return is_fat32_type(type);
    case kKindSwap: return type == ptype::linux_swap;
    default: return false;
    }
}

bool IsFatKind(FileSystemKind kind) { return In(kind, 5, 6); }
bool IsOemLabelKind(FileSystemKind kind) { return In(kind, 5, 6); }
bool IsExtNtfsOrFatKind(FileSystemKind kind) { return In(kind, 2, 6); }
bool IsWindowsKind(FileSystemKind kind) { return In(kind, 4, 6); }
bool IsExtKind(FileSystemKind kind) { return In(kind, 2, 3); }
bool IsReiserOrWindowsKind(FileSystemKind kind) { return kind == kKindReiserFS || IsWindowsKind(kind); }
bool IsLinuxNativeKind(FileSystemKind kind) { return In(kind, 1, 3); }
bool IsJournalingKind(FileSystemKind kind) { return In(kind, 1, 2) || kind == kKindNTFS; }
bool IsExtOrNtfsKind(FileSystemKind kind) { return In(kind, 2, 4); }
bool IsTreeOrExtOrNtfsKind(FileSystemKind kind) { return In(kind, 1, 4); }

}  // namespace resizer
