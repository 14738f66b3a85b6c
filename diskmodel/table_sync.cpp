/*
 * Rebuilds the holder list of each present disk by walking its partition tree, handing out walk
 * positions and partition numbers on the way. sync_disk_tables narrows the caller's flags for each
 * disk, and walk_and_number_disk empties that disk's list before the walk. Emptying it also clears
 * the sort links, so the sorted list is rebuilt once all disks are done.
 */
#include "diskmodel/table_sync.h"

#include <algorithm>

#include "diskmodel/computer.h"
#include "diskmodel/disk.h"
#include "diskmodel/holder.h"
#include "diskmodel/holder_sort.h"
#include "diskmodel/table_walker.h"

bool walk_and_number_disk(stddisk& disk, uint32_t walk_flags) {
    detach_holders(disk);
    // One running counter per numbering mode, fresh for each disk, so numbers start at 1 again on
    // the next one.
    uint32_t counters[numbering_modes] = {1, 1, 1};
    uint32_t position = 0;
    table_walker w(disk, walk_flags);
    for (;;) {
        if (w.load())
            break;
        holder* h = w.current();
        if (h && w.cur_type != 0) {
            h->walk_position = position++;
            // Numbers are given only while pass is 0; walk positions keep counting whatever the
            // pass.
            if (w.pass == 0) {
                h->reset_letters();
                bool hidden_by_clearing = h->hidden_state() == 2;
                if (w.in_mbr()) {
                    // Mode 0 follows the slot, not the count: index 2 gives number 3 even when the
                    // slots before it are empty.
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
                        // A logical partition in hidden state 2 does not use up first_logical, so
                        // the next one can still take the numbers of modes 1 and 2.
                        if (w.first_logical) {
                            if (w.depth_a == 0)
                                h->take_next_number(1, counters);
                            if (w.depth_b == 0)
                                h->take_next_number(2, counters);
                        }
                        w.first_logical = false;
                    }
                }
            }
        }
        if (!w.next())
            break;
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
        if (!d->present)
            continue;
        uint32_t f = flags & sync_quiet;
        if ((flags & sync_repair) && (!disk || disk == d))
            f |= sync_repair;
        // Unlike repair, a write with no disk given reaches no disk at all.
        if ((flags & sync_write) && disk == d)
            f |= sync_write;
        if (!walk_and_number_disk(*d, f))
            written = false;
    }
    rebuild_sorted_list();
    return written;
}

bool sync_disk_tables_mode(da_computer* computer, bool write, stddisk* disk, uint32_t repair) {
    return sync_disk_tables(computer, (repair == 1 ? uint32_t(sync_repair) : 0u) | (write ? uint32_t(sync_write) : 0u), disk);
}
