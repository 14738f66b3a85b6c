#pragma once

struct OperationContext;

// The disk work of a finished context operation while the commit runs: a new
// file system, a copy, move, resize or undelete through the engine, or a
// restore from an image item. The run's result becomes the partition's
// analysis, the planned partition is written into the tables, and the trace
// sector and the boot manager's pointer follow a moved partition. Failures
// and cancels leave error 8 (the commit stops there), as does an operation
// whose place the last recompute could not compute: it writes nothing.
void operation_apply_execute(OperationContext& c);
