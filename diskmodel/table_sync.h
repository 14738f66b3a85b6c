#pragma once
#include <cstdint>

class da_computer;
class stddisk;

enum sync_flag : uint32_t {
    sync_repair = 0x1,  // for the given disk, or every disk when none is given
    sync_write = 0x2,   // only for the given disk
    sync_quiet = 0x8,   // read without flagging overlaps or listing
};

// Re-reads the partition trees of the computer's present disks: each disk's
// holder list is rebuilt by a walk of its live tree, every visited holder
// takes its walk position and every partition its numbers. Answers false
// for no computer or one that is not writable, and when a table due for
// writing could not be written.
bool sync_disk_tables(da_computer* computer, uint32_t flags, stddisk* disk);
// repair 1 asks for the repair flag.
bool sync_disk_tables_mode(da_computer* computer, bool write, stddisk* disk, uint32_t repair);

// The per-disk part: detach, walk with these flags, walk positions and
// partition numbers. Answers false when a table due for writing was not
// written.
bool walk_and_number_disk(stddisk& disk, uint32_t walk_flags);
