#pragma once
#include <cstdint>

// The records that cross the border to the archive objects and writers
// outside the model: little-endian, packed, fields kept as bytes so that
// nothing is loaded through a misaligned pointer.

// One disk as an archive describes it.
struct DiskInfo {
    uint8_t position[4];       // of the disk in its computer, from 1
    uint8_t last_sector[4];
    uint8_t sectors_per_track;
    uint8_t last_head;
    uint8_t reserved1[2];
    uint8_t last_cylinder[4];
    uint8_t sector_size[4];
    uint8_t has_bios_number;
    uint8_t bios_number;
    uint8_t reserved2[2];
    uint8_t iface_kind[4];
    uint8_t iface_host[4];
    uint8_t iface_bus[4];
    uint8_t iface_target[4];
    char model[64];            // zero-terminated
    uint8_t used_sectors[4];   // sectors kept outside the partitions; 0 none
} __attribute__((packed));
static_assert(sizeof(DiskInfo) == 108);

// One partition as an archive describes it.
struct PartitionInfo {
    uint8_t check;        // the partition is to be read sector by sector, or checked first
    uint8_t primary;      // it lies in the primary table
    uint8_t active;
    uint8_t reserved1;
    uint8_t hidden[4];    // hidden state
    uint8_t type;         // partition type
    uint8_t letters[8];   // drive letter per letter mode; 0x7F none
    uint8_t reserved2[3];
    uint8_t numbers[3][4];  // holder number per numbering mode; 65535 none
} __attribute__((packed));
static_assert(sizeof(PartitionInfo) == 32);
