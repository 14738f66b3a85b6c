#pragma once
#include <cstdint>

class stddisk;

// Partition-table entries as the sector editor shows them: entry points at
// the 16 on-disk bytes of an entry that lies in the table at table_sector.

// What the entry's relative start counts from: for a link (05, 0F) the
// start of the outermost extended partition at or before the table (the
// greatest extended start in the MBR that is not beyond it, 0 when none);
// for any other entry the table itself.
uint32_t entry_extended_base(const uint8_t* entry, const stddisk& disk, uint32_t table_sector);
uint32_t entry_absolute_start(const uint8_t* entry, const stddisk& disk, uint32_t table_sector);
// Completes an entry that has only one of its two addresses: zero CHS bytes
// are computed from the LBA fields, a zero relative start or count from the
// CHS bytes (when they lie within the geometry and after the start).
void entry_sync_chs_lba(uint8_t* entry, const stddisk& disk, uint32_t table_sector);
