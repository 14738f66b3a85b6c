#pragma once
#include <cstdint>

class da_computer;
class stddisk;

enum sync_flag : uint32_t {
    sync_repair = 0x1,  // for the given disk, or every disk when none is given
    sync_write = 0x2,   // only for the given disk
    sync_quiet = 0x8,   // read without flagging overlaps or listing
};

// The synchronisation that ends every change of the model. For each present
// disk of the computer: the holder list is rebuilt by a walk of the live
// tree (repairing and writing as the flags ask), every visited holder takes
// its walk position and every partition its numbers, the free areas are
// inserted and the creatable flags set; then the drive letters of every
// mode are assigned, and the sorted holder list is rebuilt.
//
// Answers false for no computer or one that is not writable, and when a
// changed table of the written disk could not be written (read errors of
// tables are recorded in the holders and do not fail it).
bool sync_disk_tables(da_computer* computer, uint32_t flags, stddisk* disk);
// repair 1 asks for the repair flag.
bool sync_disk_tables_mode(da_computer* computer, bool write, stddisk* disk, uint32_t repair);

// The per-disk walk: detach, walk with these flags, walk positions and
// partition numbers. Answers false when a table due for writing was not
// written.
bool walk_and_number_disk(stddisk& disk, uint32_t walk_flags);
