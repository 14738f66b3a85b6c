#include "diskmodel/operations/planned_run.h"

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/commit_plan.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/operations/context_operation.h"

namespace {

bool placed_as(const ContextOperation& o, const HolderSnapshot& planned) {
    return o.filled && o.target_disk && o.target_disk == planned.copy.disk && o.place_begin == planned.copy.start &&
           o.place_size == planned.copy.size;
}

}  // namespace

bool context_claim_planned(OperationContext& c, const PendingOperation*& planned) {
    planned = nullptr;
    // After a failed operation or a cancel nothing more is performed.
    if (c.last_error == api_engine_failed || c.last_error == api_property_refused || c.cancel_flag) return false;
    if (!commit_plan_held()) return true;
    planned = commit_plan_claim(c.user_property_id, c.op.kind);
    // A listed operation that shows no partition it leaves made none in
    // the model the plan was shown from: there is nothing of it to perform.
    return planned != nullptr && planned->second != nullptr;
}

void context_hold_to_plan(OperationContext& c, const PendingOperation& planned) {
    ContextOperation& o = c.op;
    const HolderSnapshot* after = planned.second.get();
    if (placed_as(o, *after)) return;
    // The place was computed on the disks as the run left them so far, the
    // plan's on the disks as the plan left them: the run is asked for the
    // listed place itself. An undelete's place is the found file system's,
    // never asked for.
    if (!o.undelete && o.target_disk == after->copy.disk) {
        const uint32_t gap = o.filled ? o.table_gap : 0;
        o.begin = after->copy.start - gap;
        o.size = after->copy.size + gap;
        o.filled = 0;
        c.last_error = 0;
        context_recompute(c);
    }
    if (c.last_error == 0 && placed_as(o, *after)) return;
    o.filled = 0;
    if (c.last_error == 0) c.last_error = api_cannot_place;
}
