#pragma once
#include <cstdint>

struct PendingOperation;

// The plan a commit carries out: the pending operations of a replay in
// replay mode, the list a front end shows, made again when the commit
// starts. The commit's run of the history claims from it each partition
// operation it is about to perform, and performs it at the place and size
// the plan lists, or not at all.

// Replays the active history in replay mode and keeps the list it queues.
void commit_plan_make();
// Forgets the plan; without one, nothing is claimed or held.
void commit_plan_drop();
bool commit_plan_held();
// The planned partition operation of this code that the replay of the
// record with this serial queued and no run has claimed yet; claimed now.
// Null when the plan holds none.
const PendingOperation* commit_plan_claim(uint32_t serial, uint32_t code);
// The first planned partition operation that no run claimed, or null;
// with `through`, only one queued by a record up to that serial (one the
// run should have performed by then).
const PendingOperation* commit_plan_unclaimed(uint32_t through = UINT32_MAX);
