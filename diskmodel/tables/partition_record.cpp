/*
 * Owns the process-wide list of engine results for partition ranges and links the holders' own
 * records to it. A range is looked up in the list first and the engine runs only when nothing
 * fits, so a result outlives the holder it was made for. Checks write into the listed analysis
 * record, and the holder's record takes that descriptor over once a check has passed. The list
 * hangs on g_first, is doubly linked and is changed without any locking here.
 */
#include "diskmodel/tables/partition_record.h"

#include <cstring>

#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/letters/vol_handler.h"
#include "resizer/generic/iface.h"
#include "resizer/generic/kinds.h"
#include "resizer/library/messages.h"

namespace {

AnalysisRecord* g_first = nullptr;
volume_check_function g_volume_check = nullptr;

// The deleter of every holder's record slot. The analysis is left alone, since the list owns it
// and other passes may find it again.
void delete_record(PartitionRecord* r) { delete r; }

// The engine's message code that check_partition_record swallows: nothing is reported, the answer
// is null and ok stays false.
constexpr uint8_t message_canceled = 34;
constexpr uint32_t volume_state_forced = 0x4;

}  // namespace

void partition_record_init(PartitionRecord& record) { record = PartitionRecord{}; }

// Letters and numbers get their own "none" values instead of zero, so a record whose identity is
// never filled does not seem to have any.
void analysis_record_init(AnalysisRecord& record) {
    record = AnalysisRecord{};
    std::memset(record.identity.letters, no_letter, sizeof record.identity.letters);
    std::memset(record.identity.letter_flags, 0, sizeof record.identity.letter_flags);
    for (uint32_t& n : record.identity.numbers) n = no_number;
}

PartitionRecord* holder_descriptor(holder* h) {
    if (!h) return nullptr;
    partition_record_ptr* slot = h->record_ref();
    return slot ? slot->get() : nullptr;
}

// Takes ownership of the record in either case: when the holder cannot carry one it is deleted
// here, so the caller must not touch it after a false answer.
bool holder_set_descriptor(holder* h, PartitionRecord* record) {
    partition_record_ptr* slot = h ? h->record_ref() : nullptr;
    if (!slot) {
        delete record;
        return false;
    }
    *slot = partition_record_ptr(record, delete_record);
    return true;
}

PartitionRecord* new_partition_record() {
    auto* r = new PartitionRecord;
    partition_record_init(*r);
    return r;
}

AnalysisRecord* first_analysis_record() { return g_first; }

uint32_t analysis_record_count() {
    uint32_t n = 0;
    for (AnalysisRecord* r = g_first; r; r = r->next) ++n;
    return n;
}

// Does not set seen itself: until the caller marks the answer as taken, another lookup can return
// the same record. A recognised volume may be smaller than asked for: with start 63 and size 1000,
// a stored record of 900 sectors at 63 fits, while one of 1100 does not.
AnalysisRecord* analysis_record_find(const stddisk* disk, uint32_t start, uint32_t size) {
    for (AnalysisRecord* r = g_first; r; r = r->next) {
        if (r->descriptor.drive != disk || r->descriptor.begin != start || r->descriptor.size > size || r->seen)
            continue;
        // Where nothing was recognised, only those sectors were looked at:
        // a larger range may hold a volume they cut short.
        if (r->descriptor.fs == resizer::kKindNone && r->descriptor.size != size) continue;
        return r;
    }
    return nullptr;
}

// A found record is returned as it is; cancel and fill_identity have an effect only on a new one.
// The cancel flag is stored after the analysis, so this first engine run does not get it. When
// disk is given, the range comes from the arguments while type and letters still come from the
// holder.
AnalysisRecord* analysis_record_for_holder(holder* h, bool fill_identity, resizer::CancelFlag* cancel,
                                           stddisk* disk, uint32_t start, uint32_t size) {
    if (!disk) {
        if (!h) return nullptr;
        disk = h->disk;
        start = h->start;
        size = h->size;
    }
    if (AnalysisRecord* found = analysis_record_find(disk, start, size)) return found;
    auto* r = new AnalysisRecord;
    analysis_record_init(*r);
    analysis_record_set_range(*r, disk, start, size);
    if (h) r->descriptor.fs = resizer::KindFromPartitionType(h->partition_type());
    r->descriptor.detect = 1;
    analyse_partition(*r, h);
    r->descriptor.cancel = cancel;
    analysis_record_link(r);
    if (fill_identity && h) {
        r->identity.disk = disk->number;
        for (uint32_t m = 0; m < letter_modes; ++m) {
            r->identity.letters[m] = h->drive_letter(m);
            r->identity.letter_flags[m] = h->drive_letter_flags(m);
        }
        for (uint32_t m = 0; m < numbering_modes; ++m) r->identity.numbers[m] = h->partition_number(m);
    }
    return r;
}

