#include "diskmodel/operations/disk_commands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/images/archive_object.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/operations/context_operation.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/free_areas.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/disks/file_backed_disk.h"
#include "diskmodel/tables/mbr_sector.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/operations/partition_commands.h"
#include "diskmodel/operations/pending_writes.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/partition_trees.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/operations/sector_wipe.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/table_sync.h"
#include "diskmodel/tables/table_write_check.h"
#include "diskmodel/tables/used_sectors.h"
#include "resizer/generic/iface.h"
#include "resizer/library/messages.h"

namespace {

constexpr uint8_t message_canceled = 34;
// The source of a disk copy is locked shared while it is read.
constexpr uint32_t copy_source_lock = 2;
// The code the partition copies of a disk copy are announced and queued
// with.
constexpr uint32_t partition_copy_code = api_clone;

std::unique_ptr<HolderSnapshot> snapshot_of(const holder* h) {
    return h ? std::make_unique<HolderSnapshot>(*h) : nullptr;
}

std::unique_ptr<HolderSnapshot> root_snapshot(stddisk& d) { return snapshot_of(d.root_table()); }

// The source disk as the pending operation shows it: its first holder, or a
// partition over the whole disk when it has none.
std::unique_ptr<HolderSnapshot> source_snapshot(stddisk& s) {
    if (s.first_holder) return snapshot_of(s.first_holder);
    uint32_t size = s.last_sector == UINT32_MAX ? UINT32_MAX : s.last_sector + 1;
    partition_holder whole(&s, 0, size, 4, nullptr, 0);
    return snapshot_of(&whole);
}

bool flush_when_targets(OperationContext& c, const stddisk* d) {
    if (!c.op.record || c.op.target_disk != d) return false;
    context_flush(c);
    return true;
}

// The checks that both copy commands share: a writable current disk and a
// source of the same sector size that can be read from.
bool copy_allowed(OperationContext& c, stddisk* source) {
    stddisk* target = c.selection.disk;
    if (!target) {
        c.last_error = api_no_disk;
        return false;
    }
    if (!target->writable) {
        c.last_error = api_not_writable;
        return false;
    }
    // A disk copied onto itself would be cleared before it is read.
    if (!source || source == target || !source->is_copied() || source->sector_size != target->sector_size) {
        c.last_error = api_cannot_copy;
        return false;
    }
    return true;
}

// Every partition and table sector of the source must lie on the target,
// or the plan would describe sectors the target does not have.
bool source_fits(const stddisk& source, const stddisk& target) {
    for (const holder* h = source.first_holder; h; h = h->next)
        if ((h->is_partition() || h->is_table()) &&
            uint64_t(h->start) + (h->size ? h->size : 1) - 1 > target.last_sector)
            return false;
    return true;
}

// The sectors of a whole-disk item outside its partitions, as its archive
// object describes the item.
uint32_t image_item_used_sectors(stddisk& d) {
    archive_object* archive = archive_object_of_computer(d.computer);
    DiskInfo info{};
    if (!archive || archive->disk_info(archive_disk_item_index(&d), info)) return 0;
    return read_disk_info(info).used_sectors;
}

holder* last_partition(const stddisk& d) {
    for (holder* h = d.last_holder; h; h = h->prev)
        if (h->is_partition()) return h;
    return nullptr;
}

// The copy of a source partition on the target: the first partition at the
// same start that is at least as large and, when fresh is asked for, whose
// record (given one when it has none) has no analysis yet.
holder* copy_of(stddisk& target, const holder& p, bool fresh) {
    for (holder* q = target.first_holder; q; q = q->next) {
        if (!q->is_partition() || q->start != p.start || q->size < p.size) continue;
        if (!fresh) return q;
        PartitionRecord* r = holder_descriptor(q);
        if (!r) {
            r = new_partition_record();
            holder_set_descriptor(q, r);
        }
        if (!r->analysis) return q;
    }
    return nullptr;
}

// What a partition of the source is copied from: its analysis, or, for a
// partition that has none, its raw range.
resizer::PartitionDescriptor copy_source(OperationContext& c, stddisk& source, holder& p) {
    resizer::PartitionDescriptor d;
    PartitionRecord* r = holder_descriptor(&p);
    if (r && r->analysis) {
        d = r->analysis->descriptor;
    } else {
        d.sector_size = source.sector_size;
        d.begin = p.start;
        d.size = p.size;
        d.message = &resizer::msg::InvalidFormat;
    }
    d.drive = &transfer_disk(source);
    d.cancel = &c.cancel_flag;
    return d;
}

// The disk work of one partition copy: a run record on the target that the
// engine fills. Answers the engine's message.
const resizer::EngineMessage* copy_partition_work(OperationContext& c, stddisk& source, stddisk& target,
                                                  holder& p, AnalysisRecord*& run) {
    operation_notice(partition_copy_code);
    resizer::PartitionDescriptor from = copy_source(c, source, p);
    run = new AnalysisRecord;
    analysis_record_init(*run);
    run->descriptor = from;
    run->descriptor.drive = &target;
    resizer::FormatParameters params;
    params.keep_boot = 1;
    params.progress = progress_hook_get();
    if (archive_object* archive = archive_object_of_holder(&p))
        return archive->restore_item(archive_item_index(&p), *run, params);
    // A volume the analysis could not read is copied sector by sector.
    params.kind = from.message ? resizer::kKindNone : from.fs;
    uint8_t changed = 0;
    return resizer::CopyPartition(&run->descriptor, &from, &params, &changed);
}

// The copy takes over the run record: its analysis, its figures and a
// volume letter from the target computer's free letters.
void adopt_copy(OperationContext& c, holder& p, holder& q, stddisk& target, AnalysisRecord* run) {
    PartitionRecord* r = holder_descriptor(&q);
    r->analysis = run;
    partition_record_refresh(*r);
    r->descriptor.drive = &target;
    uint8_t letter = 0;
    if (da_computer* k = target.computer) {
        letter = p.drive_letter(k->os_letter_mode);
        auto bit = [](uint8_t l) { return 1u << (l - 'C'); };
        if (is_drive_letter(letter) && !(k->free_letters & bit(letter))) {
            letter = 0;
            for (uint8_t l = 'C'; !letter && l <= 'Z'; ++l)
                if (k->free_letters & bit(l)) letter = l;
        }
        if (is_drive_letter(letter))
            k->free_letters &= ~bit(letter);
        else
            letter = 0;
    }
    r->volume_letter = letter;
    r->letter_pending = 1;
    q.attach_volume(c.execute, nullptr, letter);
}

// The table sectors of the source, sector by sector onto the same sectors
// of the target. A sector that cannot be read or written ends the copy with
// the engine's message for it.
const resizer::EngineMessage* copy_table_sectors(stddisk& source, stddisk& target) {
    std::vector<uint32_t> map = used_sector_map(source, false);
    std::vector<uint8_t> sector(std::max<uint32_t>(source.sector_size, 512));
    stddisk& from = transfer_disk(source);
    for (size_t i = 0; i + 1 < map.size(); i += 2) {
        for (uint64_t s = map[i]; s < uint64_t(map[i]) + map[i + 1]; ++s) {
            uint32_t done = 0;
            if (!from.transfer(disk_read, uint32_t(s), sector.data(), 1, done))
                return &resizer::msg::ReadError;
            if (!target.transfer(disk_write, uint32_t(s), sector.data(), 1, done))
                return &resizer::msg::WriteError;
        }
    }
    return nullptr;
}

// Ends a failed command of the disk commands: the engine's message stays
// the last one, is reported and fails the operation; a cancel is no error.
void report_failure(OperationContext& c, const resizer::EngineMessage* m, uint32_t disk_number,
                    uint32_t holder_id, uint32_t code) {
    if (!m || m->code == message_canceled) return;
    c.last_message = m;
    error_report(disk_number, holder_id, code, m->code, m->text, 0);
    c.last_error = api_engine_failed;
}

}  // namespace

