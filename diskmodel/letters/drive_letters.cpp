/*
 * Works out which drive letter each partition would get under several sets of letter rules.
 * assign_all_letter_modes runs the modes one by one; each picks its disks in the order that its
 * rules need and passes them to assign_letters, which walks the partition tables in up to three
 * passes. try_assign_letter makes the decision for a single entry. The cursor carries the next
 * letter through the passes of a mode, and the flags carry the reach limit from one partition to
 * those lettered after it.
 */
#include "diskmodel/letters/drive_letters.h"

#include <algorithm>
#include <tuple>

#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "base/partition_types.h"
#include "diskmodel/tables/table_holder.h"

// The CHS FAT16 types are taken in every mode handled here. Modes 4 and 6 add NTFS but neither
// FAT32 nor the LBA FAT16 type; other mode numbers take nothing.
bool letter_mode_accepts(uint32_t mode, uint8_t t) {
    bool fat16_chs = is_fat16_chs_type(t);
    switch (mode) {
    case 1:
    case 2: return fat16_chs;
    case 3: return fat16_chs || t == ptype::fat16_lba || is_fat32_type(t);
    case 4:
    case 6: return fat16_chs || t == ptype::ntfs;
    case 7: return fat16_chs || t == ptype::fat16_lba || is_fat32_type(t) || t == ptype::ntfs;
    default: return false;
    }
}

uint32_t chs_limit(const stddisk& disk) {
    const chs_address& g = disk.geometry;
    // geometry.cylinder is the last cylinder number, hence the 1. With last cylinder 2000, 255
    // heads and 63 sectors, 1024 * 255 * 63 gives 16450560 sectors, so the limit is 16450559
    // unless the disk ends earlier.
    uint64_t cylinders = uint64_t(std::min<uint32_t>(g.cylinder, 1023)) + 1;
    uint64_t end = cylinders * head_count(g) * g.sector;
    // Without this, an empty geometry would wrap end - 1 to a huge value and the whole disk would
    // seem reachable.
    if (end == 0) return 0;
    return uint32_t(std::min<uint64_t>(end - 1, disk.last_sector));
}

bool bios_number_before(const stddisk* a, const stddisk* b) { return a->bios_number < b->bios_number; }

uint32_t interface_rank(const stddisk& disk, uint32_t preference) {
    switch (disk.iface_kind) {
    case stddisk::iface_scsi: return preference;
    // The preference has to be 0 or 1: 0 puts SCSI before IDE, 1 puts IDE before SCSI, and both
    // stay below rank 2.
    case stddisk::iface_ide: return preference ^ 1;
    case 4: return 2;
    case 7: return 3;
    default: return 4;
    }
}

bool disk_order_before(const stddisk* a, const stddisk* b, uint32_t preference) {
    if (a->has_bios_number != b->has_bios_number) return a->has_bios_number;
    if (a->has_bios_number) return a->bios_number < b->bios_number;
    auto key = [preference](const stddisk* d) {
        return std::tuple(interface_rank(*d, preference), d->iface_host, d->iface_bus, d->iface_target);
    };
    return key(a) < key(b);
}

// The list may already hold disks, and new ones are compared with those as well. That is how disks
// without a BIOS number end up behind the BIOS disks when disk_order_before is used.
void insert_disks_sorted(disk_list& list, const da_computer& computer, bool with_bios, disk_order before,
                         uint32_t preference) {
    for (stddisk* d = computer.first_disk; d; d = d->next) {
        if (!d->present || d->has_bios_number != with_bios) continue;
        auto at = list.begin();
        while (at != list.end() && !before(d, *at, preference)) ++at;
        list.insert(at, d);
    }
}

