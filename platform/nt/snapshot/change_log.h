#pragma once
// The client's side of the change log (layout in log_layout.h): laying it
// out, taking logged sectors out of it and asking for the first sector it
// holds. Every access takes the snapshot's mutant without a time limit and
// releases it before returning; the client never holds the mutant while it
// waits for a block that the driver is still filling.

#include "platform/nt/snapshot/kevent.h"
#include "platform/nt/snapshot/kmutant.h"
#include "platform/nt/snapshot/log_space.h"
#include "platform/nt/snapshot/log_tree.h"

namespace snapshot {

class change_log {
public:
    change_log() = default;

    // Lays out an empty log in `buffer`.
    void init(kmutant* mutant, kevent* event, void* buffer, ULONG buffer_size, ULONG bytes_per_sector);

    // Takes up to `count` sectors from `first` out of the log into
    // `destination` (or drops them when none); each logged sector is handed
    // out once. STATUS_END_OF_FILE when `first` is not logged: `count` is
    // then cut to the sectors in front of the next logged block, which the
    // caller reads from the volume. `fill` receives the fill percentage.
    NTSTATUS take(ULONG first, ULONG& count, void* destination, UCHAR& fill);
    // The first sector of the leftmost logged block; STATUS_END_OF_FILE for
    // an empty log.
    NTSTATUS first_sector(ULONG& sector);
    // 100 − free total × 100 / buffer size, truncated.
    UCHAR fill_percent() const;

    log_view view() const { return view_; }

private:
    void free_region(ULONG region, ULONG size, bool take_previous);

    kmutant* mutant_ = nullptr;
    kevent* event_ = nullptr;
    log_view view_;
};

}  // namespace snapshot
