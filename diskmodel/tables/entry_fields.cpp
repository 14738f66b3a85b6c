/*
 * Works on the raw bytes of one partition-table entry: finds the sector its relative start counts
 * from and fills in whichever of its CHS and LBA addresses is zero. The start is completed before
 * the end, because the end is computed from it.
 */
#include "diskmodel/tables/entry_fields.h"

#include "diskmodel/disks/chs.h"
#include "diskmodel/disks/disk.h"
#include "base/little_endian.h"
#include "base/partition_types.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sector.h"

namespace {

bool all_zero(const uint8_t* bytes) { return bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0; }

}  // namespace

uint32_t entry_extended_base(const uint8_t* entry, const stddisk& disk, uint32_t table_sector) {
    if (!is_extended_type(entry[entry_type])) return table_sector;
    uint32_t base = 0;
    // With extended partitions at 63 and 5000, a table at 6000 gets base 5000. For the MBR itself,
    // at sector 0, none qualifies and the base stays 0, so a link there has an absolute start.
    if (const table_holder* mbr = disk.root_table())
        for (const table_entry& e : mbr->entries)
            if (is_extended_type(e.type()) && e.start() <= table_sector && e.start() > base) base = e.start();
    return base;
}

uint32_t entry_absolute_start(const uint8_t* entry, const stddisk& disk, uint32_t table_sector) {
    return entry_extended_base(entry, disk, table_sector) + le32(entry + entry_start);
}

void entry_sync_chs_lba(uint8_t* entry, const stddisk& disk, uint32_t table_sector) {
    uint32_t base = entry_extended_base(entry, disk, table_sector);
    uint32_t start = le32(entry + entry_start);
    uint32_t count = le32(entry + entry_count);
    bool plain = geometry_is_translated(disk);

    const uint8_t* first = entry + 1;
    // When both forms are zero or both are filled, the entry is left as it is, even if they
    // disagree.
    if (all_zero(first) && start != 0) {
        entry_set_chs(entry, base + start, disk);
    } else if (!all_zero(first) && start == 0) {
        chs_address a = chs_unpack(first, plain);
        uint32_t lba = chs_to_lba(a, disk.geometry);
        // An address before the base would make the subtraction wrap. The local start is updated
        // too, since the end below needs it.
        if (chs_within(a, disk.geometry) && lba >= base) {
            start = lba - base;
            put_le32(entry + entry_start, start);
        }
    }

    const uint8_t* last = entry + entry_type + 1;
    if (all_zero(last) && count != 0) {
        // The last sector is inclusive: base 0, start 63 and count 100 end at 162, and the other
        // way round 162 - 63 + 1 gives 100 again.
        entry_set_chs(entry + entry_type, base + start + count - 1, disk);
    } else if (!all_zero(last) && count == 0) {
        chs_address a = chs_unpack(last, plain);
        uint32_t lba = chs_to_lba(a, disk.geometry);
        // An end before the start would give a count that wraps around.
        if (chs_within(a, disk.geometry) && uint64_t(lba) >= uint64_t(base) + start)
            put_le32(entry + entry_count, lba - (base + start) + 1);
    }
}
