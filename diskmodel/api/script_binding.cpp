/*
 * Ties the disks and partitions named by a script to those present in the model. begin must
 * succeed first: it clears all earlier numbers and identifiers and fills prints_, which bind_disk
 * searches. A bound disk becomes current_, the one bind_partition looks in, so a disk has to be
 * bound before its partitions. bind_partition leaves marks, check flags and progress totals
 * behind, and lock_and_check works from those.
 */
#include "diskmodel/api/script_binding.h"

#include <zlib.h>

#include "diskmodel/api/api.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/partition_trees.h"

uint32_t disk_fingerprint(stddisk* disk) {
    // A sector larger than the shared buffer would overrun it, so such a disk gets 0 without being
    // read.
    if (!disk || disk->sector_size > sector_buffer_size()) return 0;
    uint8_t* buffer = sector_buffer();
    uint32_t done = 0;
    if (!disk->transfer(disk_read, 0, buffer, 1, done) || done != 1) return 0;
    // With a null buffer adler32 returns its starting value, 1. A blank 512-byte sector therefore
    // gives 0x02000001, the same for every such disk but different from the 0 of a failed read.
    uLong sum = adler32(0L, Z_NULL, 0);
    return uint32_t(adler32(sum, buffer, disk->sector_size));
}

bool script_binding::begin() {
    computer_ = operation_context().selection.computer;
    if (!computer_) return false;
    da_reload();
    // Nothing is bound until the state section says so.
    for (stddisk* d = computer_->first_disk; d; d = d->next) {
        // Absent disks are left out of prints_, so bind_disk can't choose them.
        if (!d->present) continue;
        rebind_disk_number(*d, 0);
        for (holder* h = d->first_holder; h; h = h->next) {
            h->set_holder_id(0);
            h->mark = 0;
        }
        prints_.push_back({d, disk_fingerprint(d)});
    }
    *hook_counters() = {0, 0};
    *lock_counters() = {0, 0};
    return true;
}

// Where several unbound disks match (clones, blank disks), the script
// cannot tell them apart, and none is bound.
bool script_binding::bind_disk(uint32_t n, uint32_t sector_size, uint32_t fingerprint) {
    // Cleared before any return, so that partitions after an unmatched disk report no_disk instead
    // of landing on the previous one.
    current_ = nullptr;
    if (n == 0) return true;
    stddisk* match = nullptr;
    unsigned matches = 0;
    for (const disk_print& p : prints_) {
        // The number is assigned only after the loop, so a refusal here leaves every disk as it
        // was.
        if (p.disk->number == n) return false;
        if (p.disk->number == 0 && p.disk->sector_size == sector_size && p.fingerprint == fingerprint) {
            if (!match) match = p.disk;
            ++matches;
        }
    }
    // True means only that the number was free, not that a disk was bound: two equal blank disks
    // give matches = 2 and end here with current_ null.
    if (matches != 1) return true;
    rebind_disk_number(*match, n);
    current_ = match;
    return true;
}

// Unbound disks carry number 0, so a request for 0 is refused instead of returning one of them.
stddisk* script_binding::disk_numbered(uint32_t n) const {
    stddisk* disk = nullptr;
    for (const disk_print& p : prints_)
        if (n != 0 && p.disk->number == n) disk = p.disk;
    return disk;
}

partition_binding script_binding::bind_partition(uint32_t id, uint32_t type, uint32_t begin, uint32_t size,
                                                 bool required, uint32_t flags) {
    if (!current_) return partition_binding::no_disk;
    for (holder* h = current_->first_holder; h; h = h->next) {
        // Skipping holders that already have an identifier keeps two script lines with the same
        // type and place from binding one partition twice.
        if (!h->is_partition() || h->holder_id() != 0 || h->partition_type() != type || h->start != begin ||
            h->size != size)
            continue;
        h->set_holder_id(id);
        if (required) {
            h->mark = 1;
            lock_counters()->total += 1;
        }
        // lock_and_check finds the flags again by this holder pointer.
        bound_.push_back({h, flags});
        // Only partitions that need a check are counted, so the total can be smaller than the
        // number of lines that ask for one.
        PartitionRecord* record = holder_descriptor(h);
        if ((flags & check_before_commands) && record && partition_record_check_needed(*record, h))
            hook_counters()->total += 1;
        return partition_binding::bound;
    }
    return partition_binding::not_found;
}

void script_binding::settle() {
    commit_all_disks();
    save_partition_id_checkpoint();
    context_reset(false, 0, false);
}

bool script_binding::lock_and_check(const resizer::EngineMessage** detail) {
    OperationContext& c = operation_context();
    // All marked volumes are locked in a full pass of their own before the first check begins.
    for (stddisk* d = computer_->first_disk; d; d = d->next) {
        if (!d->present) continue;
        for (holder* h = d->first_holder; h; h = h->next)
            if (h->is_partition() && h->mark) h->lock_volume(1);
    }
    if (c.cancel_flag) return true;
    progress_counters* locks = lock_counters();
    // Reports the finished state once, then zeroes the counters so that a later pass starts
    // afresh.
    if (locks->total) {
        lock_progress(0, locks->total, locks->total);
        *locks = {0, 0};
    }
    for (stddisk* d = computer_->first_disk; d; d = d->next) {
        if (!d->present) continue;
        for (holder* h = d->first_holder; h; h = h->next) {
            // Partitions the script did not bind keep flags of 0 and are passed over.
            uint32_t flags = 0;
            for (const bound_partition& b : bound_)
                if (b.partition == h) flags = b.check_flags;
            PartitionRecord* record = holder_descriptor(h);
            if (!(flags & check_before_commands) || !record) continue;
            const resizer::EngineMessage* m = check_partition(*record, h, false, false);
            // After a cancel the check's result is ignored, so an interrupted check is not
            // reported as a failure.
            if (c.cancel_flag) return true;
            // A volume whose analysis already failed is not checked again:
            // its stored message is the verdict.
            if (!m && record->analysis) m = record->analysis->descriptor.message;
            // Without check_failure_stops a message does not end the pass, and the next partition
            // is checked.
            if (m && (flags & check_failure_stops)) {
                if (detail) *detail = m;
                return false;
            }
        }
    }
    progress_counters* checks = hook_counters();
    if (checks->total) {
        phase_progress(0, 0, checks->total, checks->total);
        *checks = {0, 0};
    }
    return true;
}
