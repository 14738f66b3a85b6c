/*
 * Gives each partition on a present disk that lacks a partition record one, then rebuilds the
 * sorted holder list. The disks are walked twice: the first round syncs the tables and counts the
 * ranges that have no analysis record, the second creates the records and reports progress against
 * that count. In the second round a disk whose speed is still 1 or less is timed with reads at
 * positions drawn from a replaceable generator. The cancel flag and the mountable flags come from
 * the shared operation context.
 */
#include "diskmodel/api/analysis_pass.h"

#include <memory>
#include <new>
#include <random>

#include "base/partition_types.h"
#include "diskmodel/tables/boot_pointer.h"
#include "diskmodel/api/clock.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/table_sync.h"
#include "diskmodel/letters/vol_handler.h"

namespace {

constexpr uint32_t speed_buffer_bytes = 262144;

std::minstd_rand g_generator;
void default_seed(uint32_t ms) { g_generator.seed(ms); }
// The generator never returns 0; its minimum is 1. Subtracting the minimum gives the range 0 to
// largest that speed_test_random promises.
uint32_t default_next() { return uint32_t(g_generator() - std::minstd_rand::min()); }

speed_test_random g_random{default_seed, default_next,
                           uint32_t(std::minstd_rand::max() - std::minstd_rand::min())};

bool needs_record(holder* h) { return h->is_partition() && !holder_descriptor(h); }

void give_record(holder* h, bool fill_identity, uint32_t& done, uint32_t total) {
    OperationContext& c = operation_context();
    if (!analysis_record_find(h->disk, h->start, h->size)) {
        phase_progress(h->holder_id(), 1, done, total);
        ++done;
    }
    PartitionRecord* record = new_partition_record();
    record->analysis = analysis_record_for_holder(h, fill_identity, &c.cancel_flag, nullptr, 0, 0);
    record->analysis->seen = 1;
    partition_record_refresh(*record);
    record->boot_pointer = boot_pointer_in_holder(*h) ? 1 : 0;
    if (vol_handler* v = h->volume_handler()) {
        uint8_t l = v->volume_letter();
        uint8_t letter = (l >= 'C' && l <= 'Z') ? l : 0;
        record->volume_letter = letter;
        bool by_default = h->hidden_state() == 0 && type_gets_letter(h->partition_type());
        // A type that gets a letter by default, on a holder that is not hidden, is pending while
        // it has none; any other holder is pending while it still has one. A visible FAT16
        // partition without a letter gives 1, a hidden one with D gives 1, a hidden one without
        // gives 0.
        record->letter_pending = by_default ? (letter == 0) : (letter != 0);
    }
    holder_set_descriptor(h, record);
}

}  // namespace

speed_test_random set_speed_test_random(const speed_test_random& r) {
    speed_test_random old = g_random;
    g_random = r.next ? r : speed_test_random{default_seed, default_next, g_random.largest};
    if (!r.next) g_random.largest = uint32_t(std::minstd_rand::max() - std::minstd_rand::min());
    return old;
}

bool type_gets_letter(uint8_t type) {
    const OperationContext& c = operation_context();
    switch (type) {
    case ptype::fat12:
    case ptype::fat16_small:
    case ptype::fat16:
    case ptype::fat16_lba: return true;
    case ptype::fat32:
    case ptype::fat32_lba: return c.fat32_mountable != 0;
    case ptype::ntfs: return c.ntfs_mountable != 0;
    default: return false;
    }
}

void measure_disk_speed(stddisk& disk) {
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[speed_buffer_bytes]);
    if (!buffer || disk.sector_size == 0) return;
    g_random.seed(now_milliseconds());
    uint32_t n = speed_buffer_bytes / disk.sector_size;
    if (disk.last_sector < n) n = disk.last_sector;
    // A one-sector disk would read nothing at all and never finish.
    if (n == 0) n = 1;
    uint32_t span = disk.last_sector > n ? disk.last_sector - n : 0;
    uint32_t began = now_milliseconds();
    start_speed_timer(disk);
    for (;;) {
        // The product below needs 64 bits. With 512-byte sectors n is 262144 / 512 = 512; if the
        // last sector is 10000, span is 9488, so the largest r reads 9488 to 9999 and stays on the
        // disk.
        uint64_t r = g_random.next();
        uint32_t lba = g_random.largest ? uint32_t(r * span / g_random.largest) : 0;
        uint32_t done = 0;
        disk.transfer(disk_read, lba, buffer.get(), n, done);
        if (update_speed(disk, false)) break;
        if (now_milliseconds() - began >= speed_test_limit_ms) break;
    }
    update_speed(disk, true);
}

void context_analyze(bool fill_identity) {
    analysis_records_clear_seen();
    uint32_t total = 0;
    for (da_computer* c = first_computer(); c; c = c->next) {
        sync_disk_tables(c, sync_repair, nullptr);
        for (stddisk* d = c->first_disk; d; d = d->next) {
            if (!d->present) continue;
            for (holder* h = d->first_holder; h; h = h->next)
                if (needs_record(h) && !analysis_record_find(d, h->start, h->size)) ++total;
        }
    }
    uint32_t done = 0;
    for (da_computer* c = first_computer(); c; c = c->next) {
        for (stddisk* d = c->first_disk; d; d = d->next) {
            if (!d->present) continue;
            for (holder* h = d->first_holder; h; h = h->next)
                if (needs_record(h)) give_record(h, fill_identity, done, total);
            if (d->speed <= 1) measure_disk_speed(*d);
        }
    }
    // give_record reports the count before it raises it, so for 3 new ranges it sends 0, 1 and 2,
    // and this loop sends the closing 3. It also fills in the steps when fewer ranges needed
    // analysis than were counted.
    while (done > 0 && done <= total) {
        phase_progress(0, 1, done, total);
        ++done;
    }
    rebuild_sorted_list();
}
