/*
 * Backs up the marked disks and partitions into an archive as part of a commit. Commands first set
 * marks on disks and holders and store the target, parameters and close flag in one shared
 * context; scheduling turns these into pending operations, and the commit locks, checks and writes
 * what is marked. All of these walk the holders in the same pass order, with the target's disk
 * ahead of the others. Marks are cleared as their items are written, so the steps of the commit
 * depend on running in this order.
 */
#include "diskmodel/operations/backup_run.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/images/archive_writer.h"
#include "diskmodel/tables/boot_pointer.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/operations/disk_commands.h"
#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/used_sectors.h"
#include "resizer/library/messages.h"

namespace {

constexpr uint8_t message_canceled = 34;
// Marked holders are locked for the backup in this mode and every disk is
// unlocked in this one afterwards.
constexpr uint32_t backup_lock_mode = 3;
constexpr uint32_t backup_unlock_mode = 1;
// A mark above this asks for every sector.
constexpr uint32_t mark_marked = 1;

// The three passes over the walk of every holder: the target holder, the
// other holders of its disk, the holders of every other disk. fn answers
// false to stop the walk.
enum pass : uint32_t { pass_target = 0, pass_target_disk = 1, pass_others = 2 };

// Starting at pass_target_disk leaves the target itself out, which locking and checking rely on.
// With a target on disk 1, the passes give that holder, then the rest of disk 1, then the other
// disks. Without a target the first two passes are empty and the last one visits every holder that
// has a disk. Returns false when fn stopped the walk.
template <class Fn>
bool for_each_in_passes(holder* target, uint32_t first, uint32_t last, Fn fn) {
    const stddisk* target_disk = target ? target->disk : nullptr;
    for (uint32_t p = first; p <= last; ++p) {
        if (p == pass_target) {
            if (target && target->disk && !fn(*target)) return false;
            continue;
        }
        for (holder* h = next_holder(nullptr, nullptr); h; h = next_holder(h, nullptr)) {
            if (!h->disk || h == target) continue;
            // Skips the holder unless being on the target's disk agrees with the pass: on it for
            // pass 1, off it for pass 2.
            if ((p == pass_target_disk) != (target_disk && h->disk == target_disk)) continue;
            if (!fn(*h)) return false;
        }
    }
    return true;
}

uint32_t mark_of(const holder& h) {
    // The stronger of the two marks counts: a holder marked 1 on a disk marked 2 is taken as 2,
    // and an unmarked holder on a marked disk is still included.
    return std::max(h.backup_selection(), h.disk ? h.disk->backup_mark() : 0);
}
bool is_marked(const holder& h) { return mark_of(h) != 0; }

// Null for a holder that is no partition, has no record or has not been analysed, so callers need
// only one test.
PartitionRecord* analysed_record(holder& h) {
    PartitionRecord* r = h.is_partition() ? holder_descriptor(&h) : nullptr;
    return r && r->analysis ? r : nullptr;
}

void fill_disk_info(DiskInfo& info, const stddisk& d) {
    disk_info_fields f;
    f.position = d.disk_num();
    f.last_sector = d.last_sector;
    f.sectors_per_track = d.geometry.sector;
    f.last_head = d.geometry.head;
    f.last_cylinder = d.geometry.cylinder;
    f.sector_size = d.sector_size;
    f.has_bios_number = d.has_bios_number;
    f.bios_number = d.bios_number;
    f.iface_kind = d.iface_kind;
    f.iface_host = d.iface_host;
    f.iface_bus = d.iface_bus;
    f.iface_target = d.iface_target;
    if (d.model_text) f.model = *d.model_text;
    write_disk_info(info, f);
}

void fill_partition_info(PartitionInfo& info, holder& h, const PartitionRecord& r, uint32_t mark) {
    partition_info_fields f;
    // Set by a mark above 1, or by a nonzero volume state when the record's check field is zero. A
    // mark of 1 with volume state 0 leaves it 0.
    f.flag = (mark > mark_marked || (h.volume_state() != 0 && !r.descriptor.check)) ? 1 : 0;
    f.in_primary_table = h.in_primary_table();
    f.active = h.is_active();
    f.hidden_state = h.hidden_state();
    f.type = h.partition_type();
    for (uint32_t m = 0; m < letter_modes; ++m) f.letters[m] = h.drive_letter(m);
    for (uint32_t m = 0; m < numbering_modes; ++m) f.numbers[m] = h.partition_number(m);
    write_partition_info(info, f);
}

// The boot manager's pointer into the partition, as the writer must carry
// it along: the first boot copy of the record's descriptor, 0 for none.
void note_boot_pointer(PartitionRecord& r, holder& h) {
    boot_pointer_search search;
    search.mode = 0;
    boot_pointer_find(search, h.disk, h.start, h.size, false);
    const boot_pointer_record& p = search.pointer;
    // Both reserved words must be zero for the sector to count. The field is written either way,
    // so a value from an earlier run does not stay.
    r.descriptor.boot_copies[0] = (p.reserved[0] == 0 && p.reserved[1] == 0) ? p.sector : 0;
}

// The writer's message outlives the writer, which goes before the message
// is reported and read.
const resizer::EngineMessage* keep_message(const resizer::EngineMessage* m) {
    static std::string text;
    static resizer::EngineMessage kept{};
    if (!m) return nullptr;
    // The text is copied before kept points into it, and a missing text becomes an empty one. The
    // result holds until the next call with a message, which overwrites the same storage.
    text = m->text ? m->text : "";
    kept = {m->code, text.c_str()};
    return &kept;
}

// Walks twice: first to count the marked partitions with volume state 0 for the progress total,
// then to lock every marked holder. The target is left out of both.
void lock_marked(OperationContext& c, holder* target) {
    progress_counters* counters = lock_counters();
    for_each_in_passes(target, pass_target_disk, pass_others, [&](holder& h) {
        if (is_marked(h) && h.is_partition() && h.volume_state() == 0) counters->total += 1;
        return true;
    });
    for_each_in_passes(target, pass_target_disk, pass_others, [&](holder& h) {
        if (!is_marked(h)) return true;
        // Copies a stronger disk mark down to the holder. write_marked clears the disk's mark once
        // the disk is added, and without this copy the disk's later holders would no longer count
        // as marked.
        if (h.disk->backup_mark() > h.backup_selection()) h.set_backup_selection(h.disk->backup_mark());
        h.lock_volume(backup_lock_mode);
        // A cancel stops further locking; the locks already taken are undone by the unlock at the
        // end of backup_commit_run.
        return !c.cancel_flag;
    });
    if (counters->total != 0) {
        lock_progress(0, counters->total, counters->total);
        *counters = {0, 0};
    }
}

// Counts the partitions that need a check before running any, so progress has its total from the
// start. The second walk passes every analysed, marked partition with a nonzero volume state to
// check_partition, and a cancel ends it early. The series is finished in either case.
void check_marked(OperationContext& c, holder* target) {
    progress_counters* counters = hook_counters();
    *counters = {0, 0};
    uint32_t total = 0;
    for_each_in_passes(target, pass_target_disk, pass_others, [&](holder& h) {
        PartitionRecord* r = is_marked(h) ? analysed_record(h) : nullptr;
        if (r && h.volume_state() != 0 && partition_record_check_needed(*r, &h)) ++total;
        return true;
    });
    counters->total = total;
    for_each_in_passes(target, pass_target_disk, pass_others, [&](holder& h) {
        PartitionRecord* r = is_marked(h) ? analysed_record(h) : nullptr;
        if (r && h.volume_state() != 0) check_partition(*r, &h, true, false);
        return !c.cancel_flag;
    });
    finish_check_series(total);
}

struct write_result {
    const resizer::EngineMessage* message = nullptr;
    uint32_t disk = 0;    // the disk whose add_disk failed
    uint32_t holder = 0;  // the holder whose add_partition failed
};

// Adds each disk to the archive before the first of its marked holders, then the holder itself if
// it has an analysed record. The first message from the writer stops the walk, and the result
// names the disk or the holder it came from.
write_result write_marked(OperationContext& c, holder* target, archive_writer& writer) {
    write_result out;
    stddisk* last_disk = nullptr;
    const stddisk* target_disk = target ? target->disk : nullptr;
    for_each_in_passes(target, pass_target, pass_others, [&](holder& h) {
        if (!is_marked(h)) return true;
        stddisk& d = *h.disk;
        // Read before the disk's mark is cleared below, so the disk's first holder still gets the
        // disk's mark in its partition information.
        const uint32_t mark = mark_of(h);
        const bool on_target_disk = &d == target_disk;
        // True at the first marked holder of a disk, so the disk goes in once for a run of its
        // holders. A disk without a mark of its own is added too, but with no sector map.
        if (&d != last_disk) {
            DiskInfo info;
            fill_disk_info(info, d);
            std::vector<uint32_t> map;
            if (d.backup_mark()) {
                operation_notice(api_backup_disk);
                map = used_sector_map(d, d.backup_mark() > mark_marked);
            }
            // The map's length is passed as half its number of words, so 6 words are announced as
            // 3 entries. An empty map is passed as null.
            out.message =
                writer.add_disk(info, d, map.empty() ? nullptr : map.data(), uint32_t(map.size() / 2),
                                &c.cancel_flag, progress_hook_get(), on_target_disk);
            if (out.message) {
                out.disk = d.number;
                return false;
            }
            // Cleared only after the writer took the disk; on failure the mark stays.
            d.set_backup_mark(0);
            last_disk = &d;
        }
        if (PartitionRecord* r = analysed_record(h)) {
            operation_notice(api_backup_part);
            // The pointer must be in the record before add_partition receives it.
            note_boot_pointer(*r, h);
            PartitionInfo info;
            fill_partition_info(info, h, *r, mark);
            out.message = writer.add_partition(*r, info, progress_hook_get(), on_target_disk);
            if (out.message) {
                out.holder = h.holder_id();
                return false;
            }
            h.set_backup_selection(0);
        }
        return true;
    });
    return out;
}

// Turns the canceled message into none, so a cancel is not reported as an error.
const resizer::EngineMessage* unless_canceled(const resizer::EngineMessage* m) {
    return m && m->code == message_canceled ? nullptr : m;
}

// Operation weights are 32 bits wide, so a count of 5000000000 becomes 4294967295 instead of
// wrapping to a small number.
uint32_t capped(uint64_t v) { return uint32_t(std::min<uint64_t>(v, UINT32_MAX)); }

}  // namespace

