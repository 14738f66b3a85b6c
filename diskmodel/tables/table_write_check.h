#pragma once

struct OperationContext;
class stddisk;

// Whether every partition table of the disk's live tree that an edit changed
// has reached the disk. A table whose write failed stays marked changed (and
// flagged 0x8), so that a later write can try again.
bool disk_tables_written(const stddisk& disk);

// After an execute-mode edit that wrote the disk: a table that could not be
// written sets error 8, so that the commit stops there instead of going on
// over tables the disk does not hold. Answers whether all were written; a
// null disk counts as written.
bool execute_tables_written(OperationContext& c, const stddisk* disk);
