#pragma once
#include <cstdint>

#include "diskmodel/api/api_errors.h"
#include "diskmodel/disks/computer_selection.h"
#include "diskmodel/operations/context_operation.h"
#include "resizer/generic/descriptor.h"

class holder;
class stddisk;

// The one process-wide record of the API state: what is selected, the last
// error and engine message, and the flags the front ends set.
struct OperationContext {
    resizer::FormatParameters params;  // of the operation being prepared
    uint32_t replay_mode = 0;          // 1 while the history is replayed
    uint8_t tmp = 0;                   // nothing is recorded
    uint8_t execute = 0;               // the commit is running
    uint32_t last_error = 0;
    // What the last call's error means for the call: kept, it stays what it
    // did (an operation being put together keeps a parameter it cannot be
    // placed with yet; a flush drops an operation without a place); else a
    // recorded call is refused and taken back whole. A refusal found while
    // the model was changed is never kept.
    uint8_t error_kept = 0;
    uint8_t model_refused = 0;
    const resizer::EngineMessage* last_message = nullptr;
    computer_selection selection;
    holder* locked_holder = nullptr;
    uint32_t user_property = 0;
    // The serial of the history record being replayed: the property the
    // user-property hooks are asked about.
    uint32_t user_property_id = 0;
    // Set by the front end's thread, polled through its address by long runs
    // on the thread doing the work.
    resizer::CancelFlag cancel_flag{0};
    uint32_t start_options = 0;
    uint8_t consistency = 0;
    uint8_t op_mode = 0;
    void* current_operation = nullptr;
    uint8_t op_part = 0;
    uint8_t original = 0;
    // The context operation: the holder it works on (null when none is
    // open, or when it creates a partition that has no holder yet).
    bool context_open = false;
    holder* context_holder = nullptr;
    ContextOperation op;

    uint8_t default_tmp = 1;
    uint8_t no_relock = 0;
    uint8_t no_sync = 0;
    stddisk* trace_disk = nullptr;
    uint32_t trace_sector = 0;
    uint8_t fat32_mountable = 1;
    uint8_t ntfs_mountable = 0;
    uint32_t backup_speed = 1;
};

OperationContext& operation_context();

// Sets the execute flag and the replay mode and clears the operation-list
// and reading flags. Without keep_selection it also drops the selection,
// the last error and the user property and makes the local computer
// current.
void context_reset(bool execute, uint32_t replay_mode, bool keep_selection);
