/*
 * Compares the letters that volumes have now with those in the record and queues the differences
 * as model operations. The disk walk only collects selections; locking and queuing follow once it
 * is complete. The model has to be started with recording before the changes are queued.
 */
#include "bootexec/loader/letter_reapply.h"

#include "diskmodel/diskmodel.h"

namespace {

// Built byte by byte, so neither alignment nor the machine's byte order matters: 00 08 00 00 gives
// 2048.
uint32_t get_le32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

struct selection {
    holder* partition;
    uint8_t letter;
};

}  // namespace

uint8_t recorded_letter(const letter_state_record& record, uint32_t disk_signature, uint32_t start) {
    for (uint32_t i = 0; i < recorded_letters; ++i) {
        const letter_entry& e = record.entries[i];
        uint32_t signature = get_le32(e.signature);
        // A zero signature is an empty entry, never a disk.
        if (signature != 0 && signature == disk_signature && get_le32(e.start) == start)
            return uint8_t('C' + i);
    }
    return 0;
}

std::vector<letter_change> queue_letter_changes(const letter_state_record& record) {
    // Removals go in the first list and assignments in the second, so volumes can swap letters: C
    // and D exchanged become 0, 0, D, C, and neither letter is given while still in use.
    std::vector<selection> passes[2];
    da_computer* computer = find_computer_by_number(uint32_t(da_peek(api_computer)));
    for (stddisk* d = computer ? computer->first_disk : nullptr; d; d = d->next) {
        for (holder* h = d->first_holder; h; h = h->next) {
            holder_volume v;
            if (!holder_volume_of(*h, v)) continue;
            uint8_t r = recorded_letter(record, d->nt_serial(), h->start);
            bool bound = v.bound;
            uint8_t l = v.letter;
            // A bound volume that already has its recorded letter enters neither list.
            if (!bound || (l != 0 && l != r)) passes[0].push_back({h, 0});
            if (bound ? r != l : r != 0) passes[1].push_back({h, r});
        }
    }
    progress_counters* locks = lock_counters();
    std::vector<letter_change> changes;
    for (const auto& pass : passes)
        for (const selection& s : pass) {
            // A partition in both lists counts twice, matching the two lock calls it gets below.
            locks->total += 1;
            changes.push_back({s.partition->holder_id(), s.letter});
        }
    for (const auto& pass : passes)
        for (const selection& s : pass) s.partition->lock_volume(1);
    if (locks->total) {
        lock_progress(0, locks->total, locks->total);
        *locks = {0, 0};
    }
    // By identifier from here: a recorded call may rebuild the trees.
    for (const letter_change& c : changes) {
        // The identifier is set first because it selects the partition that the letter applies to.
        da_set(api_id, c.holder_id);
        da_set(api_letter, c.letter);
    }
    return changes;
}

void reapply_letters(const letter_state_record& record) {
    *lock_counters() = {0, 0};
    da_start(start_record);
    queue_letter_changes(record);
}
