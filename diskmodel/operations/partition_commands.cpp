/*
 * Deletes partitions and keeps a computer's mask of free drive letters in step with the letters
 * handed out. letter_release and letter_take do all the mask work on a pair of letter and
 * computer. The functions around them load that pair from the open operation or from the current
 * holder's volume handler and store the outcome back. A deletion ends an operation open on the
 * partition first, then removes the holder, brings the disk's types in line with its LBA flag and
 * gives the letter back last.
 */
#include "diskmodel/operations/partition_commands.h"

#include "diskmodel/api/analysis_pass.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/operations/context_operation.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/tables/lba_types.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/table_write_check.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/letters/vol_handler.h"

namespace {

// Bit 0 stands for C, so E gives 1 << 2 = 4. The letter must not lie below C, or the shift count
// would be negative; callers test with is_drive_letter first or count up from C.
uint32_t letter_bit(uint8_t letter) { return 1u << (letter - 'C'); }

bool keeps_letters(const da_computer* k) { return k && k->volume_letter_mode < 8; }

// The operation no longer points at a holder that is about to go.
void forget_holder(OperationContext& c, holder* h) {
    // The selection's current holder is not cleared here; partition_delete does that itself after
    // the removal.
    if (c.context_holder == h) c.context_holder = nullptr;
    if (c.locked_holder == h) c.locked_holder = nullptr;
    if (c.op.source == h) c.op.source = nullptr;
    if (c.op.target == h) c.op.target = nullptr;
}

}  // namespace

void reapply_lba_types(OperationContext& c, stddisk* disk) {
    if (!disk && c.selection.current_holder) disk = c.selection.current_holder->disk;
    if (!disk) return;
    // Any true flag becomes 1 and is stored back, so the disk holds the same value that
    // apply_lba_types is given.
    uint8_t flag = disk->lba_flag() ? 1 : 0;
    disk->set_lba_flag(flag);
    apply_lba_types(disk->computer, flag, disk, c.execute);
}

// Both arguments are cleared in the caller, so a second release of the same pair changes nothing.
// A letter without a computer is dropped without touching a mask.
void letter_release(uint8_t& letter, da_computer*& computer) {
    if (is_drive_letter(letter) && computer) computer->free_letters |= letter_bit(letter);
    letter = 0;
    computer = nullptr;
}

// On return the pair is either a letter with the computer whose mask it was taken from, or 0 with
// null.
void letter_take(uint8_t& letter, da_computer*& computer, stddisk* disk, uint8_t wanted, bool explicit_choice,
                 bool hidden, uint8_t type) {
    // The held letter goes back first, so that asking again for the same letter on the same
    // computer finds its bit free.
    letter_release(letter, computer);
    if (!disk) return;
    computer = disk->computer;
    if (!keeps_letters(computer)) {
        computer = nullptr;
        return;
    }
    bool wanted_letter = is_drive_letter(wanted);
    // A wanted letter that is already in use is not replaced by another one: the volume ends up
    // without a letter.
    if (wanted_letter && !(computer->free_letters & letter_bit(wanted))) {
        computer = nullptr;
        return;
    }
    // An explicit choice of something that is no drive letter means that no letter is wanted, so
    // the automatic search below must not run.
    if (!wanted_letter && explicit_choice) {
        computer = nullptr;
        return;
    }
    // An explicit choice gives a letter even to a hidden partition or to a type that normally gets
    // none.
    if (explicit_choice || (!hidden && type_gets_letter(type))) {
        letter = wanted_letter ? wanted : 0;
        // Takes the lowest free letter: with the bits of C and D clear and that of E set, the
        // result is E. If no bit is set, the letter stays 0.
        for (uint8_t l = 'C'; !letter && l <= 'Z'; ++l)
            if (computer->free_letters & letter_bit(l)) letter = l;
    }
    if (is_drive_letter(letter))
        computer->free_letters &= ~letter_bit(letter);
    else
        computer = nullptr;
}

// The operation keeps its computer as a number, so the pointer is looked up for the release and
// the stored number is zeroed separately.
void context_release_letter(OperationContext& c) {
    if (!c.op.record) return;
    da_computer* k = find_computer_by_number(c.op.volume_letter_computer);
    letter_release(c.op.volume_letter, k);
    c.op.volume_letter_computer = 0;
}