// The second kind of lock is tried only when the first fails. If neither is obtained the analysis
// still runs, and no lock is released afterwards.
void analyse_partition(AnalysisRecord& record, holder* h) {
    vol_handler* v = h ? h->volume_handler() : nullptr;
    // A volume the system has mounted is read under a lock, which is given
    // back once the engine is done.
    bool locked = v && (v->try_lock() || v->lock_variant());
    resizer::CheckPartition(&record.descriptor);
    if (locked) v->release_lock();
}

void analysis_record_copy_descriptor(AnalysisRecord& record, const resizer::PartitionDescriptor& d) {
    record.descriptor = d;
}

void analysis_record_set_range(AnalysisRecord& record, stddisk* disk, uint32_t start, uint32_t size) {
    record.descriptor.drive = disk;
    record.descriptor.sector_size = disk ? disk->sector_size : 0;
    record.descriptor.begin = start;
    record.descriptor.size = size;
}

// Everything is overwritten and four fields are put back, so a field added to the descriptor comes
// from the source unless it is restored here too.
void analysis_record_refresh(AnalysisRecord& target, const AnalysisRecord& source) {
    resizer::PartitionDescriptor kept = target.descriptor;
    target.descriptor = source.descriptor;
    target.descriptor.drive = kept.drive;
    target.descriptor.begin = kept.begin;
    target.descriptor.size = kept.size;
    target.descriptor.boot_copies[0] = kept.boot_copies[0];
}

void analysis_record_copy_identity(AnalysisRecord& target, const AnalysisRecord& source) {
    target.identity = source.identity;
}

// Replaces the whole planned descriptor, the label included; a label the user gave has to be
// applied again afterwards.
void partition_record_refresh(PartitionRecord& record) {
    if (record.analysis) record.descriptor = record.analysis->descriptor;
}

void partition_record_apply_label(PartitionRecord& record) {
    if (record.params.label_given)
        std::memcpy(record.descriptor.label, record.params.label, sizeof record.descriptor.label);
}

// Compares write counters: with 7 stored and 9 read the volume has changed, and with store a
// second call answers false. Without a handler the counter is taken as 0, so a record that last
// saw a non-zero counter counts as changed.
bool analysis_volume_changed(AnalysisRecord& record, holder* h, bool store) {
    uint64_t counter = 0;
    if (vol_handler* v = h ? h->volume_handler() : nullptr) {
        if (v->state == 0) return false;
        counter = v->write_counter();
    }
    if (counter == record.last_write_counter) return false;
    if (store) record.last_write_counter = counter;
    return true;
}

// Not a pure question: it stores the new write counter and discards an outdated result. A check is
// due only when neither a result nor a message is left, so a partition that failed is not checked
// again until its record is reset.
bool check_needed(AnalysisRecord& record, holder* h) {
    resizer::PartitionDescriptor& d = record.descriptor;
    if (analysis_volume_changed(record, h, true) && d.check) {
        // A volume left in use keeps its figures: they are all there is.
        if (!(h && (h->volume_state() & volume_state_forced))) {
            d.check = 0;
            d.message = nullptr;
        }
    }
    return !d.check && !d.message;
}

