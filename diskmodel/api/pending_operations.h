#pragma once
#include <cstdint>
#include <memory>

#include "diskmodel/tables/holder.h"
#include "resizer/generic/descriptor.h"

struct OperationContext;

// A holder as it was when an operation was queued: a partition copy (no
// record, no volume handler) with the state the list shows.
struct HolderSnapshot {
    explicit HolderSnapshot(const holder& source);

    partition_holder copy;
    uint8_t active_primary = 0;
    uint32_t hidden_state = 0;
    uint8_t type = 0;
    resizer::PartitionDescriptor descriptor;  // zero unless the source had a partition record
};

// One operation the commit will perform, with the partition before (first)
// and after it (second) and its estimated duration in microseconds.
struct PendingOperation {
    PendingOperation* next = nullptr;
    PendingOperation* prev = nullptr;
    uint32_t code = 0;
    std::unique_ptr<HolderSnapshot> first;
    std::unique_ptr<HolderSnapshot> second;
    uint32_t weight = 1;
    uint32_t parameter = 0;
    uint32_t value_a = 0;
    uint32_t value_b = 0;
    uint32_t serial = 0;  // of the history record whose replay queued it
};

// Appends an operation that takes over the snapshots (either may be null);
// parameter2 becomes its parameter.
PendingOperation* queue_operation(uint32_t code, std::unique_ptr<HolderSnapshot> first,
                                  std::unique_ptr<HolderSnapshot> second, uint32_t parameter1,
                                  uint32_t parameter2);
// The estimated duration: every sector count times the sector size over the
// disk's speed, each term and the sum held at 0xFFFFFFFF, at least 1.
uint32_t operation_weight(uint32_t code, const HolderSnapshot* first, const HolderSnapshot* second,
                          uint32_t parameter1, uint32_t parameter2, uint32_t backup_speed);

PendingOperation* first_pending_operation();
// Hands over the whole list, which is left empty; the caller frees it with
// free_pending_operations.
PendingOperation* take_pending_operations();
void free_pending_operations(PendingOperation* head);
uint32_t pending_operation_count();
// Forgets every queued operation and the current one: their snapshots point
// into disks that are about to go away.
void clear_pending_operations();

// Object codes while the operation list is shown: from the current
// operation's snapshot.
uint64_t pending_operation_query(OperationContext& c, uint32_t code);
