#pragma once
#include "resizer/generic/descriptor.h"

class holder;
struct AnalysisRecord;
struct OperationContext;

// The disk work of a finished context operation while the commit runs: a new
// file system, a copy, move, resize or undelete through the engine, or a
// restore from an image item. The run's result becomes the partition's
// analysis, the planned partition is written into the tables, and the trace
// sector and the boot manager's pointer follow a moved partition. Failures
// and cancels leave error 8 (the commit stops there).
void operation_apply_execute(OperationContext& c);

// Restoring a partition from an item of an image. The image-backed model
// installs this; until then no holder is an image item. Answers false when
// the holder is none; otherwise fills the run record as a format or copy
// would and leaves the engine's answer (null on success) in *message.
using image_item_restore_fn = bool (*)(holder* source, AnalysisRecord& run,
                                       const resizer::FormatParameters& params,
                                       const resizer::EngineMessage** message);
// Installs the restore (null: none); answers the one installed before.
image_item_restore_fn image_item_restore_set(image_item_restore_fn fn);
