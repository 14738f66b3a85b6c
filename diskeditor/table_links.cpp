/*
 * Reads entries and a link out of a raw table sector, maps byte offsets to entries, and completes
 * an entry in place.
 */
#include "diskeditor/table_links.h"

#include <cstring>

#include "diskeditor/field_values.h"
#include "diskmodel/diskmodel.h"
#include "diskmodel/disks/disk.h"

namespace {

const uint8_t* entry_of(const uint8_t* sector, uint32_t n) {
    // The mask wraps n, so 4 gives entry 0 and the pointer stays within the four entries.
    return sector + table_entries_at + table_entry_bytes * (n & 3);
}

}  // namespace

uint8_t table_entry_type(const uint8_t* sector, uint32_t n) { return entry_of(sector, n)[4]; }

uint32_t table_entry_start(const uint8_t* sector, uint32_t n, const stddisk& disk, uint32_t table_sector) {
    return entry_absolute_start(entry_of(sector, n), disk, table_sector);
}

uint32_t linked_sector(const uint8_t* sector) { return uint32_t(le_value(sector + linked_sector_at, 4)); }

bool is_jump_target(uint32_t target, uint32_t cursor_sector, uint32_t first, uint32_t count) {
    // The sum needs 64 bits: first 0xFFFFFFF0 plus count 0x20 would wrap to 0x10 in 32 bits and
    // refuse targets inside the area.
    return target != cursor_sector && target >= first && uint64_t(target) < uint64_t(first) + count;
}

int32_t table_entry_at_offset(uint32_t offset) {
    if (offset < table_entries_at || offset > 509) return -1;
    // Offset 478 gives (478 - 446) / 16 = 2; 509 is the last byte of entry 3.
    return int32_t((offset - table_entries_at) / table_entry_bytes);
}

bool repair_table_entry(uint8_t entry[16], const stddisk& disk, uint32_t table_sector) {
    if (disk.geometry.sector == 0) return false;
    uint8_t before[16];
    std::memcpy(before, entry, sizeof before);
    entry_sync_chs_lba(entry, disk, table_sector);
    return std::memcmp(before, entry, sizeof before) != 0;
}
