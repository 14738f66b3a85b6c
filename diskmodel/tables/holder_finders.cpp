/*
 * Finds holders by sector range, identifier, letter, number or path, and decides whether a free
 * area can take a new partition. Searches across disks are built on one walk that goes through the
 * list of each disk in turn, while searches within a disk follow its list directly. The first
 * match in list order wins and null means no match. The walk keeps no state but the holder passed
 * in, so that holder must stay listed until the next step.
 */
#include "diskmodel/tables/holder_finders.h"

#include <algorithm>

#include "diskmodel/disks/chs.h"
#include "diskmodel/tables/chain_layout.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/letters/vol_handler.h"

bool ranges_overlap(uint32_t start1, uint32_t size1, uint32_t start2, uint32_t size2) {
    if (size1 == 0 || size2 == 0) return false;
    // The sums are 64-bit because a range near the top of the 32-bit space would wrap. Ranges that
    // only touch do not overlap: start 63 with size 100 ends before 163, and 163 < 163 is false.
    return uint64_t(start1) < uint64_t(start2) + size2 && uint64_t(start2) < uint64_t(start1) + size1;
}

bool holder_overlaps(const holder& h, uint32_t disk_number, uint32_t start, uint32_t size) {
    return h.disk && h.disk->number == disk_number && ranges_overlap(h.start, h.size, start, size);
}

holder* find_overlapping_holder(const stddisk& disk, uint32_t start, uint32_t size) {
    for (holder* h = disk.first_holder; h; h = h->next)
        if (holder_overlaps(*h, disk.number, start, size)) return h;
    return nullptr;
}

namespace {

const stddisk* next_disk_of(const stddisk* d, const da_computer* computer) {
    if (!computer) return next_disk(d);
    return d ? d->next : computer->first_disk;
}

}  // namespace

holder* next_holder(const holder* h, const da_computer* computer) {
    if (h && h->next) return h->next;
    const stddisk* d = h ? h->disk : nullptr;
    // Without this test a holder with no disk would send the walk back to the first disk, and the
    // caller's loop might never end.
    if (h && !d) return nullptr;
    // Disks with an empty holder list are passed over instead of ending the walk.
    for (d = next_disk_of(d, computer); d; d = next_disk_of(d, computer))
        if (d->first_holder) return d->first_holder;
    return nullptr;
}

holder* find_holder_by_id(uint32_t id) {
    // Holders without an identifier report 0, so a search for 0 would return the first of those.
    if (id == 0) return nullptr;
    for (holder* h = next_holder(nullptr, nullptr); h; h = next_holder(h, nullptr))
        if (h->holder_id() == id) return h;
    return nullptr;
}

holder* find_holder_by_letter(const da_computer* computer, uint8_t letter, uint32_t mode) {
    for (holder* h = next_holder(nullptr, computer); h; h = next_holder(h, computer))
        if (h->is_partition() && h->drive_letter(mode) == letter) return h;
    return nullptr;
}

holder* find_holder_by_number(const stddisk& disk, uint32_t number, uint32_t mode) {
    // Free areas report number 0 and are skipped, so that they cannot match a search for 0.
    for (holder* h = disk.first_holder; h; h = h->next)
        if (!h->is_free() && h->partition_number(mode) == number) return h;
    return nullptr;
}

holder* find_holder_by_path(da_computer* computer, const wchar_t* path) {
    if (!computer || !path) return nullptr;
    return find_holder_by_id(computer->holder_id_for_path(path));
}

da_computer* holder_computer(const holder& h) { return h.disk ? h.disk->computer : nullptr; }

const wchar_t* holder_volume_path(const holder& h) {
    vol_handler* v = h.volume_handler();
    return v ? v->volume_path() : nullptr;
}

bool is_creatable_log(const holder& h) {
    if (!h.is_free() || !h.disk || !h.disk->logical_creatable() || h.size == 0) return false;
    uint32_t lba = h.start;
    // The start is rounded up in place and may leave the area: with 16065 sectors per cylinder, an
    // area of 10000 sectors at 100 rounds up to 16065, past its end, and is refused.
    if (!lba_align(step_round_up_cylinder, lba, h.disk->geometry)) return false;
    return uint64_t(lba) < uint64_t(h.start) + h.size && logical_fits(*h.disk, h.start, h.start + h.size - 1);
}

bool is_creatable_pri(const holder& h) {
    // An empty area counts as one sector, which keeps the last sector from falling before the
    // start.
    return h.is_free() && h.disk && h.disk->primary_creatable() &&
           primary_fits(*h.disk, h.start, h.start + std::max<uint32_t>(h.size, 1) - 1);
}
