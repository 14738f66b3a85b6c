/*
 * Checks for tables that still differ from the disk by searching the tree for a changed mark,
 * which write_table() clears only after a successful transfer.
 */
#include "diskmodel/tables/table_write_check.h"

#include "diskmodel/disks/disk.h"
#include "diskmodel/api/operation_context.h"
#include "diskmodel/tables/table_holder.h"

namespace {

bool tree_written(const table_holder* t) {
    if (!t) return true;
    if (t->changed) return false;
    for (const table_entry& e : t->entries)
        if (e.child && e.child->is_table() && !tree_written(static_cast<const table_holder*>(e.child)))
            return false;
    return true;
}

}  // namespace

bool disk_tables_written(const stddisk& disk) { return tree_written(disk.root_table()); }

bool execute_tables_written(OperationContext& c, const stddisk* disk) {
    if (!disk || disk_tables_written(*disk)) return true;
    // Set only on failure, so an earlier error survives a successful check.
    c.last_error = api_engine_failed;
    return false;
}