BackupContext& backup_context() {
    static BackupContext context;
    return context;
}

bool backup_marked() {
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d)) {
        if (d->backup_mark()) return true;
        for (holder* h = d->first_holder; h; h = h->next)
            if (h->backup_selection()) return true;
    }
    return false;
}

// Runs the whole backup with a writer made by the caller. The writer is checked before anything is
// touched. After that, each path ends by releasing it and unlocking the disks, whether the run
// succeeded, failed or was canceled.
void backup_commit_run(OperationContext& c, BackupContext& b, archive_writer* writer) {
    if (!is_live_archive_writer(writer)) {
        c.last_error = api_no_archive_writer;
        return;
    }
    unmount(b.target);
    if (b.parameters) writer->set_parameters(b.parameters->c_str());
    c.last_message = nullptr;
    // The target is kept as an id and looked up only after the unmount; an id of 0 means no
    // target.
    holder* target = b.target ? find_holder_by_id(b.target) : nullptr;
    lock_marked(c, target);
    write_result result;
    if (!c.cancel_flag) check_marked(c, target);
    if (!c.cancel_flag) result = write_marked(c, target, *writer);
    const resizer::EngineMessage* m = unless_canceled(result.message);
    // The archive is finished only when writing gave no message and nothing was canceled;
    // otherwise the writer is released unfinished.
    if (!m && !c.cancel_flag) {
        if (b.close_flag) operation_notice(api_backup_close);
        backup_finish();
        m = unless_canceled(writer->finish());
    }
    // Has to come before the release, because the message text belongs to the writer.
    m = keep_message(m);
    writer->release();
    unlock_all_disks(backup_unlock_mode, nullptr);
    if (m) {
        c.last_message = m;
        // Disk and holder are both 0 when the failure came from finishing the archive.
        error_report(result.disk, result.holder, api_backup_commit, m->code, m->text, 0);
        c.last_error = api_backup_failed;
    }
}

