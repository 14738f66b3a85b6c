#include "diskmodel/operations/operation_apply.h"

#include <memory>

#include "diskmodel/images/archive_object.h"
#include "diskmodel/tables/boot_pointer.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/images/image_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/table_write_check.h"
#include "resizer/generic/iface.h"
#include "resizer/library/messages.h"

namespace {

bool found(const boot_pointer_search& s) { return s.pointer.sector != 0 || s.pointer.bios_drive != 0; }

bool holds(const resizer::PartitionDescriptor& d, uint32_t sector) {
    return sector >= d.begin && uint64_t(sector) < uint64_t(d.begin) + d.size;
}

// What a run does to the boot manager's pointers: the searches made before
// it, and whether the source was an image item.
struct pointer_carry {
    boot_pointer_search source;  // the first BIOS disk's pointer (mode 0)
    boot_pointer_search move;    // the partition's own disk's pointer (mode 1)
    bool image = false;
};

// Copy, move, resize or undelete of the record's analysis into the run
// record. The searches note where the boot manager pointed before the data
// moved; the engine carries the named sector (and the trace sector) along
// as boot copies.
const resizer::EngineMessage* copy_run(OperationContext& c, AnalysisRecord& run, pointer_carry& carry) {
    ContextOperation& o = c.op;
    AnalysisRecord* source = o.record->analysis;
    resizer::PartitionDescriptor& from = source->descriptor;
    stddisk* disk = dynamic_cast<stddisk*>(from.drive);
    bool in_place = c.context_holder != nullptr;
    if (in_place) boot_pointer_find(carry.source, disk, from.begin, from.size, false);
    bool moves = in_place || (o.clone && disk != o.target_disk);
    if (moves) boot_pointer_find(carry.move, disk, from.begin, from.size, in_place);
    // Two pointers into the partition that disagree: the first BIOS disk's
    // is the one the machine boots through.
    if (found(carry.source) && found(carry.move) && carry.source.pointer.sector != carry.move.pointer.sector)
        boot_pointer_clear(carry.move.pointer);
    from.boot_copies[0] = found(carry.source) ? carry.source.pointer.sector
                          : found(carry.move) ? carry.move.pointer.sector
                                              : 0;
    bool traced = c.trace_disk && c.trace_disk == disk && holds(from, c.trace_sector);
    from.boot_copies[1] = traced ? c.trace_sector : 0;
    c.params.new_identity = !(moves || o.undelete) ? 1 : 0;
    run.identity = source->identity;
    if (in_place) run.last_write_counter = source->last_write_counter;
    if (o.undelete) {
        // The found file system goes over as it is: the layout a new one
        // would be given (a block, FATs, a root directory, inodes) given to
        // the operation before its undelete mode has no part in it.
        resizer::FormatParameters& p = c.params;
        p.kind = resizer::kKindNone;
        p.block = p.block128 = p.fats = p.nofit = p.minimal = 0;
        p.boot = p.root_entries = 0;
        p.inode_bytes = p.ext2_options = p.ext2_options_mask = 0;
    }

    // Asked for the block the operation was planned with.
    const uint8_t block = c.params.block;
    c.params.block = context_engine_block(c.params, from);
    uint8_t failed_in_place = 0;
    const resizer::EngineMessage* m =
        resizer::CopyPartition(&run.descriptor, &from, &c.params, &failed_in_place);
    c.params.block = block;
    if (m) {
        // The engine had begun to overwrite the source: its analysis no
        // longer describes what is on the disk.
        if (failed_in_place) from.message = m;
        return m;
    }
    // The engine may have moved the start (alignment of the new layout); the
    // partition's range follows the file system.
    uint32_t delta = run.descriptor.begin - o.place_begin;
    o.place_begin = run.descriptor.begin;
    o.table_gap += delta;
    o.place_size -= delta;
    if (c.params.kind == resizer::kKindNone && from.fs != resizer::kKindNone)
        analysis_record_refresh(run, *source);
    if (in_place || o.undelete) {
        // The partition it described no longer exists as it was.
        analysis_record_unlink_free(source);
        o.record->analysis = nullptr;
    }
    return nullptr;
}

const resizer::EngineMessage* engine_run(OperationContext& c, AnalysisRecord& run, pointer_carry& carry) {
    ContextOperation& o = c.op;
    if (archive_object* archive = archive_object_of_holder(o.source)) {
        carry.image = true;
        return archive->restore_item(archive_item_index(o.source), run, c.params);
    }
    if (!o.record->analysis) return resizer::FormatPartition(&run.descriptor, &c.params);
    return copy_run(c, run, carry);
}

// The boot manager's pointer names the sector of the partition it was
// found in; after the run it names that sector's new place.
void carry_boot_pointer(OperationContext& c, const AnalysisRecord& run, pointer_carry& carry) {
    stddisk* target = c.op.target_disk;
    uint32_t sector = run.descriptor.boot_copies[0];
    if (!sector) return;
    if (carry.image) {
        // A restored item brings its own pointer; it is used only where the
        // first BIOS disk holds none of its own.
        boot_pointer_search s;
        s.disk = first_bios_disk(target);
        const boot_pointer_record* held = s.disk ? s.disk->boot_pointer() : nullptr;
        if (!held || (s.disk->is_mbr_ext() && held->sector != 0 && held->bios_drive != 0)) return;
        s.pointer = boot_pointer_record{};
        s.pointer.sector = sector;
        s.pointer.bios_drive = target->bios_number;
        boot_pointer_write_back(s);
        execute_tables_written(c, s.disk);
        return;
    }
    if (found(carry.source)) {
        carry.source.pointer.sector = sector;
        carry.source.pointer.bios_drive = target->bios_number;
        boot_pointer_write_back(carry.source);
        if (!execute_tables_written(c, carry.source.disk)) return;
    }
    if (found(carry.move)) {
        carry.move.pointer.sector = sector;
        carry.move.disk = target;
        boot_pointer_write_back(carry.move);
        execute_tables_written(c, target);
    }
}

// The holder a failure is reported for: the source of a copy, else the
// partition being changed.
uint32_t reported_holder_id(const OperationContext& c) {
    holder* reported = c.op.source ? c.op.source : c.context_holder;
    return reported ? reported->holder_id() : 0;
}

// An operation whose place could not be computed: nothing is written; it
// is reported like a failed engine run, with the reason as the last engine
// message, and the commit stops there.
void fail_unplaced(OperationContext& c) {
    // A failed check or plan names itself; a place or size that does not fit
    // the target disk is an invalid size.
    const bool engine_said = c.last_error == api_check_failed || c.last_error == api_cannot_plan ||
                             c.last_error == api_cannot_place;
    const resizer::EngineMessage* m =
        engine_said && c.last_message ? c.last_message : &resizer::msg::InvalidPartitionSize;
    error_report(0, reported_holder_id(c), c.op.kind, m->code, m->text, 0);
    c.last_message = m;
    c.last_error = api_engine_failed;
}

}  // namespace

