#pragma once

class stddisk;

// The commit: performs the plan. The model is rebuilt from the trees as last
// read or committed and the active history is replayed once more with the
// execute flag set, so that every operation does its disk work and writes
// its tables; each record is consumed as it is replayed. A failed operation
// (8), a refused user property (23) or a cancel request ends the replay;
// what was done until then stays written. The live trees then become the
// new baselines (a disk whose table write failed is read again instead),
// the disks are analysed again and unlocked, every disk written to is made
// durable (a failed sync is error 22 when the replay had none), and unless
// no_sync is set the end is announced (notice 232) and every disk is asked
// to flush and have its tables re-read. The last error is the replay's.
void da_commit();

// Whether a table of the disk's live tree is due for writing and was not
// written: then the live tree no longer says what the disk holds.
bool disk_has_unwritten_table(stddisk& disk);
