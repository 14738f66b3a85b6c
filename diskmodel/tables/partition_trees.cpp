/*
 * Moves partition trees between the live and the baseline slot of each disk. Loading and
 * committing copy the live tree into the baseline, and reverting copies the baseline back. The
 * copies are deep, so the two trees share no holder and either can be deleted alone. After any of
 * these the tables are synchronised with repair, and the free-area copies are rebuilt last, from
 * the settled trees.
 */
#include "diskmodel/tables/partition_trees.h"

#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/free_areas.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"
#include "diskmodel/tables/table_walker.h"

namespace {

// Children keep their entry index, and empty entries stay null because the copying constructor has
// cleared all child pointers.
table_holder* copy_table(stddisk& disk, const table_holder& source, table_holder* parent) {
    auto* copy = new table_holder(&disk, source, parent);
    for (uint8_t i = 0; i < 4; ++i) {
        const holder* child = source.entries[i].child;
        if (!child) continue;
        if (child->is_table())
            copy->entries[i].child = copy_table(disk, static_cast<const table_holder&>(*child), copy);
        else
            copy->entries[i].child = new partition_holder(&disk, *child, copy);
    }
    return copy;
}

// Visits a table before its children and reads the entries after fn has run, so fn must not delete
// the holder it is given.
template <class Fn>
void for_each_in_tree(table_holder* t, Fn fn) {
    if (!t) return;
    fn(*t);
    for (table_entry& e : t->entries) {
        if (!e.child) continue;
        if (e.child->is_table())
            for_each_in_tree(static_cast<table_holder*>(e.child), fn);
        else
            fn(*e.child);
    }
}

// The live tree just became the baseline: what the walks so far changed is
// in both, and a commit, which starts from the baseline, writes none of it
// unless an edit asks.
void forget_changes(stddisk& d) {
    table_holder** live = d.root_table_ref();
    if (!live) return;
    for_each_in_tree(*live, [](holder& h) {
        if (h.is_table()) h.set_table_changed(false);
    });
}

bool has_both_trees(stddisk& d) {
    table_holder** live = d.root_table_ref();
    table_holder** base = d.baseline_table_ref();
    return live && base && *live && *base;
}

void sync_every_computer() {
    for (da_computer* c = first_computer(); c; c = next_computer(c))
        sync_disk_tables(c, sync_repair, nullptr);
}

}  // namespace

table_holder* build_holder_tree(stddisk& disk, const stddisk&, table_holder* const* root_slot) {
    if (!root_slot || !*root_slot) return nullptr;
    return copy_table(disk, **root_slot, nullptr);
}

// The volume scan runs before the baselines are copied, so whatever it changes in the live tree is
// in both. The repairing pass comes after forget_changes, so changed flags it raises are kept.
bool load_computer_disks(da_computer& computer) {
    bool result = sync_disk_tables(&computer, sync_quiet, nullptr);
    if (computer.open_status == 0) computer.scan_os_volumes();
    for (stddisk* d = computer.first_disk; d; d = d->next) {
        if (!d->present) continue;
        save_baseline(*d);
        forget_changes(*d);
    }
    sync_disk_tables(&computer, sync_repair, nullptr);
    rebuild_free_area_copies();
    return result;
}

bool load_disk_tables(stddisk& disk) {
    bool result = sync_disk_tables(disk.computer, sync_quiet, nullptr);
    save_baseline(disk);
    forget_changes(disk);
    sync_disk_tables(disk.computer, sync_repair, &disk);
    rebuild_free_area_copies();
    return result;
}

// An existing baseline is never replaced, so repeated calls only save the flags again.
void save_baseline(stddisk& disk) {
    disk.save_disk_flags();
    table_holder** live = disk.root_table_ref();
    table_holder** base = disk.baseline_table_ref();
    if (live && base && *live && !*base) *base = build_holder_tree(disk, disk, live);
}

void commit_all_disks() {
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d)) {
        if (!d->present || !has_both_trees(*d)) continue;
        d->detach_holders();
        table_holder** base = d->baseline_table_ref();
        // The slot has to be emptied first, since save_baseline copies only into an empty one.
        delete_holder_tree(*base);
        *base = nullptr;
        save_baseline(*d);
    }
    sync_every_computer();
    rebuild_free_area_copies();
}

void revert_all_disks() {
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d)) {
        if (!d->present || !has_both_trees(*d)) continue;
        d->restore_disk_flags();
        // Must precede the assignment below, which overwrites the pointer to the old live tree.
        // The baseline itself stays, so a later revert starts from the same state.
        d->destroy_holders();
        *d->root_table_ref() = build_holder_tree(*d, *d, d->baseline_table_ref());
    }
    sync_every_computer();
    rebuild_free_area_copies();
}

void destroy_disk_trees(stddisk& disk) {
    disk.destroy_holders();
    table_holder** base = disk.baseline_table_ref();
    if (base && *base) {
        delete_holder_tree(*base);
        *base = nullptr;
    }
}

void release_all_volume_handlers(da_computer& computer) {
    for (stddisk* d = computer.first_disk; d; d = d->next) {
        // Live holders are reached through the disk's list, baseline holders by walking their
        // tree.
        for (holder* h = d->first_holder; h; h = h->next) h->release_volume_handler();
        if (table_holder** base = d->baseline_table_ref())
            for_each_in_tree(*base, [](holder& h) { h.release_volume_handler(); });
    }
}