// Rebuilds the pending list from the current marks without backing up anything. Turning the mode
// off just empties the list. Operations are queued in the order in which the commit will write.
void backup_schedule(OperationContext& c, BackupContext& b, bool on) {
    clear_pending_operations();
    b.mode = on ? 1 : 0;
    if (!on) return;
    holder* target = b.target ? find_holder_by_id(b.target) : nullptr;
    const stddisk* last_seen = nullptr;
    for_each_in_passes(target, pass_target, pass_others, [&](holder& h) {
        if (!is_marked(h)) return true;
        stddisk& d = *h.disk;
        if (&d != last_seen) {
            last_seen = &d;
            if (uint32_t mark = d.backup_mark()) {
                table_holder* root = d.root_table();
                // Called twice, because the operation takes separate before and after snapshots,
                // which are equal here since a backup changes no table. Without a root table both
                // are null.
                auto snap = [&] { return root ? std::make_unique<HolderSnapshot>(*root) : nullptr; };
                PendingOperation* op = queue_operation(api_backup_disk, snap(), snap(), 0, 0);
                op->weight = capped(used_sector_count(d, mark > mark_marked));
                op->value_a = op->value_b = mark;
            }
        }
        if (h.is_partition() && holder_descriptor(&h)) {
            const uint32_t mark = mark_of(h);
            PendingOperation* op = queue_operation(api_backup_part, std::make_unique<HolderSnapshot>(h),
                                                   std::make_unique<HolderSnapshot>(h), 0, 0);
            op->value_a = op->value_b = mark;
            // Only a mark above 1, which asks for every sector, sets the weight to the full size;
            // otherwise it stays as queue_operation left it.
            if (mark > mark_marked) op->weight = h.size;
        }
        return true;
    });
    // Queued last, since closing follows the writing.
    if (b.close_flag) {
        PendingOperation* op = queue_operation(api_backup_close, nullptr, nullptr, 0, 0);
        op->weight = b.close_flag;
    }
}

