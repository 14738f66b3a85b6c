#pragma once
// Which view a sector opens in, from its bytes and the partitions of its
// disk.
#include <cstdint>

class stddisk;

enum sve_view_index : int32_t {
    view_hex = 0,
    view_partition_table = 1,
    view_fat16_boot = 2,
    view_fat32_boot = 3,
    view_fat32_info = 4,
    view_ntfs_boot = 5,
    view_fat_directory = 6,
};

// The first rule that applies: no 55 AA at 510 -> hex; following an
// extended entry -> partition table; "HPFS" at 54 -> FAT16 boot; "NTFS" at
// 3 -> NTFS boot; "FAT" at 82 -> FAT32 boot; "FAT" at 54 -> FAT16 boot; a
// partition of this disk starting at this sector -> hex; else partition
// table. The FSInfo and directory views are never chosen. bytes holds at
// least 512 bytes.
sve_view_index detect_sector_view(const uint8_t* bytes, bool follow_extended, const stddisk* disk,
                                  uint32_t sector);
