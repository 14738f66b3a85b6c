#pragma once
#include <cstdint>

struct OperationContext;
struct stddisk;

// The sectors that the partition operations planned since the model was
// last rebuilt from its baselines will write when the commit runs them.
// What an operation is planned from (the sectors an undelete reads to find
// its file system) must not be among them: the disk holds something else
// there by the time the commit runs it.

// Notes the sectors of the operation the context is closing: its new range,
// and for a move, resize or conversion the range it came from.
void pending_writes_note(const OperationContext& c);
// Notes count sectors from begin that a planned wipe overwrites.
void pending_writes_note_sectors(const stddisk* disk, uint32_t begin, uint64_t count);
// Whether a planned write reaches any of the count sectors from begin.
bool pending_writes_reach(const stddisk* disk, uint32_t begin, uint64_t count);
// The model is rebuilt from its baselines, or committed: nothing is pending.
void pending_writes_clear();
