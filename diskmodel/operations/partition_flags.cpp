// The partition commands that edit a table entry: active, hidden, index,
// type, and the LBA form of a disk's types.
#include <functional>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/operations/context_operation.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_edits.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/operations/partition_commands.h"
#include "diskmodel/operations/partition_edit.h"
#include "diskmodel/tables/partition_record.h"
#include "base/partition_types.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/tables/written_flags.h"
#include "resizer/generic/kinds.h"

namespace {

// A hidden or retyped volume takes the letter its new state gives: a letter
// the user chose is no longer pending once the volume can show it.
void letter_after_edit(OperationContext& c, PartitionRecord& record) {
    if (is_drive_letter(record.volume_letter)) record.letter_pending = 0;
    apply_volume_letter(c);
}

void context_letter_after_edit(ContextOperation& o) {
    if (is_drive_letter(o.letter)) o.letter_pending = 0;
}

// The refusal of an entry state the partition's table cannot carry: written,
// the entry would come back in another state.
bool carried(OperationContext& c, const holder& h, uint8_t type, uint32_t state) {
    if (!h.disk || hidden_state_carried(*h.disk, h.in_primary_table(), type, state)) return true;
    c.last_error = api_not_writable;
    return false;
}

// The type the operation writes, as far as its hidden form goes: the one
// asked for, else one of the kind the partition will hold (all types of a
// kind have a hidden form, or none has).
uint8_t planned_type(const OperationContext& c) {
    const ContextOperation& o = c.op;
    if (o.type) return o.type;
    const resizer::FileSystemKind kind = c.params.kind != resizer::kKindNone ? c.params.kind
                                         : o.record                           ? o.record->descriptor.fs
                                                                              : resizer::kKindNone;
    return resizer::PartitionTypeForKind(kind, false, o.size, o.descriptor.options);
}

// hidden and type outside the context: the entry changes, then the disk's
// types and the volume's letter follow.
void edit_entry(OperationContext& c, uint32_t code, const command_target& t,
                const std::function<void(holder&)>& edit) {
    if (!record_open_operation_first(c)) return;
    holder& h = *t.h;
    holder_edit(c, code, &h, h.disk, [&] {
        edit(h);
        reapply_lba_types(c, h.disk);
        letter_after_edit(c, *t.record);
    });
}

}  // namespace

void partition_set_active(OperationContext& c) {
    command_target t = partition_target(c, need_writable);
    if (!t.ok) return;
    if (t.open) {
        c.op.active = 1;
        context_choice_changed(c);
        return;
    }
    if (!record_open_operation_first(c)) return;
    holder& h = *t.h;
    holder_edit(c, api_active, &h, h.disk, [&] { h.set_active(c.execute); });
}

bool context_hidden_state_carried(OperationContext& c) {
    const ContextOperation& o = c.op;
    if (o.hidden == 0 || !o.target_disk ||
        hidden_state_carried(*o.target_disk, o.primary, planned_type(c), o.hidden))
        return true;
    c.last_error = api_not_writable;
    return false;
}

void partition_set_hidden(OperationContext& c, uint32_t state) {
    command_target t = partition_target(c, need_record | need_writable);
    if (!t.ok) return;
    // A partition is visible (0), hidden by its type (1) or hidden by
    // clearing its type (2); no table entry can be written in another state.
    if (state > 2) {
        c.last_error = api_unknown_code;
        return;
    }
    // Outside the context the entry's table judges the state now; the open
    // operation's placement judges it in the table it places the partition.
    if (!t.open && !carried(c, *t.h, t.h->partition_type(), state)) return;
    // Hiding by clearing the type takes the volume away: it is locked first.
    if (state == 2 && t.h && !c.tmp) t.h->lock_volume(2);
    if (t.open) {
        c.op.hidden = uint8_t(state);
        context_letter_after_edit(c.op);
        context_choice_changed(c);
        return;
    }
    edit_entry(c, api_hidden, t, [&](holder& h) { set_hidden_state(h, state, c.execute); });
}

void partition_set_index(OperationContext& c, uint8_t index) {
    command_target t = partition_target(c, need_writable | lock_first);
    if (!t.ok) return;
    if (t.open) {
        c.op.index = index;
        context_choice_changed(c);
        // A live call also moves the entry of the partition as it now is.
        if (c.replay_mode || c.execute || c.last_error || !c.selection.current_holder) return;
    }
    if (!t.open && !record_open_operation_first(c)) return;
    holder& h = *c.selection.current_holder;
    holder_edit(c, api_index, &h, h.disk, [&] {
        set_index(h, index, c.execute);
        reapply_lba_types(c, h.disk);
    });
}

void partition_set_type(OperationContext& c, uint8_t type) {
    command_target t = partition_target(c, need_record | need_writable);
    if (!t.ok) return;
    // Open, type 0 means the type that the file system's kind gives.
    if (is_extended_type(type) || (!t.open && type == 0)) {
        c.last_error = api_extended_type;
        return;
    }
    // The protective type claims the whole disk for a GUID table that this
    // disk does not have: every reader would look for that table instead.
    if (is_gpt_protective_type(type)) {
        c.last_error = api_not_writable;
        return;
    }
    if (!t.open && !carried(c, *t.h, type, t.h->hidden_state())) return;
    if (t.h && !c.tmp) t.h->lock_volume(2);
    if (t.open) {
        c.op.type = type;
        context_letter_after_edit(c.op);
        context_choice_changed(c);
        return;
    }
    edit_entry(c, api_type, t, [&](holder& h) { set_type(h, type, c.execute); });
}

void disk_set_lba_flag(OperationContext& c, uint8_t flag) {
    stddisk* d = c.selection.disk;
    if (!d) {
        c.last_error = api_no_disk;
        return;
    }
    if (!d->writable) {
        c.last_error = api_not_writable;
        return;
    }
    if (!record_open_operation_first(c)) return;
    holder_edit(c, api_lba_flag, d->root_table(), d, [&] {
        d->set_lba_flag(flag);
        reapply_lba_types(c, d);
    });
}
