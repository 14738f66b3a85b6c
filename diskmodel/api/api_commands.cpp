// da_set handlers: selection and navigation, the partition check and the
// API flags.
#include <cstdint>

#include "diskmodel/api/analysis_pass.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/api/code_properties.h"
#include "diskmodel/operations/backup_run.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/operations/context_operation.h"
#include "diskmodel/operations/disk_commands.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/images/image_commands.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/parameter_stack.h"
#include "diskmodel/operations/partition_commands.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_holder.h"

namespace {

// A holder brings its disk and computer along, so the three selections agree. Null clears only the
// holder and leaves disk and computer as they were.
void select_holder(OperationContext& c, holder* h) {
    c.selection.current_holder = h;
    if (h && h->disk) {
        c.selection.disk = h->disk;
        if (h->disk->computer) c.selection.computer = h->disk->computer;
    }
}

// Leaves the current holder alone, which may then belong to another disk; next_on_disk checks for
// that.
void select_disk(OperationContext& c, stddisk* d) {
    c.selection.disk = d;
    if (d && d->computer) c.selection.computer = d->computer;
}

bool flag(uint64_t v) { return v != 0; }
uint32_t number(uint64_t v) { return uint32_t(v); }

// A disk object handed in by address, when it is one of the model's.
stddisk* model_disk(uint64_t v) {
    // The value is only compared with the addresses of known disks and never dereferenced, so a
    // number that matches none gives null.
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d))
        if (reinterpret_cast<uintptr_t>(d) == v) return d;
    return nullptr;
}

// Recorded as the identifier of what was selected, so that a replay finds
// the same holder whatever its number has become.
void record_as_id(OperationContext& c, api_call& call, holder* h) {
    call.code = api_id;
    // Written to match what api_id reads back: 0 selects nothing, context_holder_id stands for the
    // holder of the open context, anything else is looked up by identifier.
    call.value = !h ? 0 : (c.context_open && h == c.context_holder) ? context_holder_id : h->holder_id();
}

void next_on_disk(OperationContext& c) {
    stddisk* d = c.selection.disk;
    if (!d) {
        c.last_error = api_no_disk;
        return;
    }
    holder* h = c.selection.current_holder;
    // A selection on another disk, or none, starts at the first holder. After the last holder the
    // selection becomes null, so one more call starts the round again.
    c.selection.current_holder = (h && h->disk == d) ? h->next : d->first_holder;
}

void find_interior(OperationContext& c, uint32_t sector) {
    stddisk* d = c.selection.disk;
    if (!d) {
        c.last_error = api_no_disk;
        return;
    }
    // Unless tmp is set, the open operation is flushed first, so the search sees the holders as
    // they are after it. If that leaves an error, the selection stays as it was.
    if (!c.tmp) context_flush(c);
    if (c.last_error) return;
    holder* found = nullptr;
    // The end is computed in 64 bits because start plus size can pass 32: start 4294967000 with
    // size 1000 would wrap to 704 and match nothing. A holder of size 0 counts as one sector. The
    // first match in list order wins, and no match clears the selection.
    for (holder* h = d->first_holder; h && !found; h = h->next)
        if (sector >= h->start && uint64_t(sector) < uint64_t(h->start) + (h->size ? h->size : 1)) found = h;
    c.selection.current_holder = found;
}

// Moves to a sibling by its place, 0 to 3, in the table that holds the current holder. An entry
// without a child clears the selection without an error.
void sup_index(OperationContext& c, uint32_t entry) {
    holder* h = c.selection.current_holder;
    if (!h || !h->parent || entry >= 4) {
        c.last_error = api_no_holder;
        return;
    }
    c.selection.current_holder = h->parent->entries[entry].child;
}

// One step of a walk that begins with no disk selected and ends with none. Without a computer it
// goes through the disks of all computers; with one it stays on that computer's list, and a
// selected disk of another computer ends the walk at once.
void disk_next(OperationContext& c, bool sort_computer) {
    da_computer* k = sort_computer ? sort_params().computer : c.selection.computer;
    stddisk* d = c.selection.disk;
    if (!k) {
        select_disk(c, next_disk(d));
        return;
    }
    if (d && d->computer == k)
        select_disk(c, d->next);
    else
        select_disk(c, d ? nullptr : k->first_disk);
}

