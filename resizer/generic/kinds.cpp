#include "resizer/generic/kinds.h"

#include "diskmodel/partition_types.h"

namespace resizer {

namespace {
bool g_engine_enabled = false;
bool In(FileSystemKind kind, FileSystemKind low, FileSystemKind high) {
    return kind >= low && kind <= high;
}
}  // namespace

namespace {
const KindName kKindNames[] = {
    {"none", kKindNone},   {"reiserfs", kKindReiserFS}, {"ext3", kKindExt3},
    {"ext2", kKindExt2},   {"ntfs", kKindNTFS},         {"fat12", kKindFAT16},
    {"fat16", kKindFAT16}, {"fat32", kKindFAT32},       {"swap", kKindSwap},
};
}  // namespace

std::span<const KindName> KindNames() { return kKindNames; }

bool KindFromName(std::string_view name, FileSystemKind& kind) {
    for (const KindName& k : kKindNames)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}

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
    case 0x01: case 0x04: case 0x06: case 0x0E: case 0x12: return kKindFAT16;
    case 0x07: return kKindNTFS;
    case 0x0B: case 0x0C: return kKindFAT32;
    case 0x82: return kKindSwap;
    case 0x83: return kKindExt2;
    default: return kKindNone;
    }
}

std::uint8_t PartitionTypeForKind(FileSystemKind kind, bool needs_lba, std::uint32_t sectors,
                                  std::uint32_t options) {
    switch (kind) {
    case kKindNone: return 0xBB;
    case kKindReiserFS: case kKindExt3: case kKindExt2: return 0x83;
    case kKindNTFS: return 0x07;
    case kKindFAT16:
        if (needs_lba) return 0x0E;
        if (options & kOptionFat12) return 0x01;
        return sectors < 0x10000 ? 0x04 : 0x06;
    case kKindFAT32: return needs_lba ? 0x0C : 0x0B;
    case kKindSwap: return 0x82;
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
    case kKindReiserFS: case kKindExt3: case kKindExt2: return type == 0x83;
    case kKindNTFS: return type == 0x07;
    case kKindFAT16: return is_fat16_type(type);
    case kKindFAT32: return is_fat32_type(type);
    case kKindSwap: return type == 0x82;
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
