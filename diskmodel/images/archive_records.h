#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The records that describe a disk and a partition to an object outside the
// system that reads or writes an image: the archive object fills a DiskInfo
// for a whole-disk item and a PartitionInfo for every partition item, and
// the backup run fills both for the archive writer. Both are little-endian.

struct DiskInfo {
    uint8_t position[4];  // place of the disk in its computer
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
    uint8_t model[64];        // zero-terminated when shorter than 64
    uint8_t used_sectors[4];  // sectors of the item outside its partitions
} __attribute__((packed));
static_assert(sizeof(DiskInfo) == 108);
static_assert(offsetof(DiskInfo, last_cylinder) == 12);
static_assert(offsetof(DiskInfo, has_bios_number) == 20);
static_assert(offsetof(DiskInfo, iface_kind) == 24);
static_assert(offsetof(DiskInfo, model) == 40);
static_assert(offsetof(DiskInfo, used_sectors) == 104);

struct PartitionInfo {
    uint8_t flag;  // the backup: check flag; an image item: 1 = not restored with its flag
    uint8_t in_primary_table;
    uint8_t active;
    uint8_t reserved1;
    uint8_t hidden_state[4];
    uint8_t type;
    uint8_t letters[8];  // letter modes 0-7, 0x7f none
    uint8_t reserved2[3];
    uint8_t numbers[12];  // numbering modes 0-2, 32-bit each, 65535 none
} __attribute__((packed));
static_assert(sizeof(PartitionInfo) == 32);
static_assert(offsetof(PartitionInfo, hidden_state) == 4);
static_assert(offsetof(PartitionInfo, letters) == 9);
static_assert(offsetof(PartitionInfo, numbers) == 20);

// DiskInfo as values.
struct disk_info_fields {
    uint32_t position = 0;
    uint32_t last_sector = 0;
    uint8_t sectors_per_track = 0;
    uint8_t last_head = 0;
    uint32_t last_cylinder = 0;
    uint32_t sector_size = 0;
    bool has_bios_number = false;
    uint8_t bios_number = 0;
    uint32_t iface_kind = 0;
    uint32_t iface_host = 0;
    uint32_t iface_bus = 0;
    uint32_t iface_target = 0;
    std::string model;  // at most 64 characters read; 63 written, so it stays terminated
    uint32_t used_sectors = 0;
};

// PartitionInfo as values.
struct partition_info_fields {
    uint8_t flag = 0;
    bool in_primary_table = false;
    bool active = false;
    uint32_t hidden_state = 0;
    uint8_t type = 0;
    uint8_t letters[8] = {0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f};
    uint32_t numbers[3] = {0xffff, 0xffff, 0xffff};
};

disk_info_fields read_disk_info(const DiskInfo& info);
// Every byte not named by the fields is zero.
void write_disk_info(DiskInfo& info, const disk_info_fields& fields);
partition_info_fields read_partition_info(const PartitionInfo& info);
void write_partition_info(PartitionInfo& info, const partition_info_fields& fields);
