#pragma once
#include <cstdint>
#include <string>

class plain_disk;

// The BIOS disk table that the loader leaves in physical memory at 0x700,
// matched to the local computer's disks through the CRC-32 of each BIOS
// disk's sector 0, which the kernel command line carries as MBRCRCS.

struct bios_table_header {
    char magic[4];  // "BIOS"
    uint8_t count;
    uint8_t crc[4];  // zlib CRC-32 of the whole table with this field zero
} __attribute__((packed));
static_assert(sizeof(bios_table_header) == 9);

struct bios_table_entry {
    uint8_t flags;        // 0x04: extended block valid, 0x08: EDD block valid
    uint8_t geometry[3];  // last head, sector with cylinder bits 8-9, cylinder bits 0-7
    uint8_t extended[33];
    uint8_t edd[16];
} __attribute__((packed));
static_assert(sizeof(bios_table_entry) == 53);

constexpr uint64_t bios_table_offset = 0x700;

// Reads the command line's MBRCRCS value and the table behind it, once per
// process (again only while no table was kept).
void read_bios_map(const std::string& cmdline_path, const std::string& memory_path);
// Gives each BIOS entry the first 512-byte disk of the local computer whose
// sector 0 has the expected CRC; every disk takes at most one number.
void assign_bios_numbers();
// BIOS number 0x80 + index and the entry's geometry and blocks; the
// device's own size always stays.
void apply_bios_entry(plain_disk& disk, uint32_t index);

namespace bios_map_testing {
// Forgets the table and the expected CRCs.
void reset();
}  // namespace bios_map_testing
