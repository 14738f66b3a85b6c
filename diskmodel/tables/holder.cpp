/*
 * Implements the nodes of a disk's holder list: plain holders stand for free areas, and partition
 * holders add an identifier, letters, numbers and an owned volume handler. Type, active flag and
 * hidden state are not stored in the node but read through the parent table's entry at the
 * holder's index. The list functions at the end keep nodes ordered by start sector and take the
 * list apart before a new walk of the tables.
 */
#include "diskmodel/tables/holder.h"

#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/disks/intrusive_list.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"
#include "diskmodel/letters/vol_handler.h"

namespace {

// Odd identifiers for partitions read from the disks, even ones for
// partitions the model creates; each counter holds the last one given.
uint32_t odd_id_counter = 217;
uint32_t even_id_counter = 218;
uint32_t even_id_checkpoint = 218;

}  // namespace

// Stepping by 2 keeps each counter's parity, so read and created identifiers never meet: the first
// ones given are 219 and 220.
uint32_t next_read_partition_id() { return odd_id_counter += 2; }
uint32_t next_created_partition_id() { return even_id_counter += 2; }
// The value has to be even, or created identifiers would fall among the odd ones of partitions
// read from disk.
void set_partition_id_counter(uint32_t value) { even_id_counter = value; }
uint32_t partition_id_counter() { return even_id_counter; }
void save_partition_id_checkpoint() { even_id_checkpoint = even_id_counter; }
// Identifiers given since the checkpoint are given again: saved at 224, the next is 226, and after
// a restore it is 226 once more.
void restore_partition_id_checkpoint() { even_id_counter = even_id_checkpoint; }

// The handover owns its handler, so whoever takes it over must set the field to null first.
PartitionHandover::~PartitionHandover() { delete handler; }

// ---- holder (a free area) ----

holder::holder(stddisk* d, uint32_t s, uint32_t n, uint8_t i, table_holder* p)
    : start(s), size(n), index(i), parent(p), disk(d) {}

// Parent, flags and list links are left out, so the copy belongs to no list and has no table
// entry; its partition type reads as 0.
holder::holder(const holder& free_area)
    : start(free_area.start), size(free_area.size), index(free_area.index), disk(free_area.disk) {}

holder::holder(stddisk* d, const holder& source, table_holder* p)
    : start(source.start), size(source.size), index(source.index), parent(p), disk(d), flags(source.flags) {}

// Points into the parent's own entry array, so it is good only as long as the parent table lives.
// Index means nothing without a parent.
table_entry* holder::parent_entry() const { return parent ? &parent->entries[index] : nullptr; }

uint8_t holder::partition_type() const {
    if (!disk) return 0;
    // The MBR table answers the disk's LBA flag.
    if (is_table() && !parent) return disk->lba_flag();
    table_entry* e = parent_entry();
    return e ? e->type() : 0;
}

// Only an entry in the MBR can be active; the boot bit of a logical partition is ignored.
bool holder::is_active() const {
    table_entry* e = parent_entry();
    return e && parent->is_mbr() && (e->boot() & 0x80);
}

uint32_t holder::hidden_state() const {
    table_entry* e = parent_entry();
    return e ? e->hidden : 0;
}

bool holder::in_primary_table() const { return parent && parent->is_mbr(); }

// The sync covers every present disk, without writing or repairing. It takes the holder lists
// apart and deletes their free areas, so pointers to those do not survive this call.
void holder::refresh() {
    flags &= ~holder_no_signature_flag;
    mark_table_valid();
    if (disk) sync_disk_tables_mode(disk->computer, false, nullptr, 0);
}

// ---- partition_holder ----

partition_holder::partition_holder(stddisk* d, uint32_t s, uint32_t n, uint8_t i, table_holder* p,
                                   uint32_t ident)
    : holder(d, s, n, i, p), id(ident) {
    // reset_letters puts no_number in every numbering mode, so the 0 for mode 0 has to be set
    // after it.
    reset_letters();
    numbers[0] = 0;
}

// Makes a partition in the same place, under the same parent and identifier as the source. Flags
// start clean, and letters and numbers are carried over only from another partition. The source's
// volume handler is not taken along.
partition_holder::partition_holder(const holder& source) : holder(source.disk, source, source.parent) {
    flags = 0;
    id = source.holder_id();
    reset_letters();
    if (source.is_partition()) {
        for (uint32_t m = 0; m < letter_modes; ++m) {
            letters[m] = source.drive_letter(m);
            letter_flags[m] = source.drive_letter_flags(m);
        }
        for (uint32_t m = 0; m < numbering_modes; ++m) numbers[m] = source.partition_number(m);
    } else {
        numbers[0] = 0;
    }
}

// A copy on the same disk keeps the identifier and gets its own clone of the handler, paired with
// the original unless cloning already did that. A copy to another disk is a new partition: it
// takes a fresh even identifier and no handler. Letters are not copied in either case.
partition_holder::partition_holder(stddisk* d, const holder& source, table_holder* p) : holder(d, source, p) {
    bool same_disk = source.disk == d;
    id = same_disk ? source.holder_id() : next_created_partition_id();
    if (same_disk && source.volume_handler()) {
        handler = source.volume_handler()->clone();
        if (handler && handler->partner != source.volume_handler())
            handler->pair_with(*source.volume_handler());
    }
    reset_letters();
    numbers[0] = 0;
}

partition_holder::~partition_holder() { delete handler; }

uint8_t partition_holder::drive_letter(uint32_t mode) const {
    return mode < letter_modes ? letters[mode] : no_letter;
}

uint32_t partition_holder::drive_letter_flags(uint32_t mode) const {
    return mode < letter_modes ? letter_flags[mode] : 0;
}