// A null answer has two meanings, told apart by ok: true when the check passed, false when none
// was needed or it was cancelled. A message always comes with ok false. With silent it is still
// returned, just not reported.
const resizer::EngineMessage* check_partition_record(AnalysisRecord& record, holder* h, bool series, bool& ok,
                                                     bool silent) {
    record.checked = 1;
    ok = false;
    // Returns before the counters move, so a series must count only the partitions that need a
    // check, or its total is never reached.
    if (!check_needed(record, h)) return nullptr;
    progress_counters* c = hook_counters();
    // A check outside a series counts as 0 of 1. After it done is 1, the end is announced and both
    // counters go back to zero, ready for the next caller.
    if (c->total == 0) *c = {0, 1};
    uint32_t id = h ? h->holder_id() : 0;
    phase_progress(id, 0, c->done, c->total);
    // Image items are checked by their archive object, never by the engine.
    const resizer::EngineMessage* m = nullptr;
    if (!archive_check_item(record, m)) {
        // A mounted volume that is unlocked, or that the user left in use,
        // may change under the check: it is read through the volume check.
        // A volume this program holds locked is read on the disk.
        vol_handler* v = h ? h->volume_handler() : nullptr;
        const uint32_t state = h ? h->volume_state() : 0;
        if (g_volume_check && v && v->volume() && (state == 0 || (state & volume_state_forced)))
            m = g_volume_check(&record.descriptor, *v);
        else
            m = resizer::RepairPartition(&record.descriptor);
    }
    c->done += 1;
    if (c->done >= c->total) {
        phase_progress(0, 0, c->total, c->total);
        *c = {0, 0};
    }
    if (!m)
        ok = true;
    else if (m->code == message_canceled)
        m = nullptr;
    if (m && !silent) error_report(0, id, 17, m->code, m->text, series ? 1 : 0);
    return m;
}

const resizer::EngineMessage* check_partition(PartitionRecord& record, holder* h, bool series, bool silent) {
    if (!record.analysis) return nullptr;
    bool ok = false;
    const resizer::EngineMessage* m = check_partition_record(*record.analysis, h, series, ok, silent);
    // After a failed, cancelled or skipped check the holder's record keeps its planned descriptor
    // untouched.
    if (ok) {
        partition_record_refresh(record);
        partition_record_apply_label(record);
    }
    return m;
}

void set_volume_check(volume_check_function check) { g_volume_check = check; }

volume_check_function volume_check() { return g_volume_check; }

// Asking beforehand does not spoil the check itself: the outdated result is already cleared, so
// check_needed answers true again although the counter is now stored.
bool partition_record_check_needed(PartitionRecord& record, holder* h) {
    return record.analysis && check_needed(*record.analysis, h);
}

void analysis_records_drop_range(const stddisk* disk, uint32_t start, uint32_t count) {
    // Computed in 64 bits so that a range ending near the 32-bit limit does not wrap. For start
    // 1000 and count 100 this is 1099; a record at 900 with 99 sectors gives 900 + 99 + 1 = 1000
    // and is dropped, one with 98 stays.
    uint64_t last = uint64_t(start) + count - 1;
    for (AnalysisRecord* r = g_first; r;) {
        // Read before the record may be deleted.
        AnalysisRecord* next = r->next;
        const resizer::PartitionDescriptor& d = r->descriptor;
        // The "+ 1" also drops a record that ends just before the range,
        // as the model has always done.
        if (d.drive == disk && d.begin <= last && uint64_t(d.begin) + d.size + 1 >= start) {
            if (r->prev)
                r->prev->next = r->next;
            else
                g_first = r->next;
            if (r->next) r->next->prev = r->prev;
            delete r;
        }
        r = next;
    }
}

// Makes all records available to analysis_record_find again, as a new analysis pass needs.
void analysis_records_clear_seen() {
    for (AnalysisRecord* r = g_first; r; r = r->next) r->seen = 0;
}

void analysis_records_clear_checked() {
    for (AnalysisRecord* r = g_first; r; r = r->next) r->checked = 0;
}

void analysis_records_delete_all() {
    while (g_first) {
        AnalysisRecord* r = g_first;
        g_first = r->next;
        delete r;
    }
}

// Also takes a record that was never linked: it has no neighbours and is not the head, so it is
// simply freed.
void analysis_record_unlink_free(AnalysisRecord* record) {
    if (!record) return;
    if (record->prev)
        record->prev->next = record->next;
    else if (g_first == record)
        g_first = record->next;
    if (record->next) record->next->prev = record->prev;
    delete record;
}

// The list owns the record from here on. It must not be listed already, because both its links are
// overwritten.
void analysis_record_link(AnalysisRecord* record) {
    record->prev = nullptr;
    record->next = g_first;
    if (g_first) g_first->prev = record;
    g_first = record;
}

bool analysis_record_listed(const AnalysisRecord* record) {
    for (const AnalysisRecord* r = g_first; r; r = r->next)
        if (r == record) return true;
    return false;
}
