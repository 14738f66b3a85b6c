#include "diskmodel/operations/partition_edit.h"

#include <memory>

#include "diskmodel/operations/context_operation.h"
#include "diskmodel/disks/disk.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/api/hooks.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/api/pending_operations.h"
#include "diskmodel/tables/table_write_check.h"

command_target partition_target(OperationContext& c, uint32_t checks) {
    command_target t;
    t.h = c.selection.current_holder;
    t.open = context_is_open_here(c);
    if (!t.open) {
        t.record = t.h && t.h->is_partition() ? holder_descriptor(t.h) : nullptr;
        if (!t.h || !t.h->is_partition() || ((checks & need_record) && !t.record)) {
            c.last_error = api_no_holder;
            return t;
        }
    }
    // A GUID-partitioned disk's MBR entries only protect its real table:
    // no command changes them, not even the letter, which needs no
    // writable disk elsewhere.
    const bool protective = t.h && t.h->disk && t.h->disk->gpt;
    if (protective || ((checks & need_writable) && t.h && (!t.h->disk || !t.h->disk->writable))) {
        c.last_error = api_not_writable;
        return t;
    }
    if ((checks & lock_first) && t.h && !c.tmp) t.h->lock_volume(2);
    t.ok = true;
    return t;
}

void context_choice_changed(OperationContext& c) {
    // An operation without a place yet keeps the choice, as it keeps a
    // parameter: a later one may place it.
    const bool placed = c.op.filled && c.op.target_disk;
    c.op.changed = 1;
    context_recompute(c);
    if (c.last_error && !placed) c.error_kept = 1;
}

bool record_open_operation_first(OperationContext& c) {
    if (!c.op.record || context_is_open_here(c)) return true;
    context_flush(c);
    return c.last_error == 0;
}

void holder_edit(OperationContext& c, uint32_t code, holder* shown, stddisk* disk,
                 const std::function<void()>& edit) {
    std::unique_ptr<HolderSnapshot> before;
    if (c.replay_mode && shown) before = std::make_unique<HolderSnapshot>(*shown);
    if (c.execute) operation_notice(code);
    edit();
    // The synchronisation keeps a table it could not write marked changed;
    // the commit must stop here rather than go on as if it were written.
    if (c.execute) execute_tables_written(c, disk);
    if (c.replay_mode)
        queue_operation(code, std::move(before), shown ? std::make_unique<HolderSnapshot>(*shown) : nullptr,
                        0, 0);
}
