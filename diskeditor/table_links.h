#pragma once
// Where the entries and the boot-record link of a partition table lead, and
// the repair of an entry whose CHS or LBA part is missing. sector points at
// the table sector's bytes (at least 512).
#include <cstdint>

class stddisk;

constexpr uint32_t table_entries_at = 446;
constexpr uint32_t table_entry_bytes = 16;
constexpr uint32_t linked_sector_at = 426;

// Entry n (0-3) of the table.
uint8_t table_entry_type(const uint8_t* sector, uint32_t n);
// Its absolute start: relative start plus the table sector, or for a link
// (05, 0F) plus the largest extended start of the disk's primary table that
// is not beyond the table sector.
uint32_t table_entry_start(const uint8_t* sector, uint32_t n, const stddisk& disk, uint32_t table_sector);
// The sector named at bytes 426-429.
uint32_t linked_sector(const uint8_t* sector);
// A link can be followed when it leads elsewhere inside the edited area
// [first, first + count).
bool is_jump_target(uint32_t target, uint32_t cursor_sector, uint32_t first, uint32_t count);
// The entry under a byte offset of the table: 0-3, or -1 outside 446-509.
int32_t table_entry_at_offset(uint32_t offset);
// Completes the 16 bytes of an entry in place (an all-zero CHS address from
// the LBA fields, a zero start or count from the CHS address). A disk
// without sectors per track has no CHS addresses: nothing changes. Answers
// whether a byte changed.
bool repair_table_entry(uint8_t entry[16], const stddisk& disk, uint32_t table_sector);
