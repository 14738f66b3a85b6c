/*
 * Holds the operations queued by a replay until a commit has claimed them one by one. Making a
 * plan drops the previous one first, and claims are kept beside the list, whose operations stay
 * unchanged.
 */
#include "diskmodel/api/commit_plan.h"

#include <set>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/api/pending_operations.h"

namespace {

struct plan {
    PendingOperation* head = nullptr;
    std::set<const PendingOperation*> claimed;
    bool held = false;
};

plan& the_plan() {
    static plan p;
    return p;
}

// The operations that compute a place for the partition they make.
bool places_a_partition(uint32_t code) {
    return code == api_context || code == api_copy || code == api_copy_create || code == api_create ||
           code == api_format || code == api_undelete;
}

}  // namespace

void commit_plan_make() {
    commit_plan_drop();
    // The volumes keep the locks they hold: the run writes under them.
    OperationContext& c = operation_context();
    const auto no_relock = c.no_relock;
    // Set only for the replay; the caller's setting returns right after it.
    c.no_relock = 1;
    da_rebuild();
    c.no_relock = no_relock;
    plan& p = the_plan();
    p.head = take_pending_operations();
    p.held = true;
}

void commit_plan_drop() {
    plan& p = the_plan();
    free_pending_operations(p.head);
    p.head = nullptr;
    // The set points into the list just freed, so it must be emptied with it.
    p.claimed.clear();
    p.held = false;
}

bool commit_plan_held() { return the_plan().held; }

const PendingOperation* commit_plan_claim(uint32_t serial, uint32_t code) {
    plan& p = the_plan();
    for (const PendingOperation* op = p.head; op; op = op->next) {
        // Skipping claimed entries lets one record own several operations of the same code:
        // repeated calls answer them in list order, then null.
        if (op->serial != serial || op->code != code || p.claimed.count(op)) continue;
        p.claimed.insert(op);
        return op;
    }
    return nullptr;
}

const PendingOperation* commit_plan_unclaimed(uint32_t through) {
    plan& p = the_plan();
    for (const PendingOperation* op = p.head; op; op = op->next)
        if (places_a_partition(op->code) && op->serial <= through && !p.claimed.count(op)) return op;
    return nullptr;
}
