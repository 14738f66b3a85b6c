#include "resizer/generic/kinds.h"

#include "base/partition_types.h"

namespace resizer {

namespace {
bool g_engine_enabled = false;

// What the engine knows of each kind, one row per kind. The family
// predicates below read these rows, never the kind's number, so a new kind
// belongs to the families its row names and to no other.
struct KindProperties {
    FileSystemKind kind;
    bool file_system;  // a volume the engine checks, copies and resizes
    bool fat;
    bool ext;
    bool ntfs;
    bool reiserfs;
    bool journaling;
    std::uint32_t label_length;  // bytes in the kind's encoding, 0: no label
    bool unicode_label;          // UTF-16
    bool oem_label;              // the OEM code page
};

constexpr KindProperties kKinds[] = {
    // kind           fs     fat    ext    ntfs   reiser journal label unicode oem
    {kKindNone, false, false, false, false, false, false, 0, false, false},
    {kKindReiserFS, true, false, false, false, true, true, 16, false, false},
    {kKindExt3, true, false, true, false, false, true, 16, false, false},
    {kKindExt2, true, false, true, false, false, false, 16, false, false},
    {kKindNTFS, true, false, false, true, false, true, 64, true, false},
    {kKindFAT16, true, true, false, false, false, false, 11, false, true},
    {kKindFAT32, true, true, false, false, false, false, 11, false, true},
    {kKindSwap, false, false, false, false, false, false, 0, false, false},
};

const KindProperties* Row(FileSystemKind kind) {
    for (const KindProperties& row : kKinds)
        if (row.kind == kind) return &row;
    return nullptr;
}

// The row of a kind, or the row of no properties for an unknown kind.
const KindProperties& Props(FileSystemKind kind) {
    static constexpr KindProperties kUnknown{-1, false, false, false, false, false, false, 0, false, false};
    const KindProperties* row = Row(kind);
    return row ? *row : kUnknown;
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

bool IsValidKind(FileSystemKind kind) { return Row(kind) != nullptr; }

bool SameKindFamily(FileSystemKind a, FileSystemKind b) {
    if (!IsValidKind(a)) return false;
    if (IsExtKind(a)) return IsExtKind(b);
    if (IsFatKind(a)) return IsFatKind(b);
    return a == b;
}

FileSystemKind KindFromPartitionType(std::uint8_t type) {
    if (!g_engine_enabled) return kKindNone;
    switch (type) {
    case ptype::fat12:
    case ptype::fat16_small:
    case ptype::fat16:
    case ptype::fat16_lba:
    case ptype::compaq_setup: return kKindFAT16;
    case ptype::ntfs: return kKindNTFS;
    case ptype::fat32:
    case ptype::fat32_lba: return kKindFAT32;
    case ptype::linux_swap: return kKindSwap;
    case ptype::linux_native: return kKindExt2;
    default: return kKindNone;
    }
}

std::uint8_t PartitionTypeForKind(FileSystemKind kind, bool needs_lba, std::uint32_t sectors,
                                  std::uint32_t options) {
    switch (kind) {
    case kKindNone: return ptype::raw;
    case kKindReiserFS:
    case kKindExt3:
    case kKindExt2: return ptype::linux_native;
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

std::uint32_t LabelLength(FileSystemKind kind) { return Props(kind).label_length; }

bool IsUnicodeLabelKind(FileSystemKind kind) { return Props(kind).unicode_label; }
bool IsFileSystemKind(FileSystemKind kind) { return Props(kind).file_system; }

bool TypeMatchesKind(FileSystemKind kind, std::uint8_t type) {
    if (!g_engine_enabled) return false;
    switch (kind) {
    case kKindReiserFS:
    case kKindExt3:
    case kKindExt2: return type == ptype::linux_native;
    case kKindNTFS: return type == ptype::ntfs;
    case kKindFAT16: return is_fat16_type(type);
    case kKindFAT32: return is_fat32_type(type);
    case kKindSwap: return type == ptype::linux_swap;
    default: return false;
    }
}

bool IsFatKind(FileSystemKind kind) { return Props(kind).fat; }
bool IsOemLabelKind(FileSystemKind kind) { return Props(kind).oem_label; }
bool IsExtNtfsOrFatKind(FileSystemKind kind) { return IsExtKind(kind) || IsWindowsKind(kind); }
bool IsWindowsKind(FileSystemKind kind) { return Props(kind).ntfs || Props(kind).fat; }
bool IsExtKind(FileSystemKind kind) { return Props(kind).ext; }
bool IsReiserOrWindowsKind(FileSystemKind kind) { return Props(kind).reiserfs || IsWindowsKind(kind); }
bool IsLinuxNativeKind(FileSystemKind kind) { return Props(kind).reiserfs || Props(kind).ext; }
bool IsJournalingKind(FileSystemKind kind) { return Props(kind).journaling; }
bool IsExtOrNtfsKind(FileSystemKind kind) { return Props(kind).ext || Props(kind).ntfs; }
bool IsTreeOrExtOrNtfsKind(FileSystemKind kind) { return Props(kind).reiserfs || IsExtOrNtfsKind(kind); }

}  // namespace resizer
