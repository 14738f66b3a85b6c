/*
 * Runs the lock bookkeeping that two partner handlers share and leaves the real locking to the
 * handler's virtual calls. Locking alternates between a try and a question until the volume is
 * locked, left in use or given up; unlocking clears bits and releases the volume once none remain.
 * Both copy the resulting state to the partner, so either handler can take the next call. A
 * file-wide count of volumes left in use suppresses the question while it is above zero.
 */
#include "diskmodel/letters/vol_handler.h"

#include "diskmodel/api/hooks.h"

namespace {

uint32_t forced_locks = 0;

}  // namespace

uint32_t forced_lock_count() { return forced_locks; }
void set_forced_lock_count(uint32_t value) { forced_locks = value; }

vol_handler::vol_handler(vol_handler& source) { pair_with(source); }

vol_handler::~vol_handler() {
    // The partner may have been paired with another handler since, so its link is cleared only if
    // it still points here.
    if (partner && partner->partner == this) partner->partner = nullptr;
}

void vol_handler::pair_with(vol_handler& source) {
    ignore = source.ignore;
    state = source.state;
    // The source's former partner is cut loose first; otherwise its later locks would still
    // overwrite the source's state.
    if (source.partner && source.partner != this && source.partner->partner == &source)
        source.partner->partner = nullptr;
    partner = &source;
    source.partner = this;
}

void vol_handler::detach_both() {
    detach_volume();
    if (partner) partner->detach_volume();
}

bool vol_handler_lock(vol_handler& h, uint32_t mode, uint32_t holder_id, bool quiet) {
    // A shared and an exclusive lock never meet.
    if ((h.state & ~uint32_t(vol_lock_exclusive)) && (mode & vol_lock_exclusive)) return false;
    if ((h.state & vol_lock_exclusive) && !(mode & vol_lock_exclusive)) return false;
    if ((h.state & vol_lock_forced) && (mode & vol_lock_forced)) {
        h.state |= vol_lock_leave;
        return true;
    }

    // With a bit already held, or no volume, nothing is tried or asked; the mode's bits are just
    // added at the end.
    bool done = h.state != 0 || !h.volume();
    bool silent = quiet || done;
    h.state &= ~uint32_t(vol_lock_stop);
    bool leave = h.ignore;
    if (mode & vol_lock_leave) {
        leave = true;
        // With both bits given, leaving applies to this call but is not recorded: mode 0x3 is
        // stored as 0x1.
        if (mode & vol_lock_stop) mode &= ~uint32_t(vol_lock_leave);
    }
    bool result = true;

    progress_counters* record = lock_counters();
    if (!silent) {
        if (record->total == 0) *record = {0, 1};
        lock_progress(holder_id, record->done, record->total);
    }

    while (!done) {
        bool ok = (mode & vol_lock_exclusive) ? h.try_lock_exclusive() : h.try_lock();
        if (ok) {
            done = true;
            break;
        }
        // Leaves with done still false, so no bits are stored, yet the call answers true.
        if (leave) break;
        uint32_t answer = lock_leave_in_use;
        if (forced_locks == 0) {
            std::unique_ptr<char[]> users = h.holding_processes();
            answer = lock_query(holder_id, h.volume_status(), users.get());
        }
        if (answer == lock_retry) continue;
        if (answer == lock_close_handles) {
            h.close_open_handles();
            continue;
        }
        if (answer == lock_cancel) {
            result = false;
        } else if (answer == lock_ignore) {
            h.ignore = true;
        } else if (answer == lock_leave_in_use) {
            done = true;
            ++forced_locks;
            h.state |= vol_lock_forced;
        }
        break;
    }

    if (!silent) {
        record->done += 1;
        if (record->done >= record->total) {
            uint32_t total = record->total;
            lock_progress(0, total, total);
            *record = {0, 0};
        }
    }
    if (done) h.state |= mode;
    if (h.partner) {
        h.partner->ignore = h.ignore;
        h.partner->state = h.state;
    }
    return result;
}

void vol_handler_unlock(vol_handler& h, uint32_t mode) {
    uint32_t old = h.state;
    h.state = old & ~mode;
    if (h.state == 0 && old != 0) {
        // A volume left in use was never locked; there is nothing to release.
        if (old & vol_lock_forced) {
            if (forced_locks > 0) --forced_locks;
        } else if (h.volume()) {
            h.release_lock();
        }
    }
    if (h.partner) h.partner->state = h.state;
}
