#include "diskmodel/api/commit_run.h"

#include "diskmodel/api/analysis_pass.h"
#include "diskmodel/api/api.h"
#include "diskmodel/api/api_internal.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/commit_plan.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/disks/disk_locks.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/disks/local_computer.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/parameter_stack.h"
#include "diskmodel/tables/partition_trees.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_holder.h"
#include "diskmodel/operations/pending_writes.h"
#include "resizer/library/messages.h"

#include <utility>
#include <vector>

namespace {

// Every disk is unlocked with this mode once the commit is done.
constexpr uint32_t unlock_after_commit = 3;

bool unwritten_below(const table_holder* t) {
    if (!t) return false;
    // A table that was never read cannot be written (its sector is unknown);
    // one whose write failed keeps its changed flag for a later try.
    if ((t->flags & holder_write_failed_flag) || (t->changed && !t->valid)) return true;
    for (const table_entry& e : t->entries)
        if (e.child && e.child->is_table() && unwritten_below(static_cast<const table_holder*>(e.child)))
            return true;
    return false;
}

bool any_disk_unwritten() {
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d))
        if (d->present && disk_has_unwritten_table(*d)) return true;
    return false;
}

bool replay_stops(const OperationContext& c) {
    return c.last_error == api_engine_failed || c.last_error == api_property_refused || c.cancel_flag;
}

// A listed operation that the run did not perform (its place could not be
// computed again on the disks as the run left them) fails the commit, named
// like a failed engine run.
void fail_unperformed(OperationContext& c, uint32_t through = UINT32_MAX) {
    const PendingOperation* left = commit_plan_unclaimed(through);
    if (!left) return;
    const HolderSnapshot* s = left->first ? left->first.get() : left->second.get();
    const resizer::EngineMessage& m = resizer::msg::InvalidPartitionSize;
    error_report(0, s ? s->copy.id : 0, left->code, m.code, m.text, 0);
    c.last_message = &m;
    c.last_error = api_engine_failed;
}

// Replays the active records in execute mode, consuming each one. Answers
// the error of the first listed label that could not be written, with its
// message: the label was accepted when it was given, so its failure is the
// commit's, though the operations after it still run.
std::pair<uint32_t, const resizer::EngineMessage*> replay_history(OperationContext& c) {
    std::pair<uint32_t, const resizer::EngineMessage*> label_failure{0, nullptr};
    for (HistoryRecord* r = history_head(); r && r != history_redo_position(); r = history_head()) {
        const uint32_t serial = r->serial;
        const uint32_t r_code = r->code;
        c.user_property_id = serial;
        api_replay_call(c, r->code, r->value);
        history_drop_head();
        // A table that could not be written stops the plan even when the
        // command that wrote it did not say so: what follows was planned on
        // a disk that does not hold it.
        if (c.last_error == 0 && any_disk_unwritten()) c.last_error = api_engine_failed;
        // So does a listed operation this record should have performed and
        // did not: nothing planned after it runs. (An operation still open
        // is performed by a later record, or by the flush after the last.)
        if (c.last_error == 0 && !c.cancel_flag && !c.context_open) fail_unperformed(c, serial);
        if (replay_stops(c)) break;
        if (r_code == api_label && c.last_error == api_label_failed && !label_failure.first)
            label_failure = {c.last_error, c.last_message};
        // A command the model refused changed nothing and was answered when
        // it was given: its error is not the commit's, and the operations
        // after it run as in any successful run.
        c.last_error = 0;
    }
    return label_failure;
}

// The live trees become the baselines, except on a disk whose tables could
// not all be written: its trees are dropped and it is read again, so that
// the model shows what the disk holds.
void take_new_baselines(OperationContext& c) {
    std::vector<stddisk*> reread;
    for (stddisk* d = next_disk(nullptr); d; d = next_disk(d))
        if (d->present && disk_has_unwritten_table(*d)) reread.push_back(d);
    if (!reread.empty()) {
        // The selection may point into the trees about to go.
        c.selection.current_holder = nullptr;
        c.locked_holder = nullptr;
        context_let_go(c);
        for (stddisk* d : reread) destroy_disk_trees(*d);
    }
    commit_all_disks();
    for (stddisk* d : reread) load_disk_tables(*d);
}


}  // namespace

bool disk_has_unwritten_table(stddisk& disk) {
    table_holder** root = disk.root_table_ref();
    return root && unwritten_below(*root);
}

void da_commit() {
    OperationContext& c = operation_context();
    // A new front-end call: a cancel left from an earlier run does not stop
    // this one.
    c.cancel_flag = 0;
    unmount(0);
    // The list a front end showed is the plan: the run performs each of its
    // partition operations at its listed place, and none that it does not
    // list.
    commit_plan_make();
    model_rebuild();
    volumes_changed();
    context_reset(true, 0, false);
    c.tmp = 0;
    // Neither the plan's replay nor the call before the commit leaves its
    // error to the run.
    c.last_error = 0;
    const auto label_failure = replay_history(c);
    context_flush(c);
    if (c.last_error == 0 && any_disk_unwritten()) c.last_error = api_engine_failed;
    if (c.last_error == 0 && !c.cancel_flag) fail_unperformed(c);
    if (c.last_error == 0 && label_failure.first) {
        c.last_error = label_failure.first;
        c.last_message = label_failure.second;
    }
    commit_plan_drop();
    // What the run wrote is now on the disks, the model's baselines.
    pending_writes_clear();
    uint32_t error = c.last_error;
    // A cancel ends the replay, not the analysis that follows: the request
    // stays readable afterwards.
    uint8_t cancelled = c.cancel_flag;
    c.cancel_flag = 0;
    history_clear();
    parameter_stack_clear();
    clear_pending_operations();
    take_new_baselines(c);
    save_letter_masks();
    save_partition_id_checkpoint();
    context_analyze(false);
    unlock_all_disks(unlock_after_commit, nullptr);
    // Done means on the medium: what the page cache or the device's buffers
    // still hold would be lost with the power. Nothing writes after this.
    if (!sync_written_disks() && error == 0) error = api_not_writable;
    if (!c.no_sync) {
        operation_notice(api_commit);
        flush_all_disks();
    }
    context_reset(false, 0, false);
    c.last_error = error;
    c.cancel_flag |= cancelled;
    c.tmp = c.default_tmp;
}