stddisk& transfer_disk(stddisk& disk) {
    if (arc_pln_disk* file = archive_file_disk(&disk)) return *file;
    return disk;
}

uint32_t count_checks_needed(stddisk& disk) {
    uint32_t n = 0;
    for (holder* h = disk.first_holder; h; h = h->next)
        if (PartitionRecord* r = h->is_partition() && !is_archive_holder(h) ? holder_descriptor(h) : nullptr;
            r && partition_record_check_needed(*r, h))
            ++n;
    return n;
}

void finish_check_series(uint32_t total) {
    progress_counters* counters = hook_counters();
    if (total != 0 && (counters->done != 0 || counters->total != 0)) phase_progress(0, 0, total, total);
    *counters = {0, 0};
}

bool disk_check(OperationContext& c, stddisk& disk, bool stop_on_cancel) {
    progress_counters* counters = hook_counters();
    const uint32_t total = count_checks_needed(disk);
    *counters = {0, total};
    bool failed = false;
    for (holder* h = disk.first_holder; h; h = h->next) {
        // Image items are checked by their archive object alone.
        PartitionRecord* r = h->is_partition() && !is_archive_holder(h) ? holder_descriptor(h) : nullptr;
        if (r && check_partition(*r, h, true, false)) failed = true;
        if (c.cancel_flag && stop_on_cancel) break;
    }
    finish_check_series(total);
    return !failed && !(c.cancel_flag && stop_on_cancel);
}