void context_take_letter(OperationContext& c) {
    ContextOperation& o = c.op;
    if (!o.record) return;
    da_computer* k = find_computer_by_number(o.volume_letter_computer);
    // The letter comes from the target disk's computer, which may differ from the one that the
    // previous letter is returned to.
    letter_take(o.volume_letter, k, o.target_disk, o.letter, o.letter_pending, o.hidden != 0,
                context_default_type(c));
    o.volume_letter_computer = k ? k->number : 0;
}

void apply_volume_letter(OperationContext& c) {
    holder* h = c.selection.current_holder;
    PartitionRecord* r = holder_descriptor(h);
    if (!r) return;
    vol_handler* handler = h->volume_handler();
    uint8_t letter = handler ? handler->volume_letter() : 0;
    da_computer* k = h->disk ? h->disk->computer : nullptr;
    // The pair starts as the letter the volume has now, which is thereby freed; the record
    // supplies the wanted one.
    letter_take(letter, k, h->disk, r->volume_letter, r->letter_pending, h->hidden_state() != 0,
                h->partition_type());
    h->set_volume_letter(letter, c.execute);
}

void partition_delete(OperationContext& c, bool quiet) {
    ContextOperation& o = c.op;
    holder* h = c.selection.current_holder;
    bool open = context_is_open_here(c);
    // An open operation may have no current holder, when it only plans a partition; without one, a
    // real partition must be selected.
    if (!open && (!h || !h->is_partition())) {
        c.last_error = api_no_holder;
        return;
    }
    if (h && (!h->disk || !h->disk->writable)) {
        c.last_error = api_not_writable;
        return;
    }
    uint32_t open_kind = o.kind;
    std::unique_ptr<HolderSnapshot> before;
    if (open) {
        if (c.context_holder) {
            PartitionRecord* r = o.record;
            if (c.execute && r->analysis) {
                analysis_record_unlink_free(r->analysis);
                r->analysis = nullptr;
            }
        } else {
            // A partition that was only planned has no holder to free its letter later, so the
            // operation's own letter is returned here.
            context_release_letter(c);
        }
        bool planned_only = !c.context_holder;
        // For these two kinds the operation's own earlier snapshot is queued with the deletion.
        // For other kinds it stays null, and nothing is queued below.
        if (open_kind == context_kind_context || open_kind == context_kind_format)
            before = std::move(o.before);
        context_let_go(c);
        // The identifier the planned partition would have taken is used up,
        // so that later creations get the same identifiers in a replay.
        if (planned_only) set_partition_id_counter(partition_id_counter() + 2);
    }
    if (h) {
        if (!c.tmp && !quiet) h->lock_volume(2);
        // An operation open elsewhere took its place and table entry while
        // this partition was there: it is recorded first, as it was shown.
        if (o.record && (o.source == h || !open)) {
            context_flush(c);
            if (c.last_error) return;
        }
        if (!quiet && c.replay_mode) {
            if (!open) before = std::make_unique<HolderSnapshot>(*h);
            if (before) queue_operation(10, std::move(before), nullptr, 0, 0);
        }
        if (c.execute) {
            if (!quiet) operation_notice(10);
            if (PartitionRecord* r = holder_descriptor(h)) {
                analysis_record_unlink_free(r->analysis);
                r->analysis = nullptr;
            }
        }
        // Disk and letter are read while the holder still exists, since the steps after the
        // removal need both. The disk is not null: the writable check above has already turned
        // such a holder away.
        stddisk* disk = h->disk;
        vol_handler* handler = h->volume_handler();
        uint8_t letter = handler ? handler->volume_letter() : 0;
        forget_holder(c, h);
        h->remove(c.execute && !quiet, c.execute, nullptr);
        c.selection.current_holder = nullptr;
        reapply_lba_types(c, disk);
        // A table the synchronisation could not write stops the commit.
        if (c.execute && !quiet) execute_tables_written(c, disk);
        da_computer* k = disk->computer;
        if (keeps_letters(k)) letter_release(letter, k);
    }
    if (open) o.before.reset();
}
