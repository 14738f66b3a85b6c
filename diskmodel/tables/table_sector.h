#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "diskmodel/disks/disk.h"

// The on-disk partition-table sector (MBR or EMBR), little-endian, laid out
// in the first 512 bytes of the sector whatever the sector size.

// One 16-byte entry of a partition table.
struct partition_entry_record {
    uint8_t boot;          // bit 7: active
    uint8_t chs_first[3];  // head, sector | cylinder bits 8-9, cylinder bits 0-7
    uint8_t type;
    uint8_t chs_last[3];
    uint8_t
        start[4];  // MBR: absolute; EMBR data: from the EMBR; EMBR link: from the outermost extended start
    uint8_t count[4];
} __attribute__((packed));
static_assert(sizeof(partition_entry_record) == 16);

// Offsets inside the entry, for code that works on the raw 16 bytes.
constexpr size_t entry_boot = 0;
constexpr size_t entry_type = 4;
constexpr size_t entry_start = 8;
constexpr size_t entry_count = 12;

struct partition_table_sector {
    uint8_t boot_code[426];
    uint8_t extension_record[14];  // the boot manager's record, when present
    uint8_t nt_signature[4];       // MBR only
    uint8_t reserved[2];
    partition_entry_record entries[4];
    uint8_t signature[2];  // 55 AA
} __attribute__((packed));
static_assert(sizeof(partition_table_sector) == 512);
static_assert(offsetof(partition_table_sector, extension_record) == 0x1AA);
static_assert(offsetof(partition_table_sector, nt_signature) == 0x1B8);
static_assert(offsetof(partition_table_sector, entries) == 0x1BE);
static_assert(offsetof(partition_table_sector, signature) == 0x1FE);

constexpr size_t table_code_size = 426;             // boot code kept apart from the record
constexpr size_t table_code_and_serial_size = 446;  // up to the first entry
constexpr uint16_t table_signature = 0xAA55;

bool sector_has_table_signature(const uint8_t* sector);
void set_table_signature(uint8_t* sector);

// What the boot manager's extension record of a table sector says.
struct extension_record {
    bool found = false;
    // Real types of entries the boot manager hid, 0 for the others.
    std::array<uint8_t, 4> types{};
    bool has_pointer = false;
    boot_pointer_record pointer;
};

// Tries the 14-byte, the 16-byte and the old form, in that order. The old
// form stores the pointer as a CHS address, decoded with this disk's
// geometry.
extension_record parse_extension_record(const uint8_t* sector, const stddisk& disk);

// Writes the 14-byte form: pointer sector, entry types, the pointer's drive
// and reserved bytes, checksum and length.
void write_extension_record(uint8_t* sector, const std::array<uint8_t, 4>& types,
                            const boot_pointer_record& pointer);
