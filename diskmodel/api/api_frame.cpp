// The operations API's entry points and what runs around every call.
#include "diskmodel/api/api.h"

#include "diskmodel/api/analysis_pass.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/api/code_properties.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_sort.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/parameter_stack.h"
#include "diskmodel/api/refused_call.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tables/partition_trees.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/operations/pending_writes.h"
#include "resizer/processors.h"

namespace {

// Unlock modes of the disk-wide unlocks.
constexpr uint32_t unlock_on_stop = 3;
constexpr uint32_t unlock_on_reload = 7;

// The mode every disk is unlocked with before the first record.
constexpr uint32_t unlock_before_recording = 2;

void forget_model_state(OperationContext& c) {
    history_clear();
    parameter_stack_clear();
    clear_pending_operations();
    pending_writes_clear();
    c.selection = computer_selection{};
    c.locked_holder = nullptr;
    context_let_go(c);
    c.current_operation = nullptr;
    c.trace_disk = nullptr;
}

// An operation that never had a place stays selected until a call selects
// something else: another holder (for one with no holder yet, anything but
// its own id), or a disk. Left, it is given up: it was neither shown nor
// planned, and what follows is as if it had never been opened. Kept open,
// it would refuse every later line that flushes it.
void note_left_operation(OperationContext& c, const api_call& call) {
    const bool disk = code_selects_disk(call.code);
    if (!c.context_open || c.tmp || c.last_error || !(disk || code_selects_holder(call.code))) return;
    if (c.op.filled && c.op.target_disk) return;
    const bool left = disk                ? true
                      : c.context_holder ? c.selection.current_holder != c.context_holder
                                         : !(call.code == api_id && call.value == context_holder_id);
    if (!left) return;
    context_give_up(c);
}

}  // namespace

uint64_t api_set_inner(OperationContext& c, uint32_t code, uint64_t value) {
    deferred_store(code, value);
    api_call call{code, value};
    const bool live = !c.replay_mode && !c.tmp && !c.execute;
    const selection_mark before = mark_selection(c);
    c.error_kept = 0;
    c.model_refused = 0;
    api_command(c, call);
    note_left_operation(c, call);
    follow_replaced_free_area(c, before);
    if (!code_property_of(call.code).recorded() || c.replay_mode || c.tmp || c.execute || call.unrecorded)
        return call.result;
    // A refusal changes nothing: the call is not recorded and what it
    // changed before it was refused goes with a rebuild.
    if (live && call_refused(c)) {
        take_back_refused_call(c, call.code, before);
        // No record takes over the label: it has no other owner, as
        // outside the history.
        if (call.code == api_label) delete[] reinterpret_cast<uint8_t*>(uintptr_t(call.value));
        return 0;
    }
    history_discard_redo();
    if (history_length() == 0 && !c.no_relock) unlock_all_disks(unlock_before_recording, nullptr);
    return history_append(call.code, call.value);
}

void api_replay_call(OperationContext& c, uint32_t code, uint64_t value) {
    c.last_error = 0;
    api_set_inner(c, code, value);
}

void da_init() { resizer::RegisterAllProcessors(); }

void da_start(uint32_t options) {
    OperationContext& c = operation_context();
    da_stop();
    reset_sort_parameters(sort_params());
    c.fat32_mountable = 1;
    c.ntfs_mountable = 0;
    resizer::RegisterNoFSProcessor();
    if (!(options & start_no_local))
        local_computer::get_or_create(options)->mountable_kinds(c.fat32_mountable, c.ntfs_mountable);
    save_letter_masks();
    save_partition_id_checkpoint();
    c.default_tmp = (options & start_record) ? 0 : 1;
    c.tmp = c.default_tmp;
    c.start_options = options;
    context_analyze(true);
    context_reset(false, 0, false);
}

void da_stop() {
    OperationContext& c = operation_context();
    forget_model_state(c);
    unlock_all_disks(unlock_on_stop, nullptr);
    restore_partition_id_checkpoint();
    analysis_records_delete_all();
    free_sorted_list(sorted_holders());
    // A model started again must not sort by a computer that is gone.
    sort_params().computer = nullptr;
    sort_params().disk = nullptr;
    delete_computers();
}

void model_rebuild() {
    revert_all_disks();
    pending_writes_clear();
    restore_letter_masks();
    restore_partition_id_checkpoint();
    context_analyze(false);
}

void da_reload() {
    OperationContext& c = operation_context();
    history_clear();
    parameter_stack_clear();
    clear_pending_operations();
    model_rebuild();
    unlock_all_disks(unlock_on_reload, nullptr);
    context_reset(false, 0, false);
    c.tmp = c.default_tmp;
}

uint64_t da_get(uint32_t code) {
    OperationContext& c = operation_context();
    if (code != api_error) c.last_error = 0;
    return api_query(c, code);
}

uint64_t da_set(uint32_t code, uint64_t value) {
    OperationContext& c = operation_context();
    if (code != api_cancel_flag) c.last_error = 0;
    c.cancel_flag = 0;
    if (c.consistency && code != api_consistency) {
        // Only compares: the answer is the mismatch or nothing, never the
        // query's own error.
        uint64_t current = api_query(c, code);
        c.last_error = current != value ? uint32_t(api_mismatch) : 0u;
        return 0;
    }
    return api_set_inner(c, code, value);
}