disk_list collect_bios_disks(const da_computer& computer) {
    disk_list list;
    if (!computer.alternate_disk_order) {
        insert_disks_sorted(
            list, computer, true,
            [](const stddisk* a, const stddisk* b, uint32_t) { return bios_number_before(a, b); }, 0);
        return list;
    }
    for (stddisk* d = computer.first_disk; d; d = d->next) {
        if (!d->present) continue;
        // In the alternate order only the leading run of numbered disks counts: 0x80, none, 0x81
        // yields just 0x80. Absent disks do not end the run.
        if (!d->has_bios_number) break;
        list.push_back(d);
    }
    return list;
}

disk_list collect_other_disks(const da_computer& computer, const disk_list& bios_disks) {
    disk_list list = bios_disks;
    if (computer.alternate_disk_order) {
        // Preference 1 ranks IDE ahead of SCSI here, while collect_all_disks uses 0 for the
        // opposite.
        insert_disks_sorted(list, computer, false, disk_order_before, 1);
        return list;
    }
    for (stddisk* d = computer.first_disk; d; d = d->next)
        if (d->present && !d->has_bios_number) list.push_back(d);
    return list;
}

disk_list collect_all_disks(const da_computer& computer, const disk_list& bios_disks) {
    if (!computer.alternate_disk_order) {
        disk_list list = bios_disks;
        insert_disks_sorted(list, computer, false, disk_order_before, 0);
        return list;
    }
    disk_list list;
    for (stddisk* d = computer.first_disk; d; d = d->next)
        if (d->present) list.push_back(d);
    return list;
}

bool try_assign_letter(table_holder& table, uint8_t index, uint32_t mode, uint8_t& cursor, bool active_only,
                       uint32_t& flags, bool in_lba_chain) {
    if (mode == 0 || mode == 5 || mode > 7) return false;
    table_entry& e = table.entries[index];
    uint8_t type = e.type();
    holder* h = e.child;
    // An entry that already has a letter in this mode is refused, which lets later passes go over
    // the same tables without lettering a partition twice.
    if (e.hidden != 0 || !letter_mode_accepts(mode, type) || (active_only && !(e.boot() & 0x80)) || !h ||
        is_drive_letter(h->drive_letter(mode)))
        return false;
    // f applies to this letter alone, while a change to flags lasts for all later letters of the
    // same assign_letters call.
    uint32_t f = flags;
    if (flags & letter_dos) {
        if (is_lba_type(type)) {
            // An LBA type inside a chain: everything lettered after it is as
            // far out of reach.
            if (!table.is_mbr()) {
                flags |= letter_beyond_chs;
                f = flags;
            }
        } else if (!in_lba_chain && h->disk && uint64_t(h->start) + h->size - 1 > chs_limit(*h->disk)) {
            // Only this partition is marked when its last sector is out of reach. With a limit of
            // 16450559, start 16450500 and size 100 end at 16450599 and get the flag.
            f |= letter_beyond_chs;
        }
    }
    h->take_next_letter(mode, cursor, f);
    // Mode 1 answers false even after giving a letter, so the caller goes on and letters every
    // suitable entry.
    return mode != 1;
}

namespace {

bool try_entries(table_holder& t, uint32_t mode, uint8_t& cursor, bool active_only, uint32_t& flags,
                 bool in_lba_chain) {
    for (uint8_t i = 0; i < 4; ++i)
        if (try_assign_letter(t, i, mode, cursor, active_only, flags, in_lba_chain)) return true;
    return false;
}

// With 255 heads and 63 sectors a cylinder has 16065 sectors, so sector 32130 is a start and 16128
// is not. An empty geometry never matches.
bool at_cylinder_start(const stddisk& disk, uint32_t lba) {
    uint64_t per = uint64_t(head_count(disk.geometry)) * disk.geometry.sector;
    return per != 0 && lba % per == 0;
}

}  // namespace