// A null message means the partition passed, and nothing is set. Otherwise the message is kept in
// last_message, because the error code alone says only that the check failed.
void check(OperationContext& c) {
    holder* h = c.selection.current_holder;
    PartitionRecord* r = holder_descriptor(h);
    if (!r) {
        c.last_error = api_no_holder;
        return;
    }
    const resizer::EngineMessage* m = check_partition(*r, h, false, false);
    // A volume whose analysis or earlier check failed is not checked again:
    // its stored verdict is the answer, never a pass.
    if (!m && r->analysis && !r->analysis->descriptor.check) m = r->analysis->descriptor.message;
    if (m) {
        c.last_message = m;
        c.last_error = api_check_failed;
    }
}

// Each accepted code rebuilds the sorted list, so api_next_sort follows the new settings. A code
// that is not a sort parameter returns before the rebuild and leaves the list untouched.
bool sort_command(uint32_t code, uint64_t value) {
    sort_parameters& s = sort_params();
    switch (code) {
    case api_sort_advanced: s.advanced = flag(value); break;
    case api_sort_descending: s.descending = flag(value); break;
    case api_sort_number: s.number = flag(value); break;
    case api_sort_skipfree: s.skipfree = flag(value); break;
    case api_sort_computer: s.computer = find_computer_by_number(number(value)); break;
    case api_sort_disk: s.disk = find_disk_by_number(number(value)); break;
    case api_sort_letters: s.letters = number(value); break;
    case api_sort_method: s.method = number(value); break;
    case api_sort_numbers: s.numbers = number(value); break;
    default: return false;
    }
    rebuild_sorted_list();
    return true;
}

bool flag_command(OperationContext& c, uint32_t code, uint64_t value) {
    switch (code) {
    case api_cancel_flag: c.cancel_flag = flag(value); return true;
    case api_consistency: c.consistency = flag(value); return true;
    case api_error: c.last_error = number(value); return true;
    case api_no_relock: c.no_relock = flag(value); return true;
    case api_no_sync: c.no_sync = flag(value); return true;
    case api_op_part: c.op_part = flag(value); return true;
    case api_original: c.original = flag(value); return true;
    case api_tmp: c.tmp = flag(value); return true;
    case api_trace_disk: c.trace_disk = model_disk(value); return true;
    case api_trace_sector: c.trace_sector = number(value); return true;
    default: return sort_command(code, value);
    }
}

// The call is taken by reference because some cases rewrite its code and value into a form that
// does not depend on numbers or paths that may change. As in the other handlers, true means the
// code was recognised, not that it worked; failures go to last_error.
bool selection_command(OperationContext& c, api_call& call) {
    computer_selection& s = c.selection;
    uint64_t value = call.value;
    switch (call.code) {
    case api_computer_archive: select_next_image_computer(s, is_image_computer); return true;
    case api_computer_local: select_local_computer(s); return true;
    case api_next_disk: next_on_disk(c); return true;
    case api_next_full: select_holder(c, next_holder(s.current_holder, nullptr)); return true;
    case api_open_local:
        c.last_error = open_local_computer(s, c.start_options);
        if (c.last_error == 0) context_analyze(true);
        // The call is turned into a plain selection of the computer by number, or 0 when none is
        // selected, so that repeating it does not open the local computer again.
        call.code = api_computer;
        call.value = s.computer ? s.computer->number : 0;
        return true;
    case api_close_computer: c.last_error = close_current_computer(s); return true;
    case api_next_sort: {
        holder* h = s.current_holder;
        select_holder(c, h ? h->sort_next : sorted_holders().first);
        return true;
    }
    case api_computer: select_computer_by_number(s, number(value)); return true;
    case api_current: {
        // Number 0, or no selected disk, clears the holder. The call is rewritten as an identifier
        // only when a holder was found.
        holder* h = (s.disk && number(value)) ? find_holder_by_number(*s.disk, number(value), 0) : nullptr;
        s.current_holder = h;
        if (h) record_as_id(c, call, h);
        return true;
    }
    case api_cur_disk: select_disk(c, find_disk_by_number(number(value))); return true;
    case api_disk_num: c.last_error = select_disk_by_position(s, number(value)); return true;
    case api_find_interior: find_interior(c, number(value)); return true;
    case api_holder: {
        holder* h = reinterpret_cast<holder*>(uintptr_t(value));
        // The caller's address is compared with known holders before select_holder reads through
        // it. The locked holder and the context's holder are accepted separately, without relying
        // on the walk over the model to find them.
        bool known = h && (h == c.locked_holder || h == c.context_holder || api_holder_exists(h));
        select_holder(c, known ? h : nullptr);
        return true;
    }
    case api_id: {
        uint32_t id = number(value);
        select_holder(c, id == 0                   ? nullptr
                         : id == context_holder_id ? c.context_holder
                                                   : find_holder_by_id(id));
        return true;
    }
    case api_path: {
        if (!s.computer) {
            c.last_error = api_no_computer;
            return true;
        }
        auto* path = reinterpret_cast<const wchar_t*>(uintptr_t(value));
        holder* h = path ? find_holder_by_path(s.computer, path) : nullptr;
        select_holder(c, h);
        record_as_id(c, call, h);
        return true;
    }
    case api_sup_index: sup_index(c, number(value)); return true;
    case api_disk_next: disk_next(c, flag(value)); return true;
    default: return false;
    }
}

