#pragma once
#include <cstdint>

#include "resizer/ntfs/le_field.h"

namespace resizer::ntfs {

// The NTFS boot sector as far as the engine reads or writes it. Its backup
// lies in the partition's last sector, or on older volumes in the volume's
// middle cluster.
struct BootSector {
    uint8_t jump[3];
    uint8_t oem[8];               // "NTFS    "
    le16 bytes_per_sector;        // 0x0B
    uint8_t sectors_per_cluster;  // 0x0D
    uint8_t unused_0e[10];
    le16 sectors_per_track;  // 0x18
    le16 heads;              // 0x1A
    le32 hidden_sectors;     // 0x1C
    uint8_t unused_20[8];
    le32 total_sectors;       // 0x28, low half
    le32 total_sectors_high;  // 0x2C, must be 0 here
    le32 mft_start;           // 0x30
    le32 mft_start_high;
    le32 mirror_start;  // 0x38
    le32 mirror_start_high;
    int8_t clusters_per_record;  // 0x40: > 0 clusters, -9..-16 a power of two in bytes
    uint8_t unused_41[3];
    int8_t clusters_per_index_block;  // 0x44
    uint8_t unused_45[3];
    uint8_t serial[8];  // 0x48
    uint8_t unused_50[0x1AE];
    uint8_t signature[2];  // 0x55 0xAA
};
static_assert(sizeof(BootSector) == 512);

}  // namespace resizer::ntfs
