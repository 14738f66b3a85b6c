/*
 * Switches FAT and extended partition entries between their CHS and LBA types. For a whole
 * computer it works in two passes: the first goes down from each MBR through the linked tables and
 * restores CHS forms, and the optional second raises selected MBR entries to LBA forms. A
 * synchronisation without writing lies between them, so the second pass sees a model that matches
 * the changed types. Writing is left to the single synchronisation at the end.
 */
#include "diskmodel/tables/lba_types.h"

#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/letters/drive_letters.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_edits.h"
#include "base/partition_types.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"

namespace {

constexpr uint32_t lba_letter_mode = 3;

uint64_t last_sector_of(const holder& h, const table_entry& e) {
    // A count of 0 is taken as one sector, so the result never lies before the start: start 63
    // gives 63 for count 0 and 162 for count 100.
    return uint64_t(h.start) + (e.count() ? e.count() : 1) - 1;
}

uint8_t chs_form(uint8_t type, uint32_t sectors) {
    if (is_fat16_type(type)) return chs_fat_type(type, sectors);
    if (is_fat32_type(type)) return ptype::fat32;
    if (is_extended_type(type)) return ptype::extended;
    return type;
}

void set_entry_type(table_holder& t, table_entry& e, uint8_t type, bool write) {
    // An unchanged type must not mark the table, or tables without any difference would count as
    // edited.
    if (e.type() == type) return;
    e.set_type(type);
    t.mark_edited(write);
}

void normalise_table(table_holder& t, uint32_t limit, bool write) {
    for (table_entry& e : t.entries) {
        if (e.empty() || !e.child) continue;
        uint8_t type = e.type();
        // An entry beyond CHS reach keeps its LBA form: without it the
        // systems that read the type would look for the partition by CHS.
        if (!(is_lba_type(type) && last_sector_of(*e.child, e) > limit))
            set_entry_type(t, e, chs_form(type, e.count()), write);
        // The descent depends on the child being a table and not on the type just set, so it also
        // passes through links that kept their LBA form.
        if (e.child->is_table()) normalise_table(static_cast<table_holder&>(*e.child), limit, write);
    }
}

bool lettered(const holder& h) { return is_drive_letter(h.drive_letter(lba_letter_mode)); }

void give_lba_forms(stddisk& d, bool write) {
    table_holder* mbr = d.root_table();
    if (!mbr) return;
    uint32_t dos_last = d.msdos_size1();
    for (table_entry& e : mbr->entries) {
        holder* h = e.child;
        // Only partitions with a real drive letter count, and one whose last sector equals the DOS
        // last sector is still within reach.
        if (!h || !h->is_partition() || !is_fat_type(e.type()) || !lettered(*h) ||
            last_sector_of(*h, e) <= dos_last)
            continue;
        set_entry_type(*mbr, e, is_fat32_type(e.type()) ? 0x0C : 0x0E, write);
    }

    holder* highest = nullptr;
    // Only logical partitions compete here, since those directly in the MBR were handled above.
    for (holder* h = d.first_holder; h; h = h->next)
        if (h->is_partition() && h->parent && !h->parent->is_mbr() && lettered(*h) &&
            (!highest || h->drive_letter(lba_letter_mode) > highest->drive_letter(lba_letter_mode)))
            highest = h;
    if (!highest) return;
    bool beyond = false;
    table_holder* t = highest->parent;
    // Climbs from the table of the highest-lettered partition to the first table of the chain.
    // Tables deeper than the starting one are not looked at. One table sector or lettered
    // partition past the limit is enough to set beyond.
    for (;;) {
        if (t->start > dos_last) beyond = true;
        for (table_entry& e : t->entries)
            if (e.child && e.child->is_partition() && lettered(*e.child) &&
                last_sector_of(*e.child, e) > dos_last)
                beyond = true;
        if (!t->parent || t->parent->is_mbr()) break;
        t = t->parent;
    }
    // The loop stops at the chain's first table, so only the MBR entry that leads to the chain
    // changes type; links inside the chain are left alone.
    if (beyond && t->parent)
        set_entry_type(*t->parent, t->parent->entries[t->index], ptype::extended_lba, write);
}

}  // namespace

uint8_t chs_fat_type(uint8_t type, uint32_t sectors) {
    if (type == ptype::fat12) return ptype::fat12;
    // The small form holds up to 65535 sectors, the most a 16-bit count can express; 65536 sectors
    // already need the other type.
    return sectors <= 0xFFFF ? ptype::fat16_small : ptype::fat16;
}

void set_lba_type(holder& h, bool lba, bool write) {
    uint8_t type = h.partition_type();
    uint8_t wanted = type;
    if (h.is_table())
        wanted = lba ? ptype::extended_lba : ptype::extended;
    else if (is_fat16_type(type))
        wanted = lba ? ptype::fat16_lba : chs_fat_type(type, h.size);
    else if (is_fat32_type(type))
        wanted = lba ? ptype::fat32_lba : ptype::fat32;
    // Called even when the type is kept, so the holder's table is still marked and synchronised.
    set_type(h, wanted, write);
}

void apply_lba_types(da_computer* computer, bool to_lba, stddisk* disk, bool write) {
    if (!computer) return;
    for (stddisk* d = computer->first_disk; d; d = d->next) {
        if (!d->present || (disk && d != disk)) continue;
        if (table_holder* mbr = d->root_table()) normalise_table(*mbr, chs_limit(*d), write);
    }
    if (to_lba) {
        // Flags of 0 leave out sync_write, so the intermediate state does not reach the disk.
        sync_disk_tables(computer, 0, disk);
        for (stddisk* d = computer->first_disk; d; d = d->next)
            if (d->present && (!disk || d == disk) && d->is_bios_ext()) give_lba_forms(*d, write);
    }
    sync_disk_tables_mode(computer, write, disk, 0);
}
