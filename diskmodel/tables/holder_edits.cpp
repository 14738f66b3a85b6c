/*
 * Applies edits to the parent table entry of a holder and then brings the model, and on request
 * the disk, back in step with the tables. The edits share one path: change the entry, mark the
 * table edited, then synchronise, and that order matters because the synchronisation works from
 * what the tables hold at that moment. Early returns for an unsuitable parent or an unchanged
 * value skip the synchronisation too. Removing a partition goes further: it also hands over or
 * drops the volume handler and ends by deleting the holder.
 */
#include "diskmodel/tables/holder_edits.h"

#include "diskmodel/tables/boot_pointer.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"
#include "diskmodel/letters/vol_handler.h"

namespace {

da_computer* computer_of(const holder& h) { return h.disk ? h.disk->computer : nullptr; }

// Re-synchronises after an edit; a writing edit writes the holder's disk.
void resync(const holder& h, bool write) {
    sync_disk_tables_mode(computer_of(h), write, write ? h.disk : nullptr, 0);
}

}  // namespace

void partition_holder::set_active(bool write) {
    if (!parent || !parent->is_mbr()) return;
    // All four flags are rewritten, so exactly one entry stays active: for index 2 they become 0,
    // 0, 0x80, 0.
    for (uint8_t i = 0; i < 4; ++i) parent->entries[i].set_boot(i == index ? 0x80 : 0);
    parent->mark_edited(write);
    resync(*this, write);
}

std::array<uint8_t, 4> boot_flags(const holder& h) {
    std::array<uint8_t, 4> flags{};
    if (h.parent && h.parent->is_mbr())
        for (uint8_t i = 0; i < 4; ++i) flags[i] = h.parent->entries[i].boot();
    return flags;
}

void restore_boot_flags(holder& h, const std::array<uint8_t, 4>& flags, uint8_t own, bool write) {
    if (!h.parent || !h.parent->is_mbr()) return;
    bool changed = false;
    for (uint8_t i = 0; i < 4; ++i) {
        // The holder's own slot was re-created, so its saved flag is not used. With index 1, flags
        // {0x80, 0, 0, 0} and own 0, entry 0 gets 0x80 back and the other three end at 0.
        const uint8_t want = i == h.index ? own : flags[i];
        if (h.parent->entries[i].boot() == want) continue;
        h.parent->entries[i].set_boot(want);
        changed = true;
    }
    // Flags that already match cost neither a table write nor a synchronisation.
    if (!changed) return;
    h.parent->mark_edited(write);
    resync(h, write);
}

void partition_holder::set_removed(bool flag) {
    if (!parent) return;
    // This is a mark in the model only: the table entry stays as it is and the synchronisation
    // below does not write.
    removed = flag ? 2 : 0;
    if (!parent->is_mbr()) {
        uint32_t state = 0;
        if (flag) {
            state = 2;
            for (const table_entry& e : parent->entries) {
                if (e.empty()) continue;
                if (!e.child || !e.child->is_partition() || e.child->removed != 2) state = 1;
            }
        }
        parent->removed = state;
    }
    resync(*this, false);
}

void partition_holder::remove(bool write, bool release, PartitionHandover* handover) {
    // The volume keeps its letter where it is re-created (a move or copy
    // over itself): the letter is read before the volume is dismounted. A
    // letter the caller put in the handover takes precedence.
    const uint8_t letter = handler ? handler->volume_letter() : 0;
    if (write) boot_pointer_drop_for_holder(*this);
    if (parent) {
        // The entry must be empty before the synchronisation, or the partition would still be
        // found in its table.
        parent->entries[index].clear();
        parent->mark_edited(write);
        // An extended boot record left without a partition leaves its chain
        // before anything is written: written, it would land on whatever
        // the caller has already moved over its sector.
        sync_disk_tables(computer_of(*this), sync_repair | (write ? uint32_t(sync_write) : 0u), disk);
    }
    // The volume is dismounted only after the table has been dealt with, and it is locked first.
    // With release set this also happens for an edit that does not write.
    if ((write || release) && handler) {
        lock_volume(2);
        handler->dismount();
    }
    if (handover) {
        // The handover takes over ownership of the handler: one it already holds is deleted first,
        // and the member is cleared so that this holder, deleted below, no longer owns it.
        handover->id = id;
        if (!handover->letter) handover->letter = letter;
        delete handover->handler;
        handover->handler = handler;
        handler = nullptr;
    }
    // Without a computer no re-synchronisation has unlisted it.
    if (disk) holder_list_remove(*disk, this);
    // The holder must have been created with new, and the caller must not touch it after this
    // call.
    delete this;
}

void set_type(holder& h, uint8_t type, bool write) {
    table_entry* e = h.parent_entry();
    if (!e) return;
    // There is no test for an equal type, so setting the same type again still marks the table and
    // synchronises.
    e->set_type(type);
    h.parent->mark_edited(write);
    resync(h, write);
}

void set_hidden_state(holder& h, uint32_t state, bool write) {
    table_entry* e = h.parent_entry();
    if (!e || e->hidden == state) return;
    // The old state is kept because the entry is overwritten before the volume is told, and only
    // leaving state 2 calls for a mount.
    uint32_t old = e->hidden;
    e->hidden = state;
    h.parent->mark_edited(write);
    if (!write) {
        resync(h, false);
        return;
    }
    resync(h, true);
    // The volume is told after the table is written. Going from 1 to 2 dismounts it, from 2 to 0
    // mounts it, and from 0 to 1 does neither. The cast relies on only partitions having a
    // handler.
    if (vol_handler* v = h.volume_handler()) {
        if (state == 2)
            v->dismount();
        else if (old == 2)
            v->mount(static_cast<partition_holder*>(&h));
    }
}

void set_all_hidden_states(da_computer* computer, stddisk* disk, uint32_t state, bool write) {
    // Entries are only changed and marked inside the loop; a synchronisation here could relist the
    // holders the walk is standing on.
    for (holder* h = next_holder(nullptr, computer); h; h = next_holder(h, computer)) {
        if (disk && h->disk != disk) continue;
        table_entry* e = h->parent_entry();
        if (!e) continue;
        uint32_t want = h->is_partition() ? state : 0;
        if (e->hidden == want) continue;
        e->hidden = want;
        h->parent->mark_edited(write);
    }
    sync_disk_tables_mode(computer, write, write ? disk : nullptr, 0);
}

void set_index(holder& h, uint8_t new_index, bool write) {
    if (!h.parent || new_index > 3 || h.index == new_index) return;
    table_holder& t = *h.parent;
    // The entry is copied and its old slot cleared before the gap is opened, so the copy survives
    // whatever is shifted. Moving index 0 to 2 empties slot 0, frees slot 2 and puts the copy
    // there.
    table_entry moved = t.entries[h.index];
    t.entries[h.index].clear();
    make_entry_free(t, new_index);
    t.entries[new_index] = moved;
    h.index = new_index;
    t.mark_edited(write);
    resync(h, write);
}
