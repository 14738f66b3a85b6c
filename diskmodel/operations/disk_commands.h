#pragma once
#include <cstdint>

class stddisk;
struct OperationContext;
struct api_call;

// Commands on a whole disk: clearing the current disk, copying another disk
// (or only its boot code) onto it, and checking every partition of it. Like
// the partition commands they change the live model at once, queue a
// pending operation during a replay and do their disk work in execute mode.

// Deletes every partition of the current disk and writes an empty table;
// with passes it also overwrites every sector of the disk (0xFF and 0x00
// alternately, zeros last). quiet: no pending operation and no notice.
void context_clear_disk(OperationContext& c, uint32_t passes, bool quiet);
// Replaces the current disk's tables and partitions by copies of the
// source's; a failed or cancelled copy leaves the current disk empty.
void context_copy_disk(OperationContext& c, stddisk* source);
// The source's boot code over the current disk's sector 0 (its table
// entries stay).
void context_copy_mbr(OperationContext& c, stddisk* source);
// Checks every partition of the disk that needs it. Answers false when a
// check failed, or when the cancel flag stopped it and stop_on_cancel is
// given.
bool disk_check(OperationContext& c, stddisk& disk, bool stop_on_cancel);
// Ends a series of checks over `total` partitions: the last report, unless
// the last check made it already, and the shared counters back to 0.
void finish_check_series(uint32_t total);
// The partitions of the disk whose record still needs a check.
uint32_t count_checks_needed(stddisk& disk);
// The disk whose transfer carries this disk's sectors.
stddisk& transfer_disk(stddisk& disk);

// da_set of clear_disk, copy_disk, copy_mbr and disk_check; false for
// other codes.
bool disk_command(OperationContext& c, api_call& call);
