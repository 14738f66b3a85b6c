#pragma once
#include <cstdint>
#include <span>

// Partition type bytes: names for display and the predicates that decide how
// the model treats a partition.

// The type bytes the model and the engine act on. Bit 4 of a FAT or NTFS
// type hides the partition.
namespace ptype {
constexpr uint8_t unused = 0x00;
constexpr uint8_t fat12 = 0x01;
constexpr uint8_t fat16_small = 0x04;  // FAT16 below 32 MiB
constexpr uint8_t extended = 0x05;
constexpr uint8_t fat16 = 0x06;
constexpr uint8_t ntfs = 0x07;
constexpr uint8_t fat32 = 0x0B;
constexpr uint8_t fat32_lba = 0x0C;
constexpr uint8_t fat16_lba = 0x0E;
constexpr uint8_t extended_lba = 0x0F;
constexpr uint8_t hidden_bit = 0x10;
constexpr uint8_t compaq_setup = 0x12;  // read as FAT16
constexpr uint8_t dynamic_disk = 0x42;
constexpr uint8_t goback = 0x44;
constexpr uint8_t ontrack_ddo = 0x54;
constexpr uint8_t ez_bios = 0x55;
constexpr uint8_t linux_swap = 0x82;
constexpr uint8_t linux_native = 0x83;
constexpr uint8_t raw = 0xBB;  // a partition without a file system of the engine
}  // namespace ptype

struct partition_type_row {
    uint32_t type;
    const char* name;
};

// The name table, ascending by type; its last row is type 0xFF.
std::span<const partition_type_row> partition_type_rows();
// The name of a type, or null when the table has no row for it.
const char* partition_type_name(uint32_t type);

bool is_extended_type(uint8_t t);           // 05, 0F
bool is_fat16_type(uint8_t t);              // 01, 04, 06, 0E: FAT12 and FAT16, CHS and LBA
bool is_fat16_chs_type(uint8_t t);          // 01, 04, 06
bool is_fat32_type(uint8_t t);              // 0B, 0C
bool is_fat_type(uint8_t t);                // FAT12/16/32
bool is_hideable_type(uint8_t t);           // FAT and 07; hidden by setting bit 4
bool is_fat_or_ntfs_type(uint8_t t);        // as is_hideable_type
bool is_fat16_chs_or_ntfs_type(uint8_t t);  // 01, 04, 06, 07
bool is_lba_type(uint8_t t);                // 0C, 0E, 0F
// Dynamic disks and disk overlays: the whole disk is left alone.
bool is_unsupported_type(uint8_t t);  // 42, 44, 54, 55
// The protective entry of a GUID partition table: the MBR only guards the
// disk against tools that do not know that table.
bool is_gpt_protective_type(uint8_t t);  // EE
// Not 0, not extended and, when check_unsupported is set, not unsupported.
bool is_data_type(uint8_t t, bool check_unsupported);
bool same_fs_family(uint8_t a, uint8_t b);
bool same_fat_class(uint8_t a, uint8_t b);
