#pragma once
// The model as a front end sees it: the API calls and their codes, the
// hooks through which the model tells and asks, type and keyword names,
// finding a disk by number, the walk over every holder, the fields of a
// partition-table entry, the properties of the codes, the meanings of the
// error values, the script reader and the binding of an operation script's
// state to the machine. Both builds of the model offer it.
// Programs include this header and no other header of the model; Linux
// programs add diskmodel/linux.h (device discovery, disks given by name).
#include "base/partition_types.h"
#include "diskmodel/api/api.h"
#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/code_properties.h"
#include "diskmodel/api/command_history.h"
#include "diskmodel/api/commit_run.h"
#include "diskmodel/api/error_text.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/keyword_table.h"
#include "diskmodel/api/model_port.h"
#include "diskmodel/api/script_binding.h"
#include "diskmodel/api/script_reader.h"
#include "diskmodel/api/script_tokens.h"
#include "diskmodel/disks/chs.h"
#include "diskmodel/disks/computer.h"
#include "diskmodel/tables/entry_fields.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/holder_finders.h"

// Reads a value as da_get does but leaves the last error as it is: for the
// hooks, which the model calls in the middle of a run whose error must still
// be there when the run ends.
uint64_t da_peek(uint32_t code);

// The volume of a partition: whether a volume of the system is bound to it,
// and its drive letter. False for a holder without a volume handler.
struct holder_volume {
    bool bound = false;
    uint8_t letter = 0;
};
bool holder_volume_of(const holder& h, holder_volume& out);

// Drops the trace disk and sector (api_trace_disk, api_trace_sector) and
// leaves the last error and the cancel request as they are.
void forget_trace_setting();

// Undo by operation marks for front ends that record their own undo units
// (see da_undo_redo in the command history), and forgetting what was undone
// so that it cannot be redone.
void da_undo_redo(bool redo, bool all, uint32_t n);
void da_discard_undone();

// Why an operation cannot be planned in its free area (error 5): the
// smallest partition the engine would plan for it from the same begin if
// nothing limited the room; 0 when none, or no operation is open.
// Reads only; the operation, the last error and the engine message stay.
uint32_t smallest_volume_needed();