void context_clear_disk(OperationContext& c, uint32_t passes, bool quiet) {
    c.last_error = 0;
    stddisk* d = c.selection.disk;
    if (!d) {
        c.last_error = api_no_disk;
        return;
    }
    if (!d->writable) {
        c.last_error = api_not_writable;
        return;
    }
    // A wipe can reach only the sectors a 32-bit last sector names; on a
    // larger device it would leave the rest as it is and call it wiped.
    if (passes != 0 && d->size_beyond_reach) {
        c.last_error = api_wipe_failed;
        return;
    }
    std::unique_ptr<HolderSnapshot> before;
    if (!quiet && c.replay_mode) before = root_snapshot(*d);
    if (c.op.record && c.op.target_disk == d) {
        c.selection.current_holder = c.context_holder;
        partition_delete(c, true);
    }
    while (holder* h = last_partition(*d)) {
        c.selection.current_holder = h;
        partition_delete(c, true);
        if (c.last_error) return;
    }
    // The extended tables that held the logical partitions go as well: the
    // disk is left with an empty master table.
    sync_disk_tables(d->computer, sync_repair, d);
    d->set_unsupported_type(0);
    if (table_holder* root = d->root_table()) root->refresh();
    rebuild_free_area_copies();
    const uint32_t last = d->last_sector;
    if (passes != 0 && !c.tmp) pending_writes_note_sectors(d, 0, uint64_t(last) + 1);
    if (c.execute) {
        if (!quiet) operation_notice(api_clear_disk);
        rewrite_mbr(*d);
        if (execute_tables_written(c, d) && !wipe_sectors(d, 0, uint64_t(last) + 1, passes))
            c.last_error = api_wipe_failed;
        read_nt_signature(*d);
    }
    if (!quiet && c.replay_mode)
        queue_operation(api_clear_disk, std::move(before), root_snapshot(*d), last, passes);
}