// Forgets the target, parameters and close flag and clears every mark. The mode and the pending
// operations stay as they are.
void backup_discard(BackupContext& b) {
    b.close_flag = 0;
    b.target = 0;
    b.parameters.reset();
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d)) {
        d->set_backup_mark(0);
        for (holder* h = d->first_holder; h; h = h->next) h->set_backup_selection(0);
    }
}

// Returns true when the code is a backup command, even if carrying it out failed; the failure is
// then in last_error. False leaves the call to other handlers.
bool backup_command(OperationContext& c, api_call& call) {
    BackupContext& b = backup_context();
    const uint32_t value = uint32_t(call.value);
    switch (call.code) {
    case api_backup_discard: backup_discard(b); return true;
    case api_backup_close: b.close_flag = value; return true;
    case api_backup_commit:
        backup_commit_run(c, b, reinterpret_cast<archive_writer*>(uintptr_t(call.value)));
        return true;
    case api_backup_disk:
        if (!c.selection.disk)
            c.last_error = api_no_disk;
        else
            c.selection.disk->set_backup_mark(value);
        return true;
    case api_backup_op_mode: backup_schedule(c, b, value != 0); return true;
    case api_backup_params: {
        auto* text = reinterpret_cast<const char*>(uintptr_t(call.value));
        if (text)
            b.parameters = std::string(text);
        else
            b.parameters.reset();
        return true;
    }
    case api_backup_part:
        if (!c.selection.current_holder)
            c.last_error = api_no_holder;
        else
            c.selection.current_holder->set_backup_selection(value);
        return true;
    case api_backup_speed: c.backup_speed = value; return true;
    case api_backup_target: {
        local_computer* k = local_computer::instance();
        if (!k) {
            c.last_error = api_no_computer;
            return true;
        }
        auto* path = reinterpret_cast<const wchar_t*>(uintptr_t(call.value));
        // A null path clears the target. Without a local computer the command has already returned
        // above, leaving the earlier target in place.
        b.target = path ? k->holder_id_for_path(path) : 0;
        return true;
    }
    default: return false;
    }
}