void assign_letters(uint32_t mode, uint8_t& cursor, const disk_list& disks, bool dos) {
    uint32_t flags = dos ? uint32_t(letter_dos) : 0;
    bool single_primary = mode == 1 || mode == 4;
    bool follow_0f = mode == 3 || mode == 7;

    for (stddisk* d : disks) {
        table_holder* mbr = d->root_table();
        if (!mbr) continue;
        // First pass: an active primary is preferred and any other suitable one is the fallback.
        // Modes 1 and 4 ignore the active mark and take entries in table order.
        if (single_primary || !try_entries(*mbr, mode, cursor, true, flags, false))
            try_entries(*mbr, mode, cursor, false, flags, false);
    }

    bool gap = false;
    for (stddisk* d : disks) {
        // Reset for each disk and again for each table, so after the loop gap speaks only for
        // where the walk ended on the last disk.
        gap = false;
        bool in_lba_chain = false;
        table_holder* t = d->root_table();
        while (t) {
            table_entry* link = nullptr;
            for (table_entry& e : t->entries) {
                // The chain follows the first visible extended entry. Where type 0F is not
                // followed, such an entry is passed over and a later extended entry can still be
                // the link.
                if (e.hidden != 0 || !is_extended_type(e.type()) ||
                    (e.type() == ptype::extended_lba && !follow_0f))
                    continue;
                link = &e;
                break;
            }
            if (!link || !link->child || !link->child->is_table()) break;
            if (link->type() == ptype::extended_lba) {
                // A 0F link in the MBR exempts the whole chain from the CHS checks; one found
                // deeper marks every later DOS letter instead.
                if (t->is_mbr())
                    in_lba_chain = true;
                else if (flags & letter_dos)
                    flags |= letter_beyond_chs;
            }
            t = static_cast<table_holder*>(link->child);
            gap = false;
            if (dos && !in_lba_chain) {
                if (t->start > chs_limit(*d)) {
                    // The rest of this chain lies out of the DOS system's reach.
                    gap = true;
                    break;
                }
                if (!at_cylinder_start(*d, t->start) && (flags & letter_dos)) flags |= letter_beyond_chs;
            }
            if (!try_entries(*t, mode, cursor, false, flags, in_lba_chain)) gap = true;
        }
    }
    // Modes 1 and 4 have no third pass, so the gap that mode 1 reports for every table, through
    // its false answers, has no effect.
    if (single_primary) return;
    if (gap && (flags & letter_dos)) flags |= letter_beyond_chs;

    for (stddisk* d : disks) {
        table_holder* mbr = d->root_table();
        if (!mbr) continue;
        // Third pass: the result is ignored on purpose of covering all four entries, so each
        // remaining suitable primary gets a letter.
        for (uint8_t i = 0; i < 4; ++i) try_assign_letter(*mbr, i, mode, cursor, false, flags, false);
    }
}

void assign_letter_mode(const da_computer& computer, const disk_list& bios_disks, uint32_t mode) {
    // Every mode starts again at C; within a mode the cursor runs on across all its assign_letters
    // calls.
    uint8_t cursor = 'C';
    switch (mode) {
    case 1:
    case 4: assign_letters(mode, cursor, bios_disks, true); break;
    case 2:
    case 3:
        // The BIOS disks come round again in the loop below, so partitions in a chain cut off by
        // the DOS limit can still get letters there, without the DOS flag.
        assign_letters(mode, cursor, bios_disks, true);
        // Partitions lettered above are skipped: in effect the disks without
        // a BIOS number get their letters now, one whole disk at a time.
        for (stddisk* d : collect_all_disks(computer, bios_disks))
            assign_letters(mode, cursor, disk_list{d}, false);
        break;
    case 6:
    case 7: assign_letters(mode, cursor, collect_other_disks(computer, bios_disks), false); break;
    default: break;
    }
}

void assign_all_letter_modes(const da_computer& computer, const disk_list& bios_disks) {
    for (uint32_t mode : {1u, 2u, 3u, 4u, 6u, 7u}) assign_letter_mode(computer, bios_disks, mode);
}
