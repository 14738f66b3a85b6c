#pragma once
#include <cstdint>

#include "base/little_endian.h"

// On-disk records of a FAT volume's system area. Every field is a byte array
// read and written through the little-endian helpers, so a record can
// be copied from any sector buffer without alignment concerns.
namespace resizer::fat {

inline constexpr uint16_t kBootSignature = 0xAA55;

// The BIOS parameter block shared by every FAT variant: bytes 0-35.
struct BiosParameterBlock {
    uint8_t jump[3];
    uint8_t oem_name[8];
    uint8_t bytes_per_sector[2];
    uint8_t sectors_per_cluster;
    uint8_t reserved_sectors[2];
    uint8_t fat_count;
    uint8_t root_entries[2];
    uint8_t total_sectors16[2];
    uint8_t media;
    uint8_t fat_sectors16[2];
    uint8_t sectors_per_track[2];
    uint8_t heads[2];
    uint8_t hidden_sectors[4];
    uint8_t total_sectors32[4];
};
static_assert(sizeof(BiosParameterBlock) == 36);

// Boot sector of a FAT12 or FAT16 volume.
struct Fat16BootSector {
    BiosParameterBlock bpb;
    uint8_t drive_number;
    uint8_t reserved;
    uint8_t extended_signature;
    uint8_t serial[4];
    uint8_t label[11];
    uint8_t fs_type[8];
    uint8_t boot_code[448];
    uint8_t signature[2];
};
static_assert(sizeof(Fat16BootSector) == 512);

// Boot sector of a FAT32 volume.
struct Fat32BootSector {
    BiosParameterBlock bpb;
    uint8_t fat_sectors32[4];
    uint8_t extended_flags[2];  // bits 0-3 active copy, bit 7 copies not mirrored
    uint8_t version[2];
    uint8_t root_cluster[4];
    uint8_t fsinfo_sector[2];
    uint8_t backup_boot_sector[2];
    uint8_t reserved[12];
    uint8_t drive_number;
    uint8_t reserved1;
    uint8_t extended_signature;
    uint8_t serial[4];
    uint8_t label[11];
    uint8_t fs_type[8];
    uint8_t boot_code[420];
    uint8_t signature[2];
};
static_assert(sizeof(Fat32BootSector) == 512);

// FSInfo sector of a FAT32 volume.
struct FsInfoSector {
    uint8_t lead_signature[4];  // "RRaA"
    uint8_t reserved[480];
    uint8_t struct_signature[4];  // "rrAa"
    uint8_t free_clusters[4];
    uint8_t next_free[4];
    uint8_t reserved2[14];
    uint8_t signature[2];
};
static_assert(sizeof(FsInfoSector) == 512);

}  // namespace resizer::fat