uint32_t partition_holder::partition_number(uint32_t mode) const {
    return mode < numbering_modes ? numbers[mode] : no_number;
}

uint32_t partition_holder::volume_state() const { return handler ? handler->state : 2; }

// The cursor stops just past Z: the partition that takes Z moves it on, and later ones get
// no_letter. The flags are stored either way.
void partition_holder::take_next_letter(uint32_t mode, uint8_t& cursor, uint32_t f) {
    if (mode >= letter_modes) return;
    if (cursor <= 'Z') {
        letters[mode] = cursor;
        ++cursor;
    } else {
        letters[mode] = no_letter;
    }
    letter_flags[mode] = f;
}

// Takes ownership of h. A handler already attached stays and the new one is deleted, so callers
// must go on with the member and not with h. Passing the attached handler again is harmless, as it
// is not deleted.
void partition_holder::attach_volume_handler(vol_handler* h) {
    if (!handler)
        handler = h;
    else if (h != handler)
        delete h;
}

void partition_holder::release_volume_handler() {
    delete handler;
    handler = nullptr;
}

void partition_holder::attach_volume(bool write, vol_handler* h, uint8_t letter) {
    da_computer* c = disk ? disk->computer : nullptr;
    // With no handler given, the computer creates one; without a computer nothing is attached.
    if (!h && c) h = c->create_vol_handler();
    if (!h) return;
    attach_volume_handler(h);
    if (!handler) return;
    handler->set_letter(letter);
    // A partition in hidden state 2 gets its handler and letter but is not mounted.
    if (write && hidden_state() != 2) {
        handler->mount(this);
        volumes_changed();
    }
}

// With no handler there is nothing to lock, which counts as success.
bool partition_holder::lock_volume(uint32_t mode) {
    return !handler || vol_handler_lock(*handler, mode, id, false);
}

void partition_holder::unlock_volume(uint32_t mode) {
    if (handler) vol_handler_unlock(*handler, mode);
}

void partition_holder::set_volume_letter(uint8_t letter, bool write) {
    // Anything outside C to Z is turned into 0 before the comparison, so clearing a letter that is
    // already 0 does nothing.
    if (!is_drive_letter(letter)) letter = 0;
    da_computer* c = disk ? disk->computer : nullptr;
    if (!c || !handler || handler->volume_letter() == letter) return;
    handler->set_letter(letter);
    sync_disk_tables_mode(c, false, nullptr, 0);
    if (write) {
        // With no volume to act on, the letter is assigned through the disk by sector range;
        // otherwise the handler applies the letter it was given above.
        if (!handler->volume())
            disk->assign_letter(start, size, letter);
        else
            handler->apply_letter();
        volumes_changed();
    }
}

void partition_holder::reset_letters() {
    for (uint32_t m = 0; m < letter_modes; ++m) {
        letters[m] = no_letter;
        letter_flags[m] = 0;
    }
    for (uint32_t m = 0; m < numbering_modes; ++m) numbers[m] = no_number;
}

void partition_holder::set_drive_letter(uint32_t mode, uint8_t letter) {
    if (mode < letter_modes) letters[mode] = letter;
}

void partition_holder::set_partition_number(uint32_t mode, uint32_t value) {
    if (mode < numbering_modes) numbers[mode] = value;
}

// Takes the counter's value and moves it on: a counter at 5 gives 5 and is left at 6. An unknown
// mode leaves the counters untouched, so no number is lost.
void partition_holder::take_next_number(uint32_t mode, uint32_t* counters) {
    if (mode < numbering_modes) numbers[mode] = counters[mode]++;
}

// ---- the disk's holder list ----

uint32_t holder_position(const stddisk& disk, const holder* h) {
    return list_position<&holder::next>(disk.first_holder, h);
}

void holder_list_insert_after(stddisk& disk, holder* after, holder* h) {
    list_insert_after<&holder::next, &holder::prev>(disk.first_holder, disk.last_holder, after, h);
}

void holder_list_push_back(stddisk& disk, holder* h) {
    list_push_back<&holder::next, &holder::prev>(disk.first_holder, disk.last_holder, h);
}

bool holder_list_remove(stddisk& disk, holder* h) {
    return list_remove<&holder::next, &holder::prev>(disk.first_holder, disk.last_holder, h);
}

void holder_list_delete_all(stddisk& disk) {
    list_delete_all<&holder::next, &holder::prev>(disk.first_holder, disk.last_holder);
}

holder* holder_list_nth(const stddisk& disk, uint32_t n) {
    return list_nth<&holder::next>(disk.first_holder, n);
}

// Searches from the end, which keeps equal starts in order of insertion: a new holder at 63 goes
// after one already there. The list must already be sorted by start.
void holder_list_insert_sorted(stddisk& disk, holder* h) {
    holder* after = disk.last_holder;
    while (after && after->start > h->start) after = after->prev;
    holder_list_insert_after(disk, after, h);
}

// Empties the list but deletes only the free areas, which belong to it; partitions and tables stay
// alive for the walk to list again. Clearing sort_next breaks the sorted list, so
// rebuild_sorted_list has to follow.
void detach_holders(stddisk& disk) {
    while (holder* h = disk.first_holder) {
        holder_list_remove(disk, h);
        h->sort_next = nullptr;
        if (h->is_free()) delete h;
    }
}

bool is_drive_letter(uint8_t letter) { return letter >= 'C' && letter <= 'Z'; }

// Resets the marks on all disks and their listed holders; the separate free-area copies keep
// theirs.
void clear_flags() {
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d)) {
        d->mark = 0;
        for (holder* h = d->first_holder; h; h = h->next) h->mark = 0;
    }
}
