#pragma once

struct OperationContext;
struct PendingOperation;

// The commit performs a partition operation only as its plan lists it.
// False when the commit has stopped, or when the plan it carries out lists
// no such operation for the record being replayed, or lists it without a
// partition it leaves: nothing is performed.
// `planned` is the listed operation, null when the commit carries out no
// plan.
bool context_claim_planned(OperationContext& c, const PendingOperation*& planned);
// Puts the operation at the place and size the plan lists: a run whose own
// placement differs computes it again from the listed place; one that still
// differs loses its place, so that it writes nothing and stops the commit.
void context_hold_to_plan(OperationContext& c, const PendingOperation& planned);
