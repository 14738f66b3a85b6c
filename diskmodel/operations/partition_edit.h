#pragma once
#include <cstdint>
#include <functional>

class holder;
class stddisk;
struct OperationContext;
struct PartitionRecord;

// The checks a partition command runs before it acts, in this order.
enum command_check : uint32_t {
    need_record = 0x1,    // not open: the partition must have a record
    need_writable = 0x2,  // a current holder lies on a writable disk
    lock_first = 0x4,     // lock the current holder's volume (mode 2) unless tmp
};

// What a partition command acts on. Open: the context operation is open on
// the current holder (or on a partition it only plans), and the command
// changes the context's choice; otherwise it edits the current holder.
struct command_target {
    bool ok = false;
    bool open = false;
    holder* h = nullptr;
    PartitionRecord* record = nullptr;
};
// Sets error 7 or 22 when a check fails.
command_target partition_target(OperationContext& c, uint32_t checks);

// A changed choice of the open context operation: it lands with the
// operation, so the operation counts as changed.
void context_choice_changed(OperationContext& c);

// An operation open elsewhere placed itself and chose its table entry and
// flags with the tables as they are: it is recorded before a table edit
// outside it, as it was shown. False, with the error set, when it could
// not be.
bool record_open_operation_first(OperationContext& c);

// An edit outside the context: in replay mode it queues a pending operation
// of the code with snapshots of `shown` before and after; in execute mode it
// announces the code first and sets error 8 when a table of the disk could
// not be written.
void holder_edit(OperationContext& c, uint32_t code, holder* shown, stddisk* disk,
                 const std::function<void()>& edit);
