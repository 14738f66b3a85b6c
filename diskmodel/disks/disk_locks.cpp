/*
 * Locks and unlocks the volumes of a disk by walking its live partition tree, reporting progress
 * through shared counters. A locking pass that stops early runs the unlocking walk up to the
 * holder where it stopped, so both walks have to meet the holders in the same order.
 */
#include "diskmodel/disks/disk_locks.h"

#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/tables/table_walker.h"
#include "diskmodel/letters/vol_handler.h"

namespace {

// Calls fn on every holder of the disk's live tree in walk order until it
// answers false; answers the holder it stopped at.
template <class Fn>
holder* walk_holders(stddisk& disk, Fn fn) {
    table_walker w(disk, walk_quiet);
    while (!w.load()) {
        holder* h = w.current();
        if (h && w.cur_type != 0 && !fn(*h)) return h;
        if (!w.next()) break;
    }
    return nullptr;
}

}  // namespace

uint32_t count_lockable(const stddisk& disk) {
    uint32_t n = 0;
    for (const holder* h = disk.first_holder; h; h = h->next)
        if (h->is_partition() && h->volume_state() == 0) ++n;
    return n;
}

bool lock_disk(stddisk& disk, uint32_t mode, const resizer::CancelFlag* cancel, bool quiet) {
    uint32_t total = count_lockable(disk);
    if (!quiet) *lock_counters() = {0, total};
    holder* stopped = walk_holders(disk, [&](holder& h) {
        // A cancel stops the pass whatever the mode, while a refusal stops it only with
        // vol_lock_stop set.
        if (cancel && resizer::CancelRequested(*cancel)) return false;
        return h.lock_volume(mode) || !(mode & vol_lock_stop);
    });
    if (!quiet && total != 0) {
        lock_progress(0, total, total);
        *lock_counters() = {0, 0};
    }
    if (!stopped) return true;
    if (mode & vol_lock_stop) mode &= ~uint32_t(vol_lock_leave);
    // The stopping holder itself is left alone: if B of A, B, C refuses, only A is unlocked.
    unlock_disk(disk, mode, stopped);
    return false;
}

void unlock_disk(stddisk& disk, uint32_t mode, const holder* stop_at) {
    walk_holders(disk, [&](holder& h) {
        if (&h == stop_at) return false;
        h.unlock_volume(mode);
        return true;
    });
}

void unlock_all_disks(uint32_t mode, const holder* stop_at) {
    // stop_at ends only the pass over its own disk; the other disks are unlocked in full.
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d)) unlock_disk(*d, mode, stop_at);
}
