#pragma once
#include <cstdint>

#include "diskmodel/disks/disk.h"

class holder;

// A search for the boot manager's pointer into a range of sectors.
//   mode 0: the pointer of the first BIOS disk, expecting the BIOS number of
//           the disk that holds the range;
//   mode 1: the pointer of that disk itself, expecting 0x80; with the skip
//           flag it is left out when that disk is BIOS disk 0x80 (mode 0
//           covers it).
struct boot_pointer_search {
    boot_pointer_record pointer;  // the copy found; all zero when none
    uint8_t mode = 0;
    stddisk* disk = nullptr;  // the disk whose pointer was looked at
};

void boot_pointer_clear(boot_pointer_record& pointer);
// Fills the search for the given mode; nothing happens without a disk.
void boot_pointer_find(boot_pointer_search& search, stddisk* disk, uint32_t start, uint32_t size, bool skip);
// A mode-0 search over the holder's range finds a pointer in use.
bool boot_pointer_in_holder(const holder& h);
// Clears and writes back every pointer into the holder (mode 0, then mode 1
// with skip). Called before a partition's entry is removed.
void boot_pointer_drop_for_holder(const holder& h);
// Stores the search's copy, marked as written back, as the pointer of the
// disk it was found on and rewrites that disk's MBR with the extension
// record.
void boot_pointer_write_back(boot_pointer_search& search);
