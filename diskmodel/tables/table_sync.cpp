/*
 * Turns the state of the partition tables into partition numbers and drive letters.
 * sync_disk_tables first walks each present disk with a table_walker, which does the reading,
 * repairing and writing, then inserts the free areas and sets the creatable flags from their
 * summary. Letters come after the disk loop, because their cursors run across disks.
 */
#include "diskmodel/tables/table_sync.h"

#include <algorithm>

#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/letters/drive_letters.h"
#include "diskmodel/tables/free_areas.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/tables/holder_sort.h"
#include "base/partition_types.h"
#include "diskmodel/tables/table_walker.h"
#include "diskmodel/letters/vol_handler.h"

namespace {

// Modes 0 and 5 letter the BIOS disks in BIOS order, in walk order: every
// FAT partition in mode 0; in mode 5 the visible CHS FAT12/16 partitions
// outside type-0F and hidden chains.
void assign_walk_letters(const disk_list& bios_disks) {
    // Both cursors live outside the disk loop, so letters run on from one disk to the next.
    uint8_t cursor0 = 'C';
    uint8_t cursor5 = 'C';
    for (stddisk* d : bios_disks) {
        table_walker w(*d, walk_quiet);
        while (!w.load()) {
            if (w.at_partition()) {
                holder* h = w.current();
                uint8_t type = h->partition_type();
                if (is_fat_type(type)) h->take_next_letter(0, cursor0, letter_dos);
                if (h->hidden_state() == 0 && is_fat16_chs_type(type) && w.depth_c == 0)
                    h->take_next_letter(5, cursor5, letter_dos);
            }
            if (!w.next()) break;
        }
    }
}

// Letters of the volume-letter mode come from the volumes themselves.
void take_volume_letters(const da_computer& computer) {
    uint32_t mode = computer.volume_letter_mode;
    for (holder* h = next_holder(nullptr, &computer); h; h = next_holder(h, &computer)) {
        if (!h->is_partition()) continue;
        vol_handler* v = h->volume_handler();
        // A partition without a handler or with an unusable letter is set to no_letter, so no
        // earlier letter of this mode stays on it.
        uint8_t letter = v ? v->volume_letter() : no_letter;
        h->set_drive_letter(mode, is_drive_letter(letter) ? letter : no_letter);
    }
}

}  // namespace

bool walk_and_number_disk(stddisk& disk, uint32_t walk_flags) {
    // The walker checks overlaps against the disk's holder list, so holders of an earlier walk
    // must be gone from it.
    detach_holders(disk);
    uint32_t counters[numbering_modes] = {1, 1, 1};
    uint32_t position = 0;
    table_walker w(disk, walk_flags);
    for (;;) {
        if (w.load()) break;
        holder* h = w.current();
        if (h && w.cur_type != 0) {
            h->walk_position = position++;
            if (w.pass == 0) {
                h->reset_letters();
                bool hidden_by_clearing = h->hidden_state() == 2;
                if (w.in_mbr()) {
                    h->set_partition_number(0, w.index + 1u);
                    if (!hidden_by_clearing) {
                        h->take_next_number(1, counters);
                        h->take_next_number(2, counters);
                    }
                } else {
                    // Logical partitions are numbered from 5 on.
                    counters[0] = std::max(counters[0], 5u);
                    h->take_next_number(0, counters);
                    if (!hidden_by_clearing) {
                        // The walker sets first_logical on entering a table and this code clears
                        // it, so in modes 1 and 2 only the first partition of an EMBR not hidden
                        // by clearing can take a number.
                        if (w.first_logical) {
                            if (w.depth_a == 0) h->take_next_number(1, counters);
                            if (w.depth_b == 0) h->take_next_number(2, counters);
                        }
                        w.first_logical = false;
                    }
                }
            }
        }
        if (!w.next()) break;
    }
    return !w.unwritten;
}

bool sync_disk_tables(da_computer* computer, uint32_t flags, stddisk* disk) {
    if (!computer || !computer->is_writable()) {
        rebuild_sorted_list();
        return false;
    }
    computer->can_create = false;
    bool written = true;
    for (stddisk* d = computer->first_disk; d; d = d->next) {
        if (!d->present) continue;
        // The sync flags have the values of the matching walk modes, so f goes to the walker as it
        // is. Repair with a null disk reaches every present disk, but a write needs a match, so a
        // null disk writes nothing.
        uint32_t f = flags & sync_quiet;
        if ((flags & sync_repair) && (!disk || disk == d)) f |= sync_repair;
        if ((flags & sync_write) && disk == d) f |= sync_write;
        if (!walk_and_number_disk(*d, f)) written = false;
        free_area_summary free = insert_free_areas(*d);
        set_creatable_flags(*d, free);
        if (d->primary_creatable() || d->logical_creatable()) computer->can_create = true;
    }
    disk_list bios_disks = collect_bios_disks(*computer);
    assign_walk_letters(bios_disks);
    assign_all_letter_modes(*computer, bios_disks);
    // Comes after the general assignment, so that the volumes have the last word on their mode.
    if (computer->volume_letter_mode < letter_modes) take_volume_letters(*computer);
    rebuild_sorted_list();
    return written;
}

bool sync_disk_tables_mode(da_computer* computer, bool write, stddisk* disk, uint32_t repair) {
    return sync_disk_tables(
        computer, (repair == 1 ? uint32_t(sync_repair) : 0u) | (write ? uint32_t(sync_write) : 0u), disk);
}