void context_copy_disk(OperationContext& c, stddisk* source) {
    if (!copy_allowed(c, source)) return;
    stddisk& s = *source;
    stddisk& t = *c.selection.disk;
    // An image disk's tables are those read through its file-backed disk.
    stddisk& from = transfer_disk(s);
    if (!from.root_table_ref() || !*from.root_table_ref() || !t.root_table_ref() || !source_fits(s, t)) {
        c.last_error = api_cannot_copy;
        return;
    }
    lock_disk(s, copy_source_lock, nullptr, true);
    context_clear_disk(c, 0, true);
    if (c.last_error) return;
    flush_when_targets(c, &s);
    if (c.last_error) return;
    // The target's model becomes a copy of the source's tables and
    // partitions at the same places; nothing may keep pointing into the
    // holders that go.
    if (c.selection.current_holder && c.selection.current_holder->disk == &t)
        c.selection.current_holder = nullptr;
    if (c.locked_holder && c.locked_holder->disk == &t) c.locked_holder = nullptr;
    t.destroy_holders();
    *t.root_table_ref() = build_holder_tree(t, from, from.root_table_ref());
    sync_disk_tables(t.computer, 0, nullptr);
    disk_check(c, s, false);

    const resizer::EngineMessage* message = nullptr;
    uint32_t failed_holder = 0;
    // A whole-disk item of an image is restored whole, not only its tables.
    const bool whole_item = archive_disk_is_item(&s) && archive_object_of_computer(s.computer);
    if (!(c.execute && c.cancel_flag)) {
        for (holder* p = s.first_holder; p; p = p->next) {
            if (!p->is_partition()) continue;
            holder* q = copy_of(t, *p, true);
            PartitionRecord* pr = holder_descriptor(p);
            AnalysisRecord* run = pr ? pr->analysis : nullptr;
            bool own_run = false;
            if (c.execute) {
                message = copy_partition_work(c, s, t, *p, run);
                own_run = true;
                if (message) {
                    failed_holder = p->holder_id();
                    delete run;
                    break;
                }
            }
            if (q && run) {
                if (own_run) analysis_record_link(run);
                adopt_copy(c, *p, *q, t, run);
            } else if (own_run) {
                delete run;
            }
        }
    }
    sync_disk_tables(t.computer, 0, nullptr);
    if (c.replay_mode) {
        for (holder* p = s.first_holder; p; p = p->next)
            if (p->is_partition())
                queue_operation(partition_copy_code, snapshot_of(p), snapshot_of(copy_of(t, *p, false)), 0,
                                archive_restore_flag(p));
    }
    if (!(c.execute && c.cancel_flag) && !message) {
        if (c.replay_mode) {
            uint64_t weight = whole_item ? image_item_used_sectors(s) : used_sector_count(s, false);
            queue_operation(api_copy_disk, source_snapshot(s), root_snapshot(t),
                            uint32_t(std::min<uint64_t>(weight, UINT32_MAX)), 0);
        }
        if (c.execute) {
            operation_notice(api_copy_disk);
            if (whole_item)
                message = archive_object_of_computer(s.computer)
                              ->restore_disk_item(archive_disk_item_index(&s), t, 0, progress_hook_get());
            else
                message = copy_table_sectors(s, t);
            read_nt_signature(t);
        }
    }
    if ((c.execute && c.cancel_flag) || message) {
        // No half copy remains: the target is left with an empty table.
        context_clear_disk(c, 0, true);
        report_failure(c, message, s.number, failed_holder, api_copy_disk);
    } else if (from.gpt) {
        // The copy of a GUID-partitioned disk is one: its protective MBR is
        // no more to be edited than the source's, from now on.
        t.gpt = true;
        t.writable = false;
    }
    rebuild_free_area_copies();
}

void context_copy_mbr(OperationContext& c, stddisk* source) {
    if (!copy_allowed(c, source)) return;
    stddisk& s = *source;
    stddisk& t = *c.selection.disk;
    flush_when_targets(c, &s);
    if (c.last_error) return;
    if (c.execute) {
        operation_notice(api_copy_mbr);
        std::vector<uint8_t> sector(
            std::max<uint32_t>(sector_buffer_size(), std::max<uint32_t>(s.sector_size, 512)));
        uint32_t done = 0;
        const resizer::EngineMessage* message = nullptr;
        if (!transfer_disk(s).transfer(disk_read, 0, sector.data(), 1, done)) {
            message = &resizer::msg::ReadError;
        } else {
            t.prepare_mbr_copy();
            if (!write_mbr_code(sector.data(), t, s.is_mbr_ext())) message = &resizer::msg::WriteError;
        }
        read_nt_signature(t);
        report_failure(c, message, s.number, 0, api_copy_mbr);
    }
    if (c.replay_mode) queue_operation(api_copy_mbr, source_snapshot(s), root_snapshot(t), 0, 0);
}

bool disk_command(OperationContext& c, api_call& call) {
    switch (call.code) {
    case api_disk_check:
        if (!c.selection.disk) {
            c.last_error = api_no_disk;
            return true;
        }
        call.result = disk_check(c, *c.selection.disk, true) ? 1 : 0;
        return true;
    case api_clear_disk: context_clear_disk(c, uint32_t(call.value), false); return true;
    case api_copy_disk: context_copy_disk(c, find_disk_by_number(uint32_t(call.value))); return true;
    case api_copy_mbr: context_copy_mbr(c, find_disk_by_number(uint32_t(call.value))); return true;
    default: return false;
    }
}