bool property_command(OperationContext& c, const api_call& call) {
    computer_selection& s = c.selection;
    switch (call.code) {
    case api_clear_flags: clear_flags(); return true;
    case api_check: check(c); return true;
    case api_flag:
        if (!s.current_holder || !s.current_holder->disk) {
            c.last_error = api_no_holder;
            return true;
        }
        s.current_holder->mark = 1;
        s.current_holder->disk->mark = 1;
        return true;
    case api_disk_data:
        if (!s.disk)
            c.last_error = api_no_disk;
        else
            s.disk->data = number(call.value);
        return true;
    case api_user_data:
        if (!s.current_holder || !s.current_holder->is_partition())
            c.last_error = api_no_holder;
        else if (PartitionRecord* r = holder_descriptor(s.current_holder))
            r->user_data = number(call.value);
        return true;
    default: return false;
    }
}

bool context_command(OperationContext& c, api_call& call) {
    uint32_t code = call.code;
    // Operation parameters are recognised by the code's property, not by a case, and go to the
    // context before the switch is reached.
    if (code_property_of(code).operation_parameter()) {
        context_parameter(c, code, call.value);
        return true;
    }
    switch (code) {
    case api_context:
        context_begin(c, context_kind_context);
        context_recompute(c);
        // Open without a place: a later parameter may give it one.
        if (c.last_error && c.context_open) c.error_kept = 1;
        return true;
    case api_copy:
    case api_copy_create:
    // context_begin may answer with another code than the one asked for, and the call carries that
    // code from here on.
    case api_create: call.code = context_begin(c, code); return true;
    case api_flush: context_flush(c); return true;
    case api_delete: partition_delete(c, false); return true;
    default: return false;
    }
}

bool history_command(OperationContext& c, api_call& call) {
    switch (call.code) {
    case api_flush_resizes: deferred_flush(); return true;
    case api_store_resizes: deferred_start(flag(call.value)); return true;
    case api_push_sort: parameter_push_sort(c); return true;
    // Accepted without any action here; without this case the code would end as api_unknown_code.
    case api_op_mark: return true;
    case api_push: parameter_push(c, call); return true;
    case api_pop: parameter_pop(c, call); return true;
    case api_discard_redo:
        // With nothing to redo and a zero value the model is left alone. A non-zero value forces
        // the rebuild even then.
        if (history_redo_position() || flag(call.value)) {
            history_discard_redo();
            da_rebuild();
            clear_pending_operations();
        }
        return true;
    case api_op_mode:
        // The rebuild ends with a context reset, which clears the flag.
        if (flag(call.value))
            da_rebuild();
        else
            clear_pending_operations();
        c.op_mode = flag(call.value);
        return true;
    case api_op_next: {
        auto* op = static_cast<PendingOperation*>(c.current_operation);
        // Zero goes back to the first pending operation and non-zero steps on. Stepping past the
        // last gives null, and stepping from null stays there, so a walk must begin with zero.
        c.current_operation = !flag(call.value) ? first_pending_operation() : op ? op->next : nullptr;
        return true;
    }
    default: return false;
    }
}

}  // namespace

bool api_holder_exists(const holder* h) {
    for (const holder* x = next_holder(nullptr, nullptr); x; x = next_holder(x, nullptr))
        if (x == h) return true;
    return false;
}

void api_command(OperationContext& c, api_call& call) {
    // The handlers are tried in this order and the first that knows the code ends the search. A
    // new code must therefore not be claimed by an earlier handler. flag_command comes last and
    // passes what it does not know to sort_command.
    if (selection_command(c, call) || context_command(c, call) || property_command(c, call) ||
        history_command(c, call) || image_command(c, call) || disk_command(c, call) ||
        backup_command(c, call) || partition_command(c, call) || flag_command(c, call.code, call.value))
        return;
    c.last_error = api_unknown_code;
}
