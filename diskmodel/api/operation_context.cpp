/*
 * Holds the single API state record, created on first use, and resets the part of it that belongs
 * to one run.
 */
#include "diskmodel/api/operation_context.h"

#include "diskmodel/disks/local_computer.h"

OperationContext& operation_context() {
    static OperationContext context;
    return context;
}

void context_reset(bool execute, uint32_t replay_mode, bool keep_selection) {
    OperationContext& c = operation_context();
    c.execute = execute ? 1 : 0;
    c.replay_mode = replay_mode;
    c.locked_holder = nullptr;
    c.op_mode = 0;
    c.current_operation = nullptr;
    c.op_part = 0;
    c.original = 0;
    c.consistency = 0;
    // Returning here leaves last_error, the selected disk and an open context operation as they
    // were.
    if (keep_selection) return;
    context_let_go(c);
    c.last_error = 0;
    c.selection.disk = nullptr;
    c.selection.current_holder = nullptr;
    c.user_property = 0;
    c.selection.computer = local_computer::instance();
}
