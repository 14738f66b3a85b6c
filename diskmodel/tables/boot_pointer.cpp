/*
 * Finds the boot manager's pointer when it lies in a range of sectors, and clears it or stores it
 * back. A search holds a copy of the pointer and the disk it was read from; callers change the
 * copy, and boot_pointer_write_back puts it on that disk. A search with no disk is not written
 * back.
 */
#include "diskmodel/tables/boot_pointer.h"

#include "diskmodel/disks/computer.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"

namespace {

bool in_use(const boot_pointer_record& p) { return p.sector != 0 && p.bios_drive != 0; }

}  // namespace

void boot_pointer_clear(boot_pointer_record& pointer) { pointer = boot_pointer_record{}; }

void boot_pointer_find(boot_pointer_search& search, stddisk* disk, uint32_t start, uint32_t size, bool skip) {
    if (!disk) return;
    stddisk* looked_at = nullptr;
    uint8_t expected = 0;
    if (search.mode == 0) {
        looked_at = first_bios_disk(disk);
        expected = disk->bios_number;
    } else {
        looked_at = disk;
        if (skip && disk->has_bios_number && disk->bios_number == 0x80) looked_at = nullptr;
        expected = 0x80;
    }
    search.disk = looked_at;
    const boot_pointer_record* p = looked_at ? looked_at->boot_pointer() : nullptr;
    // Added in 64 bits so that a range near the top of 32 bits does not wrap: start 100 and size
    // 50 give 149. Size 0 from sector 0 would wrap, hence the size test below.
    uint64_t last = uint64_t(start) + size - 1;
    if (p && size != 0 && looked_at->is_mbr_ext() && p->bios_drive == expected && p->sector >= start &&
        p->sector <= last)
        search.pointer = *p;
    else
        boot_pointer_clear(search.pointer);
}

bool boot_pointer_in_holder(const holder& h) {
    boot_pointer_search s;
    s.mode = 0;
    boot_pointer_find(s, h.disk, h.start, h.size, false);
    return in_use(s.pointer);
}

void boot_pointer_drop_for_holder(const holder& h) {
    for (uint8_t mode = 0; mode < 2; ++mode) {
        boot_pointer_search s;
        s.mode = mode;
        boot_pointer_find(s, h.disk, h.start, h.size, mode == 1);
        if (!in_use(s.pointer)) continue;
        // Zeroing only changes the copy; the disk keeps its pointer until the write-back that
        // follows.
        boot_pointer_clear(s.pointer);
        boot_pointer_write_back(s);
    }
}

void boot_pointer_write_back(boot_pointer_search& search) {
    stddisk* disk = search.disk;
    if (!disk || !disk->boot_pointer()) return;
    search.pointer.written_back = 1;
    disk->set_mbr_ext(true);
    *disk->boot_pointer() = search.pointer;
    // The mark and the new pointer are set before the sync, which asks for a write on this disk
    // only and for no repair.
    if (table_holder* root = disk->root_table()) root->set_table_changed(true);
    sync_disk_tables_mode(disk->computer, true, disk, 0);
}