void operation_apply_execute(OperationContext& c) {
    ContextOperation& o = c.op;
    operation_notice(o.kind);
    // The placement figures are those of the last successful recompute; after
    // a failed one they may be stale, and writing there could destroy data
    // the model does not see as free. The operation fails instead.
    if (!o.filled || !o.target_disk) {
        fail_unplaced(c);
        return;
    }
    // What was refused before the run is no part of it: an error from here
    // on is the run's own, and only that one skips its later steps.
    c.last_error = 0;
    uint32_t reported_id = reported_holder_id(c);
    stddisk* old_disk = c.context_holder ? c.context_holder->disk : nullptr;

    auto run = std::make_unique<AnalysisRecord>();
    analysis_record_init(*run);
    if (o.record->analysis) run->descriptor = o.record->analysis->descriptor;
    analysis_record_set_range(*run, o.target_disk, o.place_begin, o.place_size);
    run->descriptor.cancel = &c.cancel_flag;

    resizer::FormatParameters& p = c.params;
    // A logical partition's boot sector counts its hidden sectors from its
    // extended boot record.
    p.hidden_base = o.primary ? 0 : o.place_begin - o.table_gap;
    p.progress = progress_hook_get();
    uint8_t block128 = p.block128;
    if (!(p.kind == resizer::kKindFAT16 && p.block == 0)) p.block128 = 1;
    pointer_carry carry;
    carry.source.mode = 0;
    carry.move.mode = 1;
    const resizer::EngineMessage* m = engine_run(c, *run, carry);
    p.block128 = block128;

    if (m) {
        if (m->code == resizer::msg::Canceled.code) {
            c.last_message = nullptr;
        } else {
            error_report(0, reported_id, o.kind, m->code, m->text, 0);
            c.last_message = m;
        }
        c.last_error = api_engine_failed;
        return;
    }

    AnalysisRecord* made = run.release();
    analysis_record_link(made);
    o.record->analysis = made;
    if (made->descriptor.boot_copies[1]) {
        c.trace_sector = made->descriptor.boot_copies[1];
        c.trace_disk = o.target_disk;
    }
    context_apply_to_model(c);
    if (c.last_error) return;
    if (!execute_tables_written(c, old_disk) || !execute_tables_written(c, o.target_disk)) return;
    carry_boot_pointer(c, *made, carry);
}
