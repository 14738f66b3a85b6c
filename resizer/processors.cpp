/*
 * Ties each file system kind to its processor, label rules and partition types in one constant
 * table. A row holds plain values and function pointers, so registering the processors needs no
 * branch per kind. The small functions ahead of the table fill the slots that pick a type for a
 * volume or test a given type. KindTable lends the rows to other code, while RegisterAllProcessors
 * runs each row's registration and then switches the engine on.
 */
#include "resizer/processors.h"

#include "base/partition_types.h"
#include "resizer/ext2fs/fs_ext2.h"
#include "resizer/fat/fs_fat16.h"
#include "resizer/fat/fat_label_rule.h"
#include "resizer/fat/fs_fat32.h"
#include "resizer/fsnone/fs_none.h"
#include "resizer/generic/kinds.h"
#include "resizer/ntfs/ntfs_label_rule.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/reiserfs/fs_reis.h"
#include "resizer/swap/fs_swap.h"

namespace resizer {

namespace {

// Serves the rows whose type does not depend on the volume; the unnamed arguments only match the
// signature shared with Fat16Type and Fat32Type.
template <std::uint8_t Type>
std::uint8_t Always(bool, std::uint32_t, std::uint32_t) {
    return Type;
}

// Turns one type number into a plain function whose address a row can store as its test.
template <std::uint8_t Type>
bool Is(std::uint8_t type) {
    return type == Type;
}

// The order of the tests matters: the need for LBA outranks the FAT12 option, which outranks the
// size. A volume with both gets fat16_lba.
std::uint8_t Fat16Type(bool needs_lba, std::uint32_t sectors, std::uint32_t options) {
    if (needs_lba) return ptype::fat16_lba;
    if (options & kOptionFat12) return ptype::fat12;
    // 65535 sectors still give fat16_small, 65536 give fat16.
    return sectors < 0x10000 ? ptype::fat16_small : ptype::fat16;
}

std::uint8_t Fat32Type(bool needs_lba, std::uint32_t, std::uint32_t) {
    return needs_lba ? ptype::fat32_lba : ptype::fat32;
}

// A Compaq setup partition is read as FAT16, though a FAT16 volume is never
// given that type.
bool ReadAsFat16(std::uint8_t type) { return is_fat16_type(type) || type == ptype::compaq_setup; }

// Every kind, in the order of the kinds. A new kind is a row here and its
// processor folder, which names the kind's number (a free one below
// kKindCount: 8 is free).
constexpr KindRow kKindTable[] = {
    {.kind = kKindNone,
     .names = {"none"},
     .register_processor = &RegisterNoFSProcessor,
     .type_for = &Always<ptype::raw>},
    {.kind = kKindReiserFS,
     .names = {"reiserfs"},
     .register_processor = &RegisterReiserFSProcessor,
     .file_system = true,
     .reiserfs = true,
     .journaling = true,
     .label_length = 16,
     .type_for = &Always<ptype::linux_native>,
     .carries_type = &Is<ptype::linux_native>},
    {.kind = kKindExt3,
     .names = {"ext3"},
     .register_processor = &RegisterExt3fsProcessor,
     .file_system = true,
     .ext = true,
     .journaling = true,
     .label_length = 16,
     .type_for = &Always<ptype::linux_native>,
     .carries_type = &Is<ptype::linux_native>},
    // A Linux partition is taken for ext2 until it is analysed.
    {.kind = kKindExt2,
     .names = {"ext2"},
     .register_processor = &RegisterExt2fsProcessor,
     .file_system = true,
     .ext = true,
     .label_length = 16,
     .type_for = &Always<ptype::linux_native>,
     .carries_type = &Is<ptype::linux_native>,
     .claims_type = &Is<ptype::linux_native>},
    {.kind = kKindNTFS,
     .names = {"ntfs"},
     .register_processor = &RegisterNTFSProcessor,
     .file_system = true,
     .ntfs = true,
     .journaling = true,
     .label_length = 64,
     .unicode_label = true,
     .label_fault = &ntfs::LabelFault,
     .type_for = &Always<ptype::ntfs>,
     .carries_type = &Is<ptype::ntfs>,
     .claims_type = &Is<ptype::ntfs>},
    {.kind = kKindFAT16,
     .names = {"fat12", "fat16"},
     .register_processor = &RegisterFAT16Processor,
     .file_system = true,
     .fat = true,
     .label_length = 11,
     .oem_label = true,
     .label_fault = &fat::LabelFault,
     .type_for = &Fat16Type,
     .carries_type = &is_fat16_type,
     .claims_type = &ReadAsFat16},
    {.kind = kKindFAT32,
     .names = {"fat32"},
     .register_processor = &RegisterFAT32Processor,
     .file_system = true,
     .fat = true,
     .label_length = 11,
     .oem_label = true,
     .label_fault = &fat::LabelFault,
     .type_for = &Fat32Type,
     .carries_type = &is_fat32_type,
     .claims_type = &is_fat32_type},
    {.kind = kKindSwap,
     .names = {"swap"},
     .register_processor = &RegisterLinuxSwapProcessor,
     .type_for = &Always<ptype::linux_swap>,
     .carries_type = &Is<ptype::linux_swap>,
     .claims_type = &Is<ptype::linux_swap>},
};

}  // namespace

// The span views a static constant array, so it stays valid for the whole run.
std::span<const KindRow> KindTable() { return kKindTable; }

void RegisterAllProcessors() {
    // The pointer is called without a null test, so a new row must set register_processor.
    for (const KindRow& row : kKindTable) row.register_processor();
    // Comes last, so a registration that throws leaves this call unmade.
    SetEngineEnabled(true);
}

}  // namespace resizer
